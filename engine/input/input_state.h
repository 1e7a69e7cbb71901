#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/input_devices.h"

// State shared by the input family's sources (not part of the engine's interface).

// The mouse's motion and wheel as six triggers between the keys and the mouse buttons, in the order of
// input_mouse_axis_t: while the mouse is the game's (inp_set_mouse_state(1)) each holds what the mouse
// moved that way in the frame, in pixels times the mouse sensitivity (the wheel in notches), else 0.
constexpr uint32_t input_code_mouse_axis_first = 256;
constexpr uint32_t input_code_mouse_axis_count = 6;
enum input_mouse_axis_t : uint32_t {
    input_mouse_left,
    input_mouse_right,
    input_mouse_up,
    input_mouse_down,
    input_mouse_wheel_up,
    input_mouse_wheel_down,
};
static_assert(input_code_mouse_axis_first + input_code_mouse_axis_count <= inp_code_mouse_first);

// Codes 0 .. input_code_limit - 1 index the trigger table.
constexpr uint32_t input_code_limit = inp_code_joystick_first + inp_code_joystick_count;

// One attached joystick.
struct input_joystick_t {
    std::string name;
    std::vector<std::string> axis_names;
    float raw[inp_joy_axis_count] = {};
    float dead_zone[inp_joy_axis_count] = {};
};

// Everything the input devices hold.
struct input_state_t {
    std::array<inp_trigger_t, input_code_limit> triggers{};  // unnamed entries are no trigger
    std::array<inp_impulse_t, inp_impulse_count> impulses{};
    std::map<std::pair<int, int>, float> direct_values;  // (impulse, context) -> value
    // Keys whose press something other than the game's bindings took (typed into a text line, or pressed
    // in a modal loop and still held after it): held, they feed no impulse until released, so a command
    // typed into the console does not also drive the truck and the key that closed a dialog does not act
    // again in the game.
    std::array<bool, input_code_limit> claimed{};
    std::vector<input_joystick_t> joysticks;
    std::vector<inp_force_effect_t> force_effects;
    inp_cursor_t cursor{};
    // The mouse's motion (pixels) and wheel (notches) in the frame being applied; wide enough for every
    // line a script may hold to add up without overflowing.
    int64_t motion_x = 0;
    int64_t motion_y = 0;
    int64_t wheel = 0;
    int active = 0;
    int mouse_state = 0;
    float mouse_sensitivity = 1.0f;
    bool devices_ready = false;
};

input_state_t& input_state();

// Puts the devices back to their start state (named triggers, default impulse names, nothing held).
void input_state_reset();

// The trigger named `name` (case-insensitive), or null.
inp_trigger_t* input_trigger_named(const char* name);
// The trigger of a code, or null; no message.
inp_trigger_t* input_trigger_at(uint32_t code);
// Joystick number of a device code, or -1 when no attached joystick has that code.
int input_joystick_of(uint32_t device);
// Recomputes the axis values of a joystick's trigger from its raw values and dead zones.
void input_joystick_refresh(int joystick);

// The share (0 to 1) of the frame the game is running for which `trigger` is held. A hold begins with
// the frame that applies its press (as the window sees presses when it polls, at a frame's start; a press
// while an earlier hold has not run out goes on from it) and lasts as long as its press and its release
// lay apart, whether the release is applied in that frame, due before the next one or later. A partial
// share is thus held from the frame's start, and a tap steers and pedals for as long as it lasted, at
// every frame rate.
float input_held_share(const inp_trigger_t& trigger);
// Runs the command bindings of a trigger that went down; true when there was any.
bool input_bindings_fire(const inp_trigger_t& trigger);
// Marks the held key `code` as typed into a text line: it feeds no impulse until it is released.
void input_trigger_typed(uint32_t code);
// The largest value of the held triggers bound to `impulse` in `context` (their press not taken
// elsewhere): for a key or button the share of the frame it is held (input_held_share), for a mouse
// axis the frame's motion; 0 when none is held.
float input_bindings_value(int impulse, int context);
// Binds the mouse's axes as the engine does for every game: motion left, right, up and down to the
// look impulses 110, 111, 112 and 113 and the wheel up and down to 116 and 117, in context 0.
void input_bind_mouse_axes();
