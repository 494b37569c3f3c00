// A small X client for bench/cpu_use.sh: times the game's first visible frame,
// and tells from the window's pixels whether a banner is up.
//   x11_window_reader painted START_NS LAYOUT_W LAYOUT_H
//       prints "MAPPED_MS PAINTED_MS": from START_NS (wall clock, taken just
//       before the game was started) until its window is viewable, and until it
//       shows the layout's background colour.
//   x11_window_reader banner WINDOW LAYOUT_W LAYOUT_H ARENA_H
//       prints "banner" when the state banner covers the arena's middle, else "play".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned long background = 0x191726;  // the layout's background, RGB(25, 23, 38)
constexpr unsigned long banner_box = 0x1F1A2E;  // the banner box, RGB(31, 26, 46)
constexpr double give_up_ms = 20000;

// The wall clock, as `date +%s%N` reads it when the game is started.
double now_ms() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The game's window once it is viewable (SDL also makes a hidden window of the
// same title to measure the frame, and destroys it).
Window find_shown(Display* d, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        const bool same = strcmp(title, name) == 0;
        XFree(title);
        XWindowAttributes a;
        if (same && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; i++) found = find_shown(d, children[i], name);
    if (children) XFree(children);
    return found;
}

bool pixel(Display* d, Window w, int x, int y, unsigned long* out) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    *out = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

// Where layout pixel (lx, ly) lands in a client of cw x ch: the letterboxing
// and nearest-pixel scaling of the game's presentation.
void layout_to_client(int lw, int lh, int cw, int ch, int lx, int ly, int* x, int* y) {
    long fit_w = static_cast<long>(ch) * lw / lh;
    long ox = 0, oy = 0, dw = cw, dh = ch;
    if (cw >= fit_w) {
        dw = fit_w;
        ox = (cw - fit_w) / 2;
    } else {
        dh = static_cast<long>(cw) * lh / lw;
        oy = (ch - dh) / 2;
    }
    *x = static_cast<int>(ox + (2L * lx + 1) * dw / (2L * lw));
    *y = static_cast<int>(oy + (2L * ly + 1) * dh / (2L * lh));
}

int painted(Display* d, double start, int lw, int lh) {
    double mapped = -1;
    Window w = 0;
    while (now_ms() - start < give_up_ms) {
        if (!w) w = find_shown(d, DefaultRootWindow(d), "Wimbo Dash");
        XWindowAttributes a;
        if (w && XGetWindowAttributes(d, w, &a)) {
            if (mapped < 0) mapped = now_ms() - start;
            int x, y;
            layout_to_client(lw, lh, a.width, a.height, 2, 2, &x, &y);
            unsigned long p = 0;
            if (pixel(d, w, x, y, &p) && p == background) {
                printf("%.1f %.1f\n", mapped, now_ms() - start);
                return 0;
            }
        }
        usleep(300);
    }
    fprintf(stderr, "x11_window_reader: no painted window within %.0f ms\n", give_up_ms);
    return 1;
}

int banner(Display* d, Window w, int lw, int lh, int arena_h) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    // Inside the banner box, well clear of its text: arena content while running.
    const int lx = lw / 2 - 280, ly = arena_h / 2 + 196;
    int x, y;
    layout_to_client(lw, lh, a.width, a.height, lx, ly, &x, &y);
    unsigned long p = 0;
    if (!pixel(d, w, x, y, &p)) return 1;
    puts(p == banner_box ? "banner" : "play");
    return 0;
}

}  // namespace

// Windows come and go under the probe; a request about one that is gone fails
// instead of ending the program.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
    XSetErrorHandler(ignore_x_error);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "x11_window_reader: no display\n");
        return 1;
    }
    int code = 2;
    if (argc == 5 && strcmp(argv[1], "painted") == 0) {
        code = painted(d, strtod(argv[2], nullptr) / 1e6, atoi(argv[3]), atoi(argv[4]));
    } else if (argc == 6 && strcmp(argv[1], "banner") == 0) {
        code = banner(d, static_cast<Window>(strtoul(argv[2], nullptr, 0)), atoi(argv[3]), atoi(argv[4]),
                      atoi(argv[5]));
    } else {
        fprintf(stderr, "usage: x11_window_reader painted START_NS W H | banner WINDOW W H ARENA_H\n");
    }
    XCloseDisplay(d);
    return code;
}
