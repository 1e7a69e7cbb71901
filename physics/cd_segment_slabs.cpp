#include "physics/cd_segment_slabs.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether a direction component leaves the segment still on its axis, and the inverse a slab test
// multiplies by there (0 on a still axis). A denormal component inverts to infinity, and 0 * infinity
// would poison the slab with NaN.
bool invert_direction(const float direction, float* inverse)
{
    const float inverted = direction != 0.0f ? 1.0f / direction : 0.0f;
    const bool still = !std::isfinite(inverted) || direction == 0.0f;
    *inverse = still ? 0.0f : inverted;
    return still;
}

}  // namespace

cd_segment_slabs_t::cd_segment_slabs_t(const vec3_t& start, const vec3_t& vector)
    : origin{start[0], start[1], start[2], (start[0] + start[2]) / 2.0f, (start[0] - start[2]) / 2.0f}
{
    const float diagonal_v = (vector[0] - vector[2]) / 2.0f;
#if defined(__SSE2__)
    // Every ray and every wheel makes one, so x, y, z and u are inverted in one division. The lanes give
    // what invert_direction gives: a zero, a denormal too small to invert or a NaN inverts to an infinity
    // or a NaN, exactly the inverses that are not finite and mark a still axis (the floating-point
    // exceptions stay masked, so a division by zero only gives its infinity).
    const __m128 direction = _mm_setr_ps(vector[0], vector[1], vector[2], (vector[0] + vector[2]) / 2.0f);
    const __m128 inverted = _mm_div_ps(_mm_set1_ps(1.0f), direction);
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), inverted);
    const __m128 still_lanes = _mm_cmpnlt_ps(magnitude, _mm_set1_ps(INFINITY));
    _mm_storeu_ps(inverse, _mm_andnot_ps(still_lanes, inverted));
    _mm_storeu_ps(still_mask, still_lanes);
    const int still_bits = _mm_movemask_ps(still_lanes);
    for (int axis = 0; axis < 4; ++axis)
        still[axis] = (still_bits >> axis) & 1;
    still[4] = invert_direction(diagonal_v, &inverse[4]);
#else
    const float direction[cd_bound_axes] = {vector[0], vector[1], vector[2], (vector[0] + vector[2]) / 2.0f,
                                            diagonal_v};
    for (int axis = 0; axis < cd_bound_axes; ++axis)
        still[axis] = invert_direction(direction[axis], &inverse[axis]);
    for (int axis = 0; axis < 4; ++axis) {
        const uint32_t bits = still[axis] ? 0xFFFFFFFFu : 0u;
        std::memcpy(&still_mask[axis], &bits, sizeof bits);
    }
#endif
}
