// Applying what the match operations recorded, for the game and the lab alike: a
// stage reset lays out the backdrop and damages the whole layout, the trails the
// steps marked are damaged, each sound asked for becomes its request, and the
// record is cleared for the next operation whatever the caller paints.
#include <gtest/gtest.h>
#include <vector>
#include "app/match_effects.h"

namespace {

SoundBank bank;

TEST(MatchEffects, StageResetLaysOutAFreshBackdropOverTheTrails) {
    Arena a = {};
    ASSERT_TRUE(size_arena(&a, 858, 600));
    std::vector<uint32_t> pixels(arena_cells(a), trail_colours[0]);
    Scenery scenery = {};
    scenery.image.pixels = pixels.data();
    Match m;
    m.stage = 1;
    MatchEvents events = { &scenery.image, true, false, NoSound, {} };
    const MatchEffects fx = apply_match_events(a, m, &events, &scenery, nullptr);
    EXPECT_TRUE(fx.stage_laid_out);
    EXPECT_EQ(pixels[cell_index(a, 0, 0)], border_colour);
    EXPECT_EQ(pixels[cell_index(a, 5, 5)], paper_colour);
    EXPECT_EQ(pixels[cell_index(a, 10, 5)], lattice_line_colour);
    EXPECT_FALSE(events.stage_reset);
    EXPECT_EQ(events.image, &scenery.image) << "the image stays for the next operation";

    // Without a reset the picture is left alone.
    pixels[cell_index(a, 5, 5)] = trail_colours[1];
    EXPECT_FALSE(apply_match_events(a, m, &events, &scenery, nullptr).stage_laid_out);
    EXPECT_EQ(pixels[cell_index(a, 5, 5)], trail_colours[1]);
    free_arena(&a);
}

TEST(MatchEffects, EachSoundAskedForBecomesItsRequest) {
    const struct {
        bool changed;
        SoundKind asked;
        SoundKind kind;
        bool looping;
    } cases[] = {
        { false, LoseJingle, WinJingle, false },  // nothing asked: what was asked before stays
        { true, NoSound, NoSound, false },
        { true, RunningLoop, RunningLoop, true },
        { true, WinJingle, WinJingle, false },
        { true, LoseJingle, LoseJingle, false },
    };
    Arena a = {};
    Match m;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed " << c.changed << " kind " << c.asked);
        SoundPlayer player = { &bank, WinJingle, false };
        MatchEvents events = { nullptr, false, c.changed, c.asked, {} };
        const MatchEffects fx = apply_match_events(a, m, &events, nullptr, nullptr);
        EXPECT_EQ(fx.sound.changed, c.changed);
        EXPECT_EQ(fx.sound.kind, c.asked);
        EXPECT_FALSE(events.sound_changed);
        play_sound_request(&player, fx.sound);
        EXPECT_EQ(player.kind, c.kind);
        EXPECT_EQ(player.looping, c.looping);
    }
    play_sound_request(nullptr, SoundRequest{ true, RunningLoop });  // a silent caller's player: nothing to do
}

// Every transition of the match, applied for each kind of caller: the game (a
// picture and part-by-part painting), the lab's frames (a picture, painted
// whole) and the lab's traces (neither). Each must cause the same effects and
// leave nothing recorded for the next operation.
enum Operation { Restart, Start, Pause, Step };
enum Targets { Game, LabFrames, LabTraces };

struct Transition {
    const char* name;
    MatchState from;
    Operation operation;
    bool player_at_the_wall;  // the player one pixel before the right wall, heading into it
    MatchState to;
    bool laid_out;            // a stage reset: fresh backdrop, the whole layout damaged
    bool trails;              // trail marks damaged
    SoundRequest sound;
};

const Transition transitions[] = {
    { "restart while running", Running, Restart, false, Ready, true, false, { true, NoSound } },
    { "start from ready", Ready, Start, false, Running, false, false, { true, RunningLoop } },
    { "start while running", Running, Start, false, Running, false, false, { false, NoSound } },
    { "resume after a pause", Paused, Start, false, Running, false, false, { true, RunningLoop } },
    { "pause", Running, Pause, false, Paused, false, false, { true, NoSound } },
    { "a running step", Running, Step, false, Running, false, true, { false, NoSound } },
    { "a step into the wall", Running, Step, true, Lost, false, true, { true, LoseJingle } },
    { "next stage after a win", Won, Start, false, Running, true, false, { true, RunningLoop } },
    { "replay after a loss", Lost, Start, false, Running, true, false, { true, RunningLoop } },
    { "replay after a draw", Drawn, Start, false, Running, true, false, { true, RunningLoop } },
};

