/*
 * Runs the sample game on the mainland map for ten minutes of fixed frames from a fixed random
 * seed, then folds every car slot's route and link fields, the spawned list and the driver's truck
 * into one 64-bit hash and compares it with a stored value. Along the way it checks that traffic
 * grew to at least two cars, that the driver's truck appeared, and that each spawned car stayed
 * within 450 cm of its road's middle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>

#include "../frame/sample_game_fixture.h"
#include "common/bridge_parts.h"
#include "hash_mix.h"
#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "engine/process.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/traffic/traffic.h"

namespace {

// The game on the sample data, started as "kavrenta -map mainland" starts it.
class traffic_sample_map_test : public sample_game_test_t {};

TEST_F(traffic_sample_map_test, ten_minutes_of_full_traffic_end_on_a_fixed_hash_of_every_cars_state)
{
    // The fixed seed makes the traffic's random choices repeat from run to run, which the fixed
    // hash at the end depends on.
    engine_seed_random(2026);
    cdl_set({"kavrenta", "-map", "mainland"});
    game_process_t* const game = game_process_t::create_and_start();
    ASSERT_NE(game->world(), nullptr);
    const held_part_t<traffic_e> held(get_game_bridge()->traffic());
    traffic_e* const traffic = held.get();
    ASSERT_NE(traffic, nullptr);
    // The cars vector holds every slot up to car_capacity, and spawned holds indices into it.
    ASSERT_EQ(traffic->cars.size(), static_cast<size_t>(traffic_e::car_capacity));

    // 10 minutes of 0.02 s frames; the economy's drivers pass by with their trucks.
    size_t most_cars = 0;
    int truck_frames = 0;
    // 30000 frames of 0.02 s make the 600 s of the test's name.
    for (int frame = 0; frame < 30000; ++frame) {
        process_run_frame(0.02);
        most_cars = std::max(most_cars, traffic->spawned.size());
        truck_frames += traffic->ai_truck.present ? 1 : 0;
    }
    EXPECT_GE(most_cars, 2u);
    EXPECT_GT(truck_frames, 0) << "a driver's truck drove in the traffic";
    // Every car, the driver's truck with them, keeps to the road's surface: 450 cm each side of its
    // middle, lane 1 175 cm right of it.
    for (const int32_t car : traffic->spawned)
        EXPECT_LT(std::fabs(traffic->cars[static_cast<size_t>(car)].route.lateral), 450.0f) << "car " << car;

    uint64_t hash = 1469598103934665603ull;
    // Every slot up to car_capacity is hashed, not only the spawned ones, so whatever state the
    // unused slots hold counts too.
    for (int32_t car = 0; car < traffic_e::car_capacity; ++car) {
        const traffic_car_t& c = traffic->cars[static_cast<size_t>(car)];
        mix(hash, c.route.position);
        mix(hash, c.route.rotation);
        mix(hash, c.route.speed);
        mix(hash, c.route.edge);
        mix(hash, c.route.lane);
        mix(hash, c.road_slot);
        mix(hash, c.state);
        mix(hash, c.status);
        mix(hash, c.leader);
        mix(hash, c.follower);
        mix(hash, c.model);
    }
    // The spawned indices are mixed in a second pass after the slots.
    for (const int32_t car : traffic->spawned)
        mix(hash, car);
    mix(hash, traffic->ai_truck.present);
    mix(hash, traffic->ai_truck.driver);
    // The trailer's position counts only when resolve yields a car_trailor_e.
    if (auto* const trailer = dynamic_cast<car_trailor_e*>(traffic->ai_truck.trailer.resolve()))
        mix(hash, trailer->get_position());
    // Any change to the simulation, the seed or the fields hashed moves this value; the message
    // prints the new hash in hex with the car count and truck frames.
    EXPECT_EQ(hash, 0xc10855f55cbf2bd4ull) << std::hex << hash << std::dec << ", " << traffic->spawned.size()
                                           << " cars, truck " << truck_frames << " frames";
}

}  // namespace
