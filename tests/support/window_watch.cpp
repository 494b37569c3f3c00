// Waiting for a window's pictures with xwd: captured one after another, each
// wait ends as soon as the picture shows what was asked, or at its deadline.
#include "support/window_watch.h"
#include <stdio.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include "core/arena.h"
#include "render/screen.h"
#include "render/screen_layout.h"
#include "support/process.h"

// Captures an X window by running xwd, optionally cropped, and compares the pictures pixel for
// pixel. wait_for_picture is the loop the other waits build on: each gives it a condition, and it
// captures, tests and pauses until the condition holds or the deadline passes. Reference pictures
// come from the lab program through a temporary BMP and end in the same Capture type, so they can
// be compared with window captures.
static double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Between captures: often enough to see a late paint soon, seldom enough to
// leave the X server and the game the machine.
constexpr useconds_t capture_pause_us = 100000;

// The part of c inside r, which must lie within it; false when it does not.
static bool crop_capture(Capture* c, const Rect& r) {
    // right and bottom are exclusive: in a picture 100 wide, right may be 100 but not 101. An
    // empty rectangle is refused too.
    if (r.left < 0 || r.top < 0 || r.right > c->width || r.bottom > c->height || r.right <= r.left ||
        r.bottom <= r.top)
        return false;
    Capture part;
    part.width = r.right - r.left;
    part.height = r.bottom - r.top;
    part.channel_bits = c->channel_bits;
    part.pixels.reserve(static_cast<size_t>(part.width) * static_cast<size_t>(part.height));
    for (int32_t y = r.top; y < r.bottom; y++) {
        // Widened before multiplying, so the offset is not computed in 32 bits.
        const auto row = c->pixels.begin() + static_cast<ptrdiff_t>(y) * c->width;
        part.pixels.insert(part.pixels.end(), row + r.left, row + r.right);
    }
    *c = std::move(part);
    return true;
}

bool capture_window(const WatchedWindow& w, Capture* c) {
    const ProcessResult r = run_process("/usr/bin/xwd", { "-id", w.id, "-silent" }, w.env, 120.0);
    if (r.exit_code != 0 || !parse_xwd(r.out, c)) return false;
    // The default crop of all zeros has no width and means the whole window.
    const bool cropped = w.crop.right > w.crop.left;
    return !cropped || crop_capture(c, w.crop);
}

bool find_inside(const Capture& whole, const Capture& part, int32_t* x, int32_t* y) {
    if (part.width <= 0 || part.height <= 0) return false;
    // Reads without bounds checks; the loops below keep left and top where part still fits.
    const auto row_matches = [&](int32_t left, int32_t top, int32_t row) {
        const auto in_whole = whole.pixels.begin() + static_cast<ptrdiff_t>(top + row) * whole.width + left;
        const auto in_part = part.pixels.begin() + static_cast<ptrdiff_t>(row) * part.width;
        return std::equal(in_part, in_part + part.width, in_whole);
    };
    // With whole 5 wide and part 3 wide, left runs over 0, 1 and 2. A part larger than whole gets
    // no round at all, and the answer is false.
    for (int32_t top = 0; top + part.height <= whole.height; top++) {
        for (int32_t left = 0; left + part.width <= whole.width; left++) {
            int32_t row = 0;
            while (row < part.height && row_matches(left, top, row)) row++;
            if (row == part.height) {
                *x = left;
                *y = top;
                return true;
            }
        }
    }
    return false;
}

bool wait_for_picture(const WatchedWindow& w, const std::function<bool(const Capture&)>& wanted, Capture* last,
                      double deadline_s) {
    const double end = now_s() + deadline_s;
    for (;;) {
        if (capture_window(w, last) && wanted(*last)) return true;
        // Checked only after a capture, so there is at least one try, and a slow capture can end
        // past the deadline and still succeed.
        if (now_s() > end) return false;
        usleep(capture_pause_us);
    }
}

bool wait_until_still(const WatchedWindow& w, Capture* last) {
    Capture settled, now;
    double since = now_s();
    // Counts repeats after the first sight of a picture, so 3 means four equal captures. When
    // captures are quick, the 1.5 s of still_for_s decide; when each takes seconds, this count
    // does.
    int32_t same = 0;
    const bool still = wait_for_picture(
        w,
        [&](const Capture& c) {
            // settled starts empty, so the first capture lands here and starts the clock; any
            // later change starts it again.
            if (c.width == 0 || c.pixels != settled.pixels) {
                settled = c;
                since = now_s();
                same = 0;
                return false;
            }
            // Unchanged over several captures spanning still_for_s.
            return ++same >= 3 && now_s() - since >= still_for_s;
        },
        &now);
    // When the wait failed, this is the picture that last differed from the one before it.
    if (last) *last = settled;
    return still;
}

// The arena is sized only to ask the layout for the box, and freed once the box is copied. If
// sizing fails the rectangle is empty, and same_outside then compares every pixel.
Rect unscaled_banner_box(int32_t mw, int32_t mh) {
    Arena arena = {};
    if (!size_arena(&arena, mw, mh)) return Rect{ 0, 0, 0, 0 };
    const Rect box = screen_layout(arena).banner;
    free_arena(&arena);
    return box;
}

// The width is compared first because same_outside is also false for pictures of different sizes,
// which would otherwise pass for a step.
bool wait_until_stepped(const WatchedWindow& w, const Capture& before, const Rect& banner) {
    Capture now;
    return wait_for_picture(
        w, [&](const Capture& c) { return c.width == before.width && !same_outside(c, before, banner); }, &now);
}

bool lab_shot(const std::vector<std::string>& options, const std::string& folder, Capture* c) {
    // Tests run in parallel processes, here and in other checkouts: a name of
    // this process's own.
    const std::string path = folder + "wimbo-shot-" + std::to_string(static_cast<long>(getpid())) + ".bmp";
    std::vector<std::string> args = { "shot" };
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), { "--out", path });
    const ProcessResult r = run_process(WIMBO_LAB_PATH, args);
    // The BMP is read only after a successful run, and before the removal below, which happens
    // either way.
    const bool read = r.exit_code == 0 && parse_bmp(read_file_bytes(path), c);
    remove(path.c_str());
    return read;
}

bool lab_ready_screen(const char* monitor, const std::string& folder, Capture* c) {
    return lab_shot({ "--monitor", monitor, "--stage", "1", "--ready" }, folder, c);
}

// Whether the pixels of a and b inside (or outside) the rectangle are the same.
static bool same_where(const Capture& a, const Capture& b, const Rect& r, bool inside) {
    // Pictures of different sizes count as different for both the inside and the outside question.
    if (a.width != b.width || a.height != b.height) return false;
    for (int32_t y = 0; y < a.height; y++) {
        for (int32_t x = 0; x < a.width; x++) {
            // Half-open like the crop: left 2 and right 4 cover columns 2 and 3.
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (in == inside && a.pixels[at] != b.pixels[at]) return false;
        }
    }
    return true;
}

bool same_inside(const Capture& a, const Capture& b, const Rect& r) { return same_where(a, b, r, true); }

bool same_outside(const Capture& a, const Capture& b, const Rect& r) { return same_where(a, b, r, false); }
