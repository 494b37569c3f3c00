// Wayland under the SDL backend, for what SDL leaves out there (see wayland_sdl.h).
#include "platform/sdl2/wayland_sdl.h"
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <climits>
#include <cstring>

namespace {

bool wayland_of(SDL_Window* window, wl_display** display, wl_surface** surface) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    *display = info.info.wl.display;
    *surface = info.info.wl.surface;
    return *display && *surface;
}

void add_damage(WaylandDamage* d, const Rect& r) {
    if (d->whole) return;
    if (d->count == WaylandDamage::most) {
        d->whole = true;
        return;
    }
    d->rects[d->count++] = r;
}

void clear_damage(WaylandDamage* d) { *d = WaylandDamage{}; }

void note_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    WaylandFrames* frames = static_cast<WaylandFrames*>(data);
    if (!frames->shm && strcmp(interface, wl_shm_interface.name) == 0) {
        frames->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (!frames->compositor && strcmp(interface, wl_compositor_interface.name) == 0) {
        // Version 4 damages in buffer pixels.
        frames->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, version < 4 ? version : 4);
    } else if (!frames->subcompositor && strcmp(interface, wl_subcompositor_interface.name) == 0) {
        frames->subcompositor = wl_registry_bind(registry, name, &wl_subcompositor_interface, 1);
    }
}

void note_global_gone(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener = { note_global, note_global_gone };

// The compositor's shared memory, surfaces and subsurfaces, bound on a queue of
// this window's own. False when the connection fails or offers them not.
bool bind_globals(wl_display* d, WaylandFrames* frames) {
    if (frames->shm && frames->compositor && frames->subcompositor) return true;
    if (frames->queue) return false;  // asked before and refused
    wl_event_queue* queue = wl_display_create_queue(d);
    if (!queue) return false;
    frames->queue = queue;
    // The registry is made on the queue from the start: its first events must not
    // reach SDL's queue, where nobody listens for them.
    wl_display* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(d));
    if (!wrapped) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    if (!registry) return false;
    frames->registry = registry;
    wl_registry_add_listener(registry, &registry_listener, frames);
    return wl_display_roundtrip_queue(d, queue) >= 0 && frames->shm && frames->compositor && frames->subcompositor;
}

void free_buffer(WaylandBuffer* b) {
    if (b->buffer) wl_buffer_destroy(static_cast<wl_buffer*>(b->buffer));
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = WaylandBuffer{};
}

void buffer_released(void* data, wl_buffer*) {
    WaylandBuffer* b = static_cast<WaylandBuffer*>(data);
    b->busy = false;
    if (b->stale) free_buffer(b);
}

const wl_buffer_listener buffer_listener = { buffer_released };

