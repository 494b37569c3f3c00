// The optimised enemy controller against a plain, obviously-correct version of
// the same rules kept here: same heading, same rng_state, same values, bit for
// bit, over many random grids and goat states.
#include <gtest/gtest.h>
#include <cstdlib>
#include <random>
#include "enemy/difficulty.h"
#include "enemy/enemy.h"
#include "enemy/enemy_test_arena.h"
#include "enemy/evaluation.h"
#include "enemy/look_ahead.h"
#include "enemy/reach.h"

namespace plain {

// A hop is the ten cells from one lattice point to the next, the far point included. The starting
// cell is not examined, so a goat standing on its own trail can still hop.
bool hop_free(const Arena& a, int32_t x, int32_t y, int32_t h) {
    return free_run(a, x, y, static_cast<Heading>(h), 10) == 10;
}

// Breadth-first flood over the inner lattice points, counting the start even if it is occupied.
// The cap is tested between expansions, so the count can pass it: with cap 2 and four free
// neighbours the result is 5. The optimised count has to overshoot in the same way.
int32_t reach(Arena& a, Position start, Position forbidden, int32_t cap) {
    std::vector<uint8_t> visited(static_cast<size_t>(a.lattice_columns) * a.lattice_rows, 0);
    std::vector<Position> queue;
    auto index = [&](Position p) { return static_cast<size_t>((p.y / 10) * a.lattice_columns + p.x / 10); };
    queue.push_back(start);
    visited[index(start)] = 1;
    if (cap <= 1) return 1;
    size_t head = 0;
    do {
        // Copied rather than referenced, because push_back below may move the queue's storage.
        const Position p = queue[head];
        for (int32_t k = 0; k < 4; k++) {
            const Position n = { p.x + 10 * heading_steps[k].dx, p.y + 10 * heading_steps[k].dy };
            // Has to precede the visited lookup, whose index is valid only for points on the
            // lattice map.
            if (n.x <= 0 || n.y <= 0 || n.x >= a.width || n.y >= a.height) continue;
            if (n.x == forbidden.x && n.y == forbidden.y) continue;
            if (visited[index(n)] || !hop_free(a, p.x, p.y, k)) continue;
            // Marked when queued, not when expanded, so no point enters twice and the queue's size
            // is the count.
            visited[index(n)] = 1;
            queue.push_back(n);
        }
        head++;
    } while (head < queue.size() && static_cast<int32_t>(queue.size()) < cap);
    return static_cast<int32_t>(queue.size());
}

// Sums up to three looks, each worth nothing below a full hop. A run of 9 gives 0, 10 gives about
// 0.667 and the cap of 30 gives 1, so open ground scores 3. Between lattice points a goat cannot
// turn, so only its heading counts.
double openness(const Arena& a, Position at, Heading h) {
    const Heading looks[3] = { h, right_turn(h), left_turn(h) };
    const int32_t n = is_inner_lattice_point(a, at.x, at.y) ? 3 : 1;
    double sum = 0.0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = free_run(a, at.x, at.y, looks[i], 30);
        if (r >= 10) sum += r / 60.0 + 0.5;
    }
    return sum;
}

// Projects the player straight ahead and scores the enemy by its closeness to where that run ends.
// With skill 0.616 the limit is 55 + 55 = 110. A player at (210, 200) going Right projects to
// (320, 200); an enemy at (270, 180) is 70 away, giving -0.56.
double evaluate(const Arena& a, const Goat& player, const Goat& enemy, double skill) {
    const int32_t limit = static_cast<int32_t>(90.0 * skill) + 55;
    const int32_t run = free_run(a, player.x, player.y, player.heading, limit);
    const int32_t qx = player.x + run * heading_steps[player.heading].dx;
    const int32_t qy = player.y + run * heading_steps[player.heading].dy;
    double value = static_cast<double>(-(abs(qy - enemy.y) + abs(qx - enemy.x))) / 125.0;
    // Headings of equal parity share an axis, so their paths have no crossing to race for.
    if (((player.heading ^ enemy.heading) & 1) == 0) return value;
    int32_t m, e;
    if (heading_steps[enemy.heading].dx == 0) {
        // Here m is the enemy's distance to the crossing and e the player's. Multiplying by the
        // heading's step makes a crossing behind the goat negative.
        m = heading_steps[enemy.heading].dy * (player.y - enemy.y);
        e = heading_steps[player.heading].dx * (enemy.x - player.x);
    } else {
        m = heading_steps[enemy.heading].dx * (player.x - enemy.x);
        e = heading_steps[player.heading].dy * (enemy.y - player.y);
    }
    // The enemy must arrive at least three steps earlier: m = 20 passes with e = 23 but not 22.
    // The player's projection must also reach the crossing, and the enemy's way there must be
    // free. In the example above m is 20 and e is 60, so 2.0776 is added and the value becomes
    // 1.5176.
    if (m >= 0 && m + 2 < e && run >= e && free_run(a, enemy.x, enemy.y, enemy.heading, m) == m) {
        value += skill * 1.1 + 1.4;
    }
    return value;
}

