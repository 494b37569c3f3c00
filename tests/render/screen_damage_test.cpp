// Partial paints: the damage record, the goat figure's box, the mapping of
// layout rectangles into a scaled client, and whole matches painted part by
// part, checked pixel for pixel against whole paints after every paint.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "app/match_effects.h"
#include "lab/lab_match.h"
#include "render/goat_figure.h"
#include "render/screen_damage.h"
#include "render/stage_backdrop.h"
#include "rules/match_rules.h"
#include "support/canvas.h"
#include "support/jpeg_fixtures.h"
#include "support/scratch_folder.h"

namespace {

constexpr uint32_t never_drawn = 0xFF000000u;

bool contains(Rect r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(GoatFigureBox, HoldsEveryPixelTheFigureFills) {
    struct Case {
        int32_t x, y;
        Heading heading;
    };
    // x = 0 is drawn 11 pixels further right; the shadow falls right and down.
    const Case cases[] = { { 40, 40, Right }, { 40, 40, Down }, { 40, 40, Left }, { 40, 40, Up }, { 0, 40, Right },
                           { 0, 30, Up } };
    for (const Case& c : cases) {
        Canvas canvas(200, 260, never_drawn);
        DrawSurface s = canvas.surface();
        Match m{};
        m.goats[player_goat] = Goat{ c.x, c.y, c.heading, NoHeading };
        draw_goat(&s, m, player_goat);
        const Rect box = goat_figure_box(c.x, c.y, c.heading);
        int32_t drawn = 0;
        Rect seen = { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
        for (int32_t y = 0; y < canvas.height; y++) {
            for (int32_t x = 0; x < canvas.width; x++) {
                if (canvas.at(x, y) == never_drawn) continue;
                drawn++;
                ASSERT_TRUE(contains(box, x, y)) << "heading " << c.heading << " x " << c.x << ": pixel " << x << ","
                                                 << y << " outside the box";
                seen = Rect{ std::min(seen.left, x), std::min(seen.top, y), std::max(seen.right, x + 1),
                             std::max(seen.bottom, y + 1) };
            }
        }
        EXPECT_GT(drawn, 200);
        // Close: only the pointed ends may stop short of the box's sides.
        EXPECT_LE(seen.left - box.left, 1) << "heading " << c.heading;
        EXPECT_LE(seen.top - box.top, 1) << "heading " << c.heading;
        EXPECT_LE(box.right - seen.right, 1) << "heading " << c.heading;
        EXPECT_LE(box.bottom - seen.bottom, 1) << "heading " << c.heading;
    }
    const Rect none = goat_figure_box(10, 10, static_cast<Heading>(7));
    EXPECT_TRUE(none.left >= none.right || none.top >= none.bottom);
}

// The source pixel a client pixel shows, exactly as the presentation samples it.
bool shows_layout_pixel_in(Rect r, int32_t lw, int32_t lh, int32_t cw, int32_t ch, int32_t x, int32_t y) {
    const LayoutFit f = fit_layout(cw, ch, lw, lh);
    if (!contains(Rect{ f.ox, f.oy, f.ox + f.dw, f.oy + f.dh }, x, y)) return false;
    const int64_t sx = (2 * int64_t(x - f.ox) + 1) * lw / (2 * int64_t(f.dw));
    const int64_t sy = (2 * int64_t(y - f.oy) + 1) * lh / (2 * int64_t(f.dh));
    return contains(r, int32_t(sx), int32_t(sy));
}

TEST(LayoutRectInClient, CoversExactlyTheClientPixelsThatShowTheRectangle) {
    constexpr int32_t lw = 37, lh = 23;
    const int32_t clients[][2] = { { 37, 23 }, { 60, 23 }, { 37, 50 }, { 20, 15 }, { 100, 61 }, { 74, 46 }, { 5, 3 } };
    const Rect rects[] = { { 0, 0, lw, lh }, { 0, 0, 1, 1 }, { 36, 22, 37, 23 }, { 5, 7, 9, 8 }, { 10, 0, 11, lh },
                           { -4, -4, 3, 3 }, { 30, 20, 50, 40 } };
    for (const auto& c : clients) {
        for (const Rect& r : rects) {
            const Rect m = layout_rect_in_client(r, lw, lh, c[0], c[1]);
            for (int32_t y = 0; y < c[1]; y++)
                for (int32_t x = 0; x < c[0]; x++)
                    ASSERT_EQ(contains(m, x, y), shows_layout_pixel_in(r, lw, lh, c[0], c[1], x, y))
                        << "client " << c[0] << "x" << c[1] << ", rect " << r.left << "," << r.top << "-" << r.right
                        << "," << r.bottom << ", pixel " << x << "," << y;
        }
    }
}

TEST(ScreenDamage, MergesNeighboursAndFallsBackToOneBoxWhenFull) {
    ScreenDamage d{};
    d.layout_kept = true;
    // A horizontal trail, mark after mark: one thin box.
    for (int32_t x = 10; x < 60; x++) damage_trail(&d, x, 100);
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.rects[0].left, 24 + 10);
    EXPECT_EQ(d.rects[0].right, 24 + 61);
    EXPECT_EQ(d.rects[0].top, 158 + 100);
    EXPECT_EQ(d.rects[0].bottom, 158 + 102);
    // Scattered marks stay apart until the list is full, then become one box round all.
    for (int32_t i = 1; i < damage_capacity; i++) damage_trail(&d, 100 * i, 300 + 10 * (i % 2));
    ASSERT_EQ(d.count, damage_capacity);
    damage_trail(&d, 5, 5);
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.rects[0].left, 24 + 5);
    EXPECT_EQ(d.rects[0].top, 158 + 5);
    EXPECT_EQ(d.rects[0].right, 24 + 100 * (damage_capacity - 1) + 2);
    EXPECT_EQ(d.rects[0].bottom, 158 + 312);
    // Before anything was shown, or after a whole change, nothing is listed.
    damage_layout(&d);
    damage_trail(&d, 1, 1);
    EXPECT_EQ(d.count, 0);
}

// A match painted part by part into persistent buffers beside whole paints of
// the same moments; the picture folder holds two pictures so that the stages
// change pictures.
class PartialPaints : public testing::Test {
protected:
    ScratchFolder scratch{ "wimbo-damage-test" };
    std::string folder;
    LabMatch lab{};
    std::vector<uint32_t> image;
    Scenery scenery{};
    ScreenBuffer part{}, whole{};
    ScreenDamage damage{};
    uint64_t random_state = 0x9E3779B97F4A7C15ull;

    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
        ASSERT_TRUE(write_bytes(folder + "/a.jpg", encode_jpeg(gradient(96, 64, 0), 96, 64, JpegKind::Baseline, 90)));
        ASSERT_TRUE(write_bytes(folder + "/b.jpg", encode_jpeg(gradient(40, 70, 7), 40, 70, JpegKind::Baseline, 90)));
    }
    void TearDown() override {
        release_stage_pictures(&scenery);
        free_screen_buffer(&part);
        free_screen_buffer(&whole);
        end_lab_match(&lab);
    }

