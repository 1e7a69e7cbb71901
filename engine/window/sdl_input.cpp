#include "sdl_input.h"

#include <algorithm>
#include <map>

#include "engine/input.h"
#include "engine/log.h"
#include "sdl_scancodes.h"
#include "sdl_window.h"

namespace {

// Names of a game controller's axes, in SDL's order, which is the order the game numbers them.
constexpr const char* controller_axis_names[] = {"Left stick X",  "Left stick Y", "Right stick X",
                                                 "Right stick Y", "Left trigger", "Right trigger"};

// The mouse button index (its bit in the button mask) of an SDL button: left, right, middle, then
// the side buttons.
int mouse_index(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return button <= inp_code_mouse_count ? button - 1 : -1;
    }
}

// An SDL axis position (-32768 to 32767) as -1 to 1.
float axis_value(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// The hat's directions in the order of its four flags: up, right, down, left.
constexpr uint8_t hat_directions[] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};

inp_event_t trigger_event(uint32_t code, bool down)
{
    inp_event_t event;
    event.kind = down ? inp_event_kind_t::press : inp_event_kind_t::release;
    event.code = code;
    return event;
}

inp_event_t axis_event(int joystick, int axis, float value)
{
    inp_event_t event;
    event.kind = inp_event_kind_t::axis;
    event.joystick = joystick;
    event.axis = axis;
    event.value = value;
    return event;
}

}  // namespace

sdl_input_t::~sdl_input_t() { close(); }

void sdl_input_t::close()
{
    for (pad_t& pad : pads_) {
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
        else if (pad.joystick)
            SDL_JoystickClose(pad.joystick);
        pad.controller = nullptr;
        pad.joystick = nullptr;
        pad.instance = -1;
    }
}

bool sdl_input_t::poll(std::vector<inp_event_t>& out)
{
    const size_t first = out.size();
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        quit = read(event, out) || quit;
    merge_motions(out, first);
    // The events of one poll all come at the frame's start. A tap quicker than that (pressed and let
    // go within the poll) is held for a sixtieth of a second, and each further tap of the key within the
    // poll a sixtieth more, whatever the frame rate: held for the whole frame, taps would steer six times
    // as far at ten frames a second as at sixty.
    struct tap_t {
        double pressed_at = 0.0;
        size_t release = 0;  // where the tap's release stands in `out`, 0 before it came
        bool again = false;  // pressed again after its release, and not let go since
    };
    std::map<uint32_t, tap_t> taps;
    std::vector<bool> dropped(out.size(), false);
    for (size_t i = first; i < out.size(); ++i) {
        inp_event_t& event = out[i];
        if (event.kind != inp_event_kind_t::press && event.kind != inp_event_kind_t::release)
            continue;
        const auto tap = taps.find(event.code);
        if (event.kind == inp_event_kind_t::press) {
            if (tap != taps.end() && tap->second.release) {
                dropped[i] = true;
                tap->second.again = true;
                continue;
            }
            // An earlier tap's release may still be due (frames quicker than the tap): the key goes down
            // again after it, or that release would let go of the key held now.
            event.time = std::max(event.time, inp_queue_release_due(event.code));
            taps[event.code] = {event.time, 0, false};
        } else if (tap != taps.end() && tap->second.again) {
            dropped[i] = true;
            tap->second.again = false;
            out[tap->second.release].time += tap_seconds;
        } else if (tap != taps.end() && !tap->second.release) {
            event.time = tap->second.pressed_at + tap_seconds;
            tap->second.release = i;
        }
    }
    // Pressed again and held at the poll's end: held on, as if never let go.
    for (const auto& [code, tap] : taps)
        if (tap.again)
            dropped[tap.release] = true;
    size_t kept = first;
    for (size_t i = first; i < out.size(); ++i) {
        if (dropped[i])
            continue;
        if (kept != i)
            out[kept] = std::move(out[i]);
        ++kept;
    }
    out.resize(kept);
    return quit;
}