// A buffer of w x h in a pool of its own, over memory that only this process and
// the compositor can reach. False when the system refuses the memory.
bool make_buffer(WaylandFrames* frames, WaylandBuffer* b, int32_t w, int32_t h) {
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (bytes > INT32_MAX) return false;
    const int fd = memfd_create("wimbo-dash-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(static_cast<wl_shm*>(frames->shm), fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer = pool ? wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888) : nullptr;
    // The buffer keeps the pool's memory: neither the pool nor the descriptor is needed again.
    if (pool) wl_shm_pool_destroy(pool);
    close(fd);
    if (!buffer) {
        munmap(pixels, bytes);
        return false;
    }
    *b = WaylandBuffer{ buffer, static_cast<uint32_t*>(pixels), bytes, w, h, false, false, WaylandDamage{} };
    b->missing.whole = true;  // holds nothing of the frame yet
    wl_buffer_add_listener(buffer, &buffer_listener, b);
    return true;
}

// A buffer of w x h the compositor does not hold, made when there is room; null
// when all are held. Buffers of another size go as soon as they are free.
WaylandBuffer* free_buffer_of(WaylandFrames* frames, int32_t w, int32_t h) {
    WaylandBuffer* found = nullptr;
    for (WaylandBuffer& b : frames->buffers) {
        if (!b.buffer || (b.width == w && b.height == h)) continue;
        if (b.busy) {
            b.stale = true;
        } else {
            free_buffer(&b);
        }
    }
    for (WaylandBuffer& b : frames->buffers)
        if (b.buffer && !b.busy && !found) found = &b;
    if (found) return found;
    for (WaylandBuffer& b : frames->buffers)
        if (!b.buffer) return make_buffer(frames, &b, w, h) ? &b : nullptr;
    return nullptr;
}

// Marks the whole of the surface, whatever its size, as hiding what lies under it
// (the compositor clips the region to the surface); takes effect with its next commit.
bool mark_opaque(WaylandFrames* frames, wl_surface* surface) {
    wl_region* region = wl_compositor_create_region(static_cast<wl_compositor*>(frames->compositor));
    if (!region) return false;
    wl_region_add(region, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface, region);
    wl_region_destroy(region);
    return true;
}

// NOTE: the pointer and the keyboard must meet SDL's surface, never the frame's.
// weston gives the keyboard to the surface clicked, subsurfaces too, and SDL
// takes the focus on a surface not its own for the focus lost: a click into the
// window stopped the match for good (keys came, the ticks of an inactive window
// did nothing). With an empty input region the frame's surface takes no input,
// and whatever lands on it lands on SDL's surface under it.
bool pass_input_through(WaylandFrames* frames, wl_surface* surface) {
    wl_region* none = wl_compositor_create_region(static_cast<wl_compositor*>(frames->compositor));
    if (!none) return false;
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
    return true;
}

// NOTE: SDL 2.26 damages the whole of its surface at every frame the compositor
// shows (a frame callback of its own, for its renderers), so every frame
// committed on that surface would be composited whole again: three times the
// compositor's work while playing. The frame goes on a surface of the game's own,
// a subsurface covering SDL's from its corner, committed on its own (desync),
// with only what changed damaged. SDL's surface, still the window to the
// compositor and SDL, gets a buffer of its own under it (see size_window) and is
// committed again only when the size changes or SDL itself commits it.
bool show_on_own_surface(WaylandFrames* frames, wl_surface* parent) {
    if (frames->subsurface) return true;
    wl_compositor* compositor = static_cast<wl_compositor*>(frames->compositor);
    wl_surface* surface = wl_compositor_create_surface(compositor);
    if (!surface) return false;
    frames->surface = surface;
    wl_subsurface* sub = wl_subcompositor_get_subsurface(static_cast<wl_subcompositor*>(frames->subcompositor),
                                                         surface, parent);
    if (!sub) return false;
    frames->subsurface = sub;
    wl_subsurface_set_position(sub, 0, 0);
    wl_subsurface_set_desync(sub);
    // NOTE: the frame hides everything under it. Told so, the compositor paints a
    // changed part of it once, a plain copy; not told, it paints the desktop, SDL's
    // surface and then the frame blended over them, as every surface may be
    // translucent (X11 clients through Xwayland are told it for them).
    return mark_opaque(frames, surface) && mark_opaque(frames, parent) && pass_input_through(frames, surface);
}

// SDL's surface gets a buffer of the frame's size, never drawn into (the frame's
// surface covers it): the compositor takes a window's size from it, to place a
// new window (one mapped at 8 x 8 went to the screen's far edge) and to tell its
// size. Its memory is never touched, so the system gives it no pages.
bool size_window(WaylandFrames* frames, wl_surface* parent, int32_t w, int32_t h) {
    if (frames->base.buffer && frames->base.width == w && frames->base.height == h) return true;
    WaylandBuffer old = frames->base;
    if (!make_buffer(frames, &frames->base, w, h)) {
        frames->base = old;
        return false;
    }
    wl_surface_attach(parent, static_cast<wl_buffer*>(frames->base.buffer), 0, 0);
    wl_surface_damage(parent, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(parent);  // the first maps it, and with it the frame's surface
    free_buffer(&old);
    return true;
}

// The buffer scale SDL's surface has (pixels to the window's own units), for the
// frame's surface to match.
int32_t buffer_scale(SDL_Window* window, int32_t pixels_wide) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w > 0 && pixels_wide > w && pixels_wide % w == 0 ? pixels_wide / w : 1;
}

void copy_rect(WaylandBuffer* b, const uint32_t* frame, const Rect& r) {
    const size_t width = static_cast<size_t>(r.right - r.left) * sizeof(uint32_t);
    for (int32_t y = r.top; y < r.bottom; y++) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(b->width) + static_cast<size_t>(r.left);
        memcpy(b->pixels + at, frame + at, width);
    }
}

