// What tests do to the null backend: connect a display, set the clock, plug and
// move joysticks, refuse or read the sound output, and drive the window's loop
// event by event as a system would. Only tests include this header.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/display.h"
#include "platform/joystick_device.h"
#include "platform/keys.h"
#include "platform/pixels.h"
#include "platform/window.h"

// --- The display: none until a test connects one, so a program refuses as
// without a display. The error box only keeps what it was asked to show.
void null_connect_display(const MonitorInfo& monitor);
void null_disconnect_display(void);
bool null_platform_started(void);
// The caption and text of the last error box, empty strings before the first.
const char* null_error_box_caption(void);
const char* null_error_box_text(void);

// --- A request to end the process, as a signal would make it (platform/process.h):
// set or withdrawn; none at first.
void null_request_termination(bool requested);

// --- The clock: a counter of null_counter_frequency counts a second and a
// millisecond tick, both where the test puts them and still until moved.
constexpr uint64_t null_counter_frequency = 1000000u;
void null_set_clock(int64_t counter, uint32_t tick_ms);
// Moves both on by ms milliseconds (the tick wrapping as a tick count does).
void null_advance_clock(uint32_t ms);

// --- The window and its loop. Nothing happens between the calls below: each one is
// an event as the system would deliver it, followed (as in a real loop) by the
// paint the program asked for and, after a quit, by the loop's end.
struct NullWindowState {
    bool exists;             // created and not yet destroyed
    bool shown;
    bool active;             // has the focus
    bool fullscreen;
    bool loop_running;       // run_window_loop was called and the loop has not ended
    bool loop_ended;         // window_loop_ended was called
    uint32_t timer_period_ms;  // 0 while no timer runs
    int32_t client_width, client_height;
    int32_t min_width, min_height;
    int32_t paints;          // window_paint calls
    int32_t whole_paints;    // ... of them with whole set
    int32_t presents;        // end_window_frame calls
    Rect last_present;       // the union of the rectangles last presented
};
NullWindowState null_window_state(void);
// The frame as last drawn, the size of the client; empty when there is no window.
PixelView null_window_pixels(void);
// Time passes by ms milliseconds, one at a time on the clock; each tick that falls
// due on the way reaches the program with the clock at that millisecond.
void null_pass_time(uint32_t ms);
void null_key_down(Key key, bool repeat);
// F11 or Alt+Enter.
void null_fullscreen_request(bool repeat);
void null_focus(bool active);
// The user closes the window.
void null_close_request(void);
// The monitor changes size under the window (as a browser's viewport does): what
// the program answers, true to start again, else *placed where its window goes.
bool null_monitor_change(const MonitorInfo& monitor, WindowPlacement* placed);
// The system's event queue fails: the loop ends as a failed one.
void null_fail_event_queue(void);

// --- The sound output: what it was asked to do, in order of the asking.
struct NullSoundLog {
    bool open;
    int32_t opens;             // open_audio calls that succeeded
    int32_t plays;             // play_wav calls taken
    const uint8_t* wav;        // the image last taken, null after a stop
    size_t bytes;
    bool loop;
    int32_t stops;             // stop_wav calls, and plays that replaced a sound
};
// Whether open_audio refuses from now on (it accepts at first).
void null_refuse_audio(bool refuse);
NullSoundLog null_sound_log(void);
void null_reset_sound(void);

// --- Joysticks: device numbers 0 to null_joystick_slots - 1, each plugged or not.
constexpr uint32_t null_joystick_slots = 4;
void null_plug_joystick(uint32_t id, const JoystickCaps& caps);
void null_unplug_joystick(uint32_t id);
// Where the device's stick, hat and buttons are from now on.
void null_move_joystick(uint32_t id, const JoystickReading& reading);
// Whether the joystick support was started and not stopped since.
bool null_joysticks_started(void);
void null_unplug_all_joysticks(void);
