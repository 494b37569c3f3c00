// KeyboardEvent names to the game's keys. Letters come from .key, so P and R are
// where the player's layout has them, with or without Shift or Caps Lock.
#include "platform/web/keys_web.h"
#include <cstring>

namespace {

struct NamedKey {
    const char* name;
    Key key;
};

// Names of .key, older browsers' spellings included.
constexpr NamedKey key_names[] = {
    { "Enter", Key::Enter }, { " ", Key::Space },      { "Spacebar", Key::Space }, { "Escape", Key::Escape },
    { "Esc", Key::Escape },  { "ArrowLeft", Key::Left }, { "Left", Key::Left },     { "ArrowUp", Key::Up },
    { "Up", Key::Up },       { "ArrowRight", Key::Right }, { "Right", Key::Right }, { "ArrowDown", Key::Down },
    { "Down", Key::Down },   { "p", Key::P },            { "P", Key::P },           { "r", Key::R },
    { "R", Key::R },
};

// Names of .code, for a key whose .key the browser could not tell.
constexpr NamedKey code_names[] = {
    { "Enter", Key::Enter },     { "NumpadEnter", Key::Enter }, { "Space", Key::Space }, { "Escape", Key::Escape },
    { "ArrowLeft", Key::Left },  { "ArrowUp", Key::Up },        { "ArrowRight", Key::Right },
    { "ArrowDown", Key::Down },  { "KeyP", Key::P },            { "KeyR", Key::R },
};

template <size_t N>
Key look_up(const NamedKey (&table)[N], const char* name) {
    for (const NamedKey& k : table)
        if (strcmp(k.name, name) == 0) return k.key;
    return Key::Other;
}

Key key_of(const char* key, const char* code) {
    const bool unknown = key[0] == '\0' || strcmp(key, "Unidentified") == 0;
    return unknown ? look_up(code_names, code) : look_up(key_names, key);
}

}  // namespace

WebKey translate_web_key(const char* key, const char* code, WebModifiers held) {
    if (held.ctrl || held.meta) return WebKey{ WebKeyUse::Browser, Key::Other };
    const Key k = key_of(key, code);
    if (held.alt) {
        if (k == Key::Enter) return WebKey{ WebKeyUse::Fullscreen, Key::Other };
        return WebKey{ WebKeyUse::Browser, Key::Other };
    }
    if (k == Key::Other) return WebKey{ WebKeyUse::Browser, Key::Other };
    return WebKey{ WebKeyUse::Game, k };
}