// Brings the buffer up to the frame: what changed since it was last filled.
void fill_buffer(WaylandBuffer* b, const uint32_t* frame) {
    if (b->missing.whole) {
        memcpy(b->pixels, frame, b->bytes);
    } else {
        for (int32_t i = 0; i < b->missing.count; i++) copy_rect(b, frame, b->missing.rects[i]);
    }
    clear_damage(&b->missing);
}

void frame_shown(void* data, wl_callback* callback, uint32_t) {
    WaylandFrames* frames = static_cast<WaylandFrames*>(data);
    wl_callback_destroy(callback);
    frames->frame_done = nullptr;
}

const wl_callback_listener frame_listener = { frame_shown };

// A compositor need not answer for a window it does not show (hidden, on another
// workspace), and one that is slow to answer must not hold a change back for
// long: past this the next frame goes out all the same.
constexpr uint64_t longest_frame_wait_ms = 100;

// Whether the last frame committed is still waiting to be shown; one waited for
// too long is given up.
bool frame_pending(WaylandFrames* frames) {
    if (!frames->frame_done) return false;
    if (SDL_GetTicks64() - frames->frame_asked_ms < longest_frame_wait_ms) return true;
    wl_callback_destroy(static_cast<wl_callback*>(frames->frame_done));
    frames->frame_done = nullptr;
    return false;
}

