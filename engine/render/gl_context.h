#pragma once
#include <cstdint>
#include <vector>

// The off-screen OpenGL context the painter draws with: EGL without a window (Mesa's surfaceless
// platform, else a pbuffer of the default display), OpenGL 3.3 core, functions loaded by libepoxy. A
// machine without EGL or a usable OpenGL gets one message and no context: frames then stay black.

// True when the context is current on this thread, made on the first call.
bool gl_context_ready();

// Binds a target of `width` x `height` pixels (colour and depth): the adopted window's own framebuffer
// when it is that size and as precise as the off-screen one, else an off-screen target made or resized
// as needed; false when there is no context or the target cannot be made.
bool gl_target_bind(int width, int height);

// Reads the bound target back as top-down rows of RGB bytes.
void gl_target_read(int width, int height, std::vector<uint8_t>& rgb);

// Takes the context current on this thread (a window's) as the painter's; false when it is no OpenGL 3.3.
bool gl_context_adopt_current();

// The size of the adopted window's framebuffer now (0 x 0 without a window): a frame of that size is
// painted straight into it.
void gl_target_window_size(int width, int height);

// Puts the frame painted last at `width` x `height` onto the current context's own framebuffer of
// `to_width` x `to_height`: nothing to do where it was painted there, else the off-screen target is
// copied, stretched to fit.
void gl_target_show(int width, int height, int to_width, int to_height);

// For tests: behave as a machine without EGL (true) or try again (false).
void gl_context_forbid(bool forbidden);
