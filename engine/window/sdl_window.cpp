#include "sdl_window.h"

#include <algorithm>

#include "engine/log.h"

namespace {

// The depth the game's modes take first: 32 bits on a display of 24 or more, else the display's 16.
int display_bits()
{
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return 32;
    return SDL_BITSPERPIXEL(desktop.format) >= 24 ? 32 : 16;
}

// A display mode as the game's mode record: every size the display offers, at both depths the game
// asks for (the window itself has the display's colours whatever the game's depth).
void add_display_mode(const SDL_DisplayMode& display, std::vector<gfx_mode_t>& modes)
{
    // A mode of no size (a video driver without a screen reports one) is no mode to show a window in.
    if (display.w <= 0 || display.h <= 0)
        return;
    for (const int bits : {16, 32}) {
        gfx_mode_t mode;
        mode.width = display.w;
        mode.height = display.h;
        mode.bits = bits;
        mode.refresh = display.refresh_rate;
        const bool known = std::any_of(modes.begin(), modes.end(), [&](const gfx_mode_t& m) {
            return m.width == mode.width && m.height == mode.height && m.bits == mode.bits && m.refresh == mode.refresh;
        });
        if (!known)
            modes.push_back(mode);
    }
}

bool full_screen(const gfx_mode_t& mode) { return mode.fullscreen || mode.fullscreen_request; }

}  // namespace

sdl_window_t::~sdl_window_t() { close(); }

std::vector<gfx_mode_t> sdl_window_t::modes() const
{
    std::vector<gfx_mode_t> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode display{};
        if (SDL_GetDisplayMode(0, i, &display) == 0)
            add_display_mode(display, modes);
    }
    // The display's depth first, the largest size first: the mode a game without a kept one falls back
    // to is the display's best (16 bits on a true-colour display costs frames for nothing).
    const int first_bits = display_bits();
    std::stable_sort(modes.begin(), modes.end(), [first_bits](const gfx_mode_t& a, const gfx_mode_t& b) {
        if (a.bits != b.bits)
            return a.bits == first_bits;
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    return modes;
}

bool sdl_window_t::open(std::string& problem)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A true-colour display gets a true-colour framebuffer, not the smallest one that would do.
    if (display_bits() == 32)
        for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
            SDL_GL_SetAttribute(channel, 8);
    window_ = SDL_CreateWindow("Kavrenta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        problem = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        problem = std::string("the window has no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    // Late swaps tear rather than wait a whole refresh; a display without either keeps the host's pace.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    return true;
}

bool sdl_window_t::show(const gfx_mode_t& mode)
{
    if (mode.width <= 0 || mode.height <= 0) {
        error("gfx: no window of %dx%d", mode.width, mode.height);
        return false;
    }
    if (!window_) {
        error("gfx: the window is closed");
        return false;
    }
    // A full screen the display will not give falls back whole: a window of the mode's size, and the
    // next start asks for full screen again.
    if (!(full_screen(mode) && show_full_screen(mode)) && !show_windowed(mode))
        return false;
    SDL_ShowWindow(window_);
    frame_width_ = mode.width;
    frame_height_ = mode.height;
    return true;
}

bool sdl_window_t::show_full_screen(const gfx_mode_t& mode)
{
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    wanted.refresh_rate = mode.refresh;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != mode.width || closest.h != mode.height) {
        warning("gfx: the display has no full-screen mode of %dx%d at %d Hz: a window of that size instead", mode.width,
                mode.height, mode.refresh);
        return false;
    }
    // Sized and placed as the screen first: a display without a window manager shows the window as it is
    // made, and a full-screen request alone would leave it at its old size.
    SDL_SetWindowSize(window_, mode.width, mode.height);
    SDL_SetWindowPosition(window_, 0, 0);
    if (SDL_SetWindowDisplayMode(window_, &closest) != 0 ||
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
        warning("gfx: cannot show the window full screen at %dx%d (%s): a window of that size instead", mode.width,
                mode.height, SDL_GetError());
        return false;
    }
    message("gfx: the window is full screen at %dx%d", mode.width, mode.height);
    return true;
}

bool sdl_window_t::show_windowed(const gfx_mode_t& mode)
{
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
        error("gfx: cannot leave full screen: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(window_, mode.width, mode.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

void sdl_window_t::drawable_size(int& width, int& height) const
{
    width = height = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

void sdl_window_t::swap()
{
    if (window_)
        SDL_GL_SwapWindow(window_);
}

bool sdl_window_t::gone() const { return watch_ && watch_->loss() != x11_window_watch_t::loss_t::none; }

void sdl_window_t::close()
{
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void sdl_window_t::abandon()
{
    context_ = nullptr;
    window_ = nullptr;
}

uint32_t sdl_window_t::id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void sdl_window_t::to_frame(const int x, const int y, int& frame_x, int& frame_y) const
{
    int width = 0;
    int height = 0;
    if (window_)
        SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0 || frame_width_ <= 0 || frame_height_ <= 0) {
        frame_x = x;
        frame_y = y;
        return;
    }
    frame_x = static_cast<int>(static_cast<int64_t>(x) * frame_width_ / width);
    frame_y = static_cast<int>(static_cast<int64_t>(y) * frame_height_ / height);
}
