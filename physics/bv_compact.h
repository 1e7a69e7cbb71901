#pragma once
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/bv_tree.h"
#include "physics/cd_bounds.h"

// A small four-wide copy of a finished binary tree for walks that enter nodes by a box: every node of
// the copy stands for an inner node of the tree and holds, in one cache line, the boxes of that node's
// grandchildren (or of a child that is a leaf) on x, y and z in sixteen bits each, measured on a grid
// over the root's box and rounded outward. A walk reads half as many nodes as one through the linked
// nodes, each a single line, and the whole copy is a fraction of the tree's size, so that far more of
// it stays in the caches.
//
// A walk finds exactly the leaves a walk of the linked nodes finds, in the same order: every leaf it
// reaches is judged on its own exact bound in the tree, and a box that holds a bound meets every query
// that bound meets, so the copy enters every node the linked walk enters (and perhaps a few more, whose
// leaves its exact test turns away). This needs each inner node's bound to hold its children's, as the
// builder and the refit make them. Whoever changes the tree's bounds or shape builds the copy again.
class cd_bvcompact_t {
public:
    // Copies the tree under `root`. False, and an empty copy, for no tree, a bound that is not a number
    // or empty (a minimum above its maximum), or a tree too large to name its nodes; the linked walk then
    // serves it.
    bool build(const cd_bvnode_t* root);
    void clear();
    bool empty() const { return nodes_.empty(); }
    // The tree the copy was made of.
    const cd_bvnode_t* root() const { return root_; }
    // Bytes the copy holds.
    size_t bytes() const { return nodes_.size() * sizeof(node_t); }

    // Appends to `out`, in first-child order, every leaf of the tree whose ancestors' bounds meet `box` and
    // whose own bound `keeps` accepts; `keeps` must accept no bound that misses `box`. `pending` is the
    // walk's stack, kept by the caller between walks.
    template <typename keeps_t>
    void walk(const cd_bounds_t& box, const keeps_t& keeps, std::vector<uint32_t>& pending,
              std::vector<const cd_bvnode_t*>& out) const;

private:
    // Children per node, and the mark of a child that is a leaf (the rest is its place after leaf_base_,
    // in units of a node's alignment).
    static constexpr int width = 4;
    static constexpr uint32_t leaf_mark = 0x80000000u;

    // The grid's steps run from 0 to grid_top; grid_top + 1 marks an unused lane, which meets no query.
    static constexpr int grid_top = 65534;

    // Each row holds eight lanes of sixteen bits, each a value a query's threshold must reach: the four
    // children's minima less 32768 (x and y in the first row, z in the second), then 32767 less their
    // maxima (x in the second row, y and z in the third). A child meets a query when no lane of it lies
    // above the query's threshold for that lane.
    struct alignas(64) node_t {
        int16_t rows[3][8];
        uint32_t child[width];  // a node's index, or a leaf's place with leaf_mark
    };

    // The query's thresholds, lane for lane with a node's rows.
    struct thresholds_t {
        int16_t rows[3][8];
    };

    // Grid steps of a value on one axis, rounded down or up, within 0 to grid_top.
    int grid_floor(int axis, float value) const;
    int grid_ceil(int axis, float value) const;
    // The thresholds of a query box.
    thresholds_t thresholds_of(const cd_bounds_t& box) const;
    // Bit 2k set when the node's child k misses the query. Asked at every node a walk reads, so inline.
    static uint32_t apart_bits(const node_t& node, const thresholds_t& thresholds);
    // Fills lane `k` of `node` with `child`'s box.
    void set_lane(node_t& node, int k, const cd_bvnode_t* child) const;
    // The reference naming a leaf, or 0 (not a leaf's) when it lies out of reach of leaf_base_.
    uint32_t leaf_ref(const cd_bvnode_t* leaf) const;
    const cd_bvnode_t* leaf_of(uint32_t ref) const
    {
        return reinterpret_cast<const cd_bvnode_t*>(leaf_base_ + uint64_t{ref & ~leaf_mark} * alignof(cd_bvnode_t));
    }

