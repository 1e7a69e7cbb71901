#pragma once
#include <cstddef>

#include "gl_draw.h"

// True when every one of the vertices lies beyond one and the same side of the view the transform
// projects into (left, right, below, above, nearer than the near plane or past the far plane): what
// they form cannot show, so it need not be handed to OpenGL at all. `transform` is a batch's, vertex
// position to clip space.
bool view_cull_outside(const float* transform, const gl_vertex_t* vertices, size_t count);

// The same for `count` positions of three floats each (a mesh's own, before they are made into vertices).
bool view_cull_positions_outside(const float* transform, const float* positions, size_t count);