// Plays one hop for both goats, laying their trails in the real grid, then scores the position or
// recurses. Goats are taken by value, so the caller's stay put. Positive results favour the enemy.
double look(Arena& a, Goat player, Goat enemy, int32_t depth, double skill) {
    std::vector<int64_t> marks;
    double result = 0.0;
    bool done = false;
    for (int32_t i = 0; i < 10 && !done; i++) {
        const int32_t px = player.x + heading_steps[player.heading].dx;
        const int32_t py = player.y + heading_steps[player.heading].dy;
        const int32_t ex = enemy.x + heading_steps[enemy.heading].dx;
        const int32_t ey = enemy.y + heading_steps[enemy.heading].dy;
        // Compared directly because the shared cell may still be free in the grid, where neither
        // blocked test would notice the meeting.
        if (px == ex && py == ey) { result = -2.0; done = true; break; }
        const bool pb = is_blocked(a, px, py), eb = is_blocked(a, ex, ey);
        // Depth counts down, so an early crash weighs more: the enemy loses 52 at depth 4 but 49
        // at depth 1. That makes it prefer the later of two losses and the earlier of two wins.
        if (eb) { result = pb ? -2.0 : -(48.0 + depth); done = true; break; }
        if (pb) { result = 48.0 + depth; done = true; break; }
        // Both cells are laid after both tests, so neither goat gains from being moved first.
        a.occupancy[cell_index(a, px, py)] = PlayerTrail;
        a.occupancy[cell_index(a, ex, ey)] = EnemyTrail;
        marks.push_back(cell_index(a, px, py));
        marks.push_back(cell_index(a, ex, ey));
        player.x = px; player.y = py; enemy.x = ex; enemy.y = ey;
    }
    if (!done && depth <= 1) {
        // Scored with this hop's trails still laid, so both goats' openness takes them into
        // account.
        result = 1.15 * (openness(a, { enemy.x, enemy.y }, enemy.heading) -
                         openness(a, { player.x, player.y }, player.heading)) +
                 evaluate(a, player, enemy, skill);
    } else if (!done) {
        std::vector<Heading> all = { player.heading }, ps, es = { enemy.heading };
        if (is_inner_lattice_point(a, player.x, player.y)) { all.push_back(right_turn(player.heading)); all.push_back(left_turn(player.heading)); }
        if (is_inner_lattice_point(a, enemy.x, enemy.y)) { es.push_back(right_turn(enemy.heading)); es.push_back(left_turn(enemy.heading)); }
        for (Heading h : all) if (hop_free(a, player.x, player.y, h)) ps.push_back(h);
        // A trapped player keeps all its headings, so its crash is played out and scored. The
        // enemy's list is not filtered at all; a blocked choice earns its crash score.
        if (ps.empty()) ps = all;
        double best = -100.0;
        for (Heading e : es) {
            double worst = 100.0, sum = 0.0;
            for (Heading p : ps) {
                Goat pc = player, ec = enemy;
                pc.heading = p;
                ec.heading = e;
                const double v = look(a, pc, ec, depth - 1, skill);
                sum = sum + v;
                if (v < worst) worst = v;
            }
            // Blends the player's best reply with the average one. Replies worth -1 and 3 give
            // -0.76 + 0.24 = -0.52. Regrouping the arithmetic could change the last bits, which
            // the test compares exactly.
            const double mix = worst * 0.76 + (sum * 0.24) / static_cast<double>(ps.size());
            if (mix > best) best = mix;
        }
        result = best;
    }
    // Free is the right value to restore, since a cell was laid only after is_blocked had found it
    // free. Every path out of the hop loop comes through here.
    for (int64_t i : marks) a.occupancy[i] = Free;
    return result;
}

