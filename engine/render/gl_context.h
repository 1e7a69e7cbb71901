#pragma once
#include <cstdint>
#include <vector>

// The off-screen OpenGL context the painter draws with: EGL without a window (Mesa's surfaceless
// platform, else a pbuffer of the default display), OpenGL 3.3 core, functions loaded by libepoxy. A
// machine without EGL or a usable OpenGL gets one message and no context: frames then stay black.

// True when the context is current on this thread, made on the first call.
bool gl_context_ready();

// Binds an off-screen target of `width` x `height` pixels (colour and depth), made or resized as
// needed; false when there is no context or the target cannot be made. Where the context can move the
// clip origin, the target keeps its top row first, as a window does; the painter's rectangles are
// turned to it (gl_draw_rows_from_top).
bool gl_target_bind(int width, int height);

// Reads the bound target back as top-down rows of RGB bytes.
void gl_target_read(int width, int height, std::vector<uint8_t>& rgb);

// Takes the context current on this thread (a window's) as the painter's; false when it is no OpenGL 3.3.
bool gl_context_adopt_current();

// Hands what was drawn so far to the renderer without waiting for it: a software renderer starts
// painting it on its own threads while this one goes on (waiting for the display, say).
void gl_target_start_painting();

// Has the renderer take the adopted window's size from the display now, drawing nothing: it does so at
// the first draw into the window after a swap, and a window the display refuses to measure (destroyed
// from outside) is heard of as the display answers, before anything is drawn into it.
void gl_target_window_take_size();

// Copies the off-screen target of `width` x `height` onto the current context's own framebuffer of
// `to_width` x `to_height`, stretched to fit it (row for row where the sizes agree and the target keeps
// its top row first).
void gl_target_show(int width, int height, int to_width, int to_height);

// For tests: behave as a machine without EGL (true) or try again (false).
void gl_context_forbid(bool forbidden);
