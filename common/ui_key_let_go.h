#pragma once
#include "engine/ui_action.h"

// True when a handler's action `code` with `param` is the release of key `key` (a scan code): the
// handlers answer Escape and Enter when the key is let go, not when it goes down.
inline bool ui_key_let_go(const int code, const void* param, const int key)
{
    return code == ui_action_key_up && param && static_cast<const ui_key_param_t*>(param)->key == key;
}
