#include "physics/bv_pack.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/check.h"
#include "engine/mem.h"

namespace {

// A walk reads a large mesh's copy at random over megabytes, where the address translations of small
// pages cost as much as the reads: an array of a large page or more is moved onto fresh memory that asks
// for large pages before it is filled.
template <typename value_t> void settle_on_large_pages(std::vector<value_t>& values)
{
    const size_t bytes = values.size() * sizeof(value_t);
    if (bytes < mem_large_page_bytes)
        return;
    std::vector<value_t> settled;
    settled.reserve(values.size());
    mem_sys_advise_large_pages(settled.data(), bytes);
    settled.assign(values.begin(), values.end());
    values.swap(settled);
}

}  // namespace

void cd_bvpack_t::clear()
{
    nodes_.clear();
    ids_.clear();
    leaf_starts_.clear();
    leaves_.clear();
    root_ = nullptr;
}

cd_bounds_t cd_bvpack_t::child_bounds(const node_t& node, int child)
{
    cd_bounds_t bounds;
    for (int axis = 0; axis < cd_bound_axes; ++axis) {
        bounds.minimum[axis] = node.low[axis][child];
        bounds.maximum[axis] = node.high[axis][child];
    }
    return bounds;
}

bool cd_bvpack_t::add_leaf(const cd_bvnode_t* leaf, uint32_t* ref)
{
    const size_t start = ids_.size();
    if (start + 1 + leaf->count() >= leaf_mark)
        return false;
    ids_.push_back(leaf->count());
    ids_.insert(ids_.end(), leaf->ids(), leaf->ids() + leaf->count());
    leaf_starts_.push_back(static_cast<uint32_t>(start));
    leaves_.push_back(leaf);
    *ref = leaf_mark | static_cast<uint32_t>(start);
    return true;
}

const cd_bvnode_t* cd_bvpack_t::leaf_node(uint32_t leaf) const
{
    const auto found = std::lower_bound(leaf_starts_.begin(), leaf_starts_.end(), leaf);
    kv_assert(found != leaf_starts_.end() && *found == leaf);
    return leaves_[static_cast<size_t>(found - leaf_starts_.begin())];
}

bool cd_bvpack_t::build(const cd_bvnode_t* root)
{
    clear();
    if (!root)
        return false;
    // The walk skips every other level, so a bound anywhere in the tree must be fit to copy. Nodes are laid
    // out in the order a walk meets them, each node's first inner child right after it and its leaves' ids
    // after those of the leaves met before: a walk then mostly reads forward.
    const auto place = [this](const cd_bvnode_t* const* children, int count, uint32_t* index) {
        if (nodes_.size() >= leaf_mark)
            return false;
        *index = static_cast<uint32_t>(nodes_.size());
        node_t& node = nodes_.emplace_back();
        node.count = static_cast<uint32_t>(count);
        for (int k = 0; k < width; ++k) {
            // Unused lanes copy the first child; the walk masks them out.
            const cd_bvnode_t* const child = children[k < count ? k : 0];
            for (int axis = 0; axis < cd_bound_axes; ++axis) {
                node.low[axis][k] = child->bounds.minimum[axis];
                node.high[axis][k] = child->bounds.maximum[axis];
            }
            if (k < count && child->leaf() && !add_leaf(child, &node.child[k]))
                return false;
        }
        return true;
    };
    const auto link = [this](uint64_t slot, uint32_t index) { nodes_[slot / width].child[slot % width] = index; };
    if (!cd_bvnode_ordered_tree(root) || !cd_bvnode_copy_wide(root, 2, place, link)) {
        clear();
        return false;
    }
    settle_on_large_pages(nodes_);
    settle_on_large_pages(ids_);
    root_ = root;
    return true;
}

void cd_bvpack_t::prefetch_node(const node_t& node)
{
    const char* const line = reinterpret_cast<const char*>(&node);
    for (size_t offset = 0; offset < sizeof(node_t); offset += 64)
        __builtin_prefetch(line + offset);
}

template <bool read_ahead, typename test_t>
void cd_bvpack_t::walk(const test_t& test, std::vector<uint32_t>& pending, std::vector<uint32_t>& out) const
{
    if (nodes_.empty())
        return;
    if (pending.size() < 64)
        pending.resize(64);
    uint32_t* stack = pending.data();
    // Kept apart from the vector, whose size the walk's stores could otherwise oblige it to read again.
    size_t capacity = pending.size();
    size_t top = 0;
    const node_t* const nodes = nodes_.data();
    const uint32_t* const ids = ids_.data();
    const size_t count = nodes_.size();
    // Pushes the children `mask` lets through, the last first so that the first comes off first.
    const auto push = [&](const node_t& node, uint32_t mask) {
        while (mask) {
            const int k = 31 - __builtin_clz(mask);
            mask &= ~(1u << k);
            const uint32_t child = node.child[k];
            // What a pushed child leads to is read soon (a node when it comes off the stack, a leaf's ids by
            // the caller): asking for it now lets the reads of several children overlap the walk. Both kinds
            // are asked for alike: a node's three lines, or the line of a leaf's ids three times over.
            const bool leaf = child & leaf_mark;
            const char* const line = leaf ? reinterpret_cast<const char*>(&ids[child & ~leaf_mark])
                                          : reinterpret_cast<const char*>(&nodes[child]);
            const size_t step = leaf ? 0 : 64;
            __builtin_prefetch(line);
            __builtin_prefetch(line + step);
            __builtin_prefetch(line + 2 * step);
            stack[top++] = child;
        }
    };
    // The child the walk takes next is kept in hand rather than pushed and popped at once: a ray's walk
    // is mostly a chain down the tree, each node's read waiting on the one above it.
    uint32_t ref = 0;
    for (;;) {
        if (ref & leaf_mark) {
            // The caller reads its ids soon: a leaf taken in hand was not asked for on a push.
            __builtin_prefetch(&ids[ref & ~leaf_mark]);
            out.push_back(ref & ~leaf_mark);
        } else {
            if (top + 2 * width > capacity) {
                pending.resize(capacity * 2);
                stack = pending.data();
                capacity = pending.size();
            }
            const node_t& node = nodes[ref];
            // The node after this one is its first inner child, which the walk most often enters next:
            // asking for it before this node's test lets the two reads overlap instead of each waiting for
            // the last.
            if (read_ahead && ref + 1 < count)
                prefetch_node(nodes[ref + 1]);
            const uint32_t mask = test(node) & ((1u << node.count) - 1u);
            // An inner node waiting right under this one is tested with it, so that the two nodes' reads
            // overlap instead of the walk waiting on each in turn. Its children go under this one's:
            // everything under this node is still found first.
            if (top > 0 && !(stack[top - 1] & leaf_mark)) {
                const node_t& next = nodes[stack[--top]];
                push(next, test(next) & ((1u << next.count) - 1u));
            }
            if (mask) {
                // Every taken child but the first waits on the stack; the first is taken now.
                push(node, mask & (mask - 1u));
                ref = node.child[__builtin_ctz(mask)];
                continue;
            }
        }
        if (top == 0)
            break;
        ref = stack[--top];
    }
}

