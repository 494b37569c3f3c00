// The game's window over user32 and gdi32: class "WimboDash", a WM_TIMER tick, and
// a top-down DIB section of the client that the game draws into and BitBlt shows.
#include "platform/window.h"
#include <windows.h>
#include <cstdlib>
#include "platform/win32/keys_win32.h"

// The program's handlers are called from the window procedure, so the ticks go on
// inside the system's own loops while the window is moved or sized.

namespace {

constexpr wchar_t class_name[] = L"WimboDash";
constexpr wchar_t title[] = L"Wimbo Dash";
constexpr UINT_PTR tick_timer = 1;
// A frame bigger than this on either side is not drawn (no sane display has it).
constexpr int32_t max_frame_side = 16384;
// The resource number of the program's icon (packaging/windows/wimbo-dash.rc.in).
constexpr int icon_resource = 1;
constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;

struct Win32Window {
    HWND hwnd;
    WindowOwner* owner;      // set while run_window_loop runs
    bool timer;
    uint32_t timer_period_ms;
    bool repaint_asked;      // request_repaint since the last paint
    bool fullscreen;
    WINDOWPLACEMENT windowed;  // where the window was before fullscreen
    int32_t min_client_width, min_client_height;
    HDC frame_dc;            // memory context holding the frame's DIB section
    HBITMAP frame_bitmap;
    HGDIOBJ frame_previous;  // what frame_dc held before
    uint32_t* frame_pixels;
    int32_t frame_width, frame_height;
};

// request_repaint invalidates only this corner pixel: a paint whose update region
// is exactly it was asked for by the game, anything larger is the system's.
constexpr RECT asked_region = { 0, 0, 1, 1 };

Win32Window* record_of(HWND hwnd) { return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void release_frame(Win32Window* r) {
    if (r->frame_dc && r->frame_previous) SelectObject(r->frame_dc, r->frame_previous);
    if (r->frame_bitmap) DeleteObject(r->frame_bitmap);
    if (r->frame_dc) DeleteDC(r->frame_dc);
    r->frame_dc = nullptr;
    r->frame_bitmap = nullptr;
    r->frame_previous = nullptr;
    r->frame_pixels = nullptr;
    r->frame_width = 0;
    r->frame_height = 0;
}

bool make_frame(Win32Window* r, int32_t width, int32_t height) {
    release_frame(r);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(r->hwnd);
    if (!screen) return false;
    void* bits = nullptr;
    r->frame_dc = CreateCompatibleDC(screen);
    r->frame_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(r->hwnd, screen);
    if (r->frame_dc && r->frame_bitmap) r->frame_previous = SelectObject(r->frame_dc, r->frame_bitmap);
    if (!r->frame_previous || !bits) {
        release_frame(r);
        return false;
    }
    r->frame_pixels = static_cast<uint32_t*>(bits);
    r->frame_width = width;
    r->frame_height = height;
    return true;
}

RECT outer_rect(int32_t client_width, int32_t client_height, DWORD style) {
    RECT rect = { 0, 0, client_width, client_height };
    AdjustWindowRect(&rect, style, FALSE);
    return rect;
}

void on_paint(Win32Window* r) {
    PAINTSTRUCT ps;
    if (!BeginPaint(r->hwnd, &ps)) return;
    const RECT& u = ps.rcPaint;
    const bool only_asked = r->repaint_asked && u.left == asked_region.left && u.top == asked_region.top &&
                            u.right == asked_region.right && u.bottom == asked_region.bottom;
    r->repaint_asked = false;
    if (r->owner) window_paint(r->owner, !only_asked);
    EndPaint(r->hwnd, &ps);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    Win32Window* r = record_of(hwnd);
    if (!r) return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_TIMER:
        if (r->owner) window_tick(r->owner);
        return 0;
    case WM_ACTIVATE:
        if (r->owner) window_focus(r->owner, LOWORD(wparam) != WA_INACTIVE);
        InvalidateRect(hwnd, nullptr, FALSE);
        // NOTE: the default handling gives the activated window the keyboard focus;
        // without it keys would arrive as WM_SYSKEYDOWN, the way Alt combinations do.
        DefWindowProcW(hwnd, message, wparam, lparam);
        return 0;
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const KeyPress press = classify_key_message(message == WM_SYSKEYDOWN, static_cast<uint32_t>(wparam),
                                                    static_cast<uint32_t>(lparam));
        if (press.use == KeyUse::System) break;  // Alt+F4, Alt+Space and F10 work as everywhere
        if (r->owner && press.use == KeyUse::Game) window_key_down(r->owner, press.key, press.repeat);
        if (r->owner && press.use == KeyUse::Fullscreen) window_fullscreen_request(r->owner, press.repeat);
        return 0;
    }
    case WM_SYSCHAR:
        if (wparam == VK_RETURN) return 0;  // Alt+Enter was the fullscreen switch: no beep
        break;
    case WM_PAINT:
        on_paint(r);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every paint covers the whole client
    case WM_GETMINMAXINFO:
        if (!r->fullscreen) {
            const RECT outer = outer_rect(r->min_client_width, r->min_client_height, windowed_style);
            MINMAXINFO* mm = reinterpret_cast<MINMAXINFO*>(lparam);
            mm->ptMinTrackSize.x = outer.right - outer.left;
            mm->ptMinTrackSize.y = outer.bottom - outer.top;
        }
        return 0;
    case WM_CLOSE:
        if (r->owner) window_close(r->owner);
        return 0;
    case WM_DESTROY:
        if (r->timer) KillTimer(hwnd, tick_timer);
        r->timer = false;
        // Destroyed from outside while the loop runs (the system ending the
        // session): the loop ends as after a close.
        if (r->owner) PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool register_class() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), class_name, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = 0;  // no automatic redraw on resize: WM_SIZE asks for one
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    // Explorer shows the program's icon; the window and the taskbar show the same one.
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(icon_resource));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = nullptr;
    wc.lpszClassName = class_name;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

