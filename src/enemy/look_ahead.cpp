// Look-ahead search: a ten-move probe per level, minimax-like mixing of the
// enemy's replies against the player's answers, static values at the leaves.
#include "enemy/look_ahead.h"
#include "enemy/evaluation.h"
#include "enemy/reach.h"

// Probes ten moves of both goats, marking their trails. Returns true with the
// outcome in *result when a move crashed or met head-on.
static bool probe(Arena& a, Goat& player, Goat& enemy, int32_t depth, int64_t* marks,
                  int32_t* mark_count, double* result) {
    const HeadingStep ps = heading_steps[player.heading];
    const HeadingStep es = heading_steps[enemy.heading];
    for (int32_t i = 0; i < 10; i++) {
        const int32_t px = player.x + ps.dx, py = player.y + ps.dy;
        const int32_t ex = enemy.x + es.dx, ey = enemy.y + es.dy;
        if (px == ex && py == ey) { *result = -2.0; return true; }
        const bool player_blocked = is_blocked(a, px, py);
        const bool enemy_blocked = is_blocked(a, ex, ey);
        if (enemy_blocked) {
            *result = player_blocked ? -2.0 : -static_cast<double>(48 + depth);
            return true;
        }
        if (player_blocked) { *result = static_cast<double>(48 + depth); return true; }
        marks[(*mark_count)++] = cell_index(a, px, py);
        a.occupancy[cell_index(a, px, py)] = PlayerTrail;
        marks[(*mark_count)++] = cell_index(a, ex, ey);
        a.occupancy[cell_index(a, ex, ey)] = EnemyTrail;
        player.x = px; player.y = py;
        enemy.x = ex; enemy.y = ey;
    }
    return false;
}

// The headings a goat at p may take next: h alone, or h and its two turns at an
// inner lattice point. Returns how many were written.
static int32_t options_at(const Arena& a, const Goat& g, int32_t* out) {
    out[0] = g.heading;
    if (!is_inner_lattice_point(a, g.x, g.y)) return 1;
    out[1] = right_turn(g.heading);
    out[2] = left_turn(g.heading);
    return 3;
}

double look_ahead(Arena& a, Goat player, Goat enemy, int32_t depth, double skill) {
    int64_t marks[20];
    int32_t mark_count = 0;
    double result;
    if (!probe(a, player, enemy, depth, marks, &mark_count, &result)) {
        if (depth <= 1) {
            const double openness =
                junction_openness(a, { enemy.x, enemy.y }, enemy.heading) -
                junction_openness(a, { player.x, player.y }, player.heading);
            result = 1.15 * openness + evaluate_position(a, player, enemy, skill);
        } else {
            int32_t all_player[3], player_options[3], enemy_options[3];
            const int32_t all_count = options_at(a, player, all_player);
            int32_t n = 0;
            for (int32_t i = 0; i < all_count; i++) {
                if (hop_is_free(a, player.x, player.y, all_player[i])) player_options[n++] = all_player[i];
            }
            // With no free hop the player still has to go somewhere: keep them all.
            if (n == 0) {
                for (int32_t i = 0; i < all_count; i++) player_options[i] = all_player[i];
                n = all_count;
            }
            const int32_t enemy_count = options_at(a, enemy, enemy_options);
            double best = -100.0;
            for (int32_t i = 0; i < enemy_count; i++) {
                double worst = 100.0, sum = 0.0;
                for (int32_t j = 0; j < n; j++) {
                    Goat p = player, e = enemy;
                    p.heading = player_options[j];
                    e.heading = enemy_options[i];
                    const double v = look_ahead(a, p, e, depth - 1, skill);
                    sum = sum + v;
                    if (v < worst) worst = v;
                }
                const double mix = worst * 0.76 + (sum * 0.24) / n;
                if (mix > best) best = mix;
            }
            result = best;
        }
    }
    // Every mark went onto a free cell, so clearing them restores the grid.
    for (int32_t i = 0; i < mark_count; i++) a.occupancy[marks[i]] = Free;
    return result;
}
