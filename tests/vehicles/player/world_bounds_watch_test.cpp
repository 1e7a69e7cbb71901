#include "vehicles/player/world_bounds_watch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "road/network/road_network.h"

namespace {

// The road network's arrays take their memory from the engine.
class world_bounds_watch_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
    }
};

TEST_F(world_bounds_watch_test, a_truck_below_the_ground_or_past_the_maps_nodes_has_left_the_world)
{
    road_network_t network;
    network.add_node({0.0f, 100.0f, 0.0f});
    network.add_node({10000.0f, 500.0f, -20000.0f});
    constexpr float depth = world_bounds_watch_t::depth_margin, side = world_bounds_watch_t::side_margin;
    struct case_t {
        vec3_t where;
        bool left;
    };
    const case_t cases[] = {
        {{5000.0f, 0.0f, -5000.0f}, false},             // between the nodes, a little below them
        {{0.0f, 100.0f - depth + 1.0f, 0.0f}, false},   // just above the depth the ground may reach
        {{0.0f, 100.0f - depth - 1.0f, 0.0f}, true},    // fallen below it
        {{-side + 1.0f, 0.0f, 0.0f}, false},            // out on the ground beyond the western node
        {{-side - 1.0f, 0.0f, 0.0f}, true},             // past it
        {{10000.0f + side + 1.0f, 0.0f, 0.0f}, true},   // past the eastern node
        {{0.0f, 0.0f, 0.0f + side + 1.0f}, true},       // past the southern node
        {{0.0f, 0.0f, -20000.0f - side - 1.0f}, true},  // past the northern node
        {{0.0f, 1.0e6f, 0.0f}, false},                  // high above is still the world
        {{std::nanf(""), 0.0f, 0.0f}, true},            // nowhere at all
    };
    world_bounds_watch_t watch;
    for (const case_t& c : cases)
        EXPECT_EQ(watch.left_world(c.where, network), c.left) << c.where.x << " " << c.where.y << " " << c.where.z;

    // Without nodes only the world's coordinates bound it.
    road_network_t empty;
    world_bounds_watch_t open;
    EXPECT_FALSE(open.left_world({-9.0e6f, -9.0e6f, 9.0e6f}, empty));
    EXPECT_TRUE(open.left_world({0.0f, -2.0e7f, 0.0f}, empty));
    // Asked before its map is read (a save's place is taken first), it learns the extent once there is one.
    empty.add_node({0.0f, 100.0f, 0.0f});
    EXPECT_TRUE(open.left_world({0.0f, -245167.0f, 0.0f}, empty));
}

}  // namespace
