// Xlib under the SDL backend, for what SDL leaves out on X11 (see x11_sdl.h).
#include "platform/sdl2/x11_sdl.h"
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <cstdlib>
#include <cstring>
#include "platform/sdl2/pixel_room.h"

namespace {

bool x11_of(SDL_Window* window, Display** display, Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

// Whether the running window manager lists the atom among what it supports.
bool wm_supports(Display* d, Atom wanted) {
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    if (supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &left,
                           &data) == Success &&
        data && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; i++) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

bool read_extents(Display* d, Window w, Atom extents, WindowFrame* frame) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool got = false;
    if (XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);  // left, right, top, bottom
        *frame = WindowFrame{ static_cast<int32_t>(v[0]), static_cast<int32_t>(v[2]), static_cast<int32_t>(v[1]),
                              static_cast<int32_t>(v[3]) };
        got = true;
    }
    if (data) XFree(data);
    return got;
}

// Bits of one 8-bit channel placed under a visual's mask: the top bits when the
// mask is narrower, the bits repeated when it is wider (8 to 10 bits).
struct Channel {
    int shift, bits;
};

Channel channel_of(unsigned long mask) {
    Channel c = { 0, 0 };
    while (mask && !(mask & 1)) {
        mask >>= 1;
        c.shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        c.bits++;
    }
    return c;
}

inline uint32_t place(uint32_t v8, Channel c) {
    const uint32_t v = c.bits <= 8 ? v8 >> (8 - c.bits) : (v8 << (c.bits - 8)) | (v8 >> (16 - c.bits));
    return v << c.shift;
}

void convert_rect(const XImage* image, const uint32_t* frame, int32_t stride, const Rect& r) {
    const Channel red = channel_of(image->red_mask), green = channel_of(image->green_mask),
                  blue = channel_of(image->blue_mask);
    for (int32_t y = r.top; y < r.bottom; y++) {
        const uint32_t* from = frame + static_cast<int64_t>(y) * stride;
        char* row = image->data + static_cast<int64_t>(y) * image->bytes_per_line;
        for (int32_t x = r.left; x < r.right; x++) {
            const uint32_t p = from[x];
            const uint32_t word = place(p >> 16 & 0xFF, red) | place(p >> 8 & 0xFF, green) | place(p & 0xFF, blue);
            if (image->bits_per_pixel == 32) {
                reinterpret_cast<uint32_t*>(row)[x] = word;
            } else {
                reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(word);
            }
        }
    }
}

// Whether the visual takes true-colour pixels in words of 16 or 32 bits.
bool presentable(Display* d, const XWindowAttributes& a) {
    // SDL gives a DirectColor window a colormap of straight ramps, so it takes
    // pixels as a TrueColor one does.
    if (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) return false;
    int n = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &n);
    bool found = false;
    for (int i = 0; i < n; i++)
        found = found || (formats[i].depth == a.depth && (formats[i].bits_per_pixel == 16 || formats[i].bits_per_pixel == 32));
    if (formats) XFree(formats);
    return found;
}

// An image header of w x h in the window's visual, kept while the size stays;
// its pixels are set at each use.
XImage* image_for(Display* d, Window w, X11Image* held, int32_t width, int32_t height) {
    XImage* image = static_cast<XImage*>(held->image);
    if (image && image->width == width && image->height == height) return image;
    if (image) {
        image->data = nullptr;  // the pixels are ours
        XDestroyImage(image);
        held->image = nullptr;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, w, &attributes) || !presentable(d, attributes)) return nullptr;
    image = XCreateImage(d, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image) return nullptr;
    if (image->bits_per_pixel != 32 && image->bits_per_pixel != 16) {
        XDestroyImage(image);
        return nullptr;
    }
    // The words are written in this machine's order; Xlib swaps them for the server if it must.
    const uint16_t probe = 1;
    image->byte_order = *reinterpret_cast<const uint8_t*>(&probe) == 1 ? LSBFirst : MSBFirst;
    held->image = image;
    return image;
}

// Whether the image's pixels are the frame's 0x00RRGGBB words as they stand.
bool takes_frame_as_is(const XImage* image, int32_t stride) {
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->bytes_per_line == stride * 4;
}

