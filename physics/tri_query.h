#pragma once
#include <cstdint>
#include <vector>

#include "engine/vec.h"
#include "physics/bv_compact.h"
#include "physics/bv_pack.h"
#include "physics/bv_tree.h"
#include "physics/cd_item.h"

class cd_geo_t;

// Hands out the items of a geometry one at a time: those inside a box, those a segment meets, or every
// item of the leaves touched. Positions are taken into the geometry's translated frame (minus its
// position, no rotation).
class cd_tri_query_t {
public:
    // What the query walks.
    enum mode_t : uint16_t { mode_idle = 0, mode_box = 1, mode_box_again = 2, mode_segment = 4, mode_leaves = 8 };
    // segment_test answers that end a segment query: at once, or after the item that gave it.
    static constexpr int stop_now = -0x7FFFFFFF;
    static constexpr int stop_after = 0x7FFFFFFF;

    cd_tri_query_t() = default;
    // Gives a held tree back.
    ~cd_tri_query_t();
    cd_tri_query_t(const cd_tri_query_t&) = delete;
    cd_tri_query_t& operator=(const cd_tri_query_t&) = delete;

    // Starts a box query over the box spanned by two corners.
    void begin(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b);
    // Starts a segment query from `start` to `end`; `spare` goes to every segment_test.
    void begin_segment(cd_geo_t* geometry, const vec3_t& start, const vec3_t& end, uint32_t spare);
    // Starts a query that hands out every item of the leaves the box touches.
    void begin_leaves(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b);
    // The next item, filled with the fields `item.request` asks for; false when exhausted (the item's
    // fields other than the request then hold nothing of use).
    bool next(cd_item_t& item);
    // Hands the items out again from the first, as a new query over the same box or segment would while
    // the geometry is unchanged, without walking its tree again.
    void rewind();
    // Gives a held tree back and empties the query.
    void clear();

    uint16_t mode() const { return mode_; }
    // Fraction along the segment of the last item a segment query handed out.
    float fraction() const { return fraction_; }
    // The leaves the walk found, in walk order.
    std::vector<const cd_bvnode_t*> leaves() const;

private:
    // Walks the geometry's tree into the leaf list.
    void start(cd_geo_t* geometry, const vec3_t& corner_a, const vec3_t& corner_b, uint16_t mode);
    // Collects the leaves whose bounds meet the query's box (in mode 4: whose bounds the segment crosses),
    // through a copy of the tree when the geometry keeps one.
    void gather(const cd_bvnode_t* root, const cd_bvpack_t* pack, const cd_bvcompact_t* compact);
    // Walks a geometry's compact copy of its tree, entering by the query's box and keeping by `keeps`.
    template <typename keeps_t> void walk_compact(const cd_bvcompact_t* compact, const keeps_t& keeps);
    // Sets the query's box from its corners; a segment's is widened past the rounding of its slab test, so
    // that it holds every bound that test passes.
    void set_bound();
    // Depth-first walk from `root` that lists, first child's leaves before second's, every leaf whose
    // bound `keeps` accepts, descending into every inner node whose bound `enters` accepts.
    template <typename enters_t, typename keeps_t>
    void walk(const cd_bvnode_t* root, const enters_t& enters, const keeps_t& keeps);
    // Moves to the next item of the found leaves; false at the end.
    bool advance(uint32_t* id);
    // Starts handing out the next found leaf's items; false when none is left.
    bool next_leaf();
    // Fills `item` for `id` with the requested fields.
    void fill(cd_item_t& item, uint32_t id, uint32_t request);

    cd_geo_t* geometry_ = nullptr;
    bool active_ = false;
    uint16_t mode_ = mode_idle;
    bool tree_held_ = false;
    uint32_t handle_ = 0;
    // The leaves found: the tree's nodes, or their places in the geometry's copy (pack_ or compact_) when
    // one was walked.
    std::vector<const cd_bvnode_t*> leaves_;
    const cd_bvpack_t* pack_ = nullptr;
    const cd_bvcompact_t* compact_ = nullptr;
    std::vector<uint32_t> pack_leaves_;
    // Children waiting while the walk descends; kept between queries so a walk seldom allocates.
    std::vector<const cd_bvnode_t*> pending_;
    // The same for walks of a geometry's copies of its tree.
    std::vector<uint32_t> pack_pending_;
    // The next found leaf to read, and the ids of the one being handed out.
    size_t current_ = 0;
    const uint32_t* run_next_ = nullptr;
    const uint32_t* run_end_ = nullptr;
    uint32_t run_count_ = 0;
    cd_bounds_t bound_ = cd_bounds_make_empty();
    vec3_t segment_start_;
    vec3_t segment_end_;
    vec3_t segment_vector_;
    uint32_t spare_ = 0;
    bool done_ = false;
    float fraction_ = 0.0f;
};
