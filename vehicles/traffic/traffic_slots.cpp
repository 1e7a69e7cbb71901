/*
 * Manages the car records and slot bookkeeping. open makes the records and the free stack, take
 * moves a slot from the free stack onto the spawned list, and give_back returns it. Slot 0 reaches
 * the spawned list only through take_reserved.
 */
#include "vehicles/traffic/traffic_slots.h"

#include <algorithm>

void traffic_slots_t::open(const int32_t capacity)
{
    cars_.assign(static_cast<size_t>(capacity), traffic_car_t{});
    free_.clear();
    // Slots 1 to capacity − 1 are pushed in ascending order, so take hands out the highest first:
    // capacity 4 gives 3, then 2, then 1.
    for (int32_t car = 1; car < capacity; ++car)
        free_.push_back(car);
    spawned_.clear();
    knocked_.clear();
}

void traffic_slots_t::close()
{
    cars_.clear();
    free_.clear();
    spawned_.clear();
    knocked_.clear();
}

int32_t traffic_slots_t::take()
{
    if (free_.empty())
        return -1;
    const int32_t car = free_.back();
    free_.pop_back();
    spawned_.push_back(car);
    return car;
}

void traffic_slots_t::take_reserved() { spawned_.push_back(0); }

bool traffic_slots_t::give_back(const int32_t car)
{
    const auto at = std::ranges::find(spawned_, car);
    if (at == spawned_.end())
        return false;
    spawned_.erase(at);
    // A returned slot goes on top of the stack and is the next one taken.
    if (car != 0)
        free_.push_back(car);
    return true;
}

bool traffic_slots_t::is_spawned(const int32_t car) const { return std::ranges::find(spawned_, car) != spawned_.end(); }

void traffic_slots_t::drop_knocked(const int32_t car) { std::erase(knocked_, car); }

int32_t traffic_slots_t::car_of(const route_cursor_t& cursor) const
{
    for (size_t car = 0; car < cars_.size(); ++car)
        if (&cars_[car].route == &cursor)
            return static_cast<int32_t>(car);
    return -1;
}
