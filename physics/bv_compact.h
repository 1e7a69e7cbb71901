#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "physics/bv_tree.h"
#include "physics/cd_bounds.h"

// An eight-wide copy of a finished binary tree for walks that enter nodes by a box: every node of the
// copy stands for an inner node of the tree and holds, in two cache lines, the boxes of the nodes three
// levels under it (or of a leaf met sooner) on x, y and z in sixteen bits each, measured on a grid over
// the root's box and rounded outward. A walk reads a third as many nodes as one through the linked
// nodes, each two neighbouring lines asked for together. The leaves under a node follow it, each with its
// exact bound and its ids in a line of its own (or more for a large leaf): a walk asks for those lines as
// it reads the node, so that a wheel's ray waits for the node and the leaf under it at once instead of
// one after the other. The copy takes about as much memory as the linked tree (3.9 MB against 4.9 MB for
// 60 000 triangles in leaves of up to two).
//
// A walk finds exactly the leaves a walk of the linked nodes finds, in the same order: every leaf it
// reaches is judged on its own exact bound (copied bit for bit), and a box that holds a bound meets
// every query that bound meets, so the copy enters every node the linked walk enters (and perhaps a few
// more, whose leaves its exact test turns away). This needs each inner node's bound to hold its
// children's, as the builder and the refit make them. Whoever changes the tree's bounds or shape builds
// the copy again.
class cd_bvcompact_t {
public:
    // Copies the tree under `root`. False, and an empty copy, for no tree, a bound that is not a number
    // or empty (a minimum above its maximum), or a tree too large for its lines to be named in 31 bits;
    // the linked walk then serves it.
    bool build(const cd_bvnode_t* root);
    void clear();
    bool empty() const { return lines_.empty(); }
    // The tree the copy was made of.
    const cd_bvnode_t* root() const { return root_; }
    // Bytes the copy holds.
    size_t bytes() const { return lines_.size() * sizeof(line_t); }

    // Appends to `out`, in first-child order, every leaf of the tree whose ancestors' bounds meet `box` and
    // whose own bound `keeps` accepts, each as its place in the copy (see leaf_count and leaf_ids); `keeps`
    // must accept no bound that misses `box`. `pending` is the walk's stack, kept by the caller between
    // walks.
    template <typename keeps_t>
    void walk(const cd_bounds_t& box, const keeps_t& keeps, std::vector<uint32_t>& pending,
              std::vector<uint32_t>& out) const;

    // A found leaf's item ids, as the tree's leaf holds them.
    uint32_t leaf_count(uint32_t leaf) const { return leaf_at(leaf).count; }
    const uint32_t* leaf_ids(uint32_t leaf) const
    {
        return reinterpret_cast<const uint32_t*>(lines_[leaf & ~leaf_mark].bytes + offsetof(leaf_t, ids));
    }
    // The tree's node of a found leaf.
    const cd_bvnode_t* leaf_node(uint32_t leaf) const { return leaf_at(leaf).node; }

private:
    // Levels of the tree a node spans, children per node, lines per node, and the mark of a child that is
    // a leaf (the rest is its line).
    static constexpr int levels = 3;
    static constexpr int width = 1 << levels;
    static constexpr uint32_t node_lines = 2;
    static constexpr uint32_t leaf_mark = 0x80000000u;

    // The grid's steps run from 0 to grid_top; grid_top + 1 marks an unused lane, which meets no query.
    static constexpr int grid_top = 65534;

    // The copy is a run of cache lines, each a node or the start of a leaf.
    struct alignas(64) line_t {
        unsigned char bytes[64];
    };

    // Each row holds a lane of sixteen bits for each child: the children's minima on x, y and z less
    // 32768, then 32767 less their maxima on x, y and z. A child meets a query when no lane of it lies
    // above the query's threshold for its row.
    static constexpr int row_count = 6;
    struct alignas(64) node_t {
        int16_t rows[row_count][width];
        uint32_t child[width];  // a node's first line, or a leaf's with leaf_mark
    };
    static_assert(sizeof(node_t) == node_lines * sizeof(line_t));

