// Looks for the game's window as Windows programs see it, by its class "WimboDash"
// and title "Wimbo Dash", for the window tests under Wine (whose X windows are
// named after the executable instead).
//   wimbo-window-finder [SECONDS [CAPTURE_FILE]]
// Prints "client WIDTH HEIGHT" and exits 0 when a visible one turns up within the
// seconds (default 20), 1 otherwise. With a capture file, also writes what the
// screen shows of the client area there: WIDTH x HEIGHT words 0x00RRGGBB,
// little-endian, row after row from the top.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

static bool capture(HWND w, int width, int height, const char* file) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(w);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    bool ok = bits && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    if (ok) {
        unsigned* p = static_cast<unsigned*>(bits);
        for (long i = 0; i < static_cast<long>(width) * height; i++) p[i] &= 0x00FFFFFFu;
        FILE* f = fopen(file, "wb");
        ok = f && fwrite(bits, 4, static_cast<size_t>(width) * height, f) == static_cast<size_t>(width) * height;
        if (f && fclose(f) != 0) ok = false;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(w, screen);
    return ok;
}

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;
    for (int i = 0; i < seconds * 10; i++) {
        HWND w = FindWindowW(L"WimboDash", L"Wimbo Dash");
        RECT client;
        if (w && IsWindowVisible(w) && GetClientRect(w, &client)) {
            printf("client %ld %ld\n", client.right, client.bottom);
            if (argc > 2 && !capture(w, client.right, client.bottom, argv[2])) {
                printf("the client area could not be captured\n");
                return 1;
            }
            return 0;
        }
        Sleep(100);
    }
    printf("no window of class WimboDash titled Wimbo Dash\n");
    return 1;
}
