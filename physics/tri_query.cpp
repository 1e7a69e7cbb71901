#include "physics/tri_query.h"

#include <algorithm>
#include <cmath>

#include "physics/cd_geo.h"
#include "physics/cd_segment_slabs.h"

namespace {

// A segment runs along one axis when its direction on each other axis is at most a quarter of the
// largest: its box is then a thin column that meets hardly a bound more than the segment does.
bool runs_along_one_axis(const vec3_t& vector)
{
    constexpr float share = 0.25f;
    const float x = std::fabs(vector.x), y = std::fabs(vector.y), z = std::fabs(vector.z);
    const float limit = std::max({x, y, z}) * share;
    return (x > limit) + (y > limit) + (z > limit) <= 1;
}

// How far a bound the slab test passes may stand out of the segment's box: its differences, products and
// diagonal sums round by a few units in the last place of the largest coordinate, and 2^-16 of that
// coordinate is well past them (1.5 cm at 1 km from the geometry's origin).
float segment_box_margin(const vec3_t& a, const vec3_t& b)
{
    const float largest =
        std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
    return largest * (1.0f / 65536.0f);
}

}  // namespace

cd_tri_query_t::~cd_tri_query_t() { clear(); }

void cd_tri_query_t::begin(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b)
{
    start(geometry, corner_a, corner_b, mode_box);
}

void cd_tri_query_t::begin_leaves(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b)
{
    start(geometry, corner_a, corner_b, mode_leaves);
}

void cd_tri_query_t::begin_segment(cd_geo_t* geometry, const vec3_t& start_point, const vec3_t& end_point,
                                   uint32_t spare)
{
    spare_ = spare;
    start(geometry, start_point, end_point, mode_segment);
}

void cd_tri_query_t::start(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b, uint16_t mode)
{
    clear();
    if (!geometry)
        return;
    geometry_ = geometry;
    active_ = true;
    mode_ = mode;
    done_ = false;
    const vec3_t& origin = geometry->pose.position;
    const vec3_t a = corner_a - origin;
    const vec3_t b = corner_b - origin;
    segment_start_ = a;
    segment_end_ = b;
    segment_vector_ = b - a;
    cd_bvnode_t* const root = geometry->get_tree_in_box(&handle_, a, b);
    tree_held_ = true;
    if (!root)
        return;
    const cd_bvpack_t* const pack = geometry->get_pack(root);
    gather(root, pack, pack ? nullptr : geometry->get_compact(root));
}

template <typename enters_t, typename keeps_t>
void cd_tri_query_t::walk(const cd_bvnode_t* root, const enters_t& enters, const keeps_t& keeps)
{
    // The builder writes each inner node, then its second subtree, then its first. Walking second
    // children first therefore reads the block front to back, which the cache prefetches well; reversing
    // the leaves found that way gives exactly the order of a walk that takes first children first.
    const size_t found_before = leaves_.size();
    // The stack is indexed by hand so that its top stays in a register; it grows only for deep trees.
    if (pending_.size() < 64)
        pending_.resize(64);
    const cd_bvnode_t** stack = pending_.data();
    size_t top = 0;
    const cd_bvnode_t* node = root;
    for (;;) {
        if (!node->leaf()) {
            if (enters(node->bounds)) {
                // The first child lies past the whole second subtree: fetch it while that is walked.
                __builtin_prefetch(node->first);
                if (top == pending_.size()) {
                    pending_.resize(top * 2);
                    stack = pending_.data();
                }
                stack[top++] = node->first;
                node = node->second;
                continue;
            }
        } else if (keeps(node->bounds)) {
            leaves_.push_back(node);
        }
        if (top == 0)
            break;
        node = stack[--top];
    }
    std::reverse(leaves_.begin() + static_cast<std::ptrdiff_t>(found_before), leaves_.end());
}

template <typename keeps_t> void cd_tri_query_t::walk_compact(const cd_bvcompact_t* compact, const keeps_t& keeps)
{
    compact_ = compact;
    compact->walk(bound_, keeps, pack_pending_, pack_leaves_);
}

void cd_tri_query_t::set_bound()
{
    const vec3_t& a = segment_start_;
    const vec3_t& b = segment_end_;
    bound_ = cd_bounds_make_box(a, b, mode_ == mode_segment ? segment_box_margin(a, b) : 0.0f);
}

void cd_tri_query_t::gather(const cd_bvnode_t* root, const cd_bvpack_t* pack, const cd_bvcompact_t* compact)
{
    if (pack && pack->root() != root)
        pack = nullptr;
    if (pack || (compact && compact->root() != root))
        compact = nullptr;
    pack_ = pack;
    // Made where they are read, and only for a segment walk: a box query would waste their divisions.
    if (mode_ == mode_segment && pack) {
        pack->walk_segment(cd_segment_slabs_t(segment_start_, segment_vector_), pack_pending_, pack_leaves_);
        return;
    }
    set_bound();
    // Read in place: a copy of a record its writer has just stored field by field would make the wide
    // reads of the copy wait until those stores drain.
    const cd_bounds_t& bound = bound_;
    const auto overlaps = [&bound](const cd_bounds_t& bounds) { return bounds.overlaps(bound); };
    if (mode_ != mode_segment) {
        if (pack)
            pack->walk_box(bound, pack_pending_, pack_leaves_);
        else if (compact)
            walk_compact(compact, overlaps);
        else
            walk(root, overlaps, overlaps);
        return;
    }
    const cd_segment_slabs_t slabs(segment_start_, segment_vector_);
    // The slab test alone decides which bounds the segment crosses; the segment's box holds every bound it
    // passes, so the box turns bounds away early without changing an answer.
    const auto crosses = [&bound, &slabs](const cd_bounds_t& bounds) {
        return bounds.overlaps(bound) && slabs.crosses(bounds);
    };
    // A leaf the segment crosses lies in bounds it crosses all the way up (each holds the one below), so an
    // inner node the segment misses has no such leaf: the slab test may be left to the leaves, which find
    // the same ones. It is worth its cost on the way down only where the segment's box is wide enough to
    // overlap many bounds the segment misses.
    if (!runs_along_one_axis(segment_vector_))
        walk(root, crosses, crosses);
    else if (compact)
        walk_compact(compact, crosses);
    else
        walk(root, overlaps, crosses);
}

