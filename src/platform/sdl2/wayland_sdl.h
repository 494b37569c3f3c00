// Inside the SDL backend: Wayland on SDL's own connection, for what SDL 2.26
// cannot do there without a renderer: showing the frame in shared-memory buffers
// over SDL's surface, damaged only where it changed, sleeping until input comes, and
// telling a lost compositor from a request to quit.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include "platform/window.h"

// Rectangles of a frame, or the whole of it once there are too many to list.
struct WaylandDamage {
    static constexpr int32_t most = 16;
    Rect rects[most];
    int32_t count;
    bool whole;
};

// One shared-memory buffer: while the compositor holds it (busy) it is not drawn
// into; missing is what changed in the frame since it was last filled.
struct WaylandBuffer {
    void* buffer;          // wl_buffer*, null when the slot is empty
    uint32_t* pixels;      // mapped, 0x00RRGGBB (XRGB8888), width a row
    size_t bytes;
    int32_t width, height;
    bool busy;             // attached and not yet released
    bool stale;            // of an old size: freed once released
    WaylandDamage missing;
};

// The buffers of one window and the connection's objects they come from. The
// compositor's release events come on a queue of their own, so SDL's dispatching
// never runs into them. The frame is shown on a surface of its own, placed over
// SDL's surface (a subsurface at its corner): see show_on_own_surface.
struct WaylandFrames {
    static constexpr int buffer_count = 3;
    void* queue;           // wl_event_queue*, null until first needed
    void* registry;        // wl_registry*
    void* shm;             // wl_shm*
    void* compositor;      // wl_compositor*
    void* subcompositor;   // wl_subcompositor*
    void* surface;         // wl_surface* the frame is shown on
    void* subsurface;      // wl_subsurface* placing it on SDL's surface
    int32_t scale;         // the buffer scale set on surface (0 before it is set)
    void* frame_done;      // wl_callback* of the last commit until the compositor has shown it
    uint64_t frame_asked_ms; // when it was asked for, in SDL's milliseconds
    WaylandBuffer base;    // the buffer under it on SDL's surface, of the window's size
    WaylandBuffer buffers[buffer_count];
    WaylandDamage unshown; // changed in the frame and not yet committed
};

// Whether the window is one of SDL's Wayland driver.
bool wayland_window(SDL_Window* window);
// Shows the given rectangles of frame (0x00RRGGBB, w x h, w pixels a row) in the
// window. Until the compositor has shown the last frame committed, and while it
// holds every buffer, they wait (see wayland_show_waiting). False when the window is not a
// Wayland one or no buffer can be had.
bool wayland_present(SDL_Window* window, WaylandFrames* frames, const uint32_t* frame, int32_t w, int32_t h,
                     const Rect* rects, int32_t count);
// Commits SDL's surface of the window, so that what SDL and its decorations (the
// title bar, drawn on surfaces of their own that take effect with it) last set
// shows; for the window's events, as the frame's own commits never touch it.
void wayland_commit_window(SDL_Window* window);
// Whether a frame is waiting that can be committed now: the compositor has shown
// the last one and has a buffer free.
bool wayland_show_waiting(SDL_Window* window, WaylandFrames* frames);
// Sleeps until the Wayland connection has input or timeout_ms (at least 0) has
// passed; *woken is false only when the time ran out. False, at once, when the
// window is not a Wayland one.
bool wayland_wait_for_input(SDL_Window* window, int32_t timeout_ms, bool* woken);
// Whether the window's connection to the compositor has failed for good.
bool wayland_connection_lost(SDL_Window* window);
// Frees the buffers and objects of frames; safe to repeat.
void wayland_free_frames(SDL_Window* window, WaylandFrames* frames);
