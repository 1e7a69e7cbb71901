#pragma once
#include <cstdint>
#include <vector>

#include "physics/bv_tree.h"
#include "physics/cd_bounds.h"
#include "physics/cd_segment_slabs.h"

// A four-wide copy of a finished binary tree for walking it: every node of the copy stands for an inner
// node of the tree and holds the bounds of that node's grandchildren (or of a child that is a leaf), axis
// by axis, so that one pass of vector instructions judges four children. A walk takes half the steps of
// one through the linked nodes, each with one decision instead of two and no pointer to follow.
//
// A walk finds exactly the leaves a walk of the linked nodes finds, in the same order: it tests each
// leaf's own bound (copied bit for bit), and a bound that meets the query keeps every bound holding it
// meeting it, so the inner nodes it skips would have been entered anyway. This needs each inner node's
// bound to hold its children's, as the builder and the refit make them. The linked tree stays the one
// every other user reads and changes; whoever changes its bounds or shape builds the copy again.
class cd_bvpack_t {
public:
    // Copies the tree under `root`. False, and an empty copy, for no tree or a bound that is not a number
    // or empty (a minimum above its maximum); the linked walk then serves such a tree.
    bool build(const cd_bvnode_t* root);
    void clear();
    bool empty() const { return nodes_.empty(); }
    // The tree the copy was made of.
    const cd_bvnode_t* root() const { return root_; }
    // Bytes the copy holds.
    size_t bytes() const
    {
        return nodes_.size() * sizeof(node_t) + ids_.size() * sizeof(ids_[0]) +
               leaf_starts_.size() * sizeof(leaf_starts_[0]) + leaves_.size() * sizeof(leaves_[0]);
    }

    // Appends to `out`, in first-child order, the leaves a walk entering every node whose bound overlaps
    // `bound` finds, each as the place of its ids in the copy (see leaf_count and leaf_ids). `pending`
    // is the walk's stack, kept by the caller between walks.
    void walk_box(const cd_bounds_t& bound, std::vector<uint32_t>& pending, std::vector<uint32_t>& out) const;
    // The same for nodes whose bound the segment crosses.
    void walk_segment(const cd_segment_slabs_t& slabs, std::vector<uint32_t>& pending,
                      std::vector<uint32_t>& out) const;

    // A found leaf's item ids, kept in the copy so that a walk's finds need no read of the tree itself.
    uint32_t leaf_count(uint32_t leaf) const { return ids_[leaf]; }
    const uint32_t* leaf_ids(uint32_t leaf) const { return &ids_[leaf + 1]; }
    // The tree's node of a found leaf.
    const cd_bvnode_t* leaf_node(uint32_t leaf) const;

private:
    // Children per node, and the mark of a child that is a leaf (the rest is its place in ids_).
    static constexpr int width = 4;
    static constexpr uint32_t leaf_mark = 0x80000000u;

    struct alignas(64) node_t {
        float low[cd_bound_axes][width];  // each axis' minima of the children
        float high[cd_bound_axes][width];
        uint32_t child[width];  // a node's index, or a leaf's place in ids_ with leaf_mark
        uint32_t count;         // children in use, from the first
    };

    // The four children's bounds as one bound each.
    static cd_bounds_t child_bounds(const node_t& node, int child);
    // Appends a leaf's count and ids to ids_; false when the copy cannot name its place.
    bool add_leaf(const cd_bvnode_t* leaf, uint32_t* ref);
    // Asks for every cache line of a node the walk will soon read.
    static void prefetch_node(const node_t& node);
    template <bool read_ahead, typename test_t>
    void walk(const test_t& test, std::vector<uint32_t>& pending, std::vector<uint32_t>& out) const;

    std::vector<node_t> nodes_;
    // Each leaf's id count followed by its ids, leaf after leaf.
    std::vector<uint32_t> ids_;
    // Where each leaf begins in ids_ (rising), and the tree's node of each leaf.
    std::vector<uint32_t> leaf_starts_;
    std::vector<const cd_bvnode_t*> leaves_;
    const cd_bvnode_t* root_ = nullptr;
};