std::vector<const cd_bvnode_t*> cd_tri_query_t::leaves() const
{
    if (!pack_ && !compact_)
        return leaves_;
    std::vector<const cd_bvnode_t*> nodes;
    nodes.reserve(pack_leaves_.size());
    for (const uint32_t leaf : pack_leaves_)
        nodes.push_back(pack_ ? pack_->leaf_node(leaf) : compact_->leaf_node(leaf));
    return nodes;
}

bool cd_tri_query_t::next_leaf()
{
    if (pack_) {
        if (current_ == pack_leaves_.size())
            return false;
        const uint32_t leaf = pack_leaves_[current_++];
        run_count_ = pack_->leaf_count(leaf);
        run_next_ = pack_->leaf_ids(leaf);
        // The leaf after this one is read next; the walk found its place long ago.
        if (current_ < pack_leaves_.size())
            __builtin_prefetch(pack_->leaf_ids(pack_leaves_[current_]));
    } else if (compact_) {
        // The walk has just read each found leaf's line to judge its bound.
        if (current_ == pack_leaves_.size())
            return false;
        const uint32_t leaf = pack_leaves_[current_++];
        run_count_ = compact_->leaf_count(leaf);
        run_next_ = compact_->leaf_ids(leaf);
    } else {
        if (current_ == leaves_.size())
            return false;
        const cd_bvnode_t* const leaf = leaves_[current_++];
        run_count_ = leaf->count();
        run_next_ = leaf->ids();
    }
    run_end_ = run_next_ + run_count_;
    return true;
}

inline bool cd_tri_query_t::advance(uint32_t* id)
{
    while (run_next_ == run_end_)
        if (!next_leaf())
            return false;
    *id = *run_next_++;
    return true;
}

void cd_tri_query_t::fill(cd_item_t& item, uint32_t id, uint32_t request)
{
    item.id = id;
    item.request = request;
    item.drawn = true;
    geometry_->get_item(item, 1);
}

bool cd_tri_query_t::next(cd_item_t& item)
{
    if (!active_)
        return false;
    const uint32_t request = item.request;
    uint32_t id = 0;
    switch (mode_) {
    case mode_box:
    case mode_box_again:
        while (advance(&id)) {
            // An item alone in its leaf is judged by the leaf's bound.
            if (run_count_ == 1) {
                fill(item, id, request);
                return true;
            }
            // The caller's item serves as the probe: one fetch both judges the item and hands it out. A
            // triangle's bound is its corners', judged from them without being stored; any other item is
            // fetched again with its bound, and one that has none is passed over.
            fill(item, id, request | cd_item_t::request_vertices);
            constexpr uint32_t vertices = cd_item_t::request_vertices, bounds = cd_item_t::request_bounds;
            if (item.kind == cd_item_t::kind_triangle && item.vertex_count == 3 && (item.request & vertices)) {
                if (!bound_.overlaps_triangle(*item.vertex[0], *item.vertex[1], *item.vertex[2]))
                    continue;
                if (!(request & vertices))
                    item.request &= ~vertices;
                return true;
            }
            fill(item, id, request | bounds);
            if (!(item.request & bounds) || !item.bounds.overlaps_by_axis(bound_))
                continue;
            if (!(request & bounds))
                item.request &= ~bounds;
            return true;
        }
        item.request = request;
        return false;
    case mode_segment: {
        // A stop-now answer ends the query after this call, which still looks for a hit.
        bool stopping = false;
        while (!done_ && advance(&id)) {
            float fraction = 0.0f;
            const int answer = geometry_->segment_test(segment_start_, segment_vector_, id, &fraction, spare_);
            if (answer == stop_now) {
                stopping = true;
            } else if (answer > 0) {
                done_ = stopping || answer == stop_after;
                fraction_ = fraction;
                fill(item, id, request);
                return true;
            }
        }
        done_ = done_ || stopping;
        return false;
    }
    case mode_leaves:
        if (!advance(&id))
            return false;
        fill(item, id, request);
        return true;
    default:
        return false;
    }
}

void cd_tri_query_t::rewind()
{
    current_ = 0;
    run_next_ = run_end_ = nullptr;
    run_count_ = 0;
    done_ = false;
}

void cd_tri_query_t::clear()
{
    if (tree_held_ && geometry_)
        geometry_->release_tree(handle_);
    tree_held_ = false;
    handle_ = 0;
    geometry_ = nullptr;
    active_ = false;
    mode_ = mode_idle;
    leaves_.clear();
    pack_ = nullptr;
    compact_ = nullptr;
    pack_leaves_.clear();
    current_ = 0;
    run_next_ = run_end_ = nullptr;
    run_count_ = 0;
    done_ = false;
}
