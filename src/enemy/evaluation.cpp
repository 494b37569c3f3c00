// Junction openness and the static position evaluation.
#include "enemy/evaluation.h"
#include <cstdlib>
#include "enemy/grid_scan.h"

double junction_openness(const Arena& a, Position at, int32_t h) {
    int32_t looks[3] = { h, right_turn(h), left_turn(h) };
    const int32_t n = is_inner_lattice_point(a, at.x, at.y) ? 3 : 1;
    double sum = 0.0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = scan_run(a, at.x, at.y, looks[i], 30);
        if (r >= 10) sum += r / 60.0 + 0.5;
    }
    return sum;
}

double evaluate_position(const Arena& a, const Goat& player, const Goat& enemy, double skill) {
    const int32_t limit = static_cast<int32_t>(90.0 * skill) + 55;
    const int32_t run = scan_run(a, player.x, player.y, player.heading, limit);
    const HeadingStep ps = heading_steps[player.heading];
    const int32_t qx = player.x + run * ps.dx;
    const int32_t qy = player.y + run * ps.dy;
    double value = static_cast<double>(-(abs(qy - enemy.y) + abs(qx - enemy.x))) / 125.0;
    if (!perpendicular(player.heading, enemy.heading)) return value;

    // m: the enemy's run to the player's line; e: the player's run to the enemy's.
    const HeadingStep es = heading_steps[enemy.heading];
    int32_t m, e;
    if (!is_horizontal(enemy.heading)) {
        m = es.dy * (player.y - enemy.y);
        e = ps.dx * (enemy.x - player.x);
    } else {
        m = es.dx * (player.x - enemy.x);
        e = ps.dy * (enemy.y - player.y);
    }
    if (m >= 0 && m + 2 < e && run >= e &&
        scan_run(a, enemy.x, enemy.y, enemy.heading, m) == m) {
        value += skill * 1.1 + 1.4;
    }
    return value;
}
