#pragma once
// The traffic's spawned cars, and those of them within the distance it draws a car at: the benchmarks
// of a whole frame say with them which traffic the frames ran.
#include <cstddef>

#include <benchmark/benchmark.h>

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

// The cars of every timed frame, summed for their means per frame.
struct car_tally_t {
    double spawned = 0.0;
    double in_sight = 0.0;

    // Counts the cars the next frame starts with.
    void add()
    {
        const car_count_t count = count_cars();
        spawned += static_cast<double>(count.spawned);
        in_sight += static_cast<double>(count.in_sight);
    }

    // The counters "cars" and "cars_in_sight": the means over the timed frames.
    void report(benchmark::State& state) const
    {
        const auto frames = static_cast<double>(state.iterations());
        state.counters["cars"] = frames > 0.0 ? spawned / frames : 0.0;
        state.counters["cars_in_sight"] = frames > 0.0 ? in_sight / frames : 0.0;
    }
};

// Times one game frame of `game` an iteration of `state`; after each, untimed, runs `between` and counts
// the cars the next frame starts with. False, with the row skipped, when the game ends.
template <class session_t, class between_t>
bool time_frames(benchmark::State& state, session_t& game, car_tally_t& tally, between_t&& between)
{
    for (auto _ : state) {
        if (!game.frame()) {
            state.SkipWithError("the game ended");
            return false;
        }
        state.PauseTiming();
        between();
        tally.add();
        state.ResumeTiming();
    }
    return true;
}
