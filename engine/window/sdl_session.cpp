#include "sdl_session.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/gfx_window.h"
#include "engine/input.h"
#include "engine/ui.h"

namespace {

constexpr uint32_t sdl_parts = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

bool sdl_display_named() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

std::unique_ptr<sdl_session_t> sdl_session_t::start(const bool forced, std::string& problem)
{
    if (!sdl_display_named()) {
        problem = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(sdl_parts) != 0) {
        problem = std::string("the display cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GetNumVideoDisplays() < 1 || sdl_window_t().modes().empty()) {
        problem = "the display offers no video mode";
        SDL_QuitSubSystem(sdl_parts);
        return nullptr;
    }
    std::unique_ptr<sdl_session_t> session(new sdl_session_t());
    // Frames are painted with the window's OpenGL: without it the window would stay black.
    if (!session->window_.open(problem)) {
        session.reset();
        return nullptr;
    }
    session->watch_.watch(session->window_.handle());
    session->window_.watched_by(session->watch_);
    if (!gfx_paint_with_current_context()) {
        problem = "the window's OpenGL is older than 3.3 core";
        session.reset();
        return nullptr;
    }
    gfx_use_window(&session->window_, !forced);
    return session;
}

sdl_session_t::state_t sdl_session_t::poll(std::vector<inp_event_t>& out)
{
    // While the game takes the mouse and shows no pointer (driving, the editor's free camera) the pointer
    // is held in the window, so the mouse steers and looks however far it goes; a menu's pointer frees it.
    const bool captured = inp_get_mouse_state() == 1 && ui_pointer_shown() < 0;
    if (captured != mouse_captured_ && SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0)
        mouse_captured_ = captured;
    const bool closed = input_.poll(out);
    // A loss is checked after the events: reading them is what makes Xlib report it.
    switch (watch_.loss()) {
    case x11_window_watch_t::loss_t::window:
        return state_t::window_lost;
    case x11_window_watch_t::loss_t::display:
        // The game's shutdown closes the window next; with the connection gone that would never end.
        window_.abandon();
        return state_t::display_lost;
    case x11_window_watch_t::loss_t::none:
        break;
    }
    return closed ? state_t::closed : state_t::open;
}

sdl_session_t::~sdl_session_t()
{
    gfx_use_window(nullptr, true);
    input_.close();
    window_.close();
    // Destroying a lost window is refused by the X server: the refusal is read while the watch lasts.
    watch_.settle();
    const bool display_gone = watch_.loss() == x11_window_watch_t::loss_t::display;
    watch_.stop();
    // All of SDL: the host is its only user, and its desktop-bus connection goes with it. Not when the
    // display is gone: SDL's video part would end its other connections to it, and Xlib ends the
    // process at the first broken one; the process ends next, which closes them all.
    if (!display_gone)
        SDL_Quit();
}
