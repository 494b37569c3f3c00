// Look-ahead search: a ten-move probe per level, the enemy's replies weighed
// against the player's answers, static values at the leaves.
//
// Two equal readings of the same search live here. The marking search writes
// each probe's trail into the grid and clears it again, and serves any goats.
// The lattice search, used whenever both goats stand on lattice points (always
// so in play) not too far apart for its map, keeps the probes' trails in a
// SearchGrid and works out the last level's ten moves arithmetically; it never
// writes the grid. Far apart, the search is two levels deep and cheap either way.
#include "enemy/look_ahead.h"
#include <cstdlib>
#include "enemy/evaluation.h"
#include "enemy/grid_scan.h"

namespace {

// The headings a goat may take next: its heading alone, or also its right and
// left turns at an inner lattice point. Returns how many were written.
int32_t options_at(const Arena& a, Position at, Heading h, Heading* out) {
    out[0] = h;
    if (!is_inner_lattice_point(a, at.x, at.y)) return 1;
    out[1] = right_turn(h);
    out[2] = left_turn(h);
    return 3;
}

// Folds the values of the enemy's replies (rows) against the player's answers
// (n columns): each reply judged 76 % by its worst answer and 24 % by the mean.
struct ReplyMix {
    double best = -100.0;
    double worst = 100.0;
    double sum = 0.0;
};
inline void add_answer(ReplyMix& r, double v) {
    r.sum = r.sum + v;
    if (v < r.worst) r.worst = v;
}
inline void end_reply(ReplyMix& r, int32_t n) {
    const double mix = r.worst * 0.76 + (r.sum * 0.24) / n;
    if (mix > r.best) r.best = mix;
    r.worst = 100.0;
    r.sum = 0.0;
}

inline double crash_value(int32_t depth) { return static_cast<double>(48 + depth); }

// ---- The marking search -------------------------------------------------------

// Ten moves of both goats, marking their trails. True with the outcome in
// *result when a move met head-on or crashed.
bool probe_marking(Arena& a, Goat& player, Goat& enemy, int32_t depth, int64_t* marks, int32_t* mark_count,
                   double* result) {
    const HeadingStep ps = heading_steps[player.heading];
    const HeadingStep es = heading_steps[enemy.heading];
    for (int32_t i = 0; i < 10; i++) {
        const int32_t px = player.x + ps.dx, py = player.y + ps.dy;
        const int32_t ex = enemy.x + es.dx, ey = enemy.y + es.dy;
        if (px == ex && py == ey) { *result = -2.0; return true; }
        const bool player_blocked = is_blocked(a, px, py);
        const bool enemy_blocked = is_blocked(a, ex, ey);
        if (enemy_blocked) { *result = player_blocked ? -2.0 : -crash_value(depth); return true; }
        if (player_blocked) { *result = crash_value(depth); return true; }
        marks[(*mark_count)++] = cell_index(a, px, py);
        a.occupancy[cell_index(a, px, py)] = PlayerTrail;
        marks[(*mark_count)++] = cell_index(a, ex, ey);
        a.occupancy[cell_index(a, ex, ey)] = EnemyTrail;
        player.x = px; player.y = py;
        enemy.x = ex; enemy.y = ey;
    }
    return false;
}

double look_ahead_marking(Arena& a, Goat player, Goat enemy, int32_t depth, double skill) {
    int64_t marks[20];
    int32_t mark_count = 0;
    double result;
    if (!probe_marking(a, player, enemy, depth, marks, &mark_count, &result)) {
        if (depth <= 1) {
            const double openness = junction_openness(a, { enemy.x, enemy.y }, enemy.heading) -
                                    junction_openness(a, { player.x, player.y }, player.heading);
            result = 1.15 * openness + evaluate_position(a, player, enemy, skill);
        } else {
            Heading all[3], player_options[3], enemy_options[3];
            const int32_t all_count = options_at(a, { player.x, player.y }, player.heading, all);
            int32_t n = 0;
            for (int32_t i = 0; i < all_count; i++) {
                if (scan_run(a, player.x, player.y, all[i], 10) == 10) player_options[n++] = all[i];
            }
            // With no free hop the player still has to go somewhere: keep them all.
            if (n == 0) {
                for (int32_t i = 0; i < all_count; i++) player_options[i] = all[i];
                n = all_count;
            }
            const int32_t enemy_count = options_at(a, { enemy.x, enemy.y }, enemy.heading, enemy_options);
            ReplyMix mix;
            for (int32_t i = 0; i < enemy_count; i++) {
                for (int32_t j = 0; j < n; j++) {
                    Goat p = player, e = enemy;
                    p.heading = player_options[j];
                    e.heading = enemy_options[i];
                    add_answer(mix, look_ahead_marking(a, p, e, depth - 1, skill));
                }
                end_reply(mix, n);
            }
            result = mix.best;
        }
    }
    // Every mark went onto a free cell, so clearing them restores the grid.
    for (int32_t i = 0; i < mark_count; i++) a.occupancy[marks[i]] = Free;
    return result;
}

// ---- The lattice search -------------------------------------------------------

// Whether position c is the position of move j of hop m for some 1 <= j < i:
// a cell that the other goat marked earlier in the same probe.
inline bool marked_before(Position c, const Hop& m, int32_t i) {
    const HeadingStep st = heading_steps[m.h];
    int32_t j;
    if (st.dx != 0) {
        if (c.y != m.from.y) return false;
        j = (c.x - m.from.x) * st.dx;
    } else {
        if (c.x != m.from.x) return false;
        j = (c.y - m.from.y) * st.dy;
    }
    return j >= 1 && j < i;
}

// The outcome of the ten moves of both hops, as the marking probe would find
// it. True with *result when a move met head-on or crashed.
bool probe_hops(const Hop& p, const Hop& e, int32_t depth, double* result) {
    // A goat's own cells lie on its own line ahead of it, so only the other
    // goat's fresh cells and the grid can stop it; the grid stops it at run + 1.
    const int32_t player_stop = p.run + 1, enemy_stop = e.run + 1;
    if (abs(p.from.x - e.from.x) + abs(p.from.y - e.from.y) > 20) {
        // Too far apart to share a cell in ten moves.
        const int32_t first = player_stop < enemy_stop ? player_stop : enemy_stop;
        if (first > 10) return false;
        if (enemy_stop == first) *result = player_stop == first ? -2.0 : -crash_value(depth);
        else *result = crash_value(depth);
        return true;
    }
    const HeadingStep ps = heading_steps[p.h], es = heading_steps[e.h];
    for (int32_t i = 1; i <= 10; i++) {
        const Position pi = { p.from.x + i * ps.dx, p.from.y + i * ps.dy };
        const Position ei = { e.from.x + i * es.dx, e.from.y + i * es.dy };
        if (pi.x == ei.x && pi.y == ei.y) { *result = -2.0; return true; }
        const bool player_blocked = i >= player_stop || marked_before(pi, e, i);
        const bool enemy_blocked = i >= enemy_stop || marked_before(ei, p, i);
        if (enemy_blocked) { *result = player_blocked ? -2.0 : -crash_value(depth); return true; }
        if (player_blocked) { *result = crash_value(depth); return true; }
    }
    return false;
}

// What a leaf needs of one goat's end position, read from the search's grid
// once and shared by every leaf that ends there: the openness runs with their
// junction_openness and, for the player, the projected run.
struct LeafSide {
    Position at;
    Heading h;
    int32_t look_count;
    Heading looks[3];
    int32_t runs[3];  // free runs of at most 30 along looks
    double openness;  // junction_openness from these runs
    int32_t projected;  // the player's run along h, at most the projection limit
};

// junction_openness from the runs along the looks, in their order.
double openness_of(const LeafSide& side, const Hop* other) {
    double sum = 0.0;
    for (int32_t k = 0; k < side.look_count; k++) {
        int32_t r = side.runs[k];
        // Runs below 10 count nothing, however much shorter the hop makes them.
        if (r >= 10 && other) r = cut_by_hop(side.at, side.looks[k], r, *other);
        if (r >= 10) sum += r / 60.0 + 0.5;
    }
    return sum;
}

void read_leaf_side(SearchGrid& s, int32_t g, Position at, Heading h, int32_t limit, LeafSide* out) {
    out->at = at;
    out->h = h;
    out->look_count = options_at(*s.arena, at, h, out->looks);
    for (int32_t k = 0; k < out->look_count; k++) out->runs[k] = search_run(s, g, at, out->looks[k], 30);
    out->openness = openness_of(*out, nullptr);
    // Only the player's side is projected; a cap of 0 reads nothing.
    out->projected = search_run(s, g, at, h, limit);
}

// junction_openness of one side, with the other goat's last hop when that is
// not laid on the grid. A hop starting more than 40 pixels away on either axis
// cannot reach the side's 30-pixel runs.
inline double side_openness(const LeafSide& side, const Hop* other) {
    if (!other || abs(other->from.x - side.at.x) > 40 || abs(other->from.y - side.at.y) > 40) return side.openness;
    return openness_of(side, other);
}

// The leaf value 1.15 x (openness difference) + evaluate_position, for goats at
// the two sides; hops given here are the last ones, not laid on the grid.
double leaf_value(SearchGrid& s, const LeafSide& p, const LeafSide& e, double skill, const Hop* player_hop,
                  const Hop* enemy_hop) {
    const double openness = side_openness(e, player_hop) - side_openness(p, enemy_hop);
    // evaluate_position's two halves, with the run cut by the enemy's last hop.
    const int32_t run = enemy_hop ? cut_by_hop(p.at, p.h, p.projected, *enemy_hop) : p.projected;
    double value = approach_value(p.at, p.h, run, e.at);
    // NOTE: the player's last hop lies behind it, and the enemy's way meets the
    // player's line only at the crossing, at least 3 ahead of the player, so
    // that hop never cuts the way.
    const int32_t m = cut_off_run(p.at, p.h, run, e.at, e.h);
    if (m >= 0 && search_run(s, enemy_goat, e.at, e.h, m) == m) value += cut_off_bonus(skill);
    return 1.15 * openness + value;
}

double search_node(SearchGrid& s, const Goat& player, const Goat& enemy, int32_t depth, double skill);

// The enemy's replies and the player's answers after both hops, each answer one
// level deeper. The last level is worked out here without laying its hops: the
// grid reads of each end position are made once and cut by the other goat's hop.
double branch(SearchGrid& s, Position p, Heading ph, Position e, Heading eh, int32_t depth, double skill) {
    Heading all[3], enemy_options[3];
    Hop player_hops[3], enemy_hops[3];
    const int32_t all_count = options_at(*s.arena, p, ph, all);
    int32_t n = 0;
    for (int32_t i = 0; i < all_count; i++) {
        const int32_t r = search_run(s, player_goat, p, all[i], 10);
        if (r == 10) player_hops[n++] = { p, all[i], r };
    }
    if (n == 0) {
        for (int32_t i = 0; i < all_count; i++) player_hops[i] = { p, all[i], search_run(s, player_goat, p, all[i], 10) };
        n = all_count;
    }
    const int32_t enemy_count = options_at(*s.arena, e, eh, enemy_options);
    const int32_t next = depth - 1;
    ReplyMix mix;
    if (next > 1) {
        for (int32_t i = 0; i < enemy_count; i++) {
            for (int32_t j = 0; j < n; j++) {
                const Goat player = { p.x, p.y, player_hops[j].h, NoHeading };
                const Goat enemy = { e.x, e.y, enemy_options[i], NoHeading };
                add_answer(mix, search_node(s, player, enemy, next, skill));
            }
            end_reply(mix, n);
        }
        return mix.best;
    }
    // Only a hop that runs its ten moves can lead to a leaf, so only those ends are read.
    LeafSide player_sides[3], enemy_sides[3];
    const int32_t limit = projection_limit(skill);
    for (int32_t j = 0; j < n; j++) {
        if (player_hops[j].run == 10) read_leaf_side(s, player_goat, hop_end(player_hops[j]), player_hops[j].h, limit, &player_sides[j]);
    }
    for (int32_t i = 0; i < enemy_count; i++) {
        enemy_hops[i] = { e, enemy_options[i], search_run(s, enemy_goat, e, enemy_options[i], 10) };
        if (enemy_hops[i].run == 10) read_leaf_side(s, enemy_goat, hop_end(enemy_hops[i]), enemy_options[i], 0, &enemy_sides[i]);
    }
    for (int32_t i = 0; i < enemy_count; i++) {
        for (int32_t j = 0; j < n; j++) {
            double v;
            if (!probe_hops(player_hops[j], enemy_hops[i], next, &v)) {
                v = leaf_value(s, player_sides[j], enemy_sides[i], skill, &player_hops[j], &enemy_hops[i]);
            }
            add_answer(mix, v);
        }
        end_reply(mix, n);
    }
    return mix.best;
}

double search_node(SearchGrid& s, const Goat& player, const Goat& enemy, int32_t depth, double skill) {
    const Position pp = { player.x, player.y }, ep = { enemy.x, enemy.y };
    const Hop p = { pp, player.heading, search_run(s, player_goat, pp, player.heading, 10) };
    const Hop e = { ep, enemy.heading, search_run(s, enemy_goat, ep, enemy.heading, 10) };
    double result;
    if (probe_hops(p, e, depth, &result)) return result;
    lay_hop(s, p);
    lay_hop(s, e);
    if (depth <= 1) {
        LeafSide ps, es;
        read_leaf_side(s, player_goat, hop_end(p), p.h, projection_limit(skill), &ps);
        read_leaf_side(s, enemy_goat, hop_end(e), e.h, 0, &es);
        result = leaf_value(s, ps, es, skill, nullptr, nullptr);
    } else {
        result = branch(s, hop_end(p), p.h, hop_end(e), e.h, depth, skill);
    }
    lift_hop(s);
    lift_hop(s);
    return result;
}

}  // namespace

bool search_fits_lattice(const Arena& a, const Goat& player, const Goat& enemy, int32_t depth) {
    auto fits = [&](const Goat& g) {
        return g.x >= 0 && g.x <= a.width && g.y >= 0 && g.y <= a.height && is_lattice_point(g.x, g.y) &&
               is_heading(g.heading);
    };
    return depth <= search_reach && fits(player) && fits(enemy) &&
           search_grid_fits({ player.x, player.y }, { enemy.x, enemy.y });
}

double look_ahead_on(SearchGrid& s, const Goat& player, const Goat& enemy, int32_t depth, double skill) {
    return search_node(s, player, enemy, depth, skill);
}

double look_ahead(Arena& a, Goat player, Goat enemy, int32_t depth, double skill) {
    if (!search_fits_lattice(a, player, enemy, depth)) return look_ahead_marking(a, player, enemy, depth, skill);
    SearchGrid s;
    begin_search_grid(s, a, { player.x, player.y }, { enemy.x, enemy.y });
    return look_ahead_on(s, player, enemy, depth, skill);
}