// Points the image at pixels to fill: the frame itself when it can take it as it
// stands, else the held buffer, fitted to the size. False when out of memory.
bool point_image(XImage* image, X11Image* held, const uint32_t* frame, int32_t stride, bool* as_is) {
    *as_is = takes_frame_as_is(image, stride);
    if (*as_is) {
        image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(frame));  // only read from
        return true;
    }
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
    if (!fit_pixel_room(&held->data, &held->capacity, bytes)) return false;
    image->data = reinterpret_cast<char*>(held->data);
    return true;
}

}  // namespace

bool x11_frame_extents(SDL_Window* window, uint32_t timeout_ms, WindowFrame* frame) {
    *frame = WindowFrame{};
    Display* d = nullptr;
    Window w = 0;
    if (!x11_of(window, &d, &w)) return false;
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", True);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", True);
    if (request == None || extents == None || !wm_supports(d, request)) return false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    // The window manager answers by setting the property on the window.
    const uint64_t give_up = SDL_GetTicks64() + timeout_ms;
    for (;;) {
        XSync(d, False);
        if (read_extents(d, w, extents, frame)) return true;
        const uint64_t now = SDL_GetTicks64();
        if (now >= give_up) return false;
        // The property's change notice wakes this at once; no notice, no change.
        pollfd connection = { ConnectionNumber(d), POLLIN, 0 };
        poll(&connection, 1, static_cast<int>(give_up - now));
    }
}

bool x11_wait_for_input(SDL_Window* window, int32_t timeout_ms, bool* woken) {
    Display* d;
    Window w;
    if (!x11_of(window, &d, &w)) return false;
    *woken = true;
    // Events Xlib already read (while waiting for a reply) would never wake the poll.
    if (XEventsQueued(d, QueuedAlready) > 0) return true;
    XFlush(d);
    pollfd connection = { ConnectionNumber(d), POLLIN, 0 };
    // Input, a signal or an error wake it; the caller looks at the queue then.
    *woken = poll(&connection, 1, timeout_ms) != 0;
    return true;
}

bool x11_window_size(SDL_Window* window, int32_t* width, int32_t* height) {
    Display* d = nullptr;
    Window w = 0;
    XWindowAttributes attributes;
    if (!x11_of(window, &d, &w) || !XGetWindowAttributes(d, w, &attributes)) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool x11_destroyed_event(SDL_Window* window, const SDL_Event& e) {
    Display* d = nullptr;
    Window w = 0;
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x11_of(window, &d, &w) && x.xdestroywindow.window == w;
}

void x11_destroy_window(SDL_Window* window, bool destroyed_elsewhere) {
    Display* d = nullptr;
    Window w = 0;
    const bool x11 = x11_of(window, &d, &w);
    // NOTE: SDL hides a window it takes for shown before destroying it, and waits
    // for the server's UnmapNotify, which never comes for a window already gone
    // (nor does the map state SDL asks for first). One put back in Xlib's queue
    // answers that wait; unasked, it goes with the window's other events.
    if (x11 && destroyed_elsewhere) {
        XEvent unmapped = {};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = d;
        unmapped.xunmap.event = w;
        unmapped.xunmap.window = w;
        XPutBackEvent(d, &unmapped);
    }
    SDL_DestroyWindow(window);
    if (x11) XSync(d, False);
}

bool x11_can_present(SDL_Window* window) {
    Display* d = nullptr;
    Window w = 0;
    XWindowAttributes attributes;
    return x11_of(window, &d, &w) && XGetWindowAttributes(d, w, &attributes) && presentable(d, attributes);
}

// NOTE: plain XPutImage, no shared memory: Xlib has sent or copied the pixels when
// it returns, so no round trip to the server is needed before the next frame is
// drawn. (SDL's window surface waits for one after every update, which costs
// both processes a wake-up each frame for the few pixels a step changes.)
bool x11_present(SDL_Window* window, X11Image* held, const uint32_t* frame, int32_t stride, int32_t w, int32_t h,
                 const Rect* rects, int32_t count) {
    Display* d = nullptr;
    Window xw = 0;
    if (!x11_of(window, &d, &xw)) return false;
    XImage* image = image_for(d, xw, held, w, h);
    bool as_is = false;
    if (!image || !point_image(image, held, frame, stride, &as_is)) return false;
    if (!held->gc) held->gc = XCreateGC(d, xw, 0, nullptr);
    GC gc = static_cast<GC>(held->gc);
    for (int32_t i = 0; i < count; i++) {
        const Rect r = { rects[i].left < 0 ? 0 : rects[i].left, rects[i].top < 0 ? 0 : rects[i].top,
                         rects[i].right > w ? w : rects[i].right, rects[i].bottom > h ? h : rects[i].bottom };
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (!as_is) convert_rect(image, frame, stride, r);
        XPutImage(d, xw, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                  static_cast<unsigned>(r.bottom - r.top));
    }
    image->data = nullptr;
    XFlush(d);
    return true;
}

void x11_free_image(SDL_Window* window, X11Image* held) {
    Display* d = nullptr;
    Window xw = 0;
    const bool x11 = x11_of(window, &d, &xw);
    if (XImage* image = static_cast<XImage*>(held->image)) {
        image->data = nullptr;
        XDestroyImage(image);
    }
    if (held->gc && x11) XFreeGC(d, static_cast<GC>(held->gc));
    free(held->data);
    *held = X11Image{};
}

// The X keysym of an SDL key code, for the keys the window reacts to; 0 for others.
static KeySym keysym_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN: return XK_Return;
    case SDLK_KP_ENTER: return XK_KP_Enter;
    case SDLK_ESCAPE: return XK_Escape;
    case SDLK_SPACE: return XK_space;
    case SDLK_LEFT: return XK_Left;
    case SDLK_UP: return XK_Up;
    case SDLK_RIGHT: return XK_Right;
    case SDLK_DOWN: return XK_Down;
    case SDLK_p: return XK_p;
    case SDLK_r: return XK_r;
    case SDLK_F11: return XK_F11;
    default: return 0;
    }
}

