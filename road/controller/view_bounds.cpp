/*
 * Computes the world-space bounds of a view's volume from the camera frame and the view's field of
 * view, far plane and viewport.
 */
#include "road/controller/view_bounds.h"

#include <cmath>
#include <cstring>

#include "engine/matrix.h"

cd_bounds_t view_frustum_bounds(const float* camera_frame, const gfx_view_t& view)
{
    mat4_t frame;
    std::memcpy(frame.m, camera_frame, sizeof frame.m);
    const float width = std::fabs(view.rect[2] - view.rect[0]);
    const float height = std::fabs(view.rect[3] - view.rect[1]);
    const float far_plane = view.far_plane;
    // The field of view is in degrees. A fov of 60 and a far plane of 1000 give a half-height of
    // about 577, and a 16:9 viewport then gives a half-width of about 1026.
    const float half_height = far_plane * std::tan(view.fov * 0.5f * 0.017453292f);
    // A viewport of no height is treated as square.
    const float half_width = height > 0.0f ? half_height * width / height : half_height;
    cd_bounds_t bounds;
    bounds.set_empty();
    const vec3_t points[5] = {{0.0f, 0.0f, 0.0f},
                              {-half_width, -half_height, -far_plane},
                              {half_width, -half_height, -far_plane},
                              {-half_width, half_height, -far_plane},
                              {half_width, half_height, -far_plane}};
    for (const vec3_t& point : points) {
        const vec3_t world = mult_point_matrix_fast(frame, point);
        bounds.add_point(world.x, world.y, world.z);
    }
    return bounds;
}
