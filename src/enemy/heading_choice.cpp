// The enemy's heading choice at an inner lattice point: room, look-ahead,
// evaluation, a random term and the rules about a close player.
#include <cstdlib>
#include "enemy/enemy.h"
#include "enemy/difficulty.h"
#include "enemy/evaluation.h"
#include "enemy/grid_scan.h"
#include "enemy/look_ahead.h"
#include "enemy/reach.h"

// Picks the enemy's heading in two passes over straight, right and left. The first measures each
// candidate's free run and reachable room, noting the longest run as a fallback; the second scores
// those with at least three quarters of the best room by look-ahead, position, room and jitter.
// Each scored candidate takes one random draw, so skipping one also shifts the generator's later
// values.
Heading choose_enemy_heading(Arena& a, Match& m, bool player_turned) {
    const Goat& player = m.goats[player_goat];
    const Goat& enemy = m.goats[enemy_goat];
    const Heading h = enemy.heading;
    if (!is_inner_lattice_point(a, enemy.x, enemy.y)) return h;

    const Heading candidates[3] = { h, right_turn(h), left_turn(h) };
    const DifficultyProfile profile = difficulty_profile(m.stage);
    int32_t runs[3], reaches[3];
    Heading fallback = NoHeading;
    int32_t fallback_run = -1, max_reach = 0;
    for (int32_t i = 0; i < 3; i++) {
        const Heading c = candidates[i];
        runs[i] = scan_run(a, enemy.x, enemy.y, c, 160);
        // Starting from -1 lets even a run of 0 set the fallback, and a tie keeps the earlier
        // candidate, straight first.
        if (runs[i] > fallback_run) { fallback = c; fallback_run = runs[i]; }
        reaches[i] = 0;
        if (runs[i] >= 10) {
            const Position start = { enemy.x + 10 * heading_steps[c].dx, enemy.y + 10 * heading_steps[c].dy };
            reaches[i] = reach_count(a, start, { enemy.x, enemy.y }, profile.reach_cap);
        }
        if (reaches[i] > max_reach) max_reach = reaches[i];
    }
    if (max_reach == 0) return fallback;

    const int32_t dist = abs(player.x - enemy.x) + abs(player.y - enemy.y);
    const int32_t depth = dist <= 200 ? profile.search_depth : 2;
    // One lattice view of the grid serves the look-ahead of every candidate.
    SearchGrid view;
    const bool lattice = search_fits_lattice(a, player, enemy, depth);
    if (lattice) begin_search_grid(view, a, { player.x, player.y }, { enemy.x, enemy.y });
    double best = -100.0;
    Heading result = fallback;
    for (int32_t i = 0; i < 3; i++) {
        const Heading c = candidates[i];
        // Candidates with much less room than the best are not worth a draw.
        if (reaches[i] == 0 || 4 * reaches[i] < 3 * max_reach) continue;
        const uint32_t r = xorshift32_next(m);
        // The quotient minus 0.5 spans -0.5 to 0.5, so stage 1's amplitude of 0.88 moves a score
        // by at most 0.44.
        const double jitter = profile.jitter_amplitude * ((r % 1000u) / 999.0 - 0.5);
        Goat turned = enemy;
        turned.heading = c;
        const double s = lattice ? look_ahead_on(view, player, turned, depth, profile.skill)
                                 : look_ahead(a, player, turned, depth, profile.skill);
        const double v = evaluate_position(a, player, turned, profile.skill);
        double score = 0.37 * v + ((3.5 * reaches[i] / max_reach + 0.18 * (runs[i] / 160.0)) + s) + jitter;
        if (c == h) {
            score += profile.keep_bonus;
            // A probe in which the player alone crashes returns 48 + depth, so the s < 20 test
            // waives the penalty for a winning line.
            if (h == player.heading && dist <= 179 && s < 20) score -= 0.35 * profile.crowding_penalty;
        } else if (dist <= 179 && c == player.heading && s < 20) {
            // At stage 1 this costs 0.82 right after a player's turn and 0.451 otherwise, against
            // 0.287 for keeping the heading.
            score -= player_turned ? profile.crowding_penalty : 0.55 * profile.crowding_penalty;
        }
        if (score > best) { result = c; best = score; }
    }
    return result;
}
