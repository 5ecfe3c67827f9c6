#pragma once

#include <optional>

namespace levyline::ui {

// The Caps Lock and Num Lock lights as the X server's keyboard shows them; a light the server
// does not name is nothing.
struct KeyboardLocks {
    std::optional<bool> caps;
    std::optional<bool> num;
};

// Reads both lights. Where there is no X server (the offscreen platform, Wayland, no DISPLAY)
// both are nothing. The connection to the server is made on the first call and kept.
KeyboardLocks readKeyboardLocks();

}  // namespace levyline::ui
