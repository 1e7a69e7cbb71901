/*
 * Tests how a truck reads the road under its wheels: the edge found for a contact, that edge's
 * surface class, and what follows from a change of edge. A change sets the body's grip, sends a
 * weather state to the environment and sends the current road to the economy. The first fixture
 * stands in for the controller, environment and economy with one stub entity that records each
 * call. A second fixture builds two real road edges under the game controller and drives a truck
 * from one onto the other. Staying on the same edge sends nothing again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../road/flat_road.h"
#include "game/economy/economy_ctrl.h"
#include "road/controller/game_ctrl.h"
#include "road/collision/road_geo.h"
#include "../vehicle_fixture.h"
#include "vehicles/links/vehicle_links.h"
#include "world/environment.h"
#include "../truck_state_access.h"
#include "../body_links_access.h"

namespace {

// The game controller's road look-ups: the ground's items left of x 2000 are edge 5 (class 1), the
// rest edge 9 (class -1) ; the environment and the economy record what they are told.
class road_parts_e : public entity_t, public vehicle_roads_t, public vehicle_weather_t, public vehicle_economy_t {
public:
    // Every contact reports the same edge_under, whatever geometry and index are asked about, so a
    // test switches road by assigning that field.
    int32_t edge_of_contact(const cd_geo_t*, uint32_t) const override { return edge_under; }
    // Edge 5 gives class 1, edge 9 gives class -1, and any other edge gives class 2.
    int32_t edge_surface_class(int32_t edge) const override { return edge == 5 ? 1 : (edge == 9 ? -1 : 2); }
    void set_weather_state(int32_t surface) override { weather.push_back(surface); }
    void set_hud_damage(float) override {}
    void set_player_job(int32_t, const vec3_t*) override {}
    void deliver_player_job(int32_t, float) override {}
    void dock_slot_release(int32_t, int32_t) override {}
    void set_current_road(int32_t edge) override { roads.push_back(edge); }
    int32_t dock_at(const vec3_t&) const override { return -1; }
    void set_current_dock(int32_t) override {}
    void add_prestige(float, bool) override {}

    // Starts at no_edge, so until a test sets it the truck stands on no known road.
    int32_t edge_under = vehicle_roads_t::no_edge;
    std::vector<int32_t> weather;
    std::vector<int32_t> roads;
};

using road_sensing_test = vehicle_test_t;

TEST_F(road_sensing_test, a_new_edge_under_the_wheels_sets_grip_and_weather_once)
{
    road_parts_e parts;
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    car_phys_e::body_links_t& links = body_links_access::links(*truck);
    // All three links point at the one stub entity by its handle.
    links.controller_link = links.environment_link = links.economy_link = parts.handle();
    // With the engine off, the truck stands still on its spot.
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;

    parts.edge_under = 5;
    run(3);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 0.6f) << "class 1 grips less";
    EXPECT_EQ(parts.weather, std::vector<int32_t>{1}) << "the same edge again changes nothing";
    EXPECT_EQ(parts.roads, std::vector<int32_t>{5});
    EXPECT_EQ(truck->body_state().road_edge, 5);

    // On the class -1 edge the road is reported, but grip 0.6 and the weather list stay as they
    // were.
    parts.edge_under = 9;
    run(3);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 0.6f) << "a fork, cross or prefab edge keeps grip and weather";
    EXPECT_EQ(parts.weather, std::vector<int32_t>{1});
    EXPECT_EQ(parts.roads, (std::vector<int32_t>{5, 9}));

    // Edge 12 has class 2, so grip returns to 1.0 and weather 2 is sent.
    parts.edge_under = 12;
    run(1);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 1.0f);
    EXPECT_EQ(parts.weather, (std::vector<int32_t>{1, 2}));

    // A value past no_edge is not a real edge; the body keeps -1 in its place and reports it once.
    parts.edge_under = vehicle_roads_t::no_edge + 3;
    run(2);
    EXPECT_EQ(truck->body_state().road_edge, -1);
    EXPECT_EQ(parts.roads, (std::vector<int32_t>{5, 9, 12, -1})) << "no edge is told as -1, once";
}

TEST_F(road_sensing_test, without_a_controller_the_wheels_still_carry_the_truck)
{
    // No links are set, so no edge is looked up: road_edge stays -1 and grip stays 1.0.
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run(10);
    EXPECT_EQ(truck->body_state().wheels_in_contact, 4);
    EXPECT_EQ(truck->body_state().road_edge, -1);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 1.0f);
}

}  // namespace

namespace {

// Two straight roads end to end under a truck: a slippery one (road type 4) from z 190000 to 100000,
// then an ordinary one (road type 1) on to z 10000, 30 cm above the ground, with the game controller
// keeping their collision; the truck's environment and economy are the game's own.
class road_crossing_test : public vehicle_test_t {
protected:
    static constexpr float road_x = 2000.0f;
    static constexpr float road_y = 30.0f;

    void SetUp() override
    {
        vehicle_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        // Made after the engine's reset, so that their handles are valid.
        ctrl_ = std::make_unique<game_ctrl_e>();
        environment_ = std::make_unique<environment_e>();
        economy_ = std::make_unique<economy_ctrl_e>();
        ctrl_->seg_server = new seg_server_t;
        // init is called with -10 and then 0, and TearDown later destroys with 0 and then 10, in
        // that order.
        ASSERT_EQ(ctrl_->base_ctrl_e::init(-10), 0);
        ASSERT_EQ(ctrl_->base_ctrl_e::init(0), 0);
        // The road definition goes into the segment server before either edge is made on it.
        ASSERT_TRUE(flat_road::add_def(*ctrl_->seg_server, car_phys_e::ground_kind_road));
        slippery_ = flat_road::edge(*ctrl_, {road_x, road_y, 190000.0f}, {road_x, road_y, 100000.0f}, 1, 1);
        ordinary_ = flat_road::edge(*ctrl_, {road_x, road_y, 100000.0f}, {road_x, road_y, 10000.0f}, 1, 1);
        // Road type 4 yields grip 0.6 and weather 1 in the test below; type 1 yields grip 1.0 and
        // weather 0.
        ctrl_->edges[slippery_].road_type = 4;
        ctrl_->edges[ordinary_].road_type = 1;
        // The item tree is built once both edges exist, and only then is the road collision put
        // into the world's physics.
        ctrl_->build_item_tree();
        ctrl_->road_collision().insert(&world_->physics(), ctrl_->handle().word());
    }
    void TearDown() override
    {
        // The road collision leaves the physics before the base TearDown runs, and the controller
        // is destroyed only after that.
        if (ctrl_)
            ctrl_->road_collision().remove();
        vehicle_test_t::TearDown();
        if (ctrl_) {
            ctrl_->destroy(0);
            ctrl_->destroy(10);
        }
        ctrl_.reset();
        economy_.reset();
        environment_.reset();
    }

    std::unique_ptr<game_ctrl_e> ctrl_;
    std::unique_ptr<environment_e> environment_;
    std::unique_ptr<economy_ctrl_e> economy_;
    int32_t slippery_ = -1;
    int32_t ordinary_ = -1;
};

TEST_F(road_crossing_test, crossing_onto_the_next_road_the_grip_weather_and_current_road_follow_the_road_underneath)
{
    // 3000 short of the joint at z 100000 and 300 above the road, so the first frames find the
    // slippery edge.
    test_truck_e* truck = truck_at({road_x, road_y + 300.0f, 103000.0f});
    body_links_access::links(*truck).controller_link = ctrl_->handle();
    body_links_access::links(*truck).environment_link = environment_->handle();
    body_links_access::links(*truck).economy_link = economy_->handle();
    truck_state_access::state(*truck).automatic = 1;

    run(5);
    EXPECT_EQ(truck->body_state().road_edge, slippery_);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 0.6f) << "road type 4 is slippery";
    EXPECT_EQ(environment_->weather().state, 1);
    EXPECT_EQ(economy_->jobs().current_road(), slippery_);

    // Straight on over the joint, the last wheel ray deciding which road the truck is on.
    for (int frame = 0; frame < 1500 && truck->get_position().z > 99000.0f; ++frame) {
        // Throttle is given only below a forward speed of 600 (6 m/s). The loop runs at most 1500
        // frames and ends once the truck is 1000 past the joint.
        truck->controls().throttle = forward_speed(*truck) < 600.0f ? 1.0f : 0.0f;
        run(1);
    }
    ASSERT_LE(truck->get_position().z, 99000.0f) << "the truck never reached the next road";
    EXPECT_EQ(truck->body_state().road_edge, ordinary_);
    EXPECT_FLOAT_EQ(truck->body_state().grip, 1.0f);
    EXPECT_EQ(environment_->weather().state, 0);
    EXPECT_EQ(economy_->jobs().current_road(), ordinary_);
}

}  // namespace