// Drops headings with too little room, then scores the rest by look-ahead, position, room, run and
// jitter. Off the inner lattice it returns the present heading without a draw.
int32_t choose(Arena& a, Match& m, bool player_turned) {
    const Goat player = m.goats[0], enemy = m.goats[1];
    const Heading h = enemy.heading;
    if (!is_inner_lattice_point(a, enemy.x, enemy.y)) return h;
    const DifficultyProfile pr = difficulty_profile(m.stage);
    const Heading cands[3] = { h, right_turn(h), left_turn(h) };
    int32_t runs[3], reaches[3], fallback = -1, fallback_run = -1, max_reach = 0;
    for (int32_t i = 0; i < 3; i++) {
        runs[i] = free_run(a, enemy.x, enemy.y, cands[i], 160);
        // The strict comparison settles ties in candidate order: straight on, right, left.
        // Starting from -1 lets even a run of 0 set the fallback.
        if (runs[i] > fallback_run) { fallback = cands[i]; fallback_run = runs[i]; }
        // The flood starts one hop ahead with the enemy's own point forbidden, so a pocket's count
        // cannot leak back through the junction.
        reaches[i] = runs[i] >= 10 ? reach(a, { enemy.x + 10 * heading_steps[cands[i]].dx, enemy.y + 10 * heading_steps[cands[i]].dy },
                                           { enemy.x, enemy.y }, pr.reach_cap)
                                   : 0;
        if (reaches[i] > max_reach) max_reach = reaches[i];
    }
    // Leaves before any draw, so a decision without a free hop keeps rng_state unchanged.
    if (max_reach == 0) return fallback;
    const int32_t dist = abs(player.x - enemy.x) + abs(player.y - enemy.y);
    const int32_t depth = dist <= 200 ? pr.search_depth : 2;
    double best = -100.0;
    int32_t result = fallback;
    for (int32_t i = 0; i < 3; i++) {
        // Keeps headings with at least three quarters of the best room: 3 against 4 passes, as 12
        // is not below 12. Skipping comes before the draw, so a dropped heading consumes no random
        // number.
        if (reaches[i] == 0 || 4 * reaches[i] < 3 * max_reach) continue;
        const uint32_t r = xorshift32_next(m);
        // Residues 0 to 999 map onto -0.5 to 0.5 of the amplitude, both ends included.
        const double jitter = pr.jitter_amplitude * (static_cast<double>(r % 1000u) / 999.0 - 0.5);
        Goat c = enemy;
        c.heading = cands[i];
        const double s = look(a, player, c, depth, pr.skill);
        const double v = evaluate(a, player, c, pr.skill);
        const double a1 = 3.5 * reaches[i];
        const double a2 = a1 / max_reach;
        // A full run of 160 adds 0.18 and one of 80 adds 0.09, while room contributes 2.625 to
        // 3.5.
        const double b = 0.18 * (runs[i] / 160.0);
        double score = 0.37 * v + ((a2 + b) + s);
        score = score + jitter;
        if (cands[i] == h) {
            score = score + pr.keep_bonus;
            // Running alongside a player less than 180 away costs points, unless the look-ahead
            // reaches 20. A certain player crash scores above 48 and so lifts the penalty.
            if (h == player.heading && dist <= 179 && s < 20) score = score - 0.35 * pr.crowding_penalty;
        }
        if (cands[i] != h && dist <= 179 && cands[i] == player.heading && s < 20) {
            score = score - (player_turned ? pr.crowding_penalty : 0.55 * pr.crowding_penalty);
        }
        // Equal scores keep the earlier candidate.
        if (score > best) { result = cands[i]; best = score; }
    }
    return result;
}

