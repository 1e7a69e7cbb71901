#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "physics/tri_tests.h"

// Triangle against box by separating axes. Every axis is a separate test, so their order never changes
// the answer; the box's own three axes come first, being the cheapest and the ones that tell most
// triangles a tree hands out apart.

namespace {

// Separation of the triangle (v0, v1, v2) from the box along `axis`.
bool separated_on(const vec3_t& axis, const vec3_t& v0, const vec3_t& v1, const vec3_t& v2, const vec3_t& half)
{
    const float p0 = axis.dot(v0), p1 = axis.dot(v1), p2 = axis.dot(v2);
    const float radius = half[0] * std::fabs(axis[0]) + half[1] * std::fabs(axis[1]) + half[2] * std::fabs(axis[2]);
    return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

// The nine axes (box axis) x (edge), each by its whole cross product: right for any numbers. Seldom
// needed, so kept out of line: the common path then holds fewer values.
[[gnu::noinline, gnu::cold]] bool separated_on_box_cross_edges(const vec3_t& a, const vec3_t& b, const vec3_t& c,
                                                               const vec3_t& half)
{
    const vec3_t edges[3] = {(b - a), (c - b), (a - c)};
    for (int box_axis = 0; box_axis < 3; ++box_axis) {
        vec3_t unit;
        unit[box_axis] = 1.0f;
        for (const vec3_t& edge : edges)
            if (separated_on(unit.cross(edge), a, b, c, half))
                return true;
    }
    return false;
}

#if defined(__SSE2__)

// x, y and z in lanes 0 to 2, zero in lane 3 (a zero lane is never found separated below).
__m128 load(const vec3_t& v)
{
    // x and y in one eight-byte read, z in another: building the vector value by value goes through memory.
    double xy_bits;
    static_assert(sizeof(vec3_t) == 3 * sizeof(float), "x, y and z are packed in that order");
    std::memcpy(&xy_bits, &v, sizeof xy_bits);
    const __m128 xy = _mm_castpd_ps(_mm_set_sd(xy_bits));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
__m128 negate(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
__m128 absolute(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
template <int lane> __m128 broadcast(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane)); }

// Lanes where the projections p0, p1 and p2 lie wholly beyond +-radius. The interval's ends are exactly
// std::min({p0, p1, p2}) and std::max({p0, p1, p2}), NaNs included: those keep the value met first unless
// a later one compares below (above) it, which is what min (max) of (later, kept) gives.
__m128 apart(__m128 p0, __m128 p1, __m128 p2, __m128 radius)
{
    const __m128 low = _mm_min_ps(p2, _mm_min_ps(p1, p0));
    const __m128 high = _mm_max_ps(p2, _mm_max_ps(p1, p0));
    return _mm_or_ps(_mm_cmpgt_ps(low, radius), _mm_cmplt_ps(high, negate(radius)));
}

// All lanes of every vector finite (neither infinite nor NaN).
bool finite(__m128 e0, __m128 e1, __m128 e2, __m128 half)
{
    const __m128 infinity = _mm_set1_ps(INFINITY);
    __m128 below = _mm_and_ps(_mm_cmplt_ps(absolute(e0), infinity), _mm_cmplt_ps(absolute(e1), infinity));
    below = _mm_and_ps(below, _mm_and_ps(_mm_cmplt_ps(absolute(e2), infinity), _mm_cmplt_ps(absolute(half), infinity)));
    return _mm_movemask_ps(below) == 0xF;
}

// One box axis crossed with the three edges, a lane each: the axes' two components that are not zero
// (`first` on box axis i, `second` on box axis j; the third is a zero whose products change neither a
// sum nor a comparison when everything is finite), and the corners' and half extents' i and j.
struct cross_axes_t {
    __m128 first, second;
};

__m128 apart_on(const cross_axes_t& axes, const __m128 (&corner_i)[3], const __m128 (&corner_j)[3], __m128 half_i,
                __m128 half_j)
{
    __m128 p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = _mm_add_ps(_mm_mul_ps(axes.first, corner_i[k]), _mm_mul_ps(axes.second, corner_j[k]));
    const __m128 radius =
        _mm_add_ps(_mm_mul_ps(half_i, absolute(axes.first)), _mm_mul_ps(half_j, absolute(axes.second)));
    return apart(p[0], p[1], p[2], radius);
}

// The nine axes (box axis) x (edge) for finite corners, edges and half extents, three lanes at a time.
bool separated_on_box_cross_edges(__m128 a, __m128 b, __m128 c, __m128 e0, __m128 e1, __m128 e2, __m128 half)
{
    // Edges' x, y and z across the lanes.
    __m128 ex = e0, ey = e1, ez = e2, unused = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(ex, ey, ez, unused);
    const __m128 x[3] = {broadcast<0>(a), broadcast<0>(b), broadcast<0>(c)};
    const __m128 y[3] = {broadcast<1>(a), broadcast<1>(b), broadcast<1>(c)};
    const __m128 z[3] = {broadcast<2>(a), broadcast<2>(b), broadcast<2>(c)};
    const __m128 hx = broadcast<0>(half), hy = broadcast<1>(half), hz = broadcast<2>(half);
    // (1,0,0) x edge = (0, -z, y), (0,1,0) x edge = (z, 0, -x), (0,0,1) x edge = (-y, x, 0).
    const __m128 found =
        _mm_or_ps(_mm_or_ps(apart_on({negate(ez), ey}, y, z, hy, hz), apart_on({ez, negate(ex)}, x, z, hx, hz)),
                  apart_on({negate(ey), ex}, x, y, hx, hy));
    return _mm_movemask_ps(found) != 0;
}

// Sum of lanes 0, 1 and 2 in that order, as a three-component dot product adds them.
float sum3(__m128 v) { return _mm_cvtss_f32(v) + _mm_cvtss_f32(broadcast<1>(v)) + _mm_cvtss_f32(broadcast<2>(v)); }

// The triangle's plane (normal edge0 x edge1 through corner a) against the box centred at the origin.
bool plane_meets_box(__m128 a, __m128 e0, __m128 e1, __m128 half)
{
    const auto yzx = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); };
    const auto zxy = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); };
    const __m128 normal = _mm_sub_ps(_mm_mul_ps(yzx(e0), zxy(e1)), _mm_mul_ps(zxy(e0), yzx(e1)));
    const __m128 rising = _mm_cmpgt_ps(normal, _mm_setzero_ps());
    const __m128 low = negate(half);
    const __m128 nearest = _mm_sub_ps(_mm_or_ps(_mm_and_ps(rising, low), _mm_andnot_ps(rising, half)), a);
    const __m128 farthest = _mm_sub_ps(_mm_or_ps(_mm_and_ps(rising, half), _mm_andnot_ps(rising, low)), a);
    if (sum3(_mm_mul_ps(normal, nearest)) > 0.0f)
        return false;
    return sum3(_mm_mul_ps(normal, farthest)) >= 0.0f;
}

