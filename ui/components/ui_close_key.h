#pragma once
#include <cstdint>

// The key that opened a window closes it again. The window is shown while that key is still down, so
// the release of the opening press is not a request to close; the key's next press and release is.
struct ui_close_key_t {
    uint32_t code = 0;      // trigger code of the first key bound to the window's impulse when it was shown
    uint8_t released = 0;   // the press that opened the window has been released
    uint8_t repressed = 0;  // the key went down again after that release

    // Notes the key bound to `impulse` as the window shows (all bits set when none is).
    void arm(int impulse);
    // Follows a key action of the window (`action` key down or key up, `key` its code); true when it
    // is the release that closes the window.
    bool closes(int action, uint32_t key);
};