void sdl_input_t::merge_motions(std::vector<inp_event_t>& out, const size_t first)
{
    // The game reads the mouse's motion once a frame: one event of the sum keeps a record short.
    inp_event_t* merged = nullptr;
    for (size_t i = first; i < out.size();) {
        if (out[i].kind != inp_event_kind_t::motion) {
            ++i;
        } else if (!merged) {
            merged = &out[i++];
        } else {
            merged->x += out[i].x;
            merged->y += out[i].y;
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void sdl_input_t::press(const uint32_t code, const bool down, std::vector<inp_event_t>& out)
{
    // Held keys are not repeated, and a release without its press (a key held when the window came up)
    // is nothing to the game.
    if (down == (keys_held_.count(code) > 0))
        return;
    if (down)
        keys_held_.insert(code);
    else
        keys_held_.erase(code);
    out.push_back(trigger_event(code, down));
}

void sdl_input_t::let_go_of_keys(std::vector<inp_event_t>& out)
{
    // Keys let go while another window had the keyboard never come: they would stay held for ever.
    for (const uint32_t code : std::set<uint32_t>(keys_held_))
        press(code, false, out);
}

bool sdl_input_t::read(const SDL_Event& event, std::vector<inp_event_t>& out)
{
    switch (event.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            let_go_of_keys(out);
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const uint32_t code = sdl_key_code(event.key.keysym.scancode); code && !event.key.repeat)
            press(code, event.type == SDL_KEYDOWN, out);
        return false;
    case SDL_MOUSEMOTION: {
        inp_event_t move;
        move.kind = inp_event_kind_t::cursor;
        move.x = event.motion.x;
        move.y = event.motion.y;
        if (window_)
            window_->to_frame(event.motion.x, event.motion.y, move.x, move.y);
        out.push_back(move);
        if (event.motion.xrel != 0 || event.motion.yrel != 0) {
            inp_event_t motion;
            motion.kind = inp_event_kind_t::motion;
            motion.x = event.motion.xrel;
            motion.y = event.motion.yrel;
            out.push_back(motion);
        }
        return false;
    }
    case SDL_MOUSEWHEEL: {
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches != 0) {
            inp_event_t wheel;
            wheel.kind = inp_event_kind_t::wheel;
            wheel.y = notches;
            out.push_back(wheel);
        }
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int index = mouse_index(event.button.button); index >= 0)
            press(inp_code_mouse_first + static_cast<uint32_t>(index), event.type == SDL_MOUSEBUTTONDOWN, out);
        return false;
    case SDL_JOYDEVICEADDED:
        plug(event.jdevice.which, out);
        return false;
    case SDL_JOYDEVICEREMOVED:
        unplug(event.jdevice.which, out);
        return false;
    case SDL_CONTROLLERAXISMOTION:
        axis(event.caxis.which, event.caxis.axis, axis_value(event.caxis.value), out);
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, out);
        return false;
    // A game controller's axes and buttons also come as its joystick's: the controller's alone count.
    case SDL_JOYAXISMOTION:
        if (!is_controller(event.jaxis.which))
            axis(event.jaxis.which, event.jaxis.axis, axis_value(event.jaxis.value), out);
        return false;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (!is_controller(event.jbutton.which))
            button(event.jbutton.which, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, out);
        return false;
    case SDL_JOYHATMOTION:
        hat(event.jhat.which, event.jhat.value, out);
        return false;
    default:
        return false;
    }
}

bool sdl_input_t::is_controller(const SDL_JoystickID instance) const
{
    const int number = number_of(instance);
    return number >= 0 && pads_[static_cast<size_t>(number)].controller;
}

int sdl_input_t::number_of(const SDL_JoystickID instance) const
{
    for (size_t i = 0; i < pads_.size(); ++i)
        if (pads_[i].instance == instance)
            return static_cast<int>(i);
    return -1;
}

