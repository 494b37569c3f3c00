// Finds the game's window as Windows programs see it (class "WimboDash", title
// "Wimbo Dash") for the tests under Wine, whose X windows are named after the exe.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

//   wimbo-window-finder [SECONDS [CAPTURE_FILE [BMP_FILE]]]
// Prints "client WIDTH HEIGHT" and exits 0 when a visible one turns up within the
// seconds (default 20), 1 otherwise. With a capture file, also writes what the
// screen shows of the client area there: WIDTH x HEIGHT words 0x00RRGGBB,
// little-endian, row after row from the top. With a BMP file of the same size
// (as wimbo-lab shot writes them), also prints "differing PIXELS largest LEVELS box
// LEFT TOP RIGHT BOTTOM": how many pixels differ, by how much at most in any
// channel, and the rectangle holding them (right and bottom excluded).

// 32-bit pixels, rows from the top, as the game's frames are.
static BITMAPINFO top_down_32(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The picture of a BMP file as 0x00RRGGBB words, top row first, into out
// (width x height); false when it cannot be read or has another size.
static bool load_bmp(const char* file, int width, int height, unsigned* out) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) return false;
    BITMAP b;
    bool ok = GetObjectW(bitmap, sizeof b, &b) && b.bmWidth == width && b.bmHeight == height;
    if (ok) {
        BITMAPINFO info = top_down_32(width, height);
        HDC screen = GetDC(nullptr);
        ok = GetDIBits(screen, bitmap, 0, height, out, &info, DIB_RGB_COLORS) == height;
        ReleaseDC(nullptr, screen);
    }
    DeleteObject(bitmap);
    return ok;
}

static void compare(const unsigned* shown, const unsigned* expected, long width, long height) {
    long differing = 0, left = width, top = height, right = 0, bottom = 0;
    int largest = 0;
    for (long y = 0; y < height; y++)
        for (long x = 0; x < width; x++) {
            const unsigned a = shown[y * width + x], b = expected[y * width + x];
            if (a == b) continue;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255));
                largest = d > largest ? d : largest;
            }
            differing++;
            left = x < left ? x : left;
            right = x + 1 > right ? x + 1 : right;
            top = y < top ? y : top;
            bottom = y + 1 > bottom ? y + 1 : bottom;
        }
    if (differing == 0) left = top = 0;
    printf("differing %ld largest %d box %ld %ld %ld %ld\n", differing, largest, left, top, right, bottom);
}

static bool capture(HWND w, int width, int height, const char* file, const char* bmp) {
    BITMAPINFO info = top_down_32(width, height);
    HDC screen = GetDC(w);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    bool ok = bits && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    if (ok) {
        unsigned* p = static_cast<unsigned*>(bits);
        const long count = static_cast<long>(width) * height;
        for (long i = 0; i < count; i++) p[i] &= 0x00FFFFFFu;
        FILE* f = fopen(file, "wb");
        ok = f && fwrite(bits, 4, static_cast<size_t>(count), f) == static_cast<size_t>(count);
        if (f && fclose(f) != 0) ok = false;
        if (ok && bmp) {
            unsigned* expected = static_cast<unsigned*>(malloc(static_cast<size_t>(count) * 4));
            ok = expected && load_bmp(bmp, width, height, expected);
            if (ok) compare(p, expected, width, height);
            else printf("%s could not be read as a %d x %d BMP\n", bmp, width, height);
            free(expected);
        }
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
            if (argc > 2 && !capture(w, client.right, client.bottom, argv[2], argc > 3 ? argv[3] : nullptr)) {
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
