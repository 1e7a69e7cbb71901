#include "vehicles/traffic/trailer_obstacles.h"

#include "engine/check.h"

void trailer_obstacles_t::set(const uint32_t owner, const points_t& points)
{
    kv_assert(owner != 0);
    for (int i = 0; i < count_; ++i) {
        if (entries_[static_cast<size_t>(i)].owner == owner) {
            entries_[static_cast<size_t>(i)].points = points;
            return;
        }
    }
    if (count_ == capacity)
        return;
    entries_[static_cast<size_t>(count_++)] = {owner, points};
}

void trailer_obstacles_t::clear(const uint32_t owner)
{
    for (int i = 0; i < count_; ++i) {
        if (entries_[static_cast<size_t>(i)].owner != owner)
            continue;
        entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(count_ - 1)];
        --count_;
        return;
    }
}
