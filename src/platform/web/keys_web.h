// A browser key press in the game's terms, and whether the page keeps it from the
// browser. No browser calls here, so the translation is tested natively.
#pragma once
#include "platform/keys.h"

enum class WebKeyUse {
    Browser,     // not the game's: the browser does with it what it always does
    Game,        // the game's key; the browser neither scrolls nor acts on it
    Fullscreen,  // Alt+Enter: fullscreen on or off; kept from the browser too
};

struct WebKey {
    WebKeyUse use;
    Key key;  // for WebKeyUse::Game
};

// The modifier keys held with a press, as a KeyboardEvent reports them.
struct WebModifiers {
    bool alt, ctrl, meta;
};

// A keydown's KeyboardEvent.key (the character or key name on the player's
// layout) and .code (the physical key, the fallback where key is unknown).
// Presses with Ctrl or the system key, F11 (the browser's own fullscreen), and
// Alt with anything but Enter stay the browser's, as they are the desktop's.
WebKey translate_web_key(const char* key, const char* code, WebModifiers held);
