#include "x11_window_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "engine/check.h"

namespace {

// The watched window; the X error handler is the process's, so its state is too.
struct watched_t {
    const x11_window_watch_t* owner = nullptr;
    Display* display = nullptr;
    Window window = 0;
    x11_window_watch_t::loss_t loss = x11_window_watch_t::loss_t::none;
    int glx_first_error = -1;  // the GLX extension's first error code, -1 without it
    XErrorHandler earlier = nullptr;
    XIOErrorHandler earlier_io = nullptr;
};

// The GLX errors that name a drawable that is gone (GLXBadDrawable, GLXBadCurrentWindow, GLXBadWindow).
constexpr int glx_lost_drawable_errors[] = {2, 5, 12};

watched_t watched;

bool names_the_window(const XErrorEvent& error)
{
    if (error.resourceid != watched.window)
        return false;
    if (error.error_code == BadWindow || error.error_code == BadDrawable)
        return true;
    if (watched.glx_first_error < 0)
        return false;
    for (const int glx_error : glx_lost_drawable_errors)
        if (error.error_code == watched.glx_first_error + glx_error)
            return true;
    return false;
}

int on_x_error(Display* display, XErrorEvent* error)
{
    if (watched.owner && names_the_window(*error)) {
        if (watched.loss == x11_window_watch_t::loss_t::none)
            watched.loss = x11_window_watch_t::loss_t::window;
        return 0;
    }
    return watched.earlier ? watched.earlier(display, error) : 0;
}

// The connection to the X server broke (the server ended): Xlib would end the process here. Returning
// leaves the connection marked broken, so that Xlib makes no more requests on it.
void on_connection_lost(Display*, void*) { watched.loss = x11_window_watch_t::loss_t::display; }

// Xlib's own report of the watched connection's breaking is left out: the host says what was lost.
int on_io_error(Display* display)
{
    if (display == watched.display || !watched.earlier_io)
        return 0;
    return watched.earlier_io(display);
}

// SDL passes the X events it reads through here when its window-system events are on.
int on_sdl_event(void*, SDL_Event* event)
{
    if (event->type == SDL_SYSWMEVENT && event->syswm.msg && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x_event = event->syswm.msg->msg.x11.event;
        if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == watched.window &&
            watched.loss == x11_window_watch_t::loss_t::none)
            watched.loss = x11_window_watch_t::loss_t::window;
    }
    return 1;
}

}  // namespace

void x11_window_watch_t::watch(SDL_Window* window)
{
    kv_assert(!watched.owner);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    watched.owner = this;
    watched.display = info.info.x11.display;
    watched.window = info.info.x11.window;
    int opcode = 0;
    int first_event = 0;
    if (!XQueryExtension(watched.display, "GLX", &opcode, &first_event, &watched.glx_first_error))
        watched.glx_first_error = -1;
    watched.earlier = XSetErrorHandler(on_x_error);
    watched.earlier_io = XSetIOErrorHandler(on_io_error);
    XSetIOErrorExitHandler(watched.display, on_connection_lost, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(on_sdl_event, nullptr);
}

void x11_window_watch_t::settle()
{
    if (watched.owner == this && watched.loss != loss_t::display)
        XSync(watched.display, False);
}

void x11_window_watch_t::stop()
{
    if (watched.owner != this)
        return;
    SDL_DelEventWatch(on_sdl_event, nullptr);
    XSetErrorHandler(watched.earlier);
    XSetIOErrorHandler(watched.earlier_io);
    XSetIOErrorExitHandler(watched.display, nullptr, nullptr);
    watched = watched_t{};
}

x11_window_watch_t::loss_t x11_window_watch_t::loss() const
{
    return watched.owner == this ? watched.loss : loss_t::none;
}