// Steers the enemy's first turn to the chosen side. A proposal to go straight, or any proposal
// after the first turn, passes unchanged.
int32_t opening(Arena& a, const Match& m, int32_t p) {
    const Goat player = m.goats[0], enemy = m.goats[1];
    const Heading h = enemy.heading;
    if (m.enemy_has_turned || p == h) return p;
    const Heading r = right_turn(h);
    const int32_t dot = (player.x - enemy.x) * heading_steps[r].dx + (player.y - enemy.y) * heading_steps[r].dy;
    // The dot product is nonnegative when the player is level or to the enemy's right. An
    // opening_side of 1 therefore turns towards the player and 0 turns away.
    const int32_t turn = (dot >= 0 ? 1u : 0u) == m.opening_side ? r : left_turn(h);
    if (turn == p) return p;
    const int32_t cap = difficulty_profile(m.stage).reach_cap;
    auto room = [&](int32_t k) {
        return reach(a, { enemy.x + 10 * heading_steps[k].dx, enemy.y + 10 * heading_steps[k].dy }, { enemy.x, enemy.y }, cap);
    };
    const int32_t o = hop_free(a, enemy.x, enemy.y, p) ? room(p) : 0;
    // The hop test has to come first: reach indexes its starting point unchecked, and a free hop
    // proves it is inside the walls. With the proposal itself blocked, o is 0 and any free hop is
    // enough.
    if (hop_free(a, enemy.x, enemy.y, turn) && 4 * room(turn) >= 3 * o) return turn;
    if (hop_free(a, enemy.x, enemy.y, h) && 4 * room(h) >= 3 * o) return h;
    return p;
}

}  // namespace plain

namespace {

// A random lattice walk of one goat from `g`, marking its trail; it stops early
// when no free hop is left. Ends with the goat on a lattice point.
void walk(Arena& a, Goat& g, int32_t hops, Cell value, std::mt19937& gen) {
    for (int32_t i = 0; i < hops; i++) {
        Heading options[3] = { g.heading, right_turn(g.heading), left_turn(g.heading) };
        int32_t n = 0;
        for (Heading h : options) {
            if (plain::hop_free(a, g.x, g.y, h)) options[n++] = h;
        }
        if (n == 0) return;
        // One time in three the walk picks among the free headings; otherwise it takes the first,
        // which is straight on whenever that is free.
        g.heading = gen() % 3 == 0 ? options[gen() % n] : options[0];
        for (int32_t s = 0; s < 10; s++) {
            g.x += heading_steps[g.heading].dx;
            g.y += heading_steps[g.heading].dy;
            a.occupancy[cell_index(a, g.x, g.y)] = value;
        }
    }
}

// Skips the wall lines: a width of 600 has 61 columns, so x runs from 10 to 590.
Position random_inner_lattice_point(const Arena& a, std::mt19937& gen) {
    return { 10 * (1 + static_cast<int32_t>(gen() % (a.lattice_columns - 2))),
             10 * (1 + static_cast<int32_t>(gen() % (a.lattice_rows - 2))) };
}

}  // namespace