void cd_bvpack_t::walk_box(const cd_bounds_t& bound, std::vector<uint32_t>& pending, std::vector<uint32_t>& out) const
{
#if defined(__SSE2__)
    __m128 low[cd_bound_axes], high[cd_bound_axes];
    for (int axis = 0; axis < cd_bound_axes; ++axis) {
        low[axis] = _mm_set1_ps(bound.minimum[axis]);
        high[axis] = _mm_set1_ps(bound.maximum[axis]);
    }
    const auto test = [&](const node_t& node) {
        __m128 apart = _mm_setzero_ps();
        for (int axis = 0; axis < cd_bound_axes; ++axis)
            apart = _mm_or_ps(apart, _mm_or_ps(_mm_cmpgt_ps(_mm_load_ps(node.low[axis]), high[axis]),
                                               _mm_cmpgt_ps(low[axis], _mm_load_ps(node.high[axis]))));
        return static_cast<uint32_t>(_mm_movemask_ps(apart) ^ 0xF);
    };
#else
    const auto test = [&](const node_t& node) {
        uint32_t mask = 0;
        for (int k = 0; k < width; ++k)
            mask |= static_cast<uint32_t>(child_bounds(node, k).overlaps(bound)) << k;
        return mask;
    };
#endif
    walk<true>(test, pending, out);
}

void cd_bvpack_t::walk_segment(const cd_segment_slabs_t& slabs, std::vector<uint32_t>& pending,
                               std::vector<uint32_t>& out) const
{
#if defined(__SSE2__)
    // The same operations, lane by lane, as cd_segment_slabs_t::crosses on one bound, so every child gets
    // the answer it gives: min and max are exact, and each t is one subtraction and one product either way.
    // Copied, still flags included, so that the walk's stores cannot oblige it to read them again.
    __m128 origin[cd_bound_axes], inverse[cd_bound_axes];
    bool still[cd_bound_axes];
    for (int axis = 0; axis < cd_bound_axes; ++axis) {
        origin[axis] = _mm_set1_ps(slabs.origin[axis]);
        inverse[axis] = _mm_set1_ps(slabs.inverse[axis]);
        still[axis] = slabs.still[axis];
    }
    // Most rays move along every axis: their walk is made without asking each axis whether it is still.
    const auto test_for = [&origin, &inverse, &still](auto may_be_still) {
        return [&origin, &inverse, &still](const node_t& node) {
            // No bound of the copy is empty (see cd_bounds_t::ordered), so the check the one-bound test makes for
            // that would never fire here.
            __m128 outside = _mm_setzero_ps();
            __m128 enter = _mm_setzero_ps(), leave = _mm_set1_ps(1.0f);
            for (int axis = 0; axis < cd_bound_axes; ++axis) {
                const __m128 node_low = _mm_load_ps(node.low[axis]), node_high = _mm_load_ps(node.high[axis]);
                if (decltype(may_be_still)::value && still[axis]) {
                    outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmplt_ps(origin[axis], node_low),
                                                           _mm_cmpgt_ps(origin[axis], node_high)));
                    continue;
                }
                const __m128 t0 = _mm_mul_ps(_mm_sub_ps(node_low, origin[axis]), inverse[axis]);
                const __m128 t1 = _mm_mul_ps(_mm_sub_ps(node_high, origin[axis]), inverse[axis]);
                enter = _mm_max_ps(enter, _mm_min_ps(t1, t0));
                leave = _mm_min_ps(leave, _mm_max_ps(t1, t0));
            }
            outside = _mm_or_ps(outside, _mm_cmpgt_ps(enter, leave));
            return static_cast<uint32_t>(_mm_movemask_ps(outside) ^ 0xF);
        };
    };
    if (std::none_of(still, still + cd_bound_axes, [](const bool axis_still) { return axis_still; }))
        walk<false>(test_for(std::false_type{}), pending, out);
    else
        walk<false>(test_for(std::true_type{}), pending, out);
#else
    const auto test = [&](const node_t& node) {
        uint32_t mask = 0;
        for (int k = 0; k < width; ++k)
            mask |= static_cast<uint32_t>(slabs.crosses(child_bounds(node, k))) << k;
        return mask;
    };
    walk<false>(test, pending, out);
#endif
}
