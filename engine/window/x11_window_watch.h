#pragma once
#include <SDL.h>

// Notices when the game's X window is lost from outside the game: destroyed (a window manager that
// crashed or was killed, a tool that destroys windows) or gone with its X server (a remote session's
// end). Xlib would otherwise end the process at the first request that names the lost window, or at
// the broken connection, without the game's shutdown. While the watch lasts, errors that name the lost
// window are passed over and a broken connection is only noted; any other X error is handled as before.
// A window on another video system (Wayland) is not watched. One window is watched at a time.
class x11_window_watch_t {
public:
    enum class loss_t {
        none,
        window,   // the window was destroyed; the X server is still there
        display,  // the connection to the X server broke
    };

    x11_window_watch_t() = default;
    x11_window_watch_t(const x11_window_watch_t&) = delete;
    x11_window_watch_t& operator=(const x11_window_watch_t&) = delete;
    ~x11_window_watch_t() { stop(); }

    // Starts watching `window`'s X window.
    void watch(SDL_Window* window);
    // Waits for the X server's answers to every request made so far, so that the errors they bring are
    // read while the watch lasts: called after the window is destroyed and before SDL's video part
    // ends, which hands the errors of its last requests back to Xlib's default handler.
    void settle();
    // Stops watching: X errors are handled as before the watch.
    void stop();
    // What was lost so far.
    loss_t loss() const;
};
