#pragma once
#include <cstddef>
#include <vector>

#include "engine/gfx_record.h"
#include "gl_draw.h"

// Leaves out of `vertices` (three a triangle, put in the world by `world`, a matrix stored row by row,
// and counter-clockwise seen from the side they face before it) the triangles marked in `closed` that
// face away from the eye of `place`, and returns how many vertices are left. For a closed surface
// facing out of what it encloses, seen opaque from outside, they lie behind the ones facing the eye
// and cannot show. Nothing is left out
// while the eye or the near plane comes within the surface's bound, as from inside it or where the
// near plane cuts it open.
size_t back_faces_left_out(const gfx_recorded_place_t& place, const float* world, const std::vector<bool>& closed,
                           gl_vertex_t* vertices, size_t count);