WindowFrame measure_window_frame(void) {
    const RECT outer = outer_rect(0, 0, windowed_style);
    return WindowFrame{ -outer.left, -outer.top, outer.right, outer.bottom };
}

bool create_game_window(GameWindow* w, const WindowPlacement& p, int32_t min_width, int32_t min_height,
                        const char** reason) {
    w->native = nullptr;
    w->backend = nullptr;
    if (!register_class()) {
        *reason = "the window class could not be registered";
        return false;
    }
    Win32Window* r = static_cast<Win32Window*>(calloc(1, sizeof(Win32Window)));
    if (!r) {
        *reason = "out of memory for the window";
        return false;
    }
    r->min_client_width = min_width;
    r->min_client_height = min_height;
    r->windowed.length = sizeof r->windowed;
    r->hwnd = CreateWindowExW(0, class_name, title, windowed_style, p.x, p.y, p.outer_width, p.outer_height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), r);
    if (!r->hwnd) {
        free(r);
        *reason = "the window could not be created";
        return false;
    }
    w->native = r->hwnd;
    w->backend = r;
    return true;
}

bool start_window_timer(GameWindow* w, uint32_t period_ms) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r) return false;
    r->timer = SetTimer(r->hwnd, tick_timer, period_ms, nullptr) != 0;
    r->timer_period_ms = period_ms;
    return r->timer;
}

void pace_window_timer(GameWindow* w, uint32_t period_ms) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r || !r->timer || period_ms == 0 || period_ms == r->timer_period_ms) return;
    // Setting the running timer again replaces its period, counted from now.
    if (SetTimer(r->hwnd, tick_timer, period_ms, nullptr) != 0) r->timer_period_ms = period_ms;
}

void show_game_window(GameWindow* w) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (r) ShowWindow(r->hwnd, SW_SHOWDEFAULT);  // the show command the program was started with
}

bool window_is_active(const GameWindow& w) {
    const Win32Window* r = static_cast<const Win32Window*>(w.backend);
    return r && GetActiveWindow() == r->hwnd;
}

void request_repaint(GameWindow* w) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r) return;
    r->repaint_asked = true;
    InvalidateRect(r->hwnd, &asked_region, FALSE);
}

void toggle_fullscreen(GameWindow* w) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r) return;
    if (!r->fullscreen) {
        MONITORINFO mi;
        mi.cbSize = sizeof mi;
        if (!GetWindowPlacement(r->hwnd, &r->windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(r->hwnd, MONITOR_DEFAULTTONEAREST), &mi))
            return;
        r->fullscreen = true;
        SetWindowLongPtrW(r->hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(r->hwnd, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                     mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        r->fullscreen = false;
        SetWindowLongPtrW(r->hwnd, GWL_STYLE, windowed_style | WS_VISIBLE);
        SetWindowPlacement(r->hwnd, &r->windowed);
        SetWindowPos(r->hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    InvalidateRect(r->hwnd, nullptr, FALSE);
}

bool begin_window_frame(GameWindow* w, PixelView* client) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r) return false;
    RECT rect;
    if (!GetClientRect(r->hwnd, &rect)) return false;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || width > max_frame_side || height > max_frame_side) return false;
    if ((width != r->frame_width || height != r->frame_height) && !make_frame(r, width, height)) return false;
    GdiFlush();  // GDI is done with the pixels before we write them
    *client = PixelView{ r->frame_pixels, width, height, width };
    return true;
}

void end_window_frame(GameWindow* w, const Rect* rects, int32_t count) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r || !r->frame_dc) return;
    HDC dc = GetDC(r->hwnd);
    if (!dc) return;
    for (int32_t i = 0; i < count; i++) {
        const Rect& q = rects[i];
        const int32_t left = q.left < 0 ? 0 : q.left;
        const int32_t top = q.top < 0 ? 0 : q.top;
        const int32_t right = q.right > r->frame_width ? r->frame_width : q.right;
        const int32_t bottom = q.bottom > r->frame_height ? r->frame_height : q.bottom;
        if (left < right && top < bottom)
            BitBlt(dc, left, top, right - left, bottom - top, r->frame_dc, left, top, SRCCOPY);
    }
    ReleaseDC(r->hwnd, dc);
}

bool run_window_loop(GameWindow* w, WindowOwner* owner) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (!r) {
        window_loop_ended(owner, true);
        return true;
    }
    r->owner = owner;
    // The window was shown (and activated) before there was an owner to tell.
    window_focus(owner, GetActiveWindow() == r->hwnd);
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    r->owner = nullptr;
    // NOTE: the owner's tear-down destroys the window: nothing of it is touched after.
    window_loop_ended(owner, got != 0);
    return true;
}

void quit_window_loop(GameWindow*) { PostQuitMessage(0); }

void destroy_game_window(GameWindow* w) {
    Win32Window* r = static_cast<Win32Window*>(w->backend);
    if (r) {
        r->owner = nullptr;
        if (r->timer) KillTimer(r->hwnd, tick_timer);
        release_frame(r);
        DestroyWindow(r->hwnd);
        free(r);
    }
    w->native = nullptr;
    w->backend = nullptr;
}
