/*
 * Records the opening key's trigger code, then sorts that key's actions: the first up only marks
 * the opening press released, a down after it marks a new press, and the up that follows closes.
 */
#include "ui/components/ui_close_key.h"

#include "engine/bind.h"
#include "engine/input.h"
#include "engine/ui_action.h"
#include "common/engine_api.h"

void ui_close_key_t::arm(const int impulse)
{
    const inp_impulse_t* bound = api::inp_impulse_get(impulse);
    const bind_t* binding = bound ? api::inp_trigger_impulsealias(bound->name, 0, nullptr) : nullptr;
    code = static_cast<uint32_t>(api::inp_trigger_ptr2code(binding));
    released = 0;
    repressed = 0;
}

bool ui_close_key_t::closes(const int action, const uint32_t key)
{
    if (key != code)
        return false;
    if (action == ui_action_key_down) {
        if (released)
            repressed = 1;
        return false;
    }
    if (action != ui_action_key_up)
        return false;
    if (!released) {
        released = 1;
        return false;
    }
    // A second up with no down between them does not close.
    return repressed != 0;
}