void sdl_input_t::plug(const int device_index, std::vector<inp_event_t>& out)
{
    pad_t opened;
    if (SDL_IsGameController(device_index)) {
        opened.controller = SDL_GameControllerOpen(device_index);
        opened.joystick = opened.controller ? SDL_GameControllerGetJoystick(opened.controller) : nullptr;
        opened.axes = SDL_CONTROLLER_AXIS_MAX;
    } else {
        opened.joystick = SDL_JoystickOpen(device_index);
        opened.axes = opened.joystick ? std::min(SDL_JoystickNumAxes(opened.joystick), inp_joy_axis_count) : 0;
    }
    if (!opened.joystick) {
        warning("input: the controller %d cannot be opened: %s", device_index, SDL_GetError());
        return;
    }
    opened.instance = SDL_JoystickInstanceID(opened.joystick);
    if (number_of(opened.instance) >= 0) {
        // Already ours (SDL names the devices present at start twice): the second opening goes.
        if (opened.controller)
            SDL_GameControllerClose(opened.controller);
        else
            SDL_JoystickClose(opened.joystick);
        return;
    }
    const char* name =
        opened.controller ? SDL_GameControllerName(opened.controller) : SDL_JoystickName(opened.joystick);
    opened.name = name && *name ? std::string(name).substr(0, sizeof(inp_device_t::name) - 1) : "Joystick";
    // The same controller plugged in again takes its number back, with its bindings.
    for (pad_t& pad : pads_) {
        if (pad.instance < 0 && pad.name == opened.name) {
            pad = std::move(opened);
            return;
        }
    }
    if (pads_.size() >= inp_code_joystick_count) {
        warning("input: %s is left out: %u controllers are in use", opened.name.c_str(),
                static_cast<unsigned>(inp_code_joystick_count));
        if (opened.controller)
            SDL_GameControllerClose(opened.controller);
        else
            SDL_JoystickClose(opened.joystick);
        return;
    }
    inp_event_t attach;
    attach.kind = inp_event_kind_t::joystick;
    attach.name = opened.name;
    for (int i = 0; i < opened.axes; ++i)
        attach.axis_names.push_back(opened.controller ? controller_axis_names[i] : "Axis " + std::to_string(i + 1));
    out.push_back(attach);
    pads_.push_back(std::move(opened));
}

void sdl_input_t::unplug(const SDL_JoystickID instance, std::vector<inp_event_t>& out)
{
    const int number = number_of(instance);
    if (number < 0)
        return;
    pad_t& pad = pads_[static_cast<size_t>(number)];
    for (const uint32_t code : pad.held)
        out.push_back(trigger_event(code, false));
    pad.held.clear();
    pad.hat = 0;
    for (int i = 0; i < pad.axes; ++i)
        out.push_back(axis_event(number, i, 0.0f));
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    else
        SDL_JoystickClose(pad.joystick);
    pad.controller = nullptr;
    pad.joystick = nullptr;
    pad.instance = -1;
}

void sdl_input_t::button(const SDL_JoystickID instance, const int index, const bool down, std::vector<inp_event_t>& out)
{
    const int number = number_of(instance);
    if (number < 0 || index < 0 || index >= static_cast<int>(inp_code_joy_button_count))
        return;
    pad_t& pad = pads_[static_cast<size_t>(number)];
    const uint32_t code = inp_code_joy_button_first + static_cast<uint32_t>(index);
    if (down == (pad.held.count(code) > 0))
        return;
    if (down)
        pad.held.insert(code);
    else
        pad.held.erase(code);
    out.push_back(trigger_event(code, down));
}

void sdl_input_t::axis(const SDL_JoystickID instance, const int index, const float value, std::vector<inp_event_t>& out)
{
    const int number = number_of(instance);
    if (number < 0 || index < 0 || index >= pads_[static_cast<size_t>(number)].axes)
        return;
    out.push_back(axis_event(number, index, value));
}

void sdl_input_t::hat(const SDL_JoystickID instance, const uint8_t value, std::vector<inp_event_t>& out)
{
    const int number = number_of(instance);
    if (number < 0)
        return;
    pad_t& pad = pads_[static_cast<size_t>(number)];
    for (uint32_t flag = 0; flag < inp_code_pov_count; ++flag) {
        const bool was = pad.hat & hat_directions[flag];
        const bool is = value & hat_directions[flag];
        if (was == is)
            continue;
        const uint32_t code = inp_code_pov_first + flag;
        if (is)
            pad.held.insert(code);
        else
            pad.held.erase(code);
        out.push_back(trigger_event(code, is));
    }
    pad.hat = value;
}
