#include "physics/bv_compact.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

#include "engine/check.h"

namespace {

// The offsets that put a grid step into a lane: minima are kept less 32768, maxima as 32767 less them,
// so that every lane meets a query when it is at most the query's threshold.
constexpr int low_bias = 32768, high_bias = 32767;

int16_t low_lane(int step) { return static_cast<int16_t>(step - low_bias); }
int16_t high_lane(int step) { return static_cast<int16_t>(high_bias - step); }

}  // namespace

void cd_bvcompact_t::clear()
{
    lines_.clear();
    root_ = nullptr;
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
    // Within the grid a positive value's truncation is its floor.
    return static_cast<int>(steps);
}

int cd_bvcompact_t::grid_ceil(int axis, float value) const
{
    const float steps = (value - origin_[axis]) * scale_[axis];
    if (!(steps < static_cast<float>(grid_top)))
        return grid_top;
    if (!(steps > 0.0f))
        return 0;
    const int below = static_cast<int>(steps);
    return below + (static_cast<float>(below) < steps);
}

cd_bvcompact_t::thresholds_t cd_bvcompact_t::thresholds_of(const cd_bounds_t& box) const
{
    // A query whose corners are not numbers rounds to the whole grid, as the linked walk's comparisons
    // with them let every bound through.
    const int16_t by_row[row_count] = {
        low_lane(grid_ceil(0, box.maximum[0])),   low_lane(grid_ceil(1, box.maximum[1])),
        low_lane(grid_ceil(2, box.maximum[2])),   high_lane(grid_floor(0, box.minimum[0])),
        high_lane(grid_floor(1, box.minimum[1])), high_lane(grid_floor(2, box.minimum[2]))};
    thresholds_t thresholds;
    std::copy(by_row, by_row + row_count, thresholds.rows);
    return thresholds;
}

void cd_bvcompact_t::set_lane(node_t& node, int k, const cd_bvnode_t* child) const
{
    const cd_bounds_t& bounds = child->bounds;
    const int16_t by_row[row_count] = {
        low_lane(grid_floor(0, bounds.minimum[0])), low_lane(grid_floor(1, bounds.minimum[1])),
        low_lane(grid_floor(2, bounds.minimum[2])), high_lane(grid_ceil(0, bounds.maximum[0])),
        high_lane(grid_ceil(1, bounds.maximum[1])), high_lane(grid_ceil(2, bounds.maximum[2]))};
    for (int row = 0; row < row_count; ++row)
        node.rows[row][k] = by_row[row];
}

size_t cd_bvcompact_t::leaf_lines(const cd_bvnode_t* leaf)
{
    const size_t bytes = offsetof(leaf_t, ids) + sizeof(uint32_t) * leaf->count();
    return (bytes + sizeof(line_t) - 1) / sizeof(line_t);
}

uint32_t cd_bvcompact_t::add_leaf(const cd_bvnode_t* leaf)
{
    const size_t first = lines_.size();
    lines_.resize(first + leaf_lines(leaf));
    leaf_t* const copy = new (&lines_[first]) leaf_t;
    copy->bounds = leaf->bounds;
    copy->node = leaf;
    copy->count = leaf->count();
    std::copy(leaf->ids(), leaf->ids() + leaf->count(),
              reinterpret_cast<uint32_t*>(lines_[first].bytes + offsetof(leaf_t, ids)));
    return leaf_mark | static_cast<uint32_t>(first);
}

bool cd_bvcompact_t::build(const cd_bvnode_t* root)
{
    clear();
    if (!root)
        return false;
    // The walk skips levels and rounds the rest, so a bound anywhere in the tree must be fit to copy.
    if (!cd_bvnode_ordered_tree(root))
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        origin_[axis] = root->bounds.minimum[axis];
        const float extent = root->bounds.maximum[axis] - origin_[axis];
        const float scale = extent > 0.0f ? static_cast<float>(grid_top) / extent : 0.0f;
        scale_[axis] = std::isfinite(scale) ? scale : 0.0f;
    }
    // The lines are counted first, so that the copy takes its room once rather than growing into twice it.
    size_t total = 0;
    const auto count_lines = [&total](const cd_bvnode_t* const* children, int count, uint32_t* index) {
        *index = 0;
        total += node_lines;
        for (int k = 0; k < count; ++k)
            total += children[k]->leaf() ? leaf_lines(children[k]) : 0;
        return true;
    };
    cd_bvnode_copy_wide(root, levels, count_lines, [](uint64_t, uint32_t) {});
    // Every line must be named by a reference below the leaf mark.
    if (total >= leaf_mark)
        return false;
    lines_.reserve(total);
    // Lines are laid out in the order a walk meets them: each node, then its leaves, then its first inner
    // child.
    const auto place = [this](const cd_bvnode_t* const* children, int count, uint32_t* index) {
        *index = static_cast<uint32_t>(lines_.size());
        lines_.resize(lines_.size() + node_lines);
        node_t node;
        for (int k = 0; k < width; ++k) {
            if (k >= count) {
                // An unused lane's minima lie above every threshold of theirs: it meets nothing.
                for (int row = 0; row < row_count; ++row)
                    node.rows[row][k] = low_lane(grid_top + 1);
                node.child[k] = 0;
                continue;
            }
            set_lane(node, k, children[k]);
            if (children[k]->leaf())
                node.child[k] = add_leaf(children[k]);
        }
        new (&lines_[*index]) node_t(node);
        return true;
    };
    const auto link = [this](uint64_t slot, uint32_t index) {
        reinterpret_cast<node_t*>(&lines_[slot / width])->child[slot % width] = index;
    };
    cd_bvnode_copy_wide(root, levels, place, link);
    kv_assert(lines_.size() == total);
    root_ = root;
    return true;
}
