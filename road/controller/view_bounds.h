#pragma once
#include "engine/gfx_view.h"
#include "physics/cd_bounds.h"

// The five-axis box around what a view sees: the camera's origin and the four corners of its far plane,
// carried into the world by `camera_frame` (the inverse camera matrix, 16 floats row by row). The far
// plane's half-height comes from the view's vertical field of view and its half-width from the
// viewport's width over its height, the volume the view is drawn with.
cd_bounds_t view_frustum_bounds(const float* camera_frame, const gfx_view_t& view);
