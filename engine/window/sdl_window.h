#pragma once
#include <SDL.h>

#include <string>

#include "engine/gfx_window.h"
#include "x11_window_watch.h"

// The game's window on SDL2: titled "Kavrenta", sized by the mode the game sets (full screen when the
// mode asks), resizable by the player (the frame is stretched to it). It holds the OpenGL 3.3 core
// context the painter draws with, made when the window is (hidden until a mode is set), and swaps with
// vsync where the display has it.
class sdl_window_t final : public gfx_window_t {
public:
    sdl_window_t() = default;
    sdl_window_t(const sdl_window_t&) = delete;
    sdl_window_t& operator=(const sdl_window_t&) = delete;
    ~sdl_window_t() override;

    std::vector<gfx_mode_t> modes() const override;
    bool show(const gfx_mode_t& mode) override;
    void drawable_size(int& width, int& height) const override;
    void swap() override;
    bool gone() const override;
    void close() override;
    // Forgets the window and its context without a word to the display, whose connection broke: SDL would
    // otherwise wait on that connection for ever for the answers to their destruction.
    void abandon();

    // Makes the hidden window and its context, current on this thread; false with `problem` set.
    bool open(std::string& problem);
    // The watch that hears of the window's loss; it outlives the window.
    void watched_by(const x11_window_watch_t& watch) { watch_ = &watch; }

    // SDL's window, null while it is closed.
    SDL_Window* handle() const { return window_; }
    // The window's id in SDL's events, 0 while it is closed.
    uint32_t id() const;
    // A point of the window (its own pixels) in the pixels of the frame shown in it.
    void to_frame(int x, int y, int& frame_x, int& frame_y) const;

private:
    // Shows the window full screen at `mode`; false, with a line that says so, when the display will not.
    bool show_full_screen(const gfx_mode_t& mode);
    // Shows the window as a window of `mode`'s size, in the middle of the screen.
    bool show_windowed(const gfx_mode_t& mode);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    const x11_window_watch_t* watch_ = nullptr;
    int frame_width_ = 0;
    int frame_height_ = 0;
};
