#include "physics/bv_compact.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine_testing/engine_test.h"
#include "copy_leaves.h"
#include "grid_mesh.h"
#include "physics/cd_segment_slabs.h"
#include "soup_tree.h"
#include "tree_walks.h"
#include "triangle_soup.h"

namespace {

using bv_compact_test = engine_test_t;

// What a walk of the linked nodes that enters by `box` and keeps by `keeps` finds, in its order.
template <typename keeps_t>
std::vector<const cd_bvnode_t*> linked_leaves(const cd_bvnode_t* root, const cd_bounds_t& box, const keeps_t& keeps)
{
    std::vector<const cd_bvnode_t*> entered, kept;
    reference_leaves(
        root, [&box](const cd_bounds_t& bounds) { return bounds.overlaps(box); }, entered);
    for (const cd_bvnode_t* leaf : entered)
        if (keeps(leaf->bounds))
            kept.push_back(leaf);
    return kept;
}

// Compares the copy's walk with the linked one for a box, kept by the box alone and by the slab test of
// the segment from `a` to `b` as well (the ray walk's keeps); answers how many leaves the box met.
size_t expect_same_leaves(const cd_bvcompact_t& compact, const cd_bvnode_t* root, const vec3_t& a, const vec3_t& b,
                          const cd_bounds_t& box, std::vector<uint32_t>& pending)
{
    const auto overlaps = [&box](const cd_bounds_t& bounds) { return bounds.overlaps(box); };
    const cd_segment_slabs_t slabs(a, b - a);
    const auto crosses = [&](const cd_bounds_t& bounds) { return overlaps(bounds) && slabs.crosses(bounds); };
    std::vector<uint32_t> walked;
    compact.walk(box, overlaps, pending, walked);
    const std::vector<const cd_bvnode_t*> expected = linked_leaves(root, box, overlaps);
    EXPECT_EQ(found_nodes(compact, walked), expected) << "box from " << a.x << ", " << a.y << ", " << a.z;
    walked.clear();
    compact.walk(box, crosses, pending, walked);
    EXPECT_EQ(found_nodes(compact, walked), linked_leaves(root, box, crosses))
        << "segment from " << a.x << ", " << a.y << ", " << a.z;
    return expected.size();
}

TEST_F(bv_compact_test, walks_find_exactly_the_linked_walks_leaves_in_their_order)
{
    triangle_soup_t probes(1, 1.0f, 23);
    std::vector<uint32_t> pending;
    for (const soup_tree_case_t& c : soup_tree_cases()) {
        SCOPED_TRACE(::testing::Message() << "leaf size " << c.leaf_size << " threshold " << c.threshold);
        soup_tree_t tree(*c.soup, c.threshold, c.leaf_size, c.split);
        cd_bvcompact_t compact;
        ASSERT_TRUE(compact.build(tree.root));
        EXPECT_EQ(compact.root(), tree.root);
        size_t found = 0;
        for (int q = 0; q < 300; ++q) {
            const float span = q % 3 == 0 ? c.extent : 0.1f * c.extent;
            // Some queries start outside the tree's box, where the copy's grid clamps them.
            const vec3_t a = vec3_t(probes.next(), probes.next(), probes.next()) * (1.4f * c.extent) -
                             vec3_t(0.2f, 0.2f, 0.2f) * c.extent;
            vec3_t b = a + vec3_t(probes.next() - 0.5f, probes.next() - 0.5f, probes.next() - 0.5f) * span;
            if (q % 4 == 1)
                b = vec3_t(a.x, b.y, a.z);  // a ray straight down or up, as a wheel's
            found += expect_same_leaves(compact, tree.root, a, b, cd_bounds_make_box(a, b), pending);
        }
        // The queries must meet leaves, or the comparison proves nothing.
        EXPECT_GT(found, 100u);
    }
}

TEST_F(bv_compact_test, bounds_touching_a_query_and_a_flat_tree_are_still_met)
{
    // A flat grid of cells of 1 m: its height axis has no extent for the grid to divide, and rays straight
    // down on cell borders and corners touch bounds only at their edges, which the closed test meets.
    grid_mesh_t mesh(40, 30, 100.0f, 0.0f, 2);
    uint32_t handle = 0;
    const cd_bvnode_t* const root = mesh.get_tree(&handle);
    mesh.release_tree(handle);
    cd_bvcompact_t compact;
    ASSERT_TRUE(compact.build(root));
    std::vector<uint32_t> pending;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        vec3_t start, end;
    } cases[] = {
        {{130, 300, 110}, {130, -100, 110}},      // inside a cell
        {{200, 300, 150}, {200, -100, 150}},      // on a border
        {{1200, 300, 1700}, {1200, -100, 1700}},  // on a corner
        {{0, 300, 0}, {0, -100, 0}},              // on the grid's own corner
        {{4000, 50, 3000}, {4000, -50, 3000}},    // on its far corner
        {{5000, 50, 150}, {5000, -50, 150}},      // beside the grid
        {{130, 300, 110}, {130, 1, 110}},         // above it
        {{130, 0, 110}, {130, 0, 110}},           // a point in its plane
        {{nan, 300, 110}, {130, -100, 110}},      // not a number: the linked walk's tests pass every bound
    };
    size_t found = 0;
    for (const auto& c : cases)
        found += expect_same_leaves(compact, root, c.start, c.end, cd_bounds_make_box(c.start, c.end), pending);
    EXPECT_GT(found, 10u);
}

TEST_F(bv_compact_test, trees_it_cannot_copy_faithfully_are_refused)
{
    cd_bvcompact_t compact;
    EXPECT_FALSE(compact.build(nullptr));
    EXPECT_TRUE(compact.empty());

    const triangle_soup_t soup(40, 1000.0f, 8);
    soup_tree_t tree(soup, 0.0f, 1, nullptr);
    ASSERT_TRUE(compact.build(tree.root));
    EXPECT_FALSE(compact.empty());
    // A bound that is not a number has no place on the grid; an empty one (a minimum above its maximum)
    // would be rounded into one that meets queries.
    cd_bounds_t& bounds = tree.root->first->second->bounds;
    const cd_bounds_t kept = bounds;
    bounds.maximum[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(compact.build(tree.root));
    EXPECT_TRUE(compact.empty());
    EXPECT_EQ(compact.root(), nullptr);
    bounds = kept;
    bounds.maximum[0] = bounds.minimum[0] - 1.0f;
    EXPECT_FALSE(compact.build(tree.root));
    EXPECT_TRUE(compact.empty());
}

TEST_F(bv_compact_test, a_lone_leaf_is_judged_like_any_other)
{
    const triangle_soup_t soup(1, 100.0f, 3);
    soup_tree_t tree(soup, 0.0f, 1, nullptr);
    ASSERT_TRUE(tree.root && tree.root->leaf());
    cd_bvcompact_t compact;
    ASSERT_TRUE(compact.build(tree.root));
    std::vector<uint32_t> pending;
    EXPECT_EQ(expect_same_leaves(compact, tree.root, {-500, -500, -500}, {500, 500, 500},
                                 cd_bounds_make_box({-500, -500, -500}, {500, 500, 500}), pending),
              1u);
    EXPECT_EQ(expect_same_leaves(compact, tree.root, {900, 900, 900}, {1000, 1000, 1000},
                                 cd_bounds_make_box({900, 900, 900}, {1000, 1000, 1000}), pending),
              0u);
}

}  // namespace
