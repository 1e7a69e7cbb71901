#include "engine/spatialhash.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/check.h"
#include "engine/log.h"

namespace {

// An item larger than the coarsest cell is entered in at most this many cells; a larger one is kept
// aside.
constexpr double max_cells_per_item = 64.0;
// Levels of cells coarser than the given cell size, each twice as coarse as the next, for items larger
// than a cell of the given size (vehicles, buildings): they then touch at most two cells per axis
// instead of being kept aside and tested by every query, and their neighbours are near.
constexpr int coarse_levels = 10;
// Cell indices are kept in this range so that no conversion overflows, whatever the coordinates.
constexpr double max_cell_index = 1 << 30;

bool is_box(const spatial_box_t& box)
{
    for (int a = 0; a < 3; ++a) {
        if (std::isnan(box.min[a]) || std::isnan(box.max[a]) || box.min[a] > box.max[a])
            return false;
    }
    return true;
}

// True when the segment from `from` to `to` meets the box (slab test over the segment's 0..1 range).
bool segment_touches(const float from[3], const float to[3], const spatial_box_t& box)
{
    double t_in = 0.0;
    double t_out = 1.0;
    for (int a = 0; a < 3; ++a) {
        const double d = static_cast<double>(to[a]) - from[a];
        if (d == 0.0) {
            if (from[a] < box.min[a] || from[a] > box.max[a])
                return false;
            continue;
        }
        double t1 = (box.min[a] - static_cast<double>(from[a])) / d;
        double t2 = (box.max[a] - static_cast<double>(from[a])) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        t_in = std::max(t_in, t1);
        t_out = std::min(t_out, t2);
        if (t_in > t_out)
            return false;
    }
    return true;
}

// Below this many cells from the origin a quotient's floor taken through the reciprocal is corrected
// exactly; farther out it is taken by dividing.
constexpr double exact_cells = 1 << 24;

// See spatial_cell_of. The product with the reciprocal is within a few units of the 53rd bit of the
// quotient, so its floor is the cell or one of its neighbours. Below 2^24 cells the coordinate (a
// float), the cell (a float) and n * cell for |n| <= 2^24 + 1 (at most 49 significant bits) are exact
// doubles, so comparing them corrects the floor to the true floor of the quotient. Dividing gives the
// same: a float that is not a multiple of the cell lies at least 2^-25 of a cell from every multiple,
// far more than the division's rounding (2^-29 of a cell there), so its rounded quotient has the same
// floor.
inline int cell_of(float coordinate, float cell, double inverse)
{
    const double x = coordinate;
    const double size = cell;
    const double quotient = x * inverse;
    if (std::fabs(quotient) < exact_cells) {
        auto index = static_cast<int>(quotient);
        if (index > quotient)
            --index;
        const double start = index * size;
        if (start > x)
            --index;
        else if (start + size <= x)
            ++index;
        return index;
    }
    // Not a number never comes here: boxes are checked first.
    return static_cast<int>(std::clamp(std::floor(x / size), -max_cell_index, max_cell_index));
}

}  // namespace

int spatial_cell_of(float coordinate, float cell, double inverse) { return cell_of(coordinate, cell, inverse); }

size_t spatialhash_t::cell_hash_t::operator()(const cell_key_t& k) const
{
    const auto x = static_cast<uint64_t>(static_cast<uint32_t>(k.x));
    const auto y = static_cast<uint64_t>(static_cast<uint32_t>(k.y));
    const auto z = static_cast<uint64_t>(static_cast<uint32_t>(k.z));
    return static_cast<size_t>((x * 73856093u) ^ (y * 19349663u) ^ (z * 83492791u));
}

spatialhash_t::spatialhash_t(float cell_size, float min_cell_size, int levels, float level_ratio)
{
    const bool good = std::isfinite(cell_size) && cell_size > 0.0f && std::isfinite(min_cell_size) &&
                      min_cell_size > 0.0f && levels >= 1 && levels <= 16 && std::isfinite(level_ratio) &&
                      level_ratio > 1.0f;
    if (!good) {
        error("spatialhash_t: bad parameters (%g, %g, %d, %g); using one level of %g cells", cell_size, min_cell_size,
              levels, level_ratio, std::isfinite(cell_size) && cell_size > 0.0f ? cell_size : 64.0);
        add_level(std::isfinite(cell_size) && cell_size > 0.0f ? cell_size : 64.0f);
        return;
    }
    for (int i = coarse_levels; i > 0; --i)
        add_level(std::ldexp(cell_size, i));
    float cell = cell_size;
    for (int i = 0; i < levels; ++i) {
        add_level(cell);
        const float next = std::max(cell / level_ratio, min_cell_size);
        if (next >= cell)
            break;
        cell = next;
    }
    kv_assert(levels_.size() <= 32);  // one bit each in `occupied_`
}

