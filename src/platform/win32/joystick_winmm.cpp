// Hat angles and axis positions of winmm as hat bits and deflections.
#include "platform/win32/joystick_winmm.h"

namespace {

constexpr uint32_t hat_sector = 9000u;
constexpr uint32_t hat_sector_offset = 4500u;
// By sector, clockwise from ahead.
constexpr uint32_t sector_bits[4] = { hat_up, hat_right, hat_down, hat_left };

}  // namespace

uint32_t winmm_hat_bits(uint32_t pov) {
    if (pov > winmm_hat_last_angle) return 0u;
    const uint32_t sector = ((pov + hat_sector_offset) / hat_sector) % 4;
    // A diagonal also holds the direction before it, counter-clockwise; the input
    // layer gives a diagonal to the next direction clockwise, this sector's.
    if (pov % hat_sector == hat_sector_offset) return sector_bits[sector] | sector_bits[(sector + 3) % 4];
    return sector_bits[sector];
}

double winmm_axis(uint32_t position, uint32_t minimum, uint32_t maximum) {
    return winmm_axis_usable(minimum, maximum) ? axis_deflection(position, minimum, maximum) : 0.0;
}
