#include "physics/bv_compact.h"

#include <cmath>
#include <utility>

namespace {

// The offsets that put a grid step into a lane: minima are kept less 32768, maxima as 32767 less them,
// so that every lane meets a query when it is at most the query's threshold.
constexpr int low_bias = 32768, high_bias = 32767;

int16_t low_lane(int step) { return static_cast<int16_t>(step - low_bias); }
int16_t high_lane(int step) { return static_cast<int16_t>(high_bias - step); }

}  // namespace

void cd_bvcompact_t::clear()
{
    nodes_.clear();
    root_ = nullptr;
    leaf_base_ = nullptr;
}

// Both roundings go through one product of the same two numbers, which never falls as the value rises:
// a bound below or touching a query's therefore gets a step no higher than the query's rounded up.
int cd_bvcompact_t::grid_floor(int axis, float value) const
{
    const float steps = (value - origin_[axis]) * scale_[axis];
    if (!(steps > 0.0f))
        return 0;
    if (!(steps < static_cast<float>(grid_top)))
        return grid_top;
    return static_cast<int>(std::floor(steps));
}

int cd_bvcompact_t::grid_ceil(int axis, float value) const
{
    const float steps = (value - origin_[axis]) * scale_[axis];
    if (!(steps < static_cast<float>(grid_top)))
        return grid_top;
    if (!(steps > 0.0f))
        return 0;
    return static_cast<int>(std::ceil(steps));
}

cd_bvcompact_t::thresholds_t cd_bvcompact_t::thresholds_of(const cd_bounds_t& box) const
{
    // A query whose corners are not numbers rounds to the whole grid, as the linked walk's comparisons
    // with them let every bound through.
    const int16_t low[3] = {low_lane(grid_ceil(0, box.maximum[0])), low_lane(grid_ceil(1, box.maximum[1])),
                            low_lane(grid_ceil(2, box.maximum[2]))};
    const int16_t high[3] = {high_lane(grid_floor(0, box.minimum[0])), high_lane(grid_floor(1, box.minimum[1])),
                             high_lane(grid_floor(2, box.minimum[2]))};
    const int16_t by_quarter[6] = {low[0], low[1], low[2], high[0], high[1], high[2]};
    thresholds_t thresholds;
    for (int quarter = 0; quarter < 6; ++quarter)
        for (int k = 0; k < width; ++k)
            thresholds.rows[quarter / 2][(quarter % 2) * width + k] = by_quarter[quarter];
    return thresholds;
}

void cd_bvcompact_t::set_lane(node_t& node, int k, const cd_bvnode_t* child) const
{
    const cd_bounds_t& bounds = child->bounds;
    const int16_t by_quarter[6] = {
        low_lane(grid_floor(0, bounds.minimum[0])), low_lane(grid_floor(1, bounds.minimum[1])),
        low_lane(grid_floor(2, bounds.minimum[2])), high_lane(grid_ceil(0, bounds.maximum[0])),
        high_lane(grid_ceil(1, bounds.maximum[1])), high_lane(grid_ceil(2, bounds.maximum[2]))};
    for (int quarter = 0; quarter < 6; ++quarter)
        node.rows[quarter / 2][(quarter % 2) * width + k] = by_quarter[quarter];
}

uint32_t cd_bvcompact_t::leaf_ref(const cd_bvnode_t* leaf) const
{
    const uint64_t distance = static_cast<uint64_t>(reinterpret_cast<const char*>(leaf) - leaf_base_);
    if (distance % alignof(cd_bvnode_t) || distance / alignof(cd_bvnode_t) >= leaf_mark)
        return 0;
    return leaf_mark | static_cast<uint32_t>(distance / alignof(cd_bvnode_t));
}

bool cd_bvcompact_t::build(const cd_bvnode_t* root)
{
    clear();
    if (!root)
        return false;
    // The walk skips every other level and rounds the rest, so a bound anywhere in the tree must be fit to
    // copy; the leaves are named by their distance from the lowest.
    std::vector<const cd_bvnode_t*> pending{root};
    const char* lowest = nullptr;
    while (!pending.empty()) {
        const cd_bvnode_t* const node = pending.back();
        pending.pop_back();
        if (!node->bounds.ordered())
            return false;
        if (node->leaf()) {
            const char* const at = reinterpret_cast<const char*>(node);
            if (!lowest || at < lowest)
                lowest = at;
        } else {
            pending.push_back(node->first);
            pending.push_back(node->second);
        }
    }
    leaf_base_ = lowest;
    for (int axis = 0; axis < 3; ++axis) {
        origin_[axis] = root->bounds.minimum[axis];
        const float extent = root->bounds.maximum[axis] - origin_[axis];
        const float scale = extent > 0.0f ? static_cast<float>(grid_top) / extent : 0.0f;
        scale_[axis] = std::isfinite(scale) ? scale : 0.0f;
    }
    // Nodes are laid out in the order a walk meets them, each node's first inner child right after it. Each
    // entry is a tree node still to copy and the child slot (node index times width plus lane; none for the
    // root) that will name its copy; a node for a leaf root holds that leaf as its one child.
    std::vector<std::pair<const cd_bvnode_t*, uint64_t>> queue{{root, ~uint64_t{0}}};
    while (!queue.empty()) {
        const auto [source, slot] = queue.back();
        queue.pop_back();
        if (nodes_.size() >= leaf_mark) {
            clear();
            return false;
        }
        const uint32_t index = static_cast<uint32_t>(nodes_.size());
        if (slot != ~uint64_t{0})
            nodes_[slot / width].child[slot % width] = index;
        nodes_.emplace_back();
        const cd_bvnode_t* children[width];
        const int count = cd_bvnode_grandchildren(source, children);
        node_t& node = nodes_.back();
        for (int k = 0; k < width; ++k) {
            if (k >= count) {
                // An unused lane's minima lie above every threshold of theirs: it meets nothing.
                for (int quarter = 0; quarter < 6; ++quarter)
                    node.rows[quarter / 2][(quarter % 2) * width + k] = low_lane(grid_top + 1);
                node.child[k] = 0;
                continue;
            }
            set_lane(node, k, children[k]);
            if (children[k]->leaf()) {
                node.child[k] = leaf_ref(children[k]);
                if (!node.child[k]) {
                    clear();
                    return false;
                }
            }
        }
        // The last inner child goes first onto the queue, so the first is copied next.
        for (int k = count - 1; k >= 0; --k)
            if (!children[k]->leaf())
                queue.emplace_back(children[k], uint64_t{index} * width + static_cast<uint64_t>(k));
    }
    root_ = root;
    return true;
}