    std::vector<node_t> nodes_;
    const cd_bvnode_t* root_ = nullptr;
    // The lowest leaf's address; every leaf is named by its distance from it.
    const char* leaf_base_ = nullptr;
    // The grid: the root box's minima and the steps per unit on x, y and z (0 on an axis it is flat along).
    float origin_[3] = {};
    float scale_[3] = {};
};

inline uint32_t cd_bvcompact_t::apart_bits(const node_t& node, const thresholds_t& thresholds)
{
#if defined(__SSE2__)
    __m128i apart = _mm_setzero_si128();
    for (int row = 0; row < 3; ++row)
        apart = _mm_or_si128(apart,
                             _mm_cmpgt_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(node.rows[row])),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds.rows[row]))));
    // A child's six lanes lie at k and k + 4 of the rows: folding the upper half onto the lower gathers them.
    apart = _mm_or_si128(apart, _mm_srli_si128(apart, 8));
    return static_cast<uint32_t>(_mm_movemask_epi8(apart)) & 0xFFu;
#else
    uint32_t bits = 0;
    for (int k = 0; k < width; ++k) {
        bool apart = false;
        for (int row = 0; row < 3; ++row)
            for (int half = 0; half < 2; ++half)
                apart |= node.rows[row][half * width + k] > thresholds.rows[row][half * width + k];
        bits |= static_cast<uint32_t>(apart) << (2 * k);
    }
    return bits;
#endif
}

template <typename keeps_t>
void cd_bvcompact_t::walk(const cd_bounds_t& box, const keeps_t& keeps, std::vector<uint32_t>& pending,
                          std::vector<const cd_bvnode_t*>& out) const
{
    if (nodes_.empty())
        return;
    const thresholds_t thresholds = thresholds_of(box);
    if (pending.size() < 64)
        pending.resize(64);
    uint32_t* stack = pending.data();
    // Kept apart from the vector, whose size the walk's stores could otherwise oblige it to read again.
    size_t capacity = pending.size();
    size_t top = 0;
    const node_t* const nodes = nodes_.data();
    const size_t count = nodes_.size();
    // The child the walk takes next is kept in hand rather than pushed and popped at once: a ray's walk
    // is mostly a chain down the tree, each node's read waiting on the one above it.
    uint32_t ref = 0;
    for (;;) {
        if (ref & leaf_mark) {
            const cd_bvnode_t* const leaf = leaf_of(ref);
            if (keeps(leaf->bounds))
                out.push_back(leaf);
        } else {
            if (top + width > capacity) {
                pending.resize(capacity * 2);
                stack = pending.data();
                capacity = pending.size();
            }
            const node_t& node = nodes[ref];
            // The node after this one is its first inner child, which the walk most often enters next.
            if (ref + 1 < count)
                __builtin_prefetch(&nodes[ref + 1]);
            uint32_t meets = ~apart_bits(node, thresholds) & 0x55u;
            if (meets) {
                const uint32_t first = node.child[__builtin_ctz(meets) / 2];
                meets &= meets - 1u;
                // Every other child met waits on the stack, the last pushed first so that the first comes
                // off first; what it leads to is asked for now, so that its read overlaps the walk (a leaf's
                // bound and ids may straddle two lines).
                while (meets) {
                    const int bit = 31 - __builtin_clz(meets);
                    meets &= ~(1u << bit);
                    const uint32_t child = node.child[bit / 2];
                    const char* const line = child & leaf_mark ? reinterpret_cast<const char*>(leaf_of(child))
                                                               : reinterpret_cast<const char*>(&nodes[child]);
                    __builtin_prefetch(line);
                    __builtin_prefetch(line + 63);
                    stack[top++] = child;
                }
                ref = first;
                continue;
            }
        }
        if (top == 0)
            break;
        ref = stack[--top];
    }
}
