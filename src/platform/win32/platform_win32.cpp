// Process start-up on Windows: display-scaling awareness (the best the system
// offers), the single-threaded COM apartment and the 1 ms timer resolution, each
// undone by stop_platform only if it was granted.
#include "platform/platform.h"
#include <windows.h>
#include <mmsystem.h>
#include <objbase.h>
#include <cstdio>

namespace {

bool com_entered = false;
bool fine_timer = false;

// Newest first: per-monitor v2 (Windows 10 1703), per-monitor (8.1, shcore.dll),
// then the whole-system awareness of Vista. Looked up at run time so the program
// starts on every version and imports nothing that an older one lacks.
void declare_scaling_awareness() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto set_context = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (set_context && set_context(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        using SetAwareness = HRESULT(WINAPI*)(int);
        auto set_awareness = reinterpret_cast<SetAwareness>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
        const bool done = set_awareness && SUCCEEDED(set_awareness(2));  // PROCESS_PER_MONITOR_DPI_AWARE
        // NOTE: shcore stays loaded on success: the awareness is kept by the process anyway.
        if (done) return;
        FreeLibrary(shcore);
    }
    SetProcessDPIAware();
}

}  // namespace

bool start_platform(char* reason, size_t capacity) {
    declare_scaling_awareness();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    com_entered = SUCCEEDED(com);  // S_FALSE too: it was entered before and must be left as often
    fine_timer = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (GetSystemMetrics(SM_CXSCREEN) <= 0 || GetSystemMetrics(SM_CYSCREEN) <= 0) {
        snprintf(reason, capacity, "no display found");
        return false;
    }
    return true;
}

void stop_platform(void) {
    if (fine_timer) timeEndPeriod(1);
    fine_timer = false;
    if (com_entered) CoUninitialize();
    com_entered = false;
}