TEST(EnemyProperty, OptimisedMatchesPlainOverRandomStates) {
    const int32_t monitors[3][2] = { { 800, 400 }, { 800, 600 }, { 1920, 1080 } };
    const int32_t stages[] = { 1, 2, 3, 4, 5, 8, 12, 30, 100, 12101 };
    // One generator with a fixed seed serves all trials, so failures repeat. Adding or removing a
    // draw changes every state that follows it.
    std::mt19937 gen(20240611u);
    for (const auto& monitor : monitors) {
        TestArena t{ monitor[0], monitor[1] };
        Arena& a = t.a;
        for (int32_t trial = 0; trial < 300; trial++) {
            SCOPED_TRACE(testing::Message() << "arena " << a.width << "x" << a.height << ", trial " << trial);
            clear_grid(a);
            // Both goats wander from nearby starts, laying trails; every few
            // trials also loose cells off the lattice lines, which cut hops part-way.
            const Position start = random_inner_lattice_point(a, gen);
            Goat enemy = { start.x, start.y, static_cast<Heading>(gen() % 4), NoHeading };
            // Offsets run from -40 to 40 in tens. The cast comes before the subtraction, which
            // would wrap around in unsigned arithmetic.
            Goat player = { start.x + 10 * static_cast<int32_t>(gen() % 9) - 40,
                            start.y + 10 * static_cast<int32_t>(gen() % 9) - 40, static_cast<Heading>(gen() % 4), NoHeading };
            if (!is_inner_lattice_point(a, player.x, player.y)) {
                const Position p = random_inner_lattice_point(a, gen);
                player.x = p.x;
                player.y = p.y;
            }
            // Both starting cells are laid before the walks, because walk marks only the cells it
            // enters.
            mark_cell(a, enemy.x, enemy.y, EnemyTrail);
            mark_cell(a, player.x, player.y, PlayerTrail);
            const int32_t hops = static_cast<int32_t>(gen() % 150);
            walk(a, enemy, hops, EnemyTrail, gen);
            walk(a, player, hops, PlayerTrail, gen);
            if (trial % 4 == 0) {
                for (int32_t i = 0; i < 60; i++) {
                    const int32_t x = 1 + static_cast<int32_t>(gen() % (a.width - 1));
                    const int32_t y = 1 + static_cast<int32_t>(gen() % (a.height - 1));
                    mark_cell(a, x, y, static_cast<Cell>(1 + gen() % 2));
                }
            }
            // Mostly the player is brought close to the enemy, onto a free lattice
            // point within 40 pixels each way, so that the goats' searches meet.
            if (trial % 3 != 0) {
                // The enemy's own point is among the candidates but is already marked, so it is
                // refused. If all twenty tries are blocked, the player stays where it was.
                for (int32_t tries = 0; tries < 20; tries++) {
                    const int32_t x = enemy.x + 10 * static_cast<int32_t>(gen() % 9) - 40;
                    const int32_t y = enemy.y + 10 * static_cast<int32_t>(gen() % 9) - 40;
                    if (!is_blocked(a, x, y)) {
                        player.x = x;
                        player.y = y;
                        mark_cell(a, x, y, PlayerTrail);
                        break;
                    }
                }
            }
            // Or exactly at the distances where the rules change: 180 (crowding)
            // and 200 (search depth).
            if (trial % 6 == 2 || trial % 6 == 5) {
                const int32_t dist = trial % 6 == 2 ? 180 : 200;
                // Splits the distance between the axes: 180 with 50 across leaves 130 up or down,
                // so the sum stays exact.
                const int32_t across = 10 * static_cast<int32_t>(gen() % (dist / 10 + 1));
                const int32_t x = enemy.x + (gen() % 2 ? across : -across);
                const int32_t y = enemy.y + (gen() % 2 ? dist - across : across - dist);
                if (!is_blocked(a, x, y)) {
                    player.x = x;
                    player.y = y;
                    mark_cell(a, x, y, PlayerTrail);
                }
            }
            enemy.heading = static_cast<Heading>(gen() % 4);
            if (gen() % 2) player.heading = static_cast<Heading>(gen() % 4);
            // Shared headings are made common because the crowding penalty applies only to a
            // candidate that matches the player's heading.
            if (gen() % 2) player.heading = enemy.heading;
            // The grid need not hold the goats' own positions.
            if (trial % 5 == 1) {
                for (const Goat& g : { enemy, player }) {
                    if (g.x > 0 && g.x < a.width && g.y > 0 && g.y < a.height) mark_cell(a, g.x, g.y, Free);
                }
            }
            Match m{};
            m.stage = stages[gen() % 10];
            // Xorshift never leaves state zero, so the low bit is forced on.
            m.rng_state = static_cast<uint32_t>(gen()) | 1u;
            m.goats[player_goat] = player;
            m.goats[enemy_goat] = enemy;
            m.opening_side = gen() % 2;
            m.enemy_has_turned = gen() % 4 == 0 ? 1 : 0;
            const bool turned = gen() % 2 != 0;
            const std::vector<uint8_t> before = grid_copy(a);

            // Both versions advance rng_state, so the plain one draws from a copy and the two
            // start level.
            Match expected_match = m;
            const int32_t expected = plain::choose(a, expected_match, turned);
            const Heading got = choose_enemy_heading(a, m, turned);
            ASSERT_EQ(got, expected);
            ASSERT_EQ(m.rng_state, expected_match.rng_state);
            ASSERT_EQ(apply_opening_rule(a, m, got), plain::opening(a, m, got));

            const DifficultyProfile profile = difficulty_profile(m.stage);
            const int32_t depth = 1 + static_cast<int32_t>(gen() % 4);
            Goat turned_enemy = enemy;
            turned_enemy.heading = static_cast<Heading>(gen() % 4);
            const double look = look_ahead(a, player, turned_enemy, depth, profile.skill);
            // Exact equality on doubles is intended: the optimised code must keep the plain
            // version's order of operations.
            ASSERT_EQ(look, plain::look(a, player, turned_enemy, depth, profile.skill)) << "depth " << depth;
            ASSERT_EQ(evaluate_position(a, player, turned_enemy, profile.skill),
                      plain::evaluate(a, player, turned_enemy, profile.skill));
            ASSERT_EQ(junction_openness(a, { enemy.x, enemy.y }, turned_enemy.heading),
                      plain::openness(a, { enemy.x, enemy.y }, turned_enemy.heading));
            const Position from = random_inner_lattice_point(a, gen);
            // Covers 0 and 1 as well as caps beyond the smallest arena's 59 x 27 = 1593 inner
            // points, where the flood ends by running out of points.
            const int32_t cap = static_cast<int32_t>(gen() % 3000);
            ASSERT_EQ(reach_count(a, from, { enemy.x, enemy.y }, cap), plain::reach(a, from, { enemy.x, enemy.y }, cap));
            // Checked after all the calls, so a cell left behind by either version fails the
            // trial.
            ASSERT_TRUE(grid_copy(a) == before);
        }
    }
}