bool x11_keys_down(SDL_Window* window, X11Keymap* keys) {
    memset(keys->bits, 0, sizeof keys->bits);
    Display* d = nullptr;
    Window w = 0;
    if (!x11_of(window, &d, &w)) return false;
    char bits[32];
    XQueryKeymap(d, bits);
    memcpy(keys->bits, bits, sizeof keys->bits);
    return true;
}

namespace {

// Looks at every queued event and takes none: notes the first keymap.
Bool note_first_keymap(Display*, XEvent* e, XPointer record) {
    X11Keymap* keys = reinterpret_cast<X11Keymap*>(record);
    if (e->type == KeymapNotify && keys->bits[0] == 0) {
        memcpy(keys->bits, e->xkeymap.key_vector, sizeof keys->bits);
        keys->bits[0] = 1;  // key codes 0 to 7 do not exist: the byte marks "found"
    }
    return False;
}

}  // namespace

// NOTE: the keys down now are not the keys down as the focus came: a key pressed
// just after it (a player quick off the mark, a machine slow to read its events)
// would be taken for one held since before, and its press dropped. The server
// sends the keymap of the moment right behind the focus event, before any key
// event that followed; the query's round trip makes sure it has arrived. SDL
// asks for these keymaps on its windows; where they are not sent, or SDL has
// already read this one, the keys down now stand in.
bool x11_keys_down_at_focus(SDL_Window* window, X11Keymap* keys) {
    if (!x11_keys_down(window, keys)) return false;
    Display* d = nullptr;
    Window w = 0;
    if (!x11_of(window, &d, &w)) return false;
    X11Keymap sent = {};
    XEvent ignored;
    XCheckIfEvent(d, &ignored, note_first_keymap, reinterpret_cast<XPointer>(&sent));
    if (sent.bits[0] != 0) {
        sent.bits[0] = 0;
        *keys = sent;
    }
    return true;
}

bool x11_unmark_released(SDL_Window* window, X11Keymap* keys) {
    bool any = false;
    for (uint8_t b : keys->bits) any = any || b != 0;
    if (!any) return false;
    X11Keymap now;
    if (!x11_keys_down(window, &now)) return false;
    any = false;
    for (size_t i = 0; i < sizeof keys->bits; i++) {
        keys->bits[i] &= now.bits[i];
        any = any || keys->bits[i] != 0;
    }
    return any;
}

bool x11_key_marked(SDL_Window* window, X11Keymap* keys, SDL_Keycode key, bool forget) {
    Display* d = nullptr;
    Window w = 0;
    const KeySym sym = keysym_of(key);
    if (sym == 0 || !x11_of(window, &d, &w)) return false;
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0) return false;
    const uint8_t bit = static_cast<uint8_t>(1u << (code % 8));
    const bool marked = (keys->bits[code / 8] & bit) != 0;
    if (forget) keys->bits[code / 8] &= static_cast<uint8_t>(~bit);
    return marked;
}