    static std::vector<uint32_t> gradient(int w, int h, uint32_t salt) {
        std::vector<uint32_t> p(size_t(w) * size_t(h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                p[size_t(y) * w + x] = uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | ((x ^ y ^ salt) & 255);
        return p;
    }

    uint32_t next_random() {
        random_state ^= random_state << 13;
        random_state ^= random_state >> 7;
        random_state ^= random_state << 17;
        return uint32_t(random_state >> 32);
    }

    // What the game does after each match operation.
    void apply_events() { apply_match_events(lab.arena, lab.match, &lab.events, &scenery, &damage); }

    void start(int32_t monitor_w, int32_t monitor_h, int32_t stage) {
        SimOptions o{};
        o.monitor_width = monitor_w;
        o.monitor_height = monitor_h;
        o.stage = stage;
        o.has_seed = true;
        o.seed = 20251218;
        o.ready = true;  // the paints begin from Ready
        // The arena image must exist before the first stage reset composes the picture.
        Arena probe{};
        ASSERT_TRUE(size_arena(&probe, monitor_w, monitor_h));
        image.assign(size_t(probe.height + 1) * probe.stride, 0);
        free_arena(&probe);
        scenery.image.pixels = image.data();
        scan_stage_pictures(&scenery, folder.c_str());
        ASSERT_EQ(scenery.pictures.catalogue.picture_count, 2u);
        ASSERT_TRUE(start_lab_match(o, &scenery, &lab, stderr));
        ASSERT_EQ(lab.match.state, Ready);
        ASSERT_TRUE(create_screen_buffer(&part, lab.arena));
        ASSERT_TRUE(create_screen_buffer(&whole, lab.arena));
    }

    // A player that mostly survives, turning on a crossing away from what is
    // ahead, sometimes heads for the enemy (draws) and sometimes turns at random.
    void steer() {
        const Arena& a = lab.arena;
        Match& m = lab.match;
        const Goat& p = m.goats[player_goat];
        const uint32_t r = next_random();
        if ((r & 31) == 0) queue_turn(m, static_cast<Heading>(int32_t(r >> 8) % 4));
        if (!is_inner_lattice_point(a, p.x, p.y)) return;
        if ((r >> 5 & 7) == 0) {
            const Goat& e = m.goats[enemy_goat];
            const Heading toward = perpendicular(p.heading, Right) ? (e.x >= p.x ? Right : Left)
                                                                   : (e.y >= p.y ? Down : Up);
            if (free_run(a, p.x, p.y, toward, 10) >= 10) queue_turn(m, toward);
            return;
        }
        if (free_run(a, p.x, p.y, p.heading, 10) >= 10) return;
        const Heading right = right_turn(p.heading), left = left_turn(p.heading);
        queue_turn(m, free_run(a, p.x, p.y, right, 10000) >= free_run(a, p.x, p.y, left, 10000) ? right : left);
    }

    // One step, its trail marks left for the paint to pick up as the game's are.
    void step() { step_match(lab.arena, lab.match, &lab.events); }

    // A stage start: from Won, Lost or Drawn it resets the stage (and may bring
    // another picture), from Ready or Paused it only changes the state.
    void start_or_resume() {
        start_or_advance(lab.arena, lab.match, &lab.events, 0.0);
        apply_events();
    }

    void expect_same_frames(Canvas& client, int32_t paint) {
        compose_screen(lab.arena, lab.match, scenery, &whole);
        const size_t bytes = size_t(whole.width) * size_t(whole.height) * sizeof(uint32_t);
        ASSERT_EQ(memcmp(part.pixels, whole.pixels, bytes), 0) << "layout differs after paint " << paint << ", state "
                                                               << lab.match.state;
        Canvas reference(client.width, client.height, never_drawn);
        present_screen(whole, PixelView{ reference.pixels.data(), reference.width, reference.height, reference.width });
        ASSERT_TRUE(client.pixels == reference.pixels) << "client " << client.width << "x" << client.height
                                                       << " differs after paint " << paint;
    }
};

TEST_F(PartialPaints, EveryPaintEqualsAWholeOne) {
    start(1366, 768, 3);
    const Arena& a = lab.arena;
    Match& m = lab.match;
    // The exact size, and a client of another shape that scales the layout down.
    Canvas exact(a.client_width, a.client_height, never_drawn);
    Canvas scaled(a.client_width * 3 / 4 + 31, a.client_height * 2 / 3, never_drawn);
    Canvas* client = &exact;
    bool seen[6] = {};
    uint64_t pictures_seen = 0, last_choice = scenery.pictures.picture_choice;
    int32_t steps = 0, paints = 0, switches = 0, exposes = 0;
    while (steps < 12000 || !(seen[Ready] && seen[Running] && seen[Paused] && seen[Won] && seen[Lost] && seen[Drawn])) {
        ASSERT_LT(steps, 400000) << "some state never came up";
        const uint32_t r = next_random();
        if (m.state == Running) {
            if ((r & 255) == 0) {
                pause_match(m, &lab.events);
                apply_events();
            } else {
                // A tick's worth of steps, as the step clock runs them: a few at
                // the early stages, dozens at the fast ones, where the goats leave
                // their old figures behind.
                const uint32_t due = (r >> 14 & 15) == 0 ? 20 + (r >> 18) % 60 : 1 + (r >> 8) % 6;
                for (uint32_t k = due; k > 0 && m.state == Running; k--, steps++) {
                    steer();
                    step();
                }
            }
        } else if ((r & 7) == 0) {
            start_or_resume();
        }
        if ((r >> 12 & 2047) == 0) {
            restart_run(lab.arena, m, &lab.events);
            apply_events();
        }
        if ((r >> 23 & 255) == 0) {
            // The window resized to the other size: the platform says the client is new.
            client = client == &exact ? &scaled : &exact;
            damage_client(&damage);
            switches++;
        } else if ((r >> 23 & 255) == 1) {
            // Exposed: whatever the client showed is gone.
            std::fill(client->pixels.begin(), client->pixels.end(), 0x00ABCDEFu);
            damage_client(&damage);
            exposes++;
        }
        if (scenery.pictures.picture_choice != last_choice) {
            last_choice = scenery.pictures.picture_choice;
            pictures_seen++;
        }
        apply_events();  // as after the game's tick, before its paint
        ClientRects shown;
        paint_damage(&damage, a, m, scenery, &part,
                     PixelView{ client->pixels.data(), client->width, client->height, client->width }, &shown);
        paints++;
        ASSERT_GE(shown.count, 0);
        ASSERT_LE(shown.count, client_rects_capacity);
        expect_same_frames(*client, paints);
        if (m.state <= Drawn) seen[m.state] = true;
    }
    EXPECT_GT(switches, 2);
    EXPECT_GT(exposes, 2);
    EXPECT_GT(pictures_seen, 0u) << "no stage brought another picture";
    printf("%d steps, %d paints, %d size switches, %d exposes, %llu picture changes\n", steps, paints, switches,
           exposes, static_cast<unsigned long long>(pictures_seen));
}

// A client of more pixels than a paint presents (here 3.6 times the budget,
// scaled up from the layout) gets them over a few paints, a run of bands each,
// while the match runs on: no paint presents much beyond the budget, every band
// comes in turn, and once nothing is owed the client equals a whole paint.
TEST_F(PartialPaints, AHugeClientIsPresentedInBandsOverSeveralPaints) {
    start(1366, 768, 1);
    const Arena& a = lab.arena;
    Canvas huge(3001, 2500, never_drawn);
    ASSERT_GT(int64_t(huge.width) * huge.height, 3 * present_budget_pixels);
    const PixelView view = { huge.pixels.data(), huge.width, huge.height, huge.width };
    const int64_t band_pixels = int64_t((huge.height + owed_band_count - 1) / owed_band_count) * huge.width;
    auto presented = [](const ClientRects& shown) {
        int64_t pixels = 0;
        for (int32_t i = 0; i < shown.count; i++)
            pixels += int64_t(shown.rects[i].right - shown.rects[i].left) * (shown.rects[i].bottom - shown.rects[i].top);
        return pixels;
    };
    // Until the last band is presented, what was never presented is still unpainted.
    ClientRects shown;
    int32_t paints = 0;
    do {
        paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
        paints++;
        ASSERT_LE(presented(shown), present_budget_pixels + band_pixels) << "paint " << paints;
        ASSERT_LT(paints, 100) << "the bands never ended";
    } while (client_owed(damage));
    EXPECT_GE(paints, 4);
    expect_same_frames(huge, paints);

    // Running, with a stage restart now and then (the whole layout again, owed in
    // bands) and a whole repaint (exposed): every paint stays within the budget,
    // and the client catches up with the match once the steps stop.
    start_or_resume();
    for (int32_t tick = 0; tick < 400; tick++) {
        if (lab.match.state == Running) {
            steer();
            step();
        } else {
            start_or_resume();
        }
        if (tick % 97 == 0) {
            restart_run(lab.arena, lab.match, &lab.events);
            start_or_resume();
        }
        if (tick % 131 == 0) {
            std::fill(huge.pixels.begin(), huge.pixels.end(), 0x00ABCDEFu);
            damage_client(&damage);
        }
        apply_events();
        paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
        ASSERT_LE(shown.count, client_rects_capacity);
        ASSERT_LE(presented(shown), 2 * present_budget_pixels + band_pixels) << "tick " << tick;
    }
    for (paints = 0; client_owed(damage); paints++) {
        ASSERT_LT(paints, 300) << "the bands never ended";
        paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
    }
    paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
    expect_same_frames(huge, paints);
}

TEST_F(PartialPaints, RunningPaintsPresentOnlyALittle) {
    start(1920, 1080, 1);
    const Arena& a = lab.arena;
    Canvas exact(a.client_width, a.client_height, never_drawn);
    const PixelView view = { exact.pixels.data(), exact.width, exact.height, exact.width };
    ClientRects shown;
    paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
    ASSERT_EQ(shown.count, 1);  // the first paint shows everything
    EXPECT_EQ(shown.rects[0].right, exact.width);
    start_or_resume();
    int64_t most = 0;
    for (int32_t tick = 0; tick < 300 && lab.match.state == Running; tick++) {
        steer();
        step();
        apply_events();
        paint_damage(&damage, a, lab.match, scenery, &part, view, &shown);
        int64_t pixels = 0;
        for (int32_t i = 0; i < shown.count; i++)
            pixels += int64_t(shown.rects[i].right - shown.rects[i].left) * (shown.rects[i].bottom - shown.rects[i].top);
        if (tick > 0 && pixels > most) most = pixels;
    }
    // Two goats' figures moved by a pixel, two trail marks and the score:
    // a few thousand pixels of the 1.4 million.
    EXPECT_LT(most, 8000);
    EXPECT_GT(most, 0);
}

}  // namespace
