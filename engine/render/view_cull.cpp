/*
 * Decides whether a set of vertices can be skipped because all of them lie beyond the same
 * clip-space plane. Both entry points share one template and differ only in how vertex i's
 * position is fetched.
 */
#include "view_cull.h"

namespace {

// `position_of(i)` gives vertex i's position.
template <typename PositionOf> bool outside(const float* transform, const size_t count, const PositionOf& position_of)
{
    const float* const m = transform;
    // The sides every vertex so far lies beyond, one bit each.
    unsigned beyond_all = 0x3Fu;
    // The loop stops early once no side is shared by every vertex seen so far, because a later
    // vertex can clear bits but never set them again.
    for (size_t i = 0; i < count && beyond_all != 0; ++i) {
        const float* const p = position_of(i);
        float clip[4];
        // The matrix is read row by row, with the position's w taken as 1.
        for (int row = 0; row < 4; ++row)
            clip[row] = m[row * 4] * p[0] + m[row * 4 + 1] * p[1] + m[row * 4 + 2] * p[2] + m[row * 4 + 3];
        const float w = clip[3];
        unsigned beyond = 0;
        for (int axis = 0; axis < 3; ++axis) {
            // Bits 0, 2 and 4 mark x, y and z below -w, and bits 1, 3 and 5 mark them above w. For
            // example, z > w sets 2 << 4, which is bit 5.
            beyond |= clip[axis] < -w ? 1u << (axis * 2) : 0u;
            beyond |= clip[axis] > w ? 2u << (axis * 2) : 0u;
        }
        beyond_all &= beyond;
    }
    // With no vertices there is nothing to reject, so an empty batch is reported as not outside.
    return count > 0 && beyond_all != 0;
}

}  // namespace

bool view_cull_outside(const float* transform, const gl_vertex_t* vertices, const size_t count)
{
    return outside(transform, count, [vertices](const size_t i) { return vertices[i].position; });
}

bool view_cull_positions_outside(const float* transform, const float* positions, const size_t count)
{
    return outside(transform, count, [positions](const size_t i) { return positions + i * 3; });
}