// SDL's own Wayland code owns the window's role (its xdg_surface, the configure
// events and their acknowledgements, the decorations); the frame's surface takes
// only a buffer, its damage and a commit.
void commit_buffer(wl_display* d, wl_surface* surface, WaylandFrames* frames, WaylandBuffer* b) {
    wl_surface_attach(surface, static_cast<wl_buffer*>(b->buffer), 0, 0);
    const WaylandDamage& u = frames->unshown;
    // Damage in buffer pixels needs version 4 of the surface; before it, damage is
    // in the surface's own units, and the whole is the only safe answer.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) < 4) {
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    } else if (u.whole) {
        wl_surface_damage_buffer(surface, 0, 0, b->width, b->height);
    } else {
        for (int32_t i = 0; i < u.count; i++) {
            const Rect& r = u.rects[i];
            wl_surface_damage_buffer(surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
    // NOTE: one commit per frame the compositor shows, as the game's ticks come
    // faster than most screens refresh: the changes between are shown together.
    // Committing every tick cost the compositor three times what Xwayland's
    // paced commits of the same changes did.
    wl_callback* shown = wl_surface_frame(surface);
    if (shown) {
        wl_callback_add_listener(shown, &frame_listener, frames);
        frames->frame_done = shown;
        frames->frame_asked_ms = SDL_GetTicks64();
    }
    wl_surface_commit(surface);
    wl_display_flush(d);
    b->busy = true;
    clear_damage(&frames->unshown);
}

bool unshown(const WaylandDamage& d) { return d.whole || d.count > 0; }

}  // namespace

bool wayland_window(SDL_Window* window) {
    wl_display* d = nullptr;
    wl_surface* surface = nullptr;
    return wayland_of(window, &d, &surface);
}

bool wayland_present(SDL_Window* window, WaylandFrames* frames, const uint32_t* frame, int32_t w, int32_t h,
                     const Rect* rects, int32_t count) {
    wl_display* d = nullptr;
    wl_surface* parent = nullptr;
    if (!wayland_of(window, &d, &parent) || !bind_globals(d, frames) || !show_on_own_surface(frames, parent))
        return false;
    wl_surface* surface = static_cast<wl_surface*>(frames->surface);
    const int32_t scale = buffer_scale(window, w);
    if (scale != frames->scale) {
        wl_surface_set_buffer_scale(surface, scale);
        frames->scale = scale;
    }
    for (int32_t i = 0; i < count; i++) {
        const Rect r = { rects[i].left < 0 ? 0 : rects[i].left, rects[i].top < 0 ? 0 : rects[i].top,
                         rects[i].right > w ? w : rects[i].right, rects[i].bottom > h ? h : rects[i].bottom };
        if (r.right <= r.left || r.bottom <= r.top) continue;
        add_damage(&frames->unshown, r);
        for (WaylandBuffer& b : frames->buffers) add_damage(&b.missing, r);
    }
    if (!unshown(frames->unshown)) return true;
    wl_display_dispatch_queue_pending(d, static_cast<wl_event_queue*>(frames->queue));
    if (frame_pending(frames)) return true;  // goes out once the last frame has been shown
    WaylandBuffer* b = free_buffer_of(frames, w, h);
    if (!b) {
        // Held, all of them: the compositor has not shown the last frames yet. Those
        // changes go out with the next frame, or once a buffer comes back.
        for (const WaylandBuffer& held : frames->buffers)
            if (held.buffer) return true;
        return false;
    }
    fill_buffer(b, frame);
    // NOTE: a frame of a new size goes out with SDL's surface of that size, in
    // one step: committed on its own, it showed for a moment where the window
    // stood before the compositor moved it (back from fullscreen: at the
    // screen's corner). In sync mode the compositor keeps it until the commit
    // of SDL's surface that follows.
    wl_subsurface* sub = static_cast<wl_subsurface*>(frames->subsurface);
    const bool resized = frames->base.width != w || frames->base.height != h;
    if (resized) wl_subsurface_set_sync(sub);
    commit_buffer(d, surface, frames, b);
    const bool sized = size_window(frames, parent, w, h);
    if (resized) wl_subsurface_set_desync(sub);
    return sized;
}

void wayland_commit_window(SDL_Window* window) {
    wl_display* d = nullptr;
    wl_surface* parent = nullptr;
    if (!wayland_of(window, &d, &parent)) return;
    wl_surface_commit(parent);
    wl_display_flush(d);
}

bool wayland_show_waiting(SDL_Window* window, WaylandFrames* frames) {
    wl_display* d = nullptr;
    wl_surface* surface = nullptr;
    if (!frames->queue || !unshown(frames->unshown) || !wayland_of(window, &d, &surface)) return false;
    wl_display_dispatch_queue_pending(d, static_cast<wl_event_queue*>(frames->queue));
    if (frame_pending(frames)) return false;
    for (const WaylandBuffer& b : frames->buffers)
        if (!b.buffer || !b.busy) return true;
    return false;
}

// NOTE: the read is prepared before the poll, as libwayland asks of every thread
// that reads the connection: events another reader takes meanwhile then cannot be
// missed. Events already queued for SDL end the wait at once, as its next look
// dispatches them.
bool wayland_wait_for_input(SDL_Window* window, int32_t timeout_ms, bool* woken) {
    wl_display* d = nullptr;
    wl_surface* surface = nullptr;
    if (!wayland_of(window, &d, &surface)) return false;
    *woken = true;
    if (wl_display_prepare_read(d) != 0) return true;
    wl_display_flush(d);
    pollfd connection = { wl_display_get_fd(d), POLLIN, 0 };
    const int ready = poll(&connection, 1, timeout_ms);
    if (ready > 0) {
        wl_display_read_events(d);
    } else {
        wl_display_cancel_read(d);
        *woken = ready != 0;  // a signal wakes it too
    }
    return true;
}

bool wayland_connection_lost(SDL_Window* window) {
    wl_display* d = nullptr;
    wl_surface* surface = nullptr;
    return wayland_of(window, &d, &surface) && wl_display_get_error(d) != 0;
}

void wayland_free_frames(SDL_Window*, WaylandFrames* frames) {
    if (frames->frame_done) wl_callback_destroy(static_cast<wl_callback*>(frames->frame_done));
    if (frames->subsurface) wl_subsurface_destroy(static_cast<wl_subsurface*>(frames->subsurface));
    if (frames->surface) wl_surface_destroy(static_cast<wl_surface*>(frames->surface));
    for (WaylandBuffer& b : frames->buffers) free_buffer(&b);
    free_buffer(&frames->base);
    if (frames->subcompositor) wl_subcompositor_destroy(static_cast<wl_subcompositor*>(frames->subcompositor));
    if (frames->compositor) wl_compositor_destroy(static_cast<wl_compositor*>(frames->compositor));
    if (frames->shm) wl_shm_destroy(static_cast<wl_shm*>(frames->shm));
    if (frames->registry) wl_registry_destroy(static_cast<wl_registry*>(frames->registry));
    if (frames->queue) wl_event_queue_destroy(static_cast<wl_event_queue*>(frames->queue));
    *frames = WaylandFrames{};
}
