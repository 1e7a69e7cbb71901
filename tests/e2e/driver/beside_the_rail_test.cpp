// A truck a player ran off the Brenmoor-Halvik road after the weigh station, onto the grass between the
// guard rail and the open road's wall, loaded from the game saved there. A rail holds only what is on the
// road's side of it: with Up held, first steered towards the road, the truck comes back through the rail
// onto the road. Straight on or steered away, to the wall, it drives on. Held by the rail from both
// sides, it stood astride the board for good.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"

namespace {

using beside_the_rail_test = drive_fixture_t;

struct hold_t {
    const char* name;
    // The key held with Up for the first seconds, or null; and whether the truck comes back onto the
    // road.
    const char* steer;
    bool back_onto_the_road;
};

// How far from the road's middle its guard rails stand: half the surface, then 50 cm.
constexpr float rail_from_edge = 50.0f;

TEST_F(beside_the_rail_test, a_truck_behind_the_guard_rail_comes_back_through_it_or_drives_on)
{
    std::string error;
    for (const hold_t& hold : {hold_t{"straight_on", nullptr, false}, hold_t{"towards_the_road", "left", true},
                               hold_t{"to_the_wall", "right", false}}) {
        SCOPED_TRACE(hold.name);
        std::filesystem::create_directories(documents_ / "Kavrenta" / "saves");
        std::filesystem::copy_file(std::string(KAVRENTA_SOURCE_DIR) + "/tests/e2e/driver/saves/beside_the_rail.sav",
                                   documents_ / "Kavrenta" / "saves" / "beside_the_rail.sav",
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
        // The map's roads are read through the game's file system.
        ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
        queue_load("beside_the_rail");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run_until_logged("placed at", 3000)) << log_tail();
        const std::unique_ptr<truck_tracker_t> tracker = placed_truck();
        ASSERT_TRUE(tracker);
        ASSERT_TRUE(run_until_truck_drawn(*tracker, 600));
        ASSERT_TRUE(frames(120));

        // The railed road the truck stands beside, its middle line.
        const road_network_t& network = roads_.network();
        std::vector<route_point_t> road;
        for (int32_t e = 0; e < network.edges.count && road.empty(); ++e) {
            const map_edge_t& edge = network.edges[e];
            if (edge.kind == map_edge_road && edge.sides[0].railing >= 0 && edge.sides[1].railing >= 0) {
                ASSERT_TRUE(roads_.route(edge.nodes[0], edge.nodes[1], 300.0f, road));
            }
        }
        ASSERT_GT(road.size(), 10u) << "the map has a railed road";
        const auto off_middle = [&road](const vec3_t& where) {
            return std::fabs(across_route(road, nearest_route_point(road, 0, where), where));
        };
        ASSERT_TRUE(tracker->update());
        ASSERT_GT(off_middle(tracker->pose().position), road.front().half_width + rail_from_edge)
            << "the truck starts behind the rail";

        hold_key("up", true);
        if (hold.steer)
            hold_key(hold.steer, true);
        ASSERT_TRUE(frames(hold.steer ? 180 : 1));
        if (hold.steer)
            hold_key(hold.steer, false);
        ASSERT_TRUE(tracker->update());
        const truck_pose_t turned = tracker->pose();
        // Up for twenty seconds.
        bool on_the_road = false;
        for (int second = 0; second < 20; ++second) {
            ASSERT_TRUE(frames(60));
            ASSERT_TRUE(tracker->update());
            on_the_road |= off_middle(tracker->pose().position) < road.front().half_width - 100.0f;
        }
        hold_key("up", false);
        const vec3_t moved = tracker->pose().position - turned.position;
        if (hold.back_onto_the_road) {
            EXPECT_TRUE(on_the_road) << "the truck did not come back onto the road";
        } else {
            EXPECT_GT(moved.x * turned.forward.x + moved.z * turned.forward.z, 300.0f) << "the truck did not drive on";
        }
        EXPECT_LT(ground_distance(tracker->pose().position, turned.position), 20000.0f)
            << "the truck was put elsewhere" << log_tail();
        game_.stop();
    }
}

}  // namespace
