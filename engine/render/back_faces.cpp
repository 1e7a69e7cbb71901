#include "back_faces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The 3 x 3 part of a matrix stored row by row, its determinant.
float turn_of(const float* m)
{
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// How far from the eye the near plane's visible corners lie: what lies farther is never cut by it.
float near_reach(const gfx_view_t& view)
{
    const float width = std::fabs(view.rect[2] - view.rect[0]);
    const float height = std::fabs(view.rect[3] - view.rect[1]);
    const float aspect = width > 0.0f && height > 0.0f ? width / height : 4.0f / 3.0f;
    const float up = std::tan(view.fov * 0.5f * 0.017453292519943295f);
    return view.near_plane * std::sqrt(1.0f + up * up * (1.0f + aspect * aspect));
}

}  // namespace

size_t back_faces_left_out(const gfx_recorded_place_t& place, const float* world, const std::vector<bool>& closed,
                           gl_vertex_t* vertices, const size_t count)
{
    const float* const m = place.camera;
    const float turn = turn_of(m);
    const float reach = near_reach(place.view);
    const float placed_turn = turn_of(world);
    if (count % 3 != 0 || closed.size() != count / 3 || turn == 0.0f || placed_turn == 0.0f ||
        !std::isfinite(placed_turn) || !std::isfinite(turn) || !std::isfinite(reach) || !(reach >= 0.0f))
        return count;
    // Each vertex in camera space, where the eye is the origin; and the bound of them all.
    const auto to_camera = [m](const float* p, float* out) {
        for (int row = 0; row < 3; ++row)
            out[row] = m[row * 4] * p[0] + m[row * 4 + 1] * p[1] + m[row * 4 + 2] * p[2] + m[row * 4 + 3];
    };
    float low[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float high[3] = {-low[0], -low[1], -low[2]};
    for (size_t i = 0; i < count; ++i) {
        float q[3];
        to_camera(vertices[i].position, q);
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], q[a]);
            high[a] = std::max(high[a], q[a]);
        }
    }
    bool eye_clear = false;
    for (int a = 0; a < 3; ++a)
        eye_clear = eye_clear || low[a] > reach || high[a] < -reach;
    if (!eye_clear)
        return count;
    // A camera or a placing that mirrors what it moves turns every triangle's winding.
    const bool faces_out_clockwise = (turn < 0.0f) != (placed_turn < 0.0f);
    size_t kept = 0;
    for (size_t i = 0; i + 2 < count; i += 3) {
        float q[3][3];
        for (int c = 0; c < 3; ++c)
            to_camera(vertices[i + c].position, q[c]);
        const float u[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
        const float v[3] = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
        const float normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // Towards the eye from the triangle is -q[0].
        const float facing = -(normal[0] * q[0][0] + normal[1] * q[0][1] + normal[2] * q[0][2]);
        if (!closed[i / 3] || (facing < 0.0f) == faces_out_clockwise || facing == 0.0f) {
            std::copy(vertices + i, vertices + i + 3, vertices + kept);
            kept += 3;
        }
    }
    return kept;
}
