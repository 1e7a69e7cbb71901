/*
 * Captures one input for the controls page. prompt_key or prompt_axis resets the answer and sets
 * the prompt text, and on_wshow makes the prompt component take every UI event. In key mode handle
 * turns each event into a trigger code. In axis mode handler polls the joystick axes every frame,
 * first settling a baseline and then waiting for a large move. Either path ends in finish, which
 * releases the events and hides the window, and the controls page then reads the answer through
 * get_trigger or get_axis.
 */
#include "screens/options/ui_handler_options_informer.h"

#include <cmath>
#include <cstring>

#include "common/ui_key_let_go.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "common/engine_api.h"
#include "common/reserved_key.h"
#include "screens/options/options_controls.h"

namespace {

// Key code of Esc.
constexpr int informer_escape_key = 1;
// An axis must move this far from its first reading before the baseline is taken, and this far from
// the baseline to be captured.
constexpr float baseline_move = 0.01f;
// An axis is captured once it differs from the baseline by more than this.
constexpr float capture_move = 0.5f;
// A move down from a rest at or below this counts as a move in the negative direction.
constexpr float low_rest = 0.3f;

// Index of the lowest set bit of a non-zero mask.
int lowest_bit(uint32_t mask)
{
    // Loops forever on a zero mask, so callers test for non-zero first; for example 0b0100 gives
    // 2.
    int index = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++index;
    }
    return index;
}

// The trigger code an event stands for, or -1 when it stands for none (an empty button mask, a hat
// without a direction, any other event).
int event_code(const int code, const void* param)
{
    if (!param)
        return -1;
    switch (code) {
    case ui_action_key_up:
        return static_cast<const ui_key_param_t*>(param)->key;
    case ui_action_pointer_up: {
        const uint32_t buttons = static_cast<const ui_pointer_param_t*>(param)->buttons;
        // Only the lowest pressed button counts, for example buttons 0b0110 gives the first mouse
        // code plus 1.
        return buttons ? static_cast<int>(inp_code_mouse_first) + lowest_bit(buttons) : -1;
    }
    case ui_action_joy_button: {
        const uint32_t buttons = static_cast<const ui_buttons_param_t*>(param)->buttons;
        return buttons ? static_cast<int>(inp_code_joy_button_first) + lowest_bit(buttons) : -1;
    }
    case ui_action_pov: {
        const auto* pov = static_cast<const ui_pov_param_t*>(param);
        int found = -1;
        // The highest set direction wins, for example flags 0 and 2 set give the first hat code
        // plus 2.
        for (int flag = 0; flag < 4; ++flag)
            if (pov->flags[flag])
                found = static_cast<int>(inp_code_pov_first) + flag;
        return found;
    }
    default:
        return -1;
    }
}

}  // namespace

void ui_handler_options_informer_t::prompt_key()
{
    mode = 0;
    // Cleared so get_trigger reads -1 until something is captured.
    trigger = -1;
    joystick = -1;
    axis = -1;
    int attached = 0;
    // Stays 0 when the variable cannot be read, which picks the prompt text without the joystick.
    cvar_read_int("i_joystick1", attached);
    page_set_text(*this, prompt_id,
                  attached >= 1 ? "@@mm_presskeymousejoy@@<br>@@mm_pressesctodelete@@"
                                : "@@mm_presskeymouse@@<br>@@mm_pressesctodelete@@");
}

void ui_handler_options_informer_t::prompt_axis()
{
    mode = 1;
    baseline_taken = 0;
    joystick = -1;
    // Stays -1 when the variable cannot be read; read_axes then fails and handler never captures.
    cvar_read_int("i_joystick1", joystick);
    axis = -1;
    direction = 1;
    trigger = -1;
    page_set_text(*this, prompt_id, "@@mm_movejoydesired@@");
    // Zeroed first so a failed read leaves a defined baseline.
    std::memset(baseline, 0, sizeof baseline);
    read_axes(baseline);
}

int32_t ui_handler_options_informer_t::get_axis(int32_t* direction_out) const
{
    if (direction_out)
        *direction_out = direction;
    return axis;
}

bool ui_handler_options_informer_t::read_axes(float* out) const
{
    if (joystick < 0 || joystick >= static_cast<int>(inp_code_joystick_count))
        return false;
    const inp_trigger_t* stick = api::inp_trigger(inp_code_joystick_first + static_cast<uint32_t>(joystick));
    if (!stick)
        return false;
    // Copies the whole axis array, so `out` must hold as many floats; handler passes 16.
    std::memcpy(out, stick->axis, sizeof stick->axis);
    return true;
}

void ui_handler_options_informer_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    ui_view_t* prompt = page_view(*this, prompt_id);
    if (ui_window_t* own = prompt ? prompt->window() : nullptr)
        own->capture_events(prompt, true, false);
}

void ui_handler_options_informer_t::finish()
{
    ui_view_t* prompt = page_view(*this, prompt_id);
    if (ui_window_t* own = prompt ? prompt->window() : nullptr)
        own->capture_events(prompt, false, true);
    ui_whide(window);
}

bool ui_handler_options_informer_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    const bool escape = ui_key_let_go(code, param, informer_escape_key);
    // Axis mode consumes only the Esc release, answering no_axis; every other event passes
    // through.
    if (mode == 1) {
        if (!escape)
            return false;
        axis = no_axis;
        finish();
        return true;
    }
    const int captured = event_code(code, param);
    // Events without a trigger code are not consumed.
    if (captured < 0)
        return false;
    // The Esc release reaches this point through its own key code, and its answer is -1, which
    // deletes the binding.
    if (escape) {
        trigger = -1;
        finish();
        return true;
    }
    // A reserved key is swallowed but not recorded, and the prompt stays open.
    if (is_reserved_key(captured))
        return true;
    trigger = captured;
    finish();
    return true;
}

void ui_handler_options_informer_t::handler()
{
    if (mode != 1)
        return;
    const auto* own = window ? static_cast<const ui_view_t*>(window->object) : nullptr;
    float current[16];
    // Frames with the window hidden or without joystick readings are skipped.
    if (!own || !own->is_visible() || !read_axes(current))
        return;
    // First stage: as soon as any axis differs from the reading taken by prompt_axis by more than
    // 0.01, all current values become the baseline, and capture starts on the next frame.
    if (!baseline_taken) {
        for (int i = 0; i < 16; ++i) {
            if (std::fabs(current[i] - baseline[i]) > baseline_move) {
                std::memcpy(baseline, current, sizeof baseline);
                baseline_taken = 1;
                return;
            }
        }
        return;
    }
    // The lowest-numbered axis past the threshold wins.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(current[i] - baseline[i]) <= capture_move)
            continue;
        // For example, baseline 0.1 and value 0.8 give 1; baseline 0.2 and value -0.5 give -1;
        // baseline 0.9 and value 0.2 give 0.
        direction = current[i] >= baseline[i] ? 1 : baseline[i] <= low_rest ? -1 : 0;
        axis = i;
        finish();
        return;
    }
}