    // A leaf: its exact bound, the tree's node and the ids, which run on into the lines after it (so they
    // are reached through the line's bytes, not the array).
    struct alignas(64) leaf_t {
        cd_bounds_t bounds;
        const cd_bvnode_t* node;
        uint32_t count;
        uint32_t ids[3];
    };
    static_assert(sizeof(leaf_t) == sizeof(line_t));

    // The query's thresholds, one a row.
    struct thresholds_t {
        int16_t rows[row_count];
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
    // Lines a leaf's copy takes.
    static size_t leaf_lines(const cd_bvnode_t* leaf);
    // Appends a leaf's lines; answers its reference.
    uint32_t add_leaf(const cd_bvnode_t* leaf);

    const node_t& node_at(uint32_t line) const { return *reinterpret_cast<const node_t*>(&lines_[line]); }
    const leaf_t& leaf_at(uint32_t ref) const { return *reinterpret_cast<const leaf_t*>(&lines_[ref & ~leaf_mark]); }

    std::vector<line_t> lines_;
    const cd_bvnode_t* root_ = nullptr;
    // The grid: the root box's minima and the steps per unit on x, y and z (0 on an axis it is flat along).
    float origin_[3] = {};
    float scale_[3] = {};
};

inline uint32_t cd_bvcompact_t::apart_bits(const node_t& node, const thresholds_t& thresholds)
{
#if defined(__SSE2__)
    static_assert(width == 8, "one register holds a row");
    __m128i apart = _mm_setzero_si128();
    for (int row = 0; row < row_count; ++row)
        apart = _mm_or_si128(apart, _mm_cmpgt_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(node.rows[row])),
                                                    _mm_set1_epi16(thresholds.rows[row])));
    return static_cast<uint32_t>(_mm_movemask_epi8(apart));
#else
    uint32_t bits = 0;
    for (int k = 0; k < width; ++k) {
        bool apart = false;
        for (int row = 0; row < row_count; ++row)
            apart |= node.rows[row][k] > thresholds.rows[row];
        bits |= static_cast<uint32_t>(apart) << (2 * k);
    }
    return bits;
#endif
}

template <typename keeps_t>
void cd_bvcompact_t::walk(const cd_bounds_t& box, const keeps_t& keeps, std::vector<uint32_t>& pending,
                          std::vector<uint32_t>& out) const
{
    if (lines_.empty())
        return;
    const thresholds_t thresholds = thresholds_of(box);
    if (pending.size() < 64)
        pending.resize(64);
    uint32_t* stack = pending.data();
    // Kept apart from the vector, whose size the walk's stores could otherwise oblige it to read again.
    size_t capacity = pending.size();
    size_t top = 0;
    const line_t* const lines = lines_.data();
    const size_t count = lines_.size();
    // The child the walk takes next is kept in hand rather than pushed and popped at once: a ray's walk
    // is mostly a chain down the tree, each node's read waiting on the one above it.
    uint32_t ref = 0;
    for (;;) {
        if (ref & leaf_mark) {
            if (keeps(leaf_at(ref).bounds))
                out.push_back(ref);
        } else {
            if (top + width > capacity) {
                pending.resize(capacity * 2);
                stack = pending.data();
                capacity = pending.size();
            }
            // A node's second line, and the lines after it, which hold its leaves (one line each, mostly) or
            // its first inner child, one of which the walk most often reads next: asked for now, they come
            // in while the node's first line is awaited, instead of each after it.
            const size_t ahead_end = std::min(count, size_t{ref} + node_lines + width);
            for (size_t line = ref + 1; line < ahead_end; ++line)
                __builtin_prefetch(&lines[line]);
            const node_t& node = node_at(ref);
            uint32_t meets = ~apart_bits(node, thresholds) & 0x5555u;
            if (meets) {
                const uint32_t first = node.child[__builtin_ctz(meets) / 2];
                meets &= meets - 1u;
                // Every other child met waits on the stack, the last pushed first so that the first comes
                // off first; its lines are asked for now, so that their reads overlap the walk.
                while (meets) {
                    const int bit = 31 - __builtin_clz(meets);
                    meets &= ~(1u << bit);
                    const uint32_t child = node.child[bit / 2];
                    const line_t* const line = &lines[child & ~leaf_mark];
                    __builtin_prefetch(line);
                    __builtin_prefetch(line + 1);
                    __builtin_prefetch(line + 2);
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
