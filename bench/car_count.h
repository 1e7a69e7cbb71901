#pragma once
// The traffic's spawned cars, and those of them within the distance it draws a car at: the benchmarks
// of a whole frame say with them which traffic the frames ran.
#include <cstddef>

#include "common/bridge_parts.h"
#include "common/game_bridge.h"
#include "vehicles/traffic/traffic.h"

// The traffic draws a car within this distance of its viewer (cm).
inline constexpr float car_drawn_distance = 35000.0f;

// The traffic's spawned cars, and those of them within the distance it draws a car at.
struct car_count_t {
    size_t spawned = 0;
    size_t in_sight = 0;
};

inline car_count_t count_cars()
{
    const held_part_t<traffic_e> held(get_game_bridge() ? get_game_bridge()->traffic() : entity_handle_t{});
    const traffic_e* const traffic = held.get();
    car_count_t count;
    if (!traffic)
        return count;
    count.spawned = traffic->slots().spawned().size();
    for (const int32_t car : traffic->slots().spawned())
        if ((traffic->slots().car(car).route.position - traffic->frame().viewer()).length_sq() <
            car_drawn_distance * car_drawn_distance)
            ++count.in_sight;
    return count;
}
