/*
 * Owns the single input state and names its triggers and impulses. input_state returns a
 * function-local static. input_state_reset replaces it with a fresh value, gives each code in the
 * trigger table its key name (empty where key_name_of has none) and each impulse the name
 * impulse_<n>. A static initialiser runs the reset at load, and engine_reset_registrar_t runs it
 * again at the reset_order_devices step.
 */
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/reset.h"
#include "input_state.h"
#include "key_names.h"

input_state_t& input_state()
{
    static input_state_t state;
    return state;
}

void input_state_reset()
{
    input_state_t& state = input_state();
    state = input_state_t{};
    for (uint32_t code = 0; code < input_code_limit; ++code) {
        inp_trigger_t& trigger = state.triggers[code];
        trigger.code = code;
        // Codes with no name keep an empty name, which marks them as no trigger for the lookups
        // below.
        snprintf(trigger.name, sizeof trigger.name, "%s", key_name_of(code).c_str());
    }
    for (int i = 0; i < inp_impulse_count; ++i) {
        state.impulses[static_cast<size_t>(i)].number = i;
        snprintf(state.impulses[static_cast<size_t>(i)].name, inp_impulse_name_bytes, "impulse_%d", i);
    }
}

inp_trigger_t* input_trigger_at(uint32_t code)
{
    if (code >= input_code_limit)
        return nullptr;
    inp_trigger_t& trigger = input_state().triggers[code];
    return trigger.name[0] ? &trigger : nullptr;
}

void input_trigger_typed(uint32_t code)
{
    if (code < input_code_limit)
        input_state().claimed[code] = true;
}

inp_trigger_t* input_trigger_named(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // A linear, case-insensitive scan of the whole table; the first match wins.
    for (inp_trigger_t& trigger : input_state().triggers)
        if (trigger.name[0] && strcasecmp(trigger.name, name) == 0)
            return &trigger;
    return nullptr;
}

ENGINE_API const inp_trigger_t* inp_trigger(uint32_t code)
{
    const inp_trigger_t* trigger = input_trigger_at(code);
    if (!trigger)
        warning("inp_trigger: no trigger has the code %u", code);
    return trigger;
}

namespace {

struct input_state_initialiser_t {
    input_state_initialiser_t() { input_state_reset(); }
};
const input_state_initialiser_t input_state_initialiser;

}  // namespace

static engine_reset_registrar_t input_reset_registrar(reset_order_devices, input_state_reset);
