// The opening-turn rule: until the enemy first turns in a stage, its first turn
// goes to the side the stage's opening_side picks, if that side has the room.
#include "enemy/enemy.h"
#include "enemy/difficulty.h"
#include "enemy/reach.h"

// Room behind the hop from the enemy's position along k, 0 when the hop is not free.
static int32_t room_along(Arena& a, const Goat& enemy, Heading k, int32_t cap) {
    if (!hop_is_free(a, enemy.x, enemy.y, k)) return 0;
    const Position start = { enemy.x + 10 * heading_steps[k].dx, enemy.y + 10 * heading_steps[k].dy };
    return reach_count(a, start, { enemy.x, enemy.y }, cap);
}

Heading apply_opening_rule(Arena& a, const Match& m, Heading proposed) {
    const Goat& player = m.goats[player_goat];
    const Goat& enemy = m.goats[enemy_goat];
    const Heading h = enemy.heading;
    if (m.enemy_has_turned || proposed == h) return proposed;

    const Heading r = right_turn(h);
    const int32_t dot = (player.x - enemy.x) * heading_steps[r].dx + (player.y - enemy.y) * heading_steps[r].dy;
    const uint32_t player_on_right = dot >= 0 ? 1u : 0u;
    const Heading opening = player_on_right == m.opening_side ? r : left_turn(h);
    if (opening == proposed) return proposed;

    const int32_t cap = difficulty_profile(m.stage).reach_cap;
    const int32_t o = room_along(a, enemy, proposed, cap);
    // Integer comparisons: an exact three quarters of the proposal's room passes.
    if (hop_is_free(a, enemy.x, enemy.y, opening) && 4 * room_along(a, enemy, opening, cap) >= 3 * o) {
        return opening;
    }
    if (hop_is_free(a, enemy.x, enemy.y, h) && 4 * room_along(a, enemy, h, cap) >= 3 * o) return h;
    return proposed;
}
