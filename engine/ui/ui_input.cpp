#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx_view.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine/reset.h"
#include "engine/ui.h"
#include "../input/input_state.h"
#include "../input/key_names.h"
#include "ui_system.h"

namespace {

// Most wheel notches handed to the UI in one frame.
constexpr int64_t max_notches_per_frame = 64;

// The last pointer position handed to the UI (window pixels); -1 before the first.
int last_x = -1;
int last_y = -1;

engine_reset_registrar_t input_reset_registrar(reset_order_devices + 60, [] { last_x = last_y = -1; });

// The button bit of a mouse button's trigger code, 0 for any other code.
uint32_t pointer_button(uint32_t code)
{
    if (code < inp_code_mouse_first || code >= inp_code_mouse_first + inp_code_mouse_count)
        return 0;
    return 1u << (code - inp_code_mouse_first);
}

bool held(uint32_t code)
{
    const inp_trigger_t* trigger = inp_trigger(code);
    return trigger && trigger->value != 0.0f;
}

// The modifier keys and the bit each one sets.
struct modifier_key_t {
    uint32_t code;
    uint8_t bit;
};
constexpr modifier_key_t modifier_keys[] = {{0x2A, ui_mod_shift}, {0x36, ui_mod_shift},    {0x1D, ui_mod_ctrl},
                                            {0x9D, ui_mod_ctrl},  {0x38, ui_mod_left_alt}, {0xB8, ui_mod_right_alt}};
constexpr size_t modifier_key_count = sizeof modifier_keys / sizeof modifier_keys[0];

// Which modifier keys are down, followed through the changes of one frame: keys typed in a burst with
// Shift pressed and released between them each get the modifiers in force when they went down.
class modifier_state_t {
public:
    // The state before the frame's changes: what is held now, with the changes undone.
    explicit modifier_state_t(const std::vector<inp_change_t>& changes)
    {
        for (size_t i = 0; i < modifier_key_count; ++i)
            down_[i] = held(modifier_keys[i].code);
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
            set(change->code, !change->down);
    }
    void apply(const inp_change_t& change) { set(change.code, change.down); }
    uint8_t modifiers() const
    {
        uint8_t bits = 0;
        for (size_t i = 0; i < modifier_key_count; ++i)
            if (down_[i])
                bits |= modifier_keys[i].bit;
        return bits;
    }

private:
    void set(uint32_t code, bool down)
    {
        for (size_t i = 0; i < modifier_key_count; ++i)
            if (modifier_keys[i].code == code)
                down_[i] = down;
    }
    bool down_[modifier_key_count] = {};
};

// The pointer in reference units (y up) from window pixels (y down).
void to_reference(int x, int y, float& out_x, float& out_y)
{
    gfx_params_t params{};
    gfx_get_params(&params);
    const float width = params.width > 0 ? static_cast<float>(params.width) : 1024.0f;
    const float height = params.height > 0 ? static_cast<float>(params.height) : 768.0f;
    out_x = static_cast<float>(x) * 1024.0f / width;
    out_y = 768.0f - static_cast<float>(y) * 768.0f / height;
}

}  // namespace

void ui_dispatch_input_frame()
{
    inp_cursor_t cursor{};
    const bool has_cursor = inp_cursor_info(&cursor);
    float x = ui_pointer_x();
    float y = ui_pointer_y();
    const std::vector<inp_change_t>& changes = inp_frame_changes();
    // The pointer buttons held before the frame's changes, followed through them.
    uint32_t buttons = cursor.buttons;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (const uint32_t bit = pointer_button(change->code))
            buttons = change->down ? (buttons & ~bit) : (buttons | bit);
    // Moves the pointer to (px, py) (window pixels) when it stands elsewhere. Every change is handed on
    // where the pointer stood when it came: a press lands where its button went down, however far the
    // pointer moved later in the frame.
    const auto move_to = [&](const int px, const int py) {
        if (!has_cursor || px < 0 || (px == last_x && py == last_y))
            return;
        last_x = px;
        last_y = py;
        to_reference(px, py, x, y);
        ui_event_t move;
        move.type = ui_event_move;
        move.buttons = buttons;
        move.x = x;
        move.y = y;
        ui_dispatch_event(&move);
    };
    if (has_cursor)
        to_reference(last_x < 0 ? cursor.x : last_x, last_y < 0 ? cursor.y : last_y, x, y);
    modifier_state_t held_modifiers(changes);
    for (const inp_change_t& change : changes) {
        move_to(change.x, change.y);
        held_modifiers.apply(change);
        const uint8_t modifiers = held_modifiers.modifiers();
        ui_event_t event;
        event.down = change.down ? 1 : 0;
        event.modifiers = modifiers;
        if (change.code <= inp_code_key_last) {
            event.type = ui_event_key;
            event.scan = static_cast<uint16_t>(change.code);
            // A key that ran a bound command (the console's own key, say) types nothing.
            if (!change.ran_command)
                event.character = static_cast<unsigned char>(key_character(change.code, modifiers & ui_mod_shift));
        } else if (const uint32_t bit = pointer_button(change.code)) {
            buttons = change.down ? (buttons | bit) : (buttons & ~bit);
            event.type = ui_event_pointer;
            event.buttons = bit;
        } else if (change.code >= inp_code_joy_button_first &&
                   change.code < inp_code_joy_button_first + inp_code_joy_button_count) {
            event.type = ui_event_joy_button;
            event.buttons = 1u << (change.code - inp_code_joy_button_first);
        } else if (change.code >= inp_code_pov_first && change.code < inp_code_pov_first + inp_code_pov_count) {
            event.type = ui_event_pov;
            for (uint32_t flag = 0; flag < inp_code_pov_count; ++flag)
                if (held(inp_code_pov_first + flag))
                    event.pov |= 1u << (8 * flag);
        } else {
            continue;
        }
        event.x = x;
        event.y = y;
        const bool key_down = event.type == ui_event_key && event.down;
        ui_system().typed = false;
        ui_dispatch_event(&event);
        // A key typed into a text line is the text's, not the game's: held, it drives no impulse.
        if (key_down && ui_system().typed)
            input_trigger_typed(change.code);
    }
    move_to(cursor.x, cursor.y);
    // Each notch the wheel turned in the frame, at the pointer (a script's sum held to what a hand turns).
    const int64_t notches = input_state().wheel;
    const int64_t turned = std::min(notches < 0 ? -notches : notches, max_notches_per_frame);
    for (int64_t notch = 0; notch < turned; ++notch) {
        ui_event_t wheel;
        wheel.type = ui_event_wheel;
        wheel.down = notches > 0 ? 1 : 0;
        wheel.x = x;
        wheel.y = y;
        ui_dispatch_event(&wheel);
    }
}
