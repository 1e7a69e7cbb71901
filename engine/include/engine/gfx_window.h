#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx_device.h"

// A window the host shows the painted frames in, its OpenGL context the one the painter draws with.
// The host installs one when it runs with a display;
// the graphics family then offers it as the device and driver "gl" (its modes the display's own), and
// the off-screen recording device as "headless". Without one the devices are the headless "gl" and
// "soft", as tests expect.
class gfx_window_t {
public:
    virtual ~gfx_window_t() = default;
    // The modes the display offers, in the order gfx_mode_get walks them.
    virtual std::vector<gfx_mode_t> modes() const = 0;
    // Shows the window at `mode` (made on the first call, resized after); false with a message when it
    // cannot be shown so.
    virtual bool show(const gfx_mode_t& mode) = 0;
    // The size of the window's drawable in pixels (the player may have resized it).
    virtual void drawable_size(int& width, int& height) const = 0;
    // Shows what was drawn into the window's framebuffer (waits for the display's refresh where it can).
    virtual void swap() = 0;
    // True once the display has said the window is gone (destroyed from outside the game, or the display
    // itself): nothing may be drawn into it any more.
    virtual bool gone() const = 0;
    // Closes the window (the devices shut down).
    virtual void close() = 0;
};

// Installs the host's window (null: the headless devices), with the off-screen device "headless" beside
// it when `headless_too` ("r_device" then chooses). Takes effect at the next gfx_init_devices.
void gfx_use_window(gfx_window_t* window, bool headless_too);
// The modes the display of a recorded session offered, in its order: the off-screen devices offer these
// in place of their own (a recorder can show any), so a replay chooses the mode the session played at.
// Empty: their own modes. Takes effect at the next gfx_init_devices.
void gfx_offer_recorded_modes(const std::vector<gfx_mode_t>& modes);
// Makes the painter draw with the OpenGL context current on this thread (the window's) instead of an
// off-screen one of its own; false, with a message, when that context is not OpenGL 3.3 core.
bool gfx_paint_with_current_context();
// True while the mode in use is the window's: every frame is then painted and presented.
bool gfx_window_in_use();
