#pragma once
#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input_queue.h"

class sdl_window_t;

// Turns SDL's events into the input queue's events: keys by their place on the keyboard, the pointer
// in the frame's pixels, the mouse's motion (one sum a poll) and wheel, mouse buttons, and the axes, buttons and hats
// of game controllers and joysticks (a controller plugged in becomes the next joystick, or takes back its old number;
// one pulled out lets go of everything it held and its axes come back to rest). Events the game has no use for are
// passed over.
class sdl_input_t {
public:
    // `window` maps the pointer into the frame; null leaves positions as SDL gives them.
    explicit sdl_input_t(const sdl_window_t* window) : window_(window) {}
    sdl_input_t(const sdl_input_t&) = delete;
    sdl_input_t& operator=(const sdl_input_t&) = delete;
    ~sdl_input_t();

    // Reads one SDL event into `out` (due at once). True when it asks the game to end (the window
    // closed).
    bool read(const SDL_Event& event, std::vector<inp_event_t>& out);
    // How long a key or button pressed and released within one poll is held.
    static constexpr double tap_seconds = 1.0 / 60.0;

    // Reads every pending SDL event; true when one asked the game to end. A key or button pressed and
    // released within one call is released `tap_seconds` after its press, and `tap_seconds` later for
    // each further tap of it within the call.
    bool poll(std::vector<inp_event_t>& out);
    // Closes the controllers (before SDL's joystick part ends).
    void close();

private:
    // One joystick or game controller as the game numbers it.
    struct pad_t {
        std::string name;
        SDL_JoystickID instance = -1;  // -1 while unplugged
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
        std::set<uint32_t> held;  // its buttons and hat directions held
        int axes = 0;
        uint8_t hat = 0;
    };

    static void merge_motions(std::vector<inp_event_t>& out, size_t first);
    void press(uint32_t code, bool down, std::vector<inp_event_t>& out);
    void plug(int device_index, std::vector<inp_event_t>& out);
    void unplug(SDL_JoystickID instance, std::vector<inp_event_t>& out);
    void let_go_of_keys(std::vector<inp_event_t>& out);
    int number_of(SDL_JoystickID instance) const;
    bool is_controller(SDL_JoystickID instance) const;
    void button(SDL_JoystickID instance, int index, bool down, std::vector<inp_event_t>& out);
    void axis(SDL_JoystickID instance, int index, float value, std::vector<inp_event_t>& out);
    void hat(SDL_JoystickID instance, uint8_t value, std::vector<inp_event_t>& out);

    const sdl_window_t* window_;
    std::vector<pad_t> pads_;       // by the game's joystick number
    std::set<uint32_t> keys_held_;  // keyboard and mouse triggers held
};
