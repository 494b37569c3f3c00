// Static judgements of a position from the enemy's side: how open the ways out
// of a point are, and how well the enemy stands against the player's path.
#pragma once
#include <cstdlib>
#include "core/arena.h"
#include "core/match.h"

// Openness of the ways out of `at`: along h, and at an inner lattice point also
// along its right and left turns, each free run of 10..30 counting r/60 + 0.5.
// Result 0 to 3.0; reads the grid only.
double junction_openness(const Arena& a, Position at, Heading h);

// Negated Manhattan distance (in units of 125) from the enemy to the point the
// player is heading for, plus the cut-off bonus when the enemy crosses the
// player's path at least 3 steps ahead of it. Reads x, y, heading and the grid.
double evaluate_position(const Arena& a, const Goat& player, const Goat& enemy, double skill);

// How far ahead the player's run is projected at a skill.
inline int32_t projection_limit(double skill) { return static_cast<int32_t>(90.0 * skill) + 55; }

// The two halves of the evaluation, shared with the look-ahead's leaves, which
// find the player's run and the enemy's way their own faster way. The first is
// the negated distance from the enemy to where the player's run of run steps
// along ph ends.
inline double approach_value(Position player, int32_t ph, int32_t run, Position enemy) {
    const HeadingStep ps = heading_steps[ph];
    const int32_t qx = player.x + run * ps.dx;
    const int32_t qy = player.y + run * ps.dy;
    return static_cast<double>(-(abs(qy - enemy.y) + abs(qx - enemy.x))) / 125.0;
}

// The second: when the enemy heading eh crosses the player's path at least 3
// steps ahead of the player and within its run, the enemy's run m to the
// player's line, which must be free for the cut-off bonus; -1 when no bonus can apply.
inline int32_t cut_off_run(Position player, int32_t ph, int32_t run, Position enemy, int32_t eh) {
    if (!perpendicular(ph, eh)) return -1;
    const HeadingStep ps = heading_steps[ph];
    const HeadingStep es = heading_steps[eh];
    // m: the enemy's run to the player's line; lead: the player's run to the enemy's.
    int32_t m, lead;
    if (!is_horizontal(eh)) {
        m = es.dy * (player.y - enemy.y);
        lead = ps.dx * (enemy.x - player.x);
    } else {
        m = es.dx * (player.x - enemy.x);
        lead = ps.dy * (enemy.y - player.y);
    }
    return m >= 0 && m + 2 < lead && run >= lead ? m : -1;
}

inline double cut_off_bonus(double skill) { return skill * 1.1 + 1.4; }
