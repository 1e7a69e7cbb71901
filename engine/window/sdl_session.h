#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input_queue.h"
#include "sdl_input.h"
#include "sdl_window.h"
#include "x11_window_watch.h"

// The host's window and devices on SDL2 for one run: SDL's video, game controller and joystick parts,
// the window the graphics devices offer, and the input read from it.
class sdl_session_t {
public:
    // Starts SDL and installs the window; null with `problem` set when there is no display SDL can
    // open or no OpenGL to paint the frames with. `forced`: the player asked for the window, so the
    // off-screen device is not offered beside it.
    static std::unique_ptr<sdl_session_t> start(bool forced, std::string& problem);
    sdl_session_t(const sdl_session_t&) = delete;
    sdl_session_t& operator=(const sdl_session_t&) = delete;
    ~sdl_session_t();

    // How the window stands after a poll.
    enum class state_t {
        open,
        closed,        // the player closed it (the window manager's close box)
        window_lost,   // destroyed from outside the game: nothing more can be shown
        display_lost,  // the connection to the display broke (its X server ended)
    };

    // The modes the display offers, in the order the graphics devices offer them.
    std::vector<gfx_mode_t> display_modes() const { return window_.modes(); }

    // Reads what the player did since the last call into `out`, and how the window stands.
    state_t poll(std::vector<inp_event_t>& out);

private:
    sdl_session_t() : input_(&window_) {}

    x11_window_watch_t watch_;
    sdl_window_t window_;
    sdl_input_t input_;
    bool mouse_captured_ = false;  // SDL's relative mouse mode is on
};

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY set and not empty).
bool sdl_display_named();