class MatchEffectsTransitions : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(size_arena(&a, 858, 600));
        pixels.assign(arena_cells(a), paper_colour);
        scenery.image.pixels = pixels.data();
    }
    void TearDown() override { free_arena(&a); }

    // The match in state `from`, everything before it applied, and a shown
    // screen with nothing damaged yet.
    void arrange(const Transition& t, Targets targets) {
        m = Match{};
        m.start_stage = 3;
        events = MatchEvents{};
        events.image = targets == LabTraces ? nullptr : &scenery.image;
        restart_run(a, m, &events);
        start_or_advance(a, m, &events, 0.0);
        step_match(a, m, &events);
        apply_match_events(a, m, &events, &scenery, nullptr);
        m.state = t.from;
        if (t.player_at_the_wall) {
            m.goats[player_goat].x = a.width - 1;
            m.goats[player_goat].heading = Right;
        }
        damage = ScreenDamage{};
        damage.layout_kept = damage.client_kept = true;
        pixels[cell_index(a, 5, 5)] = trail_colours[1];  // a trail a fresh backdrop covers
    }

    void operate(Operation o) {
        if (o == Restart) restart_run(a, m, &events);
        if (o == Start) start_or_advance(a, m, &events, 0.0);
        if (o == Pause) pause_match(m, &events);
        if (o == Step) step_match(a, m, &events);
    }

    Arena a = {};
    Match m;
    MatchEvents events = {};
    std::vector<uint32_t> pixels;
    Scenery scenery = {};
    ScreenDamage damage = {};
};

TEST_F(MatchEffectsTransitions, EachCausesItsEffectsForEveryCaller) {
    for (const Transition& t : transitions) {
        for (Targets targets : { Game, LabFrames, LabTraces }) {
            SCOPED_TRACE(testing::Message() << t.name << ", targets " << targets);
            arrange(t, targets);
            operate(t.operation);
            ASSERT_EQ(m.state, t.to);
            const bool pictured = targets != LabTraces;
            const MatchEffects fx = apply_match_events(a, m, &events, pictured ? &scenery : nullptr,
                                                       targets == Game ? &damage : nullptr);
            EXPECT_EQ(fx.stage_laid_out, t.laid_out);
            EXPECT_EQ(fx.sound.changed, t.sound.changed);
            if (t.sound.changed) {
                EXPECT_EQ(fx.sound.kind, t.sound.kind);
            }
            // Nothing is left for the next operation, whoever applied it.
            EXPECT_FALSE(events.stage_reset);
            EXPECT_FALSE(events.sound_changed);
            EXPECT_EQ(events.trails.count, 0);
            EXPECT_EQ(pixels[cell_index(a, 5, 5)], pictured && t.laid_out ? paper_colour : trail_colours[1]);
            if (targets != Game) continue;
            EXPECT_EQ(damage.layout_kept, !t.laid_out);
            EXPECT_TRUE(damage.client_kept);
            EXPECT_EQ(damage.count > 0, t.trails);
            if (!t.trails) continue;
            // The mark of the goat that moved last is among the damage.
            const Goat& e = m.goats[enemy_goat];
            const int32_t ex = arena_origin.x + e.x, ey = arena_origin.y + e.y;
            bool covered = false;
            for (int32_t i = 0; i < damage.count; i++) {
                const Rect& r = damage.rects[i];
                covered = covered || (r.left <= ex && ex < r.right && r.top <= ey && ey < r.bottom);
            }
            EXPECT_TRUE(covered);
        }
    }
}

// Steps that mark more than the record holds one by one are damaged as a box,
// and the record starts afresh after each application.
TEST_F(MatchEffectsTransitions, ManyMarksAreDamagedAsOneBoxThenForgotten) {
    arrange(transitions[5], Game);
    for (int32_t i = 0; i < trail_mark_capacity; i++) step_match(a, m, &events);
    ASSERT_EQ(m.state, Running);
    ASSERT_GT(events.trails.count, trail_mark_capacity);
    apply_match_events(a, m, &events, &scenery, &damage);
    EXPECT_EQ(events.trails.count, 0);
    ASSERT_EQ(damage.count, 1);
    const Goat& p = m.goats[player_goat];
    EXPECT_GE(damage.rects[0].right, arena_origin.x + p.x + 1);
    EXPECT_LE(damage.rects[0].top, arena_origin.y + m.goats[enemy_goat].y);
    EXPECT_GE(damage.rects[0].bottom, arena_origin.y + p.y + 1);
}

}  // namespace
