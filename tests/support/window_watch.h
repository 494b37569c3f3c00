// Watching a window's pictures on a busy machine: the game may paint late, so
// the tests wait for what they expect to see, up to a generous deadline.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/pixels.h"
#include "support/screen_dump.h"

// The X window to watch and the environment (DISPLAY) its tools run with; with
// a crop, only that part of it (a Wayland window inside a nested compositor's output).
struct WatchedWindow {
    std::vector<std::string> env;
    std::string id;
    Rect crop = { 0, 0, 0, 0 };
};

// Deadlines: far beyond any late paint, so that only a game that really fails
// to show what is expected ends a wait unanswered. A capture took up to 23 s
// (8 s on average) on a machine loaded twelve times over.
constexpr double picture_deadline_s = 300.0;
// A picture unchanged this long stands still: a running match moves every 10 ms
// and the game paints again within this even with the sanitizers on a loaded machine.
constexpr double still_for_s = 1.5;

// The window's pixels as xwd dumps them; false when xwd fails.
bool capture_window(const WatchedWindow& w, Capture* c);
// Captures until one satisfies wanted (true, in *last) or the deadline passes
// (false, *last the latest capture).
bool wait_for_picture(const WatchedWindow& w, const std::function<bool(const Capture&)>& wanted, Capture* last,
                      double deadline_s = picture_deadline_s);
// The picture settles and then stays the same for still_for_s; false when it
// keeps changing until the deadline. *last (optional) gets the settled picture.
bool wait_until_still(const WatchedWindow& w, Capture* last = nullptr);
// The state banner's box in the game's window on a monitor of mw x mh, where the
// window shows the layout unscaled (as on the 1920 x 1080 test screens).
Rect unscaled_banner_box(int32_t mw, int32_t mh);
// The match ran a step since the picture before: the goats, their trails and the
// score changed, not only the banner that a change of state repaints. False
// when it has not by the deadline.
// NOTE: without turns a match is lost some 11 seconds in, sooner than a loaded
// machine takes to capture three pictures: a single step is the proof, and
// before must be captured before the key that starts the match is sent.
bool wait_until_stepped(const WatchedWindow& w, const Capture& before, const Rect& banner);
// The window as `wimbo-lab shot` draws it with the options given (--out aside),
// through a BMP in folder (removed again); false when the lab fails.
bool lab_shot(const std::vector<std::string>& options, const std::string& folder, Capture* c);
// The Ready screen as wimbo-lab draws it for a monitor ("1920x1080").
bool lab_ready_screen(const char* monitor, const std::string& folder, Capture* c);
// Where part shows inside whole, pixel for pixel (the top-left corner found first,
// row by row); false when it shows nowhere.
bool find_inside(const Capture& whole, const Capture& part, int32_t* x, int32_t* y);
// Whether two pictures of the same size are the same inside the rectangle, or
// everywhere outside it.
bool same_inside(const Capture& a, const Capture& b, const Rect& r);
bool same_outside(const Capture& a, const Capture& b, const Rect& r);