namespace {

#ifdef NDEBUG
constexpr bool asserts_on = false;
#else
constexpr bool asserts_on = true;
#endif
// A GoogleTest built for a system without fork (Emscripten's) has no death tests.
#if GTEST_HAS_DEATH_TEST
constexpr bool death_tests_run = true;
#else
constexpr bool death_tests_run = false;
#endif

}  // namespace

// Where asserts are on (the sanitized build), a probe that breaks the search
// grid's bookkeeping stops at once instead of reading and writing beside its map.
TEST(SearchGridInvariantsDeathTest, BrokenProbesStopAtTheBreak) {
    if (!asserts_on) GTEST_SKIP() << "asserts are compiled out of this build";
    if (!death_tests_run) GTEST_SKIP() << "this system's GoogleTest cannot run death tests";
    // This style runs each death statement in a freshly started copy of the test program, which
    // repeats the test up to that statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestArena t{ 800, 600 };
    SearchGrid s;
    begin_search_grid(s, t.a, { 200, 200 }, { 300, 200 });
    // Has to come before any lay_hop in this process, while the count of laid hops is still zero.
    EXPECT_DEATH_IF_SUPPORTED(lift_hop(s), "laid_count > 0") << "lifting a hop never laid";
    EXPECT_DEATH_IF_SUPPORTED(lay_hop(s, Hop{ { 500, 200 }, Right, 10 }), "on_map") << "a hop off the map";
    EXPECT_DEATH_IF_SUPPORTED(lay_hop(s, Hop{ { 205, 200 }, Right, 10 }), "on_map") << "a hop off the lattice";
    // Runs in the child process, so the parent's grid keeps its first setup for the checks below.
    EXPECT_DEATH_IF_SUPPORTED(begin_search_grid(s, t.a, { 10, 10 }, { 700, 500 }), "search_grid_fits") << "goats too far apart";
    // Fills the hop list to its limit in this process, reusing four starting points that are on
    // the map. The next two checks depend on it: one needs a full list, the other hops already
    // laid.
    for (int32_t i = 0; i < 2 * search_reach; i++) lay_hop(s, Hop{ { 200 + 10 * (i % 4), 200 }, Right, 10 });
    EXPECT_DEATH_IF_SUPPORTED(lay_hop(s, Hop{ { 200, 200 }, Down, 10 }), "laid_count < 2 \\* search_reach") << "one hop too many";
    EXPECT_DEATH_IF_SUPPORTED(search_run(s, 1, { 505, 200 }, Right, 10), "on_map") << "a run from off the map with hops laid";
}
