#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "common/bridge_parts.h"
#include "../hash_mix.h"
#include "../traffic_cars_access.h"
#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "engine/gfx_record.h"
#include "engine/pml_draw.h"
#include "engine/process.h"
#include "engine/ui_draw3d.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/traffic/traffic.h"

namespace {

// The game on the sample data, started as "kavrenta -map mainland" starts it.
class traffic_sample_map_test : public sample_game_test_t {};

TEST_F(traffic_sample_map_test, ten_minutes_of_full_traffic_end_on_a_fixed_hash_of_every_cars_state)
{
    engine_seed_random(2026);
    cdl_set({"kavrenta", "-map", "mainland"});
    game_process_t* const game = game_process_t::create_and_start();
    ASSERT_NE(game->world(), nullptr);
    const held_part_t<traffic_e> held(get_game_bridge()->traffic());
    traffic_e* const traffic = held.get();
    ASSERT_NE(traffic, nullptr);
    ASSERT_EQ(traffic_cars_access::cars(*traffic).size(), static_cast<size_t>(traffic_e::car_capacity));

    // 10 minutes of 0.02 s frames; the economy's drivers pass by with their trucks. No car stands for a
    // minute anywhere, at a light, a station, a junction or a dock: every prefab lets the traffic through
    // and a car that reaches the end of the roads leaves.
    size_t most_cars = 0;
    int truck_frames = 0;
    std::vector<int> standing(traffic_e::car_capacity, 0);
    std::vector<vec3_t> last_seen(traffic_e::car_capacity);
    int longest_stand = 0;
    vec3_t stood_at;
    for (int frame = 0; frame < 30000; ++frame) {
        // Stepped below the host's frame, so the draw records it would let go of are let go of here:
        // kept, they would fill gigabytes over the run.
        pml_draw_drop_before(gfx_record_frames() - 1);
        ui_draw3d_drop_before(gfx_record_frames() - 1);
        process_run_frame(0.02);
        most_cars = std::max(most_cars, traffic->slots().spawned().size());
        truck_frames += traffic->ai_truck().present() ? 1 : 0;
        std::vector<bool> spawned(traffic_e::car_capacity, false);
        for (const int32_t car : traffic->slots().spawned())
            spawned[static_cast<size_t>(car)] = true;
        for (int32_t car = 0; car < traffic_e::car_capacity; ++car) {
            const vec3_t at = traffic_cars_access::car(*traffic, car).route.position;
            int& still = standing[static_cast<size_t>(car)];
            still = spawned[static_cast<size_t>(car)] && (at - last_seen[static_cast<size_t>(car)]).length() < 1.0f
                        ? still + 1
                        : 0;
            last_seen[static_cast<size_t>(car)] = at;
            if (still > longest_stand) {
                longest_stand = still;
                stood_at = at;
            }
        }
    }
    EXPECT_LT(longest_stand, 3000) << "a car stood " << longest_stand / 50 << " s at " << stood_at.x << " "
                                   << stood_at.z;
    EXPECT_GE(most_cars, 2u);
    EXPECT_GT(truck_frames, 0) << "a driver's truck drove in the traffic";
    // Every car, the driver's truck with them, keeps to the road's surface: 450 cm each side of its
    // middle, lane 1 175 cm right of it.
    for (const int32_t car : traffic->slots().spawned())
        EXPECT_LT(std::fabs(traffic_cars_access::car(*traffic, car).route.lateral), 450.0f) << "car " << car;

    uint64_t hash = 1469598103934665603ull;
    for (int32_t car = 0; car < traffic_e::car_capacity; ++car) {
        const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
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
    for (const int32_t car : traffic->slots().spawned())
        mix(hash, car);
    mix(hash, traffic->ai_truck().present());
    mix(hash, traffic->ai_truck().record().driver);
    if (auto* const trailer = dynamic_cast<car_trailor_e*>(traffic->ai_truck().record().trailer.resolve()))
        mix(hash, trailer->get_position());
    EXPECT_EQ(hash, 0xb926240914a7d0d6ull) << std::hex << hash << std::dec << ", " << traffic->slots().spawned().size()
                                           << " cars, truck " << truck_frames << " frames";
}

}  // namespace
