/*
 * Keeps each road's first and last car of every direction and lane in step with the lists_in_use
 * bit mask, so the frame's walk can skip empty lists.
 */
#include "vehicles/traffic/traffic_road.h"

#include <algorithm>

void traffic_road_t::clear_lanes()
{
    for (int d = 0; d < directions; ++d)
        for (int l = 0; l < lanes; ++l)
            first_car[d][l] = last_car[d][l] = -1;
    car_count = 0;
    lists_in_use = 0;
}

void traffic_road_t::set_first_car(const int direction, const int lane, const int32_t car)
{
    first_car[direction][lane] = car;
    // Example: direction 1, lane 3 is bit 3 × 2 + 1 = 7; the bit is set for a car and cleared for
    // -1.
    const auto bit = static_cast<uint16_t>(1u << list_bit(direction, lane));
    lists_in_use = static_cast<uint16_t>(car != -1 ? lists_in_use | bit : lists_in_use & ~bit);
}

bool traffic_road_t::has_cars() const
{
    for (int d = 0; d < directions; ++d)
        for (int l = 0; l < lanes; ++l)
            if (first_car[d][l] != -1 || last_car[d][l] != -1)
                return true;
    return false;
}

bool traffic_road_t::has_edge(const int32_t edge) const { return std::ranges::find(edges, edge) != edges.end(); }
