// A new career's truck, driven by the closed-loop driver off the road west of Brenmoor towards the side of the
// sample world, over its ground and past its edge, falls; the game puts it back on the road. Saved there
// from the in-game menu, the game loads again from the main menu with the truck on the road.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine_testing/engine_test.h"
#include "route_driver.h"

namespace {

using world_edge_test = drive_fixture_t;

TEST_F(world_edge_test, a_truck_driven_off_the_worlds_edge_is_put_back_on_the_road_and_its_save_loads)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    ASSERT_TRUE(run_until_drawn("New game", 600)) << drawn_text();
    ASSERT_TRUE(click_text("New game"));
    ASSERT_TRUE(run_until_drawn("Headquarters", 600)) << drawn_text();
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(click_text("Start", true));
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    const std::unique_ptr<truck_tracker_t> placed = placed_truck();
    ASSERT_TRUE(placed);
    truck_tracker_t& tracker = *placed;

    // The map's nodes' bounds; the world's ground ends a little past them.
    const road_network_t& network = roads_.network();
    vec3_t low = network.nodes.data[0].position, high = low;
    for (int32_t i = 0; i < network.nodes.count; ++i) {
        const vec3_t& node = network.nodes.data[i].position;
        low = {std::min(low.x, node.x), std::min(low.y, node.y), std::min(low.z, node.z)};
        high = {std::max(high.x, node.x), std::max(high.y, node.y), std::max(high.z, node.z)};
    }
    // Straight off Brenmoor's crossing towards the map's west side, to a kilometre past its last node:
    // west of the town the truck crosses open ground that no open road's wall fences off (a truck that
    // leaves an open road is held a few metres out, as on the road north of the crossing).
    const vec3_t start = tracker.pose().position;
    const vec3_t direction{-1.0f, 0.0f, 0.0f};
    std::vector<route_point_t> line;
    for (float run = 100.0f; run < start.x - low.x + 100000.0f; run += 100.0f) {
        const vec3_t at = start + direction * run;
        line.push_back({at, at, 3000.0f, -1});
    }
    route_driver_t::settings_t settings;
    settings.top_speed = 20.0f;
    route_driver_t driver(route_driver_t::lead_in(tracker.pose(), line, 1200.0f), settings);
    const float dt = static_cast<float>(game_.frame_seconds());
    float deepest = start.y;
    bool put_back = false;
    // Over the grass and hills the truck makes about 3 m/s: some ten minutes to the edge.
    for (int i = 0; i < static_cast<int>(900.0f / dt) && !put_back; ++i) {
        ASSERT_TRUE(game_.frame());
        if (tracker.update()) {
            driver.step(tracker.pose(), dt);
            deepest = std::min(deepest, tracker.pose().position.y);
        }
        put_back = !engine_log_matching("<car_player_e> the truck left the world").empty();
    }
    driver.release_keys();
    ASSERT_TRUE(put_back) << "the truck was never put back; it was drawn last at " << tracker.pose().position.x << " "
                          << tracker.pose().position.y << " " << tracker.pose().position.z;
    EXPECT_LT(deepest, low.y - 10000.0f) << "it did not fall past the world's ground";
    ASSERT_TRUE(frames(120));
    ASSERT_TRUE(tracker.update());
    const vec3_t on_road = tracker.pose().position;
    EXPECT_GT(on_road.y, low.y - 1000.0f);
    EXPECT_LT(on_road.x, high.x + 20000.0f);
    EXPECT_GT(on_road.x, low.x - 20000.0f);
    EXPECT_LT(on_road.z, high.z + 20000.0f);
    EXPECT_GT(on_road.z, low.z - 20000.0f);

    // Saved there and loaded in a new run: the truck stands where it was put back.
    save_and_quit("edge");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    queue_load("edge");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run_until_logged("placed at", 3000)) << log_tail();
    const std::unique_ptr<truck_tracker_t> loaded = placed_truck();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(frames(60));
    ASSERT_TRUE(loaded->update());
    EXPECT_LT(std::hypot(loaded->pose().position.x - on_road.x, loaded->pose().position.z - on_road.z), 500.0f);
    EXPECT_TRUE(engine_log_matching("save section refused").empty()) << log_tail();
}

}  // namespace
