#pragma once
#include <sys/types.h>

#include <string>

// An Xvfb of the test's own on a free display number (1024 x 768 at 24 bits), named in DISPLAY while it
// runs, so that a test drawing into a real window runs wherever Xvfb is installed, with or without a
// display of the machine's own. WAYLAND_DISPLAY is taken away meanwhile, so that the window opens on it.
// Ending it gives the environment back as it was.
class own_x_server_t {
public:
    own_x_server_t() = default;
    own_x_server_t(const own_x_server_t&) = delete;
    own_x_server_t& operator=(const own_x_server_t&) = delete;
    ~own_x_server_t() { stop(); }

    // Starts the server and names it in DISPLAY; false with `problem` when it cannot (no Xvfb here).
    bool start(std::string& problem);
    // Ends the server and gives DISPLAY and WAYLAND_DISPLAY back.
    void stop();

private:
    pid_t server_ = -1;
    // Set while DISPLAY names this server.
    bool named_ = false;
    bool had_display_ = false;
    bool had_wayland_ = false;
    std::string display_;
    std::string wayland_;
};
