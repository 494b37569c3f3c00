// The monitor nearest the mouse cursor with its work area, and the error box.
#include "platform/display.h"
#include <windows.h>

static ScreenRect screen_rect(const RECT& r) { return ScreenRect{ r.left, r.top, r.right - r.left, r.bottom - r.top }; }

bool query_monitor_under_cursor(MonitorInfo* info) {
    POINT cursor;
    if (!GetCursorPos(&cursor)) cursor = POINT{ 0, 0 };
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &mi)) {
        info->monitor = screen_rect(mi.rcMonitor);
        info->work_area = screen_rect(mi.rcWork);
        return true;
    }
    // The primary screen, and the system's work area or else the whole screen.
    const RECT screen = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (screen.right <= 0 || screen.bottom <= 0) return false;
    RECT work;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) work = screen;
    info->monitor = screen_rect(screen);
    info->work_area = screen_rect(work);
    return true;
}

void show_error_box(const char* caption, const char* text) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}
