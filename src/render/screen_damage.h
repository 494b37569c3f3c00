// What changed on the screen since the last paint, so that a paint composes and
// presents only those rectangles and still shows exactly what a whole one would.
#pragma once
#include <cstdint>
#include "core/arena.h"
#include "core/match.h"
#include "render/scenery.h"
#include "render/screen.h"
#include "render/surface.h"
#include "rules/match_rules.h"

// Rectangles kept apart before they are merged into one box: as many as a
// window backend shows one by one before it shows the whole window instead.
constexpr int32_t damage_capacity = 16;

// What the last paint showed of the match, to tell what has changed since.
struct ShownMatch {
    MatchState state;
    Goat goats[2];
    PanelValues panels;
};

// The most client pixels one paint presents of what it owes. Presenting costs
// about a nanosecond a pixel here and the display server as much again: a
// paint at this bound stays within a tick, and a 1920 x 1080 client is still
// presented whole at once. A larger client owes the rest in bands of rows,
// presented by the paints that follow, so that a huge window keeps answering.
constexpr int64_t present_budget_pixels = int64_t{ 1 } << 21;
// The client's rows in at most this many bands, each owed or not.
constexpr int32_t owed_band_count = 256;

// A zeroed record means nothing has been shown yet: the next paint is whole.
struct ScreenDamage {
    Rect rects[damage_capacity];  // in the layout (ScreenBuffer) coordinates
    int32_t count;
    bool layout_kept;    // false: the whole layout is to be composed again
    bool client_kept;    // false: the whole client area is to be presented again
    int32_t client_width, client_height;  // of the last presentation
    ShownMatch shown;
    // Bands of client rows still to be presented (bit b of word b / 64), each
    // band_rows rows; the next paint presents them from band next_band on.
    uint64_t owed_bands[owed_band_count / 64];
    int32_t band_rows;
    int32_t next_band;
};

// Everything in the layout changed: a stage reset (fresh backdrop, a new
// picture), or anything else that touched the arena image as a whole.
void damage_layout(ScreenDamage* d);
// The client area lost what it showed (exposed, resized, fullscreen switched).
void damage_client(ScreenDamage* d);
// A rectangle of the layout changed.
void damage_rect(ScreenDamage* d, Rect r);
// A trail mark at arena position (x, y): the position and the pixel right of or
// below it that the mark may also colour.
void damage_trail(ScreenDamage* d, int32_t x, int32_t y);
// Every trail mark the steps recorded (as a box round them when there were more
// than the record holds one by one), and clears the record.
void damage_trail_marks(ScreenDamage* d, TrailMarks* marks);

// The client rectangles a paint must present: the damage's, and one run of owed bands.
constexpr int32_t client_rects_capacity = damage_capacity + 1;
struct ClientRects {
    Rect rects[client_rects_capacity];
    int32_t count;
};

// Brings the buffer up to date with the match (what changed since the last
// paint: the goats' old and new figures, the panels whose text changed, the
// banner when the state changed, and whatever was damaged) and presents the
// changed part in the client; *shown gets the client rectangles written. The
// record then holds what this paint showed, with no damage left but the bands
// owed where more than present_budget_pixels were to be presented.
void paint_damage(ScreenDamage* d, const Arena& a, const Match& m, const Scenery& scenery, ScreenBuffer* b,
                  PixelView client, ClientRects* shown);
// Whether bands of the client are still owed: the next paint presents more of them.
bool client_owed(const ScreenDamage& d);

// The client rectangle that shows layout rectangle r of a layout lw x lh in a
// client of cw x ch: every client pixel whose nearest layout pixel lies in r.
Rect layout_rect_in_client(Rect r, int32_t lw, int32_t lh, int32_t cw, int32_t ch);