#else

// The plane through `point` with `normal` against the box centred at the origin.
bool plane_meets_box(const vec3_t& normal, const vec3_t& point, const vec3_t& half)
{
    vec3_t nearest, farthest;
    for (int q = 0; q < 3; ++q) {
        if (normal[q] > 0.0f) {
            nearest[q] = -half[q] - point[q];
            farthest[q] = half[q] - point[q];
        } else {
            nearest[q] = half[q] - point[q];
            farthest[q] = -half[q] - point[q];
        }
    }
    if (normal.dot(nearest) > 0.0f)
        return false;
    return normal.dot(farthest) >= 0.0f;
}

#endif

}  // namespace

#if defined(__SSE2__)

// The same numbers as the scalar tests, lane by lane: every product, sum, minimum and comparison is the
// one the scalar test makes, so the answer is too. A triangle a tree hands out for a box mostly touches
// it, so every axis is tested and the lanes save most of the time.
bool cd_tri_box_test(const vec3_t& a, const vec3_t& b, const vec3_t& c, const vec3_t& half)
{
    const __m128 va = load(a), vb = load(b), vc = load(c), vhalf = load(half);
    if (_mm_movemask_ps(apart(va, vb, vc, vhalf)))
        return false;
    const __m128 e0 = _mm_sub_ps(vb, va), e1 = _mm_sub_ps(vc, vb), e2 = _mm_sub_ps(va, vc);
    if (finite(e0, e1, e2, vhalf) ? separated_on_box_cross_edges(va, vb, vc, e0, e1, e2, vhalf)
                                  : separated_on_box_cross_edges(a, b, c, half))
        return false;
    return plane_meets_box(va, e0, e1, vhalf);
}

#else

bool cd_tri_box_test(const vec3_t& a, const vec3_t& b, const vec3_t& c, const vec3_t& half)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (std::min({a[axis], b[axis], c[axis]}) > half[axis] || std::max({a[axis], b[axis], c[axis]}) < -half[axis])
            return false;
    }
    if (separated_on_box_cross_edges(a, b, c, half))
        return false;
    return plane_meets_box((b - a).cross(c - b), a, half);
}

#endif
