/*
 * Checks that cd_bvpack_t, built from a linked bounding-volume tree, returns from walk_box and
 * walk_segment exactly the leaves that a recursive walk over the linked tree finds, in the same
 * order. It also checks that build refuses a null root and trees whose bounds hold a NaN or are
 * empty on an axis. Each query feeds the same overlap or slab predicate to reference_leaves.
 * found_nodes maps the pack's walked indices back to linked nodes so the two lists can be compared
 * directly.
 */
#include "physics/bv_pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_testing/engine_test.h"
#include "copy_leaves.h"
#include "soup_tree.h"
#include "tree_walks.h"
#include "triangle_soup.h"

namespace {

using bv_pack_test = engine_test_t;

TEST_F(bv_pack_test, walks_find_exactly_the_linked_walks_leaves_in_their_order)
{
    // Used only as a seeded source of numbers through next(), so every run draws the same 300
    // probes for each tree case.
    triangle_soup_t probes(1, 1.0f, 23);
    for (const soup_tree_case_t& c : soup_tree_cases()) {
        SCOPED_TRACE(::testing::Message() << "leaf size " << c.leaf_size << " threshold " << c.threshold);
        soup_tree_t tree(*c.soup, c.threshold, c.leaf_size, c.split);
        cd_bvpack_t pack;
        ASSERT_TRUE(pack.build(tree.root));
        EXPECT_EQ(pack.root(), tree.root);
        // One list serves every walk of this case rather than one made per query.
        std::vector<uint32_t> pending;
        size_t found = 0;
        for (int q = 0; q < 300; ++q) {
            // Every third query spans the whole extent and the rest 0.3 of it. This mixes probes
            // that cross many leaves with short ones that touch few.
            const float span = q % 3 == 0 ? c.extent : 0.3f * c.extent;
            const vec3_t a = vec3_t(probes.next(), probes.next(), probes.next()) * c.extent;
            vec3_t b = a + vec3_t(probes.next() - 0.5f, probes.next() - 0.5f, probes.next() - 0.5f) * span;
            // Segments still along some axes: straight down, along x, along the u diagonal, no length.
            switch (q % 8) {
            case 1:
                b = vec3_t(a.x, b.y, a.z);
                break;
            case 2:
                b = vec3_t(b.x, a.y, a.z);
                break;
            case 3:
                // z moves by as much as x does while y stays fixed, so the segment runs diagonally
                // in x and z.
                b = vec3_t(b.x, a.y, a.z + (b.x - a.x));
                break;
            case 4:
                // A zero-length segment: its box shrinks to a point and the slabs get a zero
                // vector.
                b = a;
                break;
            default:
                break;
            }
            const cd_bounds_t bound = cd_bounds_make_box(a, b);
            const cd_segment_slabs_t slabs(a, b - a);
            std::vector<const cd_bvnode_t*> expected;
            std::vector<uint32_t> walked;
            reference_leaves(
                tree.root, [&](const cd_bounds_t& bounds) { return bounds.overlaps(bound); }, expected);
            pack.walk_box(bound, pending, walked);
            // Comparing whole vectors checks the order of the leaves as well as which leaves are
            // found.
            EXPECT_EQ(found_nodes(pack, walked), expected) << "box " << q;
            found += expected.size();

            expected.clear();
            walked.clear();
            reference_leaves(
                tree.root, [&](const cd_bounds_t& bounds) { return slabs.crosses(bounds); }, expected);
            pack.walk_segment(slabs, pending, walked);
            EXPECT_EQ(found_nodes(pack, walked), expected) << "segment " << q;
            found += expected.size();
        }
        // The queries must meet leaves, or the comparison proves nothing.
        EXPECT_GT(found, 100u);
    }
}

TEST_F(bv_pack_test, a_lone_leaf_is_judged_like_any_other)
{
    const triangle_soup_t soup(1, 100.0f, 3);
    soup_tree_t tree(soup, 0.0f, 1, nullptr);
    ASSERT_TRUE(tree.root && tree.root->leaf());
    cd_bvpack_t pack;
    ASSERT_TRUE(pack.build(tree.root));
    std::vector<uint32_t> pending;
    std::vector<uint32_t> walked;
    // This box encloses the whole soup, so the lone leaf at the root must be reported.
    pack.walk_box(cd_bounds_make_box({-500, -500, -500}, {500, 500, 500}), pending, walked);
    EXPECT_EQ(found_nodes(pack, walked), std::vector<const cd_bvnode_t*>{tree.root});
    walked.clear();
    // A box far outside the soup must find nothing, so the root leaf's bound has to be tested
    // rather than taken as a hit.
    pack.walk_box(cd_bounds_make_box({900, 900, 900}, {1000, 1000, 1000}), pending, walked);
    EXPECT_TRUE(walked.empty());
}

TEST_F(bv_pack_test, trees_it_cannot_copy_faithfully_are_refused)
{
    cd_bvpack_t pack;
    // A null root is refused and leaves the pack empty.
    EXPECT_FALSE(pack.build(nullptr));
    EXPECT_TRUE(pack.empty());

    // A bound that is not a number answers the vector and the one-by-one tests differently; the copy
    // would skip this one (a child of the root), but not the nodes under it.
    const triangle_soup_t soup(40, 1000.0f, 8);
    soup_tree_t tree(soup, 0.0f, 1, nullptr);
    // This build succeeds, so the refusals below also show that a failed build discards the pack
    // built before it.
    ASSERT_TRUE(pack.build(tree.root));
    const float kept = tree.root->first->bounds.maximum[2];
    tree.root->first->bounds.maximum[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(pack.build(tree.root));
    EXPECT_TRUE(pack.empty());
    EXPECT_EQ(pack.root(), nullptr);

    // An empty bound (its minimum above its maximum on one axis): the copy's segment walk counts on none.
    tree.root->first->bounds.maximum[2] = kept;
    ASSERT_TRUE(pack.build(tree.root));
    // Axis 4 of the five bound axes gets a maximum one below its minimum.
    tree.root->first->bounds.maximum[4] = tree.root->first->bounds.minimum[4] - 1.0f;
    EXPECT_FALSE(pack.build(tree.root));
    EXPECT_TRUE(pack.empty());
}

}  // namespace
