#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "physics/bv_tree.h"

// The tree's nodes of the leaves a walk of a copy of the tree (cd_bvpack_t, cd_bvcompact_t) found, each
// named by its place in the copy; each place must carry the ids its node holds.
template <typename copy_t>
std::vector<const cd_bvnode_t*> found_nodes(const copy_t& copy, const std::vector<uint32_t>& found)
{
    std::vector<const cd_bvnode_t*> nodes;
    for (const uint32_t leaf : found) {
        const cd_bvnode_t* const node = copy.leaf_node(leaf);
        const std::vector<uint32_t> kept(copy.leaf_ids(leaf), copy.leaf_ids(leaf) + copy.leaf_count(leaf));
        EXPECT_EQ(kept, std::vector<uint32_t>(node->ids(), node->ids() + node->count()));
        nodes.push_back(node);
    }
    return nodes;
}