void spatialhash_t::add_level(float cell) { levels_.push_back({cell, 1.0 / static_cast<double>(cell), {}, {}}); }

void spatialhash_t::cell_range(const level_t& level, const spatial_box_t& box, int lo[3], int hi[3]) const
{
    for (int a = 0; a < 3; ++a) {
        lo[a] = cell_of(box.min[a], level.cell, level.inverse);
        hi[a] = cell_of(box.max[a], level.cell, level.inverse);
    }
}

int spatialhash_t::level_of(const spatial_box_t& box) const
{
    const float extent = std::max({box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]});
    int level = 0;
    while (level + 1 < static_cast<int>(levels_.size()) && levels_[level + 1].cell >= extent)
        ++level;
    return level;
}

void spatialhash_t::place(uint32_t slot)
{
    record_t& record = records_[slot];
    const spatial_box_t& box = record.box;
    const int level = level_of(box);
    record.level = level;
    cell_range(levels_[level], box, record.lo, record.hi);
    double cells = 1.0;
    for (int a = 0; a < 3; ++a)
        cells *= static_cast<double>(record.hi[a]) - record.lo[a] + 1.0;
    record.oversize = cells > max_cells_per_item;
    if (record.oversize) {
        oversize_.push_back(slot);
        return;
    }
    level_t& grid = levels_[level];
    for (int x = record.lo[0]; x <= record.hi[0]; ++x)
        for (int y = record.lo[1]; y <= record.hi[1]; ++y)
            for (int z = record.lo[2]; z <= record.hi[2]; ++z) {
                const cell_key_t key{x, y, z};
                cell_list_t& list = grid.cells.get(key);
                if (list.empty())
                    grid.walk.insert(key);
                list.push_back(slot);
            }
    occupied_ |= 1u << level;
}

void spatialhash_t::unplace(uint32_t slot)
{
    // place() entered the record once in the aside list, or once in every cell of its range, and
    // nothing else adds or drops it: each list it is taken from holds it, and each cell exists.
    auto drop = [slot](cell_list_t& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        kv_assert(it != list.end());
        *it = list.back();
        list.pop_back();
        kv_assert(std::find(list.begin(), list.end(), slot) == list.end());
    };
    const record_t& record = records_[slot];
    if (record.oversize) {
        drop(oversize_);
        return;
    }
    level_t& grid = levels_[record.level];
    for (int x = record.lo[0]; x <= record.hi[0]; ++x)
        for (int y = record.lo[1]; y <= record.hi[1]; ++y)
            for (int z = record.lo[2]; z <= record.hi[2]; ++z) {
                const cell_key_t key{x, y, z};
                cell_list_t* const list = grid.cells.find(key);
                kv_assert(list);
                drop(*list);
                if (list->empty()) {
                    grid.cells.drop(key);
                    grid.walk.erase(key);
                }
            }
    if (grid.cells.size() == 0)
        occupied_ &= ~(1u << record.level);
}

bool spatialhash_t::insert(void* item, const spatial_box_t& box)
{
    if (!is_box(box)) {
        error("spatialhash_t: item %p has no valid box", item);
        return false;
    }
    const uint32_t slot = free_.empty() ? static_cast<uint32_t>(records_.size()) : free_.back();
    if (places_.find(item)) {
        error("spatialhash_t: item %p is already in", item);
        return false;
    }
    places_.get(item) = slot;
    const record_t record{box, 0, item, 0, {}, {}, false};
    if (free_.empty()) {
        records_.push_back(record);
    } else {
        free_.pop_back();
        records_[slot] = record;
    }
    place(slot);
    return true;
}

bool spatialhash_t::remove(void* item)
{
    const uint32_t* const slot = places_.find(item);
    if (!slot)
        return false;
    unplace(*slot);
    free_.push_back(*slot);
    places_.drop(item);
    return true;
}

