#pragma once
#include <algorithm>
#include <vector>

#include "engine/vec.h"
#include "physics/bv_tree.h"

// The leaves a plain recursive walk, first child before second, finds: every leaf whose bound and whose
// ancestors' bounds `enters` accepts. What a faster walk must find, in this order.
template <typename enters_t>
void reference_leaves(const cd_bvnode_t* node, const enters_t& enters, std::vector<const cd_bvnode_t*>& out)
{
    if (!enters(node->bounds))
        return;
    if (node->leaf()) {
        out.push_back(node);
        return;
    }
    reference_leaves(node->first, enters, out);
    reference_leaves(node->second, enters, out);
}

// Split that peels the item with the lowest centre on x off every group: a tree as deep as it is wide.
inline bool peel_lowest(float& value, int& axis, uint32_t, const vec3_t&, const vec3_t&, void*, cd_bvtree_t& tree)
{
    axis = 0;
    value = tree.current_items()[0].centre.x;
    for (const cd_bvitem_t& item : tree.current_items())
        value = std::min(value, item.centre.x);
    return true;
}
