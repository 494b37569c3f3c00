// Junction openness and the static position evaluation.
#include "enemy/evaluation.h"
#include "enemy/grid_scan.h"

// Judges positions by scanning free runs: openness sums the ways out of a point, while the
// evaluation measures the player's run once and uses it for both distance and cut-off.
double junction_openness(const Arena& a, Position at, Heading h) {
    const Heading looks[3] = { h, right_turn(h), left_turn(h) };
    const int32_t n = is_inner_lattice_point(a, at.x, at.y) ? 3 : 1;
    double sum = 0.0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = scan_run(a, at.x, at.y, looks[i], 30);
        if (r >= 10) sum += r / 60.0 + 0.5;
    }
    return sum;
}

double evaluate_position(const Arena& a, const Goat& player, const Goat& enemy, double skill) {
    const int32_t run = scan_run(a, player.x, player.y, player.heading, projection_limit(skill));
    const Position p = { player.x, player.y }, e = { enemy.x, enemy.y };
    double value = approach_value(p, player.heading, run, e);
    const int32_t m = cut_off_run(p, player.heading, run, e, enemy.heading);
    // The enemy's way must be free for all m steps; m = 0 passes, since scan_run returns 0 for a
    // cap of 0.
    if (m >= 0 && scan_run(a, enemy.x, enemy.y, enemy.heading, m) == m) value += cut_off_bonus(skill);
    return value;
}