bool spatialhash_t::update(void* item, const spatial_box_t& box)
{
    const uint32_t* const at = places_.find(item);
    if (!at) {
        error("spatialhash_t: update of item %p that is not in", item);
        return false;
    }
    if (!is_box(box)) {
        error("spatialhash_t: item %p has no valid box", item);
        return false;
    }
    const uint32_t slot = *at;
    record_t& record = records_[slot];
    // A moving item mostly stays in the cells it was in: then only its box changes.
    if (!record.oversize && level_of(box) == record.level) {
        int lo[3], hi[3];
        cell_range(levels_[static_cast<size_t>(record.level)], box, lo, hi);
        if (std::equal(lo, lo + 3, record.lo) && std::equal(hi, hi + 3, record.hi)) {
            record.box = box;
            return true;
        }
    }
    unplace(slot);
    record.box = box;
    place(slot);
    return true;
}

void spatialhash_t::clear()
{
    for (level_t& level : levels_) {
        level.cells.clear();
        level.walk.clear();
    }
    occupied_ = 0;
    oversize_.clear();
    records_.clear();
    free_.clear();
    places_.clear();
}

const spatial_box_t* spatialhash_t::box_of(void* item) const
{
    const uint32_t* const slot = places_.find(item);
    return slot ? &records_[*slot].box : nullptr;
}

uint32_t spatialhash_t::next_stamp()
{
    if (++stamp_ == 0) {
        // The stamps went round: forget the old ones so no item counts as already visited.
        for (record_t& record : records_)
            record.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

template <typename F> void spatialhash_t::visit_candidates(const spatial_box_t& box, F&& visit)
{
    const uint32_t stamp = next_stamp();
    auto offer = [&](uint32_t slot) {
        record_t& record = records_[slot];
        if (record.stamp == stamp)
            return;
        record.stamp = stamp;
        visit(record);
    };
    // Levels from the coarsest, as the order of the items handed out follows it.
    for (uint32_t levels = occupied_; levels != 0; levels &= levels - 1) {
        const level_t& level = levels_[static_cast<size_t>(std::countr_zero(levels))];
        int lo[3], hi[3];
        cell_range(level, box, lo, hi);
        double cells = 1.0;
        for (int a = 0; a < 3; ++a)
            cells *= static_cast<double>(hi[a]) - lo[a] + 1.0;
        // Look the range's cells up one by one, or walk the occupied cells when there are fewer of them.
        if (cells <= static_cast<double>(level.cells.size())) {
            for (int x = lo[0]; x <= hi[0]; ++x)
                for (int y = lo[1]; y <= hi[1]; ++y)
                    for (int z = lo[2]; z <= hi[2]; ++z) {
                        if (const cell_list_t* list = level.cells.find({x, y, z}))
                            std::for_each(list->begin(), list->end(), offer);
                    }
        } else {
            for (const cell_key_t& key : level.walk) {
                if (key.x >= lo[0] && key.x <= hi[0] && key.y >= lo[1] && key.y <= hi[1] && key.z >= lo[2] &&
                    key.z <= hi[2]) {
                    const cell_list_t* const list = level.cells.find(key);
                    std::for_each(list->begin(), list->end(), offer);
                }
            }
        }
    }
    std::for_each(oversize_.begin(), oversize_.end(), offer);
}

template <typename F> size_t spatialhash_t::visit_touching(const spatial_box_t& box, F&& found)
{
    if (!is_box(box))
        return 0;
    size_t count = 0;
    visit_candidates(box, [&](const record_t& record) {
        if (spatial_boxes_touch(record.box, box)) {
            found(record);
            ++count;
        }
    });
    return count;
}

size_t spatialhash_t::query(const spatial_box_t& box, std::vector<void*>& out)
{
    return visit_touching(box, [&](const record_t& record) { out.push_back(record.item); });
}

size_t spatialhash_t::query(const spatial_box_t& box, std::vector<void*>& out, std::vector<spatial_box_t>& boxes)
{
    return visit_touching(box, [&](const record_t& record) {
        out.push_back(record.item);
        boxes.push_back(record.box);
    });
}

size_t spatialhash_t::query_ray(const float from[3], const float to[3], std::vector<void*>& out)
{
    spatial_box_t bounds;
    for (int a = 0; a < 3; ++a) {
        bounds.min[a] = std::min(from[a], to[a]);
        bounds.max[a] = std::max(from[a], to[a]);
    }
    if (!is_box(bounds))
        return 0;
    const size_t before = out.size();
    visit_candidates(bounds, [&](const record_t& record) {
        if (segment_touches(from, to, record.box))
            out.push_back(record.item);
    });
    return out.size() - before;
}
