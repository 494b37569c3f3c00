// SDL key codes to the game's nine keys. Letters come as their unshifted key
// codes, so P and R work with or without Shift.
#include "platform/sdl2/keys_sdl.h"
#include <SDL.h>

Key key_from_sdl(int32_t sdl_keycode) {
    switch (sdl_keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_LEFT: return Key::Left;
    case SDLK_UP: return Key::Up;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_DOWN: return Key::Down;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    default: return Key::Other;
    }
}

bool key_reaches_game(uint16_t sdl_modifiers) { return (sdl_modifiers & KMOD_ALT) == 0; }

bool is_fullscreen_toggle(int32_t sdl_keycode, uint16_t sdl_modifiers) {
    if (sdl_keycode == SDLK_F11) return true;
    bool enter = sdl_keycode == SDLK_RETURN || sdl_keycode == SDLK_KP_ENTER;
    return enter && (sdl_modifiers & KMOD_ALT) != 0;
}
