#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/open_table.h"

// Axis-aligned box of the spatial hash: minimum and maximum corner (x, y, z).
struct spatial_box_t {
    float min[3];
    float max[3];
};

// True when two boxes overlap (touching counts): the test a query applies to every item it meets.
inline bool spatial_boxes_touch(const spatial_box_t& a, const spatial_box_t& b)
{
    for (int i = 0; i < 3; ++i) {
        if (a.min[i] > b.max[i] || b.min[i] > a.max[i])
            return false;
    }
    return true;
}

// Broad phase: a hierarchy of uniform grids, hashed by cell, holding items (any pointer) with their
// boxes. Cells of `cell_size` and `levels` - 1 finer levels, each `level_ratio` times smaller and
// never below `min_cell_size`; above them coarser levels, each twice as large as the next. An
// item lives on the finest level whose cells are at least as large as the item's largest side, so it
// touches at most two cells per axis; an item larger than the coarsest cell is entered in every cell
// of that level it touches, or, when that is more than a few cells, kept aside and tested by every
// query. Queries find each matching item once.
class spatialhash_t {
public:
    // Bad parameters (not finite, not positive, a ratio not above 1) are reported and replaced by
    // usable ones.
    spatialhash_t(float cell_size, float min_cell_size, int levels, float level_ratio);

    // Enters an item with its box. False, with a message, when the item is already in or the box is
    // not a box (a NaN, or a minimum above its maximum).
    bool insert(void* item, const spatial_box_t& box);
    // Takes an item out; false when it is not in.
    bool remove(void* item);
    // Re-enters an item with a new box (after it moved). False, with a message, when the item is not
    // in or the box is not a box; the item then keeps its old box.
    bool update(void* item, const spatial_box_t& box);
    // Takes every item out.
    void clear();

    // True when the item is in.
    bool contains(void* item) const { return places_.find(item) != nullptr; }
    // Number of items in.
    size_t count() const { return places_.size(); }
    // The box an item was entered with, or null when it is not in.
    const spatial_box_t* box_of(void* item) const;

    // Appends to `out` every item whose box overlaps `box` (touching counts); returns how many.
    size_t query(const spatial_box_t& box, std::vector<void*>& out);
    // The same, with each item's box appended to `boxes` beside it: a caller that asks for a box holding
    // several smaller ones can tell which of the items each of those meets (spatial_boxes_touch) without
    // asking again. Those are the items a query of the smaller box finds, though not always in its order.
    size_t query(const spatial_box_t& box, std::vector<void*>& out, std::vector<spatial_box_t>& boxes);
    // Appends to `out` every item whose box the segment from `from` to `to` meets (touching counts);
    // returns how many. The order is not by distance.
    size_t query_ray(const float from[3], const float to[3], std::vector<void*>& out);

private:
    // One item and where it lives; what a query reads comes first.
    struct record_t {
        spatial_box_t box;
        uint32_t stamp;
        void* item;
        int level;
        int lo[3];
        int hi[3];
        bool oversize;
    };
    // Cell address on one level.
    struct cell_key_t {
        int x, y, z;
        bool operator==(const cell_key_t&) const = default;
    };
    struct cell_hash_t {
        size_t operator()(const cell_key_t& k) const;
    };
    // The items of one cell (places in `records_`), in the order they were entered.
    using cell_list_t = std::vector<uint32_t>;
    // A level's cells with their lists, open-addressed so that a query's look-ups touch one array. A cell
    // is in while its list holds an item.
    using cell_table_t = open_table_t<cell_key_t, cell_list_t, cell_hash_t>;
    // One grid of the hierarchy. A query wider than the level's cells walks them in the order of
    // `walk`, a hashed set entered and emptied as the cells are: the order such queries have always
    // handed their items out in, which the physics' contacts follow.
    struct level_t {
        float cell;
        double inverse;  // 1 / cell
        cell_table_t cells;
        std::unordered_set<cell_key_t, cell_hash_t> walk;
    };

    void add_level(float cell);
    // The level an item of this box lives on: the finest whose cells are at least its largest side.
    int level_of(const spatial_box_t& box) const;
    void place(uint32_t slot);
    void unplace(uint32_t slot);
    void cell_range(const level_t& level, const spatial_box_t& box, int lo[3], int hi[3]) const;
    uint32_t next_stamp();
    // Calls `visit` once for every item of a cell that overlaps `box` (the candidates of a query).
    template <typename F> void visit_candidates(const spatial_box_t& box, F&& visit);
    // Calls `found` once for every item whose box overlaps `box`; returns how many.
    template <typename F> size_t visit_touching(const spatial_box_t& box, F&& found);

    std::vector<level_t> levels_;
    uint32_t occupied_ = 0;          // a bit per level that holds cells
    std::vector<record_t> records_;  // items' records, kept together; freed places are reused
    std::vector<uint32_t> free_;
    open_table_t<void*, uint32_t, std::hash<void*>> places_;  // item -> place in `records_`
    std::vector<uint32_t> oversize_;
    uint32_t stamp_ = 0;
};

// The cell of `coordinate` on a grid of `cell`-sized cells (the floor of their quotient, kept within
// +-2^30), given `inverse` = 1 / cell; exactly the cell that dividing would give.
int spatial_cell_of(float coordinate, float cell, double inverse);
