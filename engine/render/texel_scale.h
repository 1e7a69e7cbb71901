#pragma once
#include <cstddef>

#include "gl_draw.h"

// True when no pixel of the triangles (three vertices each) shows more than one texel of a picture of
// `texture_width` x `texture_height` texels, seen through `transform` (vertex position to clip space)
// in a viewport of `viewport_width` x `viewport_height` pixels. Only the part of a triangle at least
// `min_w` in front of the eye (its near plane) is judged, as no nearer part shows. Such a batch is
// sampled from its picture's full-size level alone: the same picture, without the renderer working out
// at every pixel which levels to blend.
bool texels_magnified(const float* transform, int viewport_width, int viewport_height, int texture_width,
                      int texture_height, float min_w, const gl_vertex_t* vertices, size_t count);
