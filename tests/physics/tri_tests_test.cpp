/*
 * Checks the collision tests against hand-picked cases around one ground-plane triangle and a box
 * centred on the origin. Each table case carries a name that is streamed into its failure message.
 * The triangle-box test is also compared with a plain thirteen-axis version over 200000 seeded
 * random triangles. A segment's slabs are compared, bit for bit, with a plain inverse rule.
 */
#include "physics/tri_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "physics/cd_segment_slabs.h"

namespace {

// The triangle (0, 0, 0), (10, 0, 0), (0, 0, 10) in the ground plane.
const vec3_t ground_a(0, 0, 0), ground_b(10, 0, 0), ground_c(0, 0, 10);

// One segment from start to start + vector; fraction is the expected t along vector at the hit,
// and is read only when hit is true.
struct segment_case_t {
    const char* name;
    vec3_t start;
    vec3_t vector;
    bool hit;
    float fraction;
};

TEST(triangle_segment_test, hits_and_misses)
{
    // For example, "straight down through the middle" starts at y = 5 and moves -10, reaching y =
    // 0 at t = 5 / 10 = 0.5. The in-plane and zero-length segments do touch the triangle's points,
    // yet they must report a miss.
    const segment_case_t cases[] = {
        {"straight down through the middle", {2, 5, 2}, {0, -10, 0}, true, 0.5f},
        {"from below, two-sided", {2, -5, 2}, {0, 10, 0}, true, 0.5f},
        {"ending exactly on it (t = 1)", {2, 4, 2}, {0, -4, 0}, true, 1.0f},
        {"starting exactly on it (t = 0)", {2, 0, 2}, {0, 4, 0}, true, 0.0f},
        {"stopping short", {2, 5, 2}, {0, -4, 0}, false, 0.0f},
        {"beside the triangle", {8, 5, 8}, {0, -10, 0}, false, 0.0f},
        {"lying in its plane", {-5, 0, 2}, {20, 0, 0}, false, 0.0f},
        {"zero-length segment", {2, 0, 2}, {0, 0, 0}, false, 0.0f},
    };
    for (const segment_case_t& c : cases) {
        // Starting at -1 makes a hit that never writes the fraction fail, since every expected
        // fraction lies in [0, 1].
        float fraction = -1.0f;
        EXPECT_EQ(cd_triangle_segment_test(ground_a, ground_b, ground_c, c.start, c.vector, &fraction), c.hit)
            << c.name;
        if (c.hit) {
            EXPECT_FLOAT_EQ(fraction, c.fraction) << c.name;
        }
    }
}

struct tri_tri_case_t {
    const char* name;
    vec3_t b0, b1, b2;
    bool hit;
};

TEST(tri_tri_test, crossing_touching_apart_and_coplanar)
{
    // Touching counts as a hit ("corner resting on its face"), and "beyond the hypotenuse" misses
    // because 6 + 6 = 12 exceeds the x + z = 10 edge.
    const tri_tri_case_t cases[] = {
        {"upright triangle piercing it", {2, -5, 2}, {2, 5, 2}, {3, 5, 3}, true},
        {"upright triangle beside it", {20, -5, 2}, {20, 5, 2}, {21, 5, 3}, false},
        {"wholly above it", {0, 1, 0}, {10, 1, 0}, {0, 1, 10}, false},
        {"corner resting on its face", {2, 0, 2}, {2, 5, 2}, {3, 5, 3}, true},
        {"coplanar and overlapping", {1, 0, 1}, {12, 0, 1}, {1, 0, 12}, true},
        {"coplanar and inside it", {1, 0, 1}, {2, 0, 1}, {1, 0, 2}, true},
        {"coplanar and apart", {20, 0, 20}, {30, 0, 20}, {20, 0, 30}, false},
        {"coplanar, beyond the hypotenuse", {6, 0, 6}, {9, 0, 6}, {6, 0, 9}, false},
    };
    for (const tri_tri_case_t& c : cases) {
        EXPECT_EQ(cd_tri_tri_test(ground_a, ground_b, ground_c, c.b0, c.b1, c.b2), c.hit) << c.name;
        // Each case is repeated with the triangles swapped, so the answer must not depend on
        // argument order.
        EXPECT_EQ(cd_tri_tri_test(c.b0, c.b1, c.b2, ground_a, ground_b, ground_c), c.hit) << c.name << " swapped";
    }
}

struct tri_box_case_t {
    const char* name;
    vec3_t a, b, c;
    bool hit;
};

TEST(tri_box_test, separating_axes)
{
    const vec3_t half(1, 1, 1);
    // The box spans -1 to 1 on each axis. The tilted planes are x + y + z = 3.1 and 2.9, and the
    // box's far corner sums to 3, so only the second one cuts it. Lying exactly on the top face
    // counts as a hit.
    const tri_box_case_t cases[] = {
        {"large triangle through the centre", {-10, 0, -10}, {10, 0, -10}, {0, 0, 10}, true},
        {"small triangle inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
        {"above the top face", {-10, 1.5f, -10}, {10, 1.5f, -10}, {0, 1.5f, 10}, false},
        {"lying on the top face", {-10, 1, -10}, {10, 1, -10}, {0, 1, 10}, true},
        {"past a corner (edge axis separates)", {1.5f, 0, 3}, {3, 0, 1.5f}, {3, 5, 3}, false},
        {"tilted plane missing the corner", {3.1f, 0, 0}, {0, 3.1f, 0}, {0, 0, 3.1f}, false},
        {"tilted plane cutting the corner", {2.9f, 0, 0}, {0, 2.9f, 0}, {0, 0, 2.9f}, true},
    };
    for (const tri_box_case_t& c : cases)
        EXPECT_EQ(cd_tri_box_test(c.a, c.b, c.c, half), c.hit) << c.name;
}

TEST(sphere_tests, spheres_that_only_touch_do_not_collide)
{
    // Centres 3 apart with radii 1 + 2 = 3 only touch, so the answer is false. At 2.9 apart the
    // spheres overlap.
    EXPECT_FALSE(cd_sphere_sphere_test({0, 0, 0}, 1.0f, {3, 0, 0}, 2.0f));
    EXPECT_TRUE(cd_sphere_sphere_test({0, 0, 0}, 1.0f, {2.9f, 0, 0}, 2.0f));
    EXPECT_FALSE(cd_sphere_sphere_test({0, 0, 0}, 1.0f, {0, 4, 0}, 2.0f));
}

struct sphere_triangle_case_t {
    const char* name;
    vec3_t centre;
    float radius;
    bool hit;
};

TEST(sphere_tests, sphere_against_triangle)
{
    // Unlike the sphere pair, touching counts here: centre 1 above the plane with radius 1 is a
    // hit. "Near the hypotenuse" is √2 ≈ 1.41 from (5, 0, 5), which is under 1.5. "Beside the
    // edge" is √(9 + 1) ≈ 3.16 from (5, 0, 0), which is over 2.
    const sphere_triangle_case_t cases[] = {
        {"above the inside, reaching it", {2, 1, 2}, 1.5f, true},
        {"above the inside, touching", {2, 1, 2}, 1.0f, true},
        {"above the inside, short", {2, 1, 2}, 0.5f, false},
        {"near a corner outside", {-1, 0, -1}, 1.5f, true},
        {"near the hypotenuse outside", {6, 0, 6}, 1.5f, true},
        {"far outside", {20, 0, 20}, 5.0f, false},
        {"beside the edge, above the plane reach", {5, 3, -1}, 2.0f, false},
    };
    for (const sphere_triangle_case_t& c : cases)
        EXPECT_EQ(cd_sphere_triangle_test(ground_a, ground_b, ground_c, c.centre, c.radius), c.hit) << c.name;
}

TEST(sphere_tests, degenerate_triangle_is_tested_by_its_edges_only)
{
    // All three corners are collinear. (5, 1, 0) lies 1 from edge a-b and is within 1.5, while (5,
    // 3, 0) lies 3 away.
    const vec3_t a(0, 0, 0), b(10, 0, 0), c(20, 0, 0);
    EXPECT_TRUE(cd_sphere_triangle_test(a, b, c, {5, 1, 0}, 1.5f));
    EXPECT_FALSE(cd_sphere_triangle_test(a, b, c, {5, 3, 0}, 1.5f));
}

// A box from (0, 0, 0) to (10, 10, 10) on all five axes.
cd_bounds_t unit_box_bounds()
{
    cd_bounds_t bounds = cd_bounds_make_empty();
    const float minimum[3] = {0, 0, 0}, maximum[3] = {10, 10, 10};
    bounds.add_box(minimum, maximum);
    return bounds;
}

struct slab_case_t {
    const char* name;
    vec3_t start;
    vec3_t vector;
    bool hit;
};

TEST(segment_bounds_test, slabs_with_zero_and_tiny_direction_components)
{
    // The five bound axes are x, y, z, (x + z) / 2 and (x - z) / 2, so the box spans 0 to 10, 0 to
    // 20 and -5 to 5 on the last two.
    const cd_bounds_t bounds = unit_box_bounds();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The denormal's inverse overflows, so that axis is treated as still. Starting exactly on the
    // x = 0 face counts as inside. "Diagonal passing outside" keeps x - z = -12, so (x - z) / 2 =
    // -6 < -5 and it misses, though its x and z ranges overlap the box. From (-4, 5, 4) that value
    // is -4, so it hits. Along the last three, one diagonal stays fixed: 10 / 2 = 5 on the edge,
    // 25 / 2 = 12.5 beyond it, and 0 inside.
    const slab_case_t cases[] = {
        {"axis-aligned through", {5, 5, -5}, {0, 0, 20}, true},
        {"axis-aligned beside", {15, 5, -5}, {0, 0, 20}, false},
        {"starting on the face plane, zero components", {0, 5, -5}, {0, 0, 20}, true},
        {"on the face plane, tiny component", {0, 5, -5}, {tiny, 0, 20}, true},
        {"tiny component, outside", {-1, 5, -5}, {tiny, 0, 20}, false},
        {"stopping short", {5, 5, -5}, {0, 0, 4}, false},
        {"diagonal passing outside the corner", {-4, 5, 8}, {6, 0, 6}, false},
        {"diagonal through the corner region", {-4, 5, 4}, {6, 0, 6}, true},
        {"zero-length inside", {5, 5, 5}, {0, 0, 0}, true},
        {"zero-length outside", {5, 15, 5}, {0, 0, 0}, false},
        {"still only on the u diagonal, through", {-5, 5, 15}, {20, 0, -20}, true},
        {"still only on the u diagonal, beyond the corner", {5, 5, 20}, {15, 0, -15}, false},
        {"still only on the v diagonal, through", {-5, 5, -5}, {20, 0, 20}, true},
    };
    for (const slab_case_t& c : cases)
        EXPECT_EQ(cd_segment_bounds_test(bounds, c.start, c.vector), c.hit) << c.name;
    // Empty bounds reject even a segment through the origin.
    EXPECT_FALSE(cd_segment_bounds_test(cd_bounds_make_empty(), {0, 0, 0}, {1, 1, 1}));
}

// Each axis of a segment's slabs holds the plain rule's inverse, bit for bit, and is still exactly where
// that inverse is not finite or the direction is zero; the four axes tested at once carry the same flag
// as a lane mask.
TEST(segment_bounds_test, slabs_invert_every_axis_as_the_plain_rule_does)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Zeros, a denormal whose inverse is finite and one whose inverse overflows, a small normal value,
    // ordinary values, infinities and a NaN.
    const float components[] = {
        0.0f,     -0.0f,     std::ldexp(1.0f, -127), -std::ldexp(1.0f, -128), 1.2e-38f, -2.5f, 3.0e38f,
        infinity, -infinity, std::nanf("")};
    // Zero directions and overflowing inverses are still and get inverse 0. For example, 1 /
    // -2^-128 overflows, while 1 / 2^-127 = 2^127 stays finite. An infinite direction gives a
    // finite, signed zero inverse that is not still, and NaN gives NaN, which is still.
    const auto plain_inverse = [](float direction, bool* still) {
        const float inverted = direction != 0.0f ? 1.0f / direction : 0.0f;
        *still = !std::isfinite(inverted) || direction == 0.0f;
        return *still ? 0.0f : inverted;
    };
    // Comparing raw words tells +0 from -0 and lets NaN results match, which float equality could
    // not do.
    const auto bits = [](float value) {
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (const float x : components) {
        for (const float z : components) {
            // The vector repeats z in y and z, so the two diagonal axes mix x with that z. Their
            // halved sums can still overflow, for example (3e38 + 3e38) / 2.
            const vec3_t vector(x, z, z);
            const cd_segment_slabs_t slabs({1.0f, 2.0f, 3.0f}, vector);
            const float direction[cd_bound_axes] = {x, z, z, (x + z) / 2.0f, (x - z) / 2.0f};
            for (int axis = 0; axis < cd_bound_axes; ++axis) {
                bool still = false;
                const float inverse = plain_inverse(direction[axis], &still);
                EXPECT_EQ(bits(slabs.inverse[axis]), bits(inverse)) << x << " " << z << " axis " << axis;
                EXPECT_EQ(slabs.still[axis], still) << x << " " << z << " axis " << axis;
                // Only the first four axes carry a lane mask, set to all ones where the axis is
                // still.
                if (axis < 4) {
                    EXPECT_EQ(bits(slabs.still_mask[axis]), still ? 0xFFFFFFFFu : 0u) << x << " " << z;
                }
            }
        }
    }
}

}  // namespace

// The box test written out plainly: the box's axes by the corners' coordinates, the nine edge axes as
// whole cross products, then the triangle's plane; the test under test takes shortcuts that must not
// change its answer.
static bool plain_tri_box_test(const vec3_t& a, const vec3_t& b, const vec3_t& c, const vec3_t& half)
{
    // The edges run in cycle order, and the normal below is built from the first two.
    const vec3_t edges[3] = {(b - a), (c - b), (a - c)};
    // Projects the corners onto the axis and takes the box's reach as the sum of half times |axis|
    // per axis. Only strict excess separates, so touching stays a hit.
    const auto separated = [&](const vec3_t& axis) {
        const float p0 = axis.dot(a), p1 = axis.dot(b), p2 = axis.dot(c);
        const float radius = half[0] * std::fabs(axis[0]) + half[1] * std::fabs(axis[1]) + half[2] * std::fabs(axis[2]);
        return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
    };
    // Per box axis, checks the face axis directly and then its cross product with each edge,
    // giving three face axes and nine edge axes.
    for (int box_axis = 0; box_axis < 3; ++box_axis) {
        vec3_t unit;
        unit[box_axis] = 1.0f;
        if (std::min({a[box_axis], b[box_axis], c[box_axis]}) > half[box_axis] ||
            std::max({a[box_axis], b[box_axis], c[box_axis]}) < -half[box_axis])
            return false;
        for (const vec3_t& edge : edges)
            if (separated(unit.cross(edge)))
                return false;
    }
    const vec3_t normal = edges[0].cross(edges[1]);
    vec3_t nearest, farthest;
    for (int q = 0; q < 3; ++q) {
        // Picks the box corners lowest and highest along the normal, measured from a.
        nearest[q] = (normal[q] > 0.0f ? -half[q] : half[q]) - a[q];
        farthest[q] = (normal[q] > 0.0f ? half[q] : -half[q]) - a[q];
    }
    // The box meets the plane when the nearest corner is not above it and the farthest is not
    // below. A NaN product passes the first check but fails the second, giving a miss. A zero
    // normal from a degenerate triangle gives 0 for both, giving a hit.
    return !(normal.dot(nearest) > 0.0f) && normal.dot(farthest) >= 0.0f;
}

TEST(tri_box_test, gives_the_plain_thirteen_axes_answer_for_every_triangle)
{
    // Corners near a unit box, on its faces, with zeros of both signs, and some not finite.
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              1e30f,
                              -1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    // The fixed seed 7 makes every run see the same triangles.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-2.5f, 2.5f);
    std::uniform_int_distribution<int> pick(0, 39);
    const auto coordinate = [&] {
        const int k = pick(random);
        // Of the 40 picks, 9 are specials, 11 snap to half-unit steps so corners land on box
        // faces, and 20 are uniform in [-2.5, 2.5].
        return k < 9 ? specials[k] : (k < 20 ? std::round(near(random) * 2) / 2 : near(random));
    };
    int hits = 0, misses = 0;
    for (int n = 0; n < 200000; ++n) {
        vec3_t corner[3], half(1, 1, 1);
        for (vec3_t& v : corner)
            v = vec3_t(coordinate(), coordinate(), coordinate());
        // Every 16th triangle gets a box whose x half-size comes from the same picker, so it can
        // be zero, huge, infinite or NaN.
        if (n % 16 == 0)
            half = vec3_t(std::fabs(coordinate()), 1, 0.5f);
        const bool expected = plain_tri_box_test(corner[0], corner[1], corner[2], half);
        // Stops at the first mismatch so the failing triangle's index is reported.
        ASSERT_EQ(cd_tri_box_test(corner[0], corner[1], corner[2], half), expected) << "triangle " << n;
        (expected ? hits : misses)++;
    }
    // Requires both answers to be common, so neither side of the comparison goes untested.
    EXPECT_GT(hits, 10000);
    EXPECT_GT(misses, 10000);
}
