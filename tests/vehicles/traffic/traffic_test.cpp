/*
 * Unit tests of the traffic system with no map or controller, run on a fresh traffic per test. The
 * fixture builds a traffic_e after the frame fixture's SetUp, loads its resources and puts one car
 * in the catalogue; roads are then registered by id and edge, and spawn_at takes a slot and links
 * it into a lane. The tests cover road bookkeeping, lane lists, slot handling, spawn timing,
 * police and the driving step's following and blocking decisions. They read and set car state
 * through traffic_cars_access between calls to step, car_step or the lane calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../../frame/frame_fixture.h"
#include "../traffic_cars_access.h"
#include "common/game_bridge.h"
#include "engine/log.h"
#include "vehicles/traffic/traffic.h"
#include "test_car_def.h"

namespace {

// A traffic with its slots and free stack made, no map and no controller: cars are linked into lanes
// the way the navigation links them.
class traffic_test : public frame_test_t {
protected:
    void SetUp() override
    {
        frame_test_t::SetUp();
        // Made after the engine's reset, so that its handle is valid.
        traffic = std::make_unique<traffic_e>();
        traffic->load_resources();
        // One police car (model 0) of 4 m by 1.8 m.
        ai_car_def_t car = test_car_def();
        car.speed = 40;
        traffic->catalogue().add(car);
    }

    // Takes the next free slot, puts it at `position` and links it into `lane` of road `road`.
    int32_t spawn_at(int32_t road, int32_t lane, const vec3_t& position)
    {
        // take hands out the next free slot; slot 0 is never among them, as the slot test below
        // checks.
        const int32_t car = traffic->slots().take();
        traffic_cars_access::car(*traffic, car).route.position = position;
        // If the road or lane is unknown, lane_link releases the car back onto the free stack, so
        // the returned slot may already be free again.
        traffic->lane_link(traffic_cars_access::car(*traffic, car).route, road, lane, 1);
        return car;
    }

    const traffic_road_t& road(int32_t id) const
    {
        // Callers pass only ids they have registered, since the found iterator is dereferenced
        // without a check.
        return *std::ranges::find(traffic->lanes().roads(), id, &traffic_road_t::id);
    }

    void TearDown() override
    {
        // Released before the frame fixture's teardown, the reverse of SetUp's order.
        traffic.reset();
        frame_test_t::TearDown();
    }

    std::unique_ptr<traffic_e> traffic;
};

TEST_F(traffic_test, a_car_entering_a_curve_takes_its_flags_and_blinks_by_them)
{
    traffic->register_road(3, 30, 0, -1);
    const int32_t car = spawn_at(3, 0, {});
    traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    const struct {
        uint32_t curve_flags;
        uint8_t left, right;
    } cases[] = {{16, 1, 0}, {8 | 16, 0, 1}, {64 | 2, 0, 0}, {0, 0, 0}};
    for (const auto& test : cases) {
        // Each case unlinks and then relinks, because lane_link is the call that copies the curve
        // flags and sets the blinkers.
        traffic->lanes().unlink_car(car);
        c.route.prefab_curve_flags = test.curve_flags;
        traffic->lane_link(c.route, 3, 0, 1);
        EXPECT_EQ(c.route_flags, test.curve_flags);
        EXPECT_EQ(c.left_blinker, test.left) << test.curve_flags;
        EXPECT_EQ(c.right_blinker, test.right) << test.curve_flags;
    }
}

TEST_F(traffic_test, a_road_registered_twice_with_one_edge_is_held_twice_and_pending_after_both_are_let_go)
{
    // The three registrations add 3 uses but only two distinct edges, since edge 70 is kept once.
    traffic->register_road(7, 70, 0, -1);
    traffic->register_road(7, 70, 0, -1);
    traffic->register_road(7, 71, 0, -1);
    ASSERT_EQ(traffic->lanes().roads().size(), 1u);
    EXPECT_EQ(road(7).edges, (std::vector<int32_t>{70, 71}));
    EXPECT_EQ(road(7).uses, 3);

    traffic->unregister_road(7, 71);
    EXPECT_EQ(road(7).edges, (std::vector<int32_t>{70}));
    // The first release of edge 70 only takes back one use; the second one marks the road pending
    // removal.
    traffic->unregister_road(7, 70);
    EXPECT_FALSE(road(7).pending_removal) << "edge 70 was registered twice";
    traffic->unregister_road(7, 70);
    EXPECT_TRUE(road(7).pending_removal);
    // An unknown road id and a negative id both change nothing, so the count stays at 1.
    traffic->unregister_road(99, 1);  // not registered: nothing
    traffic->register_road(-1, 1, 0, -1);
    EXPECT_EQ(traffic->lanes().roads().size(), 1u);

    // Registering again clears the pending mark and takes the new first curve, 16.
    traffic->register_road(7, 72, 1, 16);
    EXPECT_FALSE(road(7).pending_removal) << "registered again before the road step took it";
    EXPECT_EQ(road(7).first_curve, 16);
}

TEST_F(traffic_test, more_roads_and_edges_than_the_fixed_arrays_held_are_all_kept)
{
    for (int32_t id = 0; id < 300; ++id)
        traffic->register_road(id, id, 0, -1);
    for (int32_t edge = 1000; edge < 1040; ++edge)
        traffic->register_road(5, edge, 0, -1);
    EXPECT_EQ(traffic->lanes().roads().size(), 300u);
    EXPECT_EQ(road(299).id, 299);
    // 41 edges are road 5's own edge 5 plus the 40 from 1000 to 1039.
    EXPECT_EQ(road(5).edges.size(), 41u);
}

TEST_F(traffic_test, a_pending_road_with_a_car_survives_the_road_step_and_later_cars_keep_their_road)
{
    traffic->register_road(1, 10, 0, -1);
    traffic->register_road(2, 20, 0, -1);
    traffic->register_road(3, 30, 0, -1);
    const int32_t on_first = spawn_at(1, 2, {0, 0, 0});
    const int32_t on_third = spawn_at(3, 1, {5000, 0, 0});
    traffic->unregister_road(1, 10);

    // Two road steps in a row leave pending road 1 in place while a car is still linked into it.
    traffic->lanes().purge_road_step();
    traffic->lanes().purge_road_step();
    ASSERT_EQ(traffic->lanes().roads().size(), 3u) << "a car is still linked";

    ASSERT_TRUE(traffic->lane_unlink(traffic_cars_access::car(*traffic, on_first).route));
    traffic->lanes().purge_road_step();
    traffic->lanes().purge_road_step();
    ASSERT_EQ(traffic->lanes().roads().size(), 2u);
    const traffic_car_t& car = traffic_cars_access::car(*traffic, on_third);
    // Removing road 1 shifts the slots, so the car on road 3 must have had its road_slot rewritten
    // to road 3's new index.
    EXPECT_EQ(traffic->lanes().roads()[static_cast<size_t>(car.road_slot)].id, 3);
    EXPECT_EQ(traffic->lanes().roads()[static_cast<size_t>(car.road_slot)].first_car[1][1], on_third);
}

TEST_F(traffic_test, lane_lists_link_at_the_rear_and_let_only_the_front_car_go)
{
    traffic->register_road(4, 40, 0, -1);
    const int32_t front = spawn_at(4, 1, {0, 0, 0});
    // The second car, 10 m further along z, is linked at the rear and gets the first car as its
    // leader.
    const int32_t rear = spawn_at(4, 1, {0, 0, 1000});
    EXPECT_EQ(road(4).first_car[1][1], front);
    EXPECT_EQ(road(4).last_car[1][1], rear);
    EXPECT_EQ(traffic_cars_access::car(*traffic, rear).leader, front);
    EXPECT_EQ(road(4).car_count, 2);

    // Only the front car of a lane list can unlink, so the rear car's request returns false and
    // changes nothing.
    EXPECT_FALSE(traffic->lane_unlink(traffic_cars_access::car(*traffic, rear).route)) << "the car behind waits";
    EXPECT_TRUE(traffic->lane_unlink(traffic_cars_access::car(*traffic, front).route));
    EXPECT_EQ(road(4).first_car[1][1], rear);
    EXPECT_EQ(traffic_cars_access::car(*traffic, rear).leader, -1);
    EXPECT_EQ(road(4).car_count, 1);
}

TEST_F(traffic_test, a_car_linked_to_an_unknown_road_or_lane_is_released)
{
    traffic->register_road(4, 40, 0, -1);
    // Road 9 is not registered, and lanes 8 and -1 lie outside the lanes of road 4.
    for (const auto& [road_id, lane] : {std::pair{9, 1}, std::pair{4, 8}, std::pair{4, -1}}) {
        const size_t free_before = traffic->slots().free_slots().size();
        const int32_t car = spawn_at(road_id, lane, {0, 0, 0});
        // The count is unchanged because the slot was taken and then given back, which leaves it
        // on top of the stack.
        EXPECT_EQ(traffic->slots().free_slots().size(), free_before) << "road " << road_id << " lane " << lane;
        EXPECT_EQ(traffic->slots().free_slots().back(), car);
        EXPECT_TRUE(traffic->slots().spawned().empty());
    }
}

TEST_F(traffic_test, slot_0_is_never_handed_out_and_a_reset_gives_back_all_127_slots)
{
    // Of 128 car records, 127 slots are free at the start; slot 0 is not among them.
    ASSERT_EQ(traffic->slots().free_slots().size(), 127u);
    EXPECT_EQ(std::ranges::count(traffic->slots().free_slots(), 0), 0);
    for (const traffic_car_t& car : traffic_cars_access::cars(*traffic))  // slot 127 included
        EXPECT_TRUE(car.leader == -1 && car.follower == -1 && car.road_slot == -1);
    traffic->register_road(4, 40, 0, -1);
    // 127 cars spread over lanes 0 to 7, 1000 apart along x, use up every free slot.
    for (int i = 0; i < 127; ++i)
        spawn_at(4, i % 8, {static_cast<float>(i) * 1000.0f, 0, 0});
    EXPECT_TRUE(traffic->slots().free_slots().empty());
    EXPECT_TRUE(traffic->spawner().spawn_car()) << "no free slot reports success so the spawn timer restarts";

    traffic->reset();
    EXPECT_EQ(traffic->slots().free_slots().size(), 127u);
    EXPECT_EQ(std::ranges::count(traffic->slots().free_slots(), 0), 0);
    EXPECT_TRUE(traffic->slots().spawned().empty());
    EXPECT_FALSE(road(4).has_cars());
    EXPECT_TRUE(traffic->spawner().in_burst());

    // Releasing slot 0 must not push it onto the free stack.
    traffic->release_car(0, true);
    EXPECT_EQ(std::ranges::count(traffic->slots().free_slots(), 0), 0) << "slot 0 is not on the spawned list";
}

TEST_F(traffic_test, a_car_within_2_m_of_another_is_removed_with_a_message)
{
    // A fixed seed makes the run repeatable.
    engine_seed_random(3);
    traffic->register_road(4, 40, 0, -1);
    spawn_at(4, 1, {0, 0, 0});
    // 100 apart, within 2 m of the first car; the loop stops at the first removal or after 50
    // frames.
    spawn_at(4, 2, {100, 0, 0});
    for (int frame = 0; frame < 50 && traffic->slots().spawned().size() == 2; ++frame)
        traffic->step(frame * 0.02, 0.02f);
    EXPECT_EQ(traffic->slots().spawned().size(), 1u);
    EXPECT_TRUE(engine_log_has("Removing car"));
    EXPECT_EQ(road(4).car_count, 1);
}

TEST_F(traffic_test, far_cars_are_removed_and_near_cars_get_a_body)
{
    traffic->register_road(4, 40, 0, -1);
    const int32_t near = spawn_at(4, 1, {0, 0, 1000});
    // 60000 is 600 m, beyond the 500 m limit, so one step removes it; the near car, 10 m away,
    // gets a body.
    const int32_t far = spawn_at(4, 2, {60000, 0, 0});
    traffic->step(0.0, 0.02f);
    EXPECT_TRUE(traffic_cars_access::car(*traffic, near).has(traffic_car_t::status_body));
    EXPECT_EQ(std::ranges::count(traffic->slots().spawned(), far), 0) << "beyond 500 m";
    EXPECT_EQ(std::ranges::count(traffic->slots().free_slots(), far), 1);
}

// Frames at which a spawn was tried (the spawn timer restarted), with no free slot so every try
// succeeds at once.
std::vector<int> spawn_frames(traffic_e& traffic, bool dark, int frames, float dt)
{
    // With no free slot kept, every spawn try succeeds at once and restarts the timer.
    traffic.slots().keep_free(0);
    std::vector<int> tried;
    for (int frame = 0; frame < frames; ++frame) {
        traffic.frame().set_dark(dark);
        traffic.step(frame * dt, dt);
        // A timer that reads exactly dt marks a frame on which the timer restarted.
        if (traffic.spawner().spawn_timer() == dt)
            tried.push_back(frame);
    }
    return tried;
}

TEST_F(traffic_test, spawns_are_tried_every_frame_in_the_start_burst_then_by_day_and_night_intervals)
{
    const float dt = 0.1f;
    const std::vector<int> burst = spawn_frames(*traffic, false, 51, dt);
    // 50 frames of 0.1 s make the 5 s burst, one try per frame.
    EXPECT_GE(burst.size(), 50u) << "every frame of the first 5 s";
    EXPECT_EQ(burst[49], 49);
    EXPECT_FALSE(traffic->spawner().in_burst());

    const std::vector<int> day = spawn_frames(*traffic, false, 60, dt);
    // By day a try comes once 0.2 s are exceeded, which at 0.1 s steps is every 3rd frame: about
    // 20 tries in 60 frames.
    EXPECT_NEAR(static_cast<double>(day.size()), 60.0 / 3.0, 1.0) << "a try each time 0.2 s are exceeded";

    const std::vector<int> night = spawn_frames(*traffic, true, 200, dt);
    ASSERT_GE(night.size(), 2u);
    // At night the tries lie 61 frames apart, 6.1 s, so the tolerance is 0.11.
    EXPECT_NEAR((night[1] - night[0]) * dt, 6.1, 0.11) << "6 s at night";

    traffic->reset();
    EXPECT_EQ(spawn_frames(*traffic, true, 10, dt).size(), 10u) << "the burst again after a reset";
}

TEST_F(traffic_test, a_police_car_near_the_viewer_settles_a_pending_offence)
{
    traffic->register_road(4, 40, 0, -1);
    // Model 0 is the catalogue's police car, 10 m from the viewer.
    const int32_t police = spawn_at(4, 1, {0, 0, 1000});
    traffic_cars_access::car(*traffic, police).model = 0;
    traffic->report_offence(150, 0);
    traffic->step(0.0, 0.02f);
    // One step settles the offence: nothing is pending any more, and siren bit 0 is set.
    EXPECT_EQ(traffic->police().offences().pending(), -1);
    EXPECT_EQ(traffic_cars_access::car(*traffic, police).siren_bits & 1, 1);
}

TEST_F(traffic_test, the_info_command_prints_the_real_counts)
{
    traffic->register_road(4, 40, 0, -1);
    traffic->register_road(5, 50, 0, -1);
    spawn_at(4, 1, {0, 0, 0});
    traffic->print_info();
    // 128 counts every car record, slot 0 included.
    EXPECT_TRUE(engine_log_has("We have 2 registered roads and 1 of 128 spawned cars"));
}

}  // namespace

namespace {

TEST_F(traffic_test, a_follower_closer_than_19_m_to_its_leader_stops_at_once)
{
    traffic->register_road(4, 40, 0, -1);
    const int32_t leader = spawn_at(4, 1, {0, 0, 0});
    // The follower is 15 m behind, closer than 19 m.
    const int32_t follower = spawn_at(4, 1, {0, 0, -1500});
    // car_step is called directly, not through step, so the time step must be set by hand.
    traffic->frame().set_time_step(0.02f);
    traffic_cars_access::car(*traffic, leader).route.speed = 1000.0f;
    traffic_car_t& c = traffic_cars_access::car(*traffic, follower);
    c.state = 2;
    c.route.speed = 2500.0f;
    traffic->driving().car_step(follower);
    EXPECT_EQ(c.route.speed, 0.0f);

    c.route.position = {0, 0, -2500};
    c.route.speed = 1000.0f;
    traffic->driving().car_step(follower);
    // At 25 m back, the target is 0.9 × 1000 = 900.
    EXPECT_EQ(c.target_speed, 900.0f) << "farther back it follows at 0.9 of the leader's speed";
}

TEST_F(traffic_test, a_blocked_car_stands_near_its_obstacle_and_crawls_behind_the_player_farther_away)
{
    traffic->register_road(4, 40, 0, -1);
    const int32_t car = spawn_at(4, 1, {0, 0, 0});
    traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    c.route.tangent = {0, 0, 1};
    c.state = 1;
    c.route.speed = 1500.0f;
    traffic->frame().set_time_step(0.02f);
    traffic->frame().set_player_speed(600.0f);
    // The player stands 6 m ahead on the car's tangent, driving at 600.
    traffic->set_player_points({0, 0, 600}, {0, 0, 600}, {0, 0, 600});
    traffic->driving().car_step(car);
    EXPECT_EQ(c.state, 4);
    EXPECT_EQ(c.route.speed, 0.0f) << "6 m ahead";

    c.route.speed = 1500.0f;
    traffic->set_player_points({0, 0, 900}, {0, 0, 900}, {0, 0, 900});
    traffic->driving().car_step(car);
    // At 9 m the car crawls at 600 − 100 = 500.
    EXPECT_EQ(c.target_speed, 500.0f) << "9 m ahead: 100 below the player's speed";

    traffic->set_player_points({0, 0, 5000}, {0, 0, 5000}, {0, 0, 5000});
    traffic->driving().car_step(car);
    // With the player 50 m away, state 6 holds the car for a short delay before it drives on.
    EXPECT_EQ(c.state, 6) << "the way is clear: a short delay before driving on";
}

TEST_F(traffic_test, a_car_drives_through_the_world_origin_until_a_player_truck_has_told_its_place)
{
    traffic->register_road(4, 40, 0, -1);
    // The car is 5 m behind the origin, heading along +z, so its path crosses the origin.
    const int32_t car = spawn_at(4, 1, {0, 0, -500});
    traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    c.route.tangent = {0, 0, 1};
    c.state = 1;
    c.route.speed = 1500.0f;
    traffic->frame().set_time_step(0.02f);
    traffic->driving().car_step(car);
    EXPECT_EQ(c.state, 1) << "no truck has told its place: the origin 5 m ahead is empty road";
    EXPECT_GT(c.route.speed, 0.0f);

    // Once player points are set, even points at the origin count as a truck standing there.
    traffic->set_player_points({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    traffic->driving().car_step(car);
    EXPECT_EQ(c.state, 4) << "a truck standing at the origin blocks the car";
}

}  // namespace

namespace {

TEST_F(traffic_test, a_lane_list_that_loops_back_resets_the_traffic_instead_of_walking_forever)
{
    traffic->register_road(4, 40, 0, -1);
    const int32_t a = spawn_at(4, 1, {0, 0, 0});
    const int32_t b = spawn_at(4, 1, {0, 0, -5000});
    // b's follower pointing back to a makes the lane list loop.
    traffic_cars_access::car(*traffic, b).follower = a;  // a damaged list: b leads back to a
    traffic->step(0.0, 0.02f);                           // the car pass ends its walk

    const int32_t c = traffic->slots().take();
    traffic_cars_access::car(*traffic, c).route.edge = 99;
    // Inserting a further car must walk that list; the walk finds the loop, logs it and resets the
    // traffic, so every slot is free again.
    EXPECT_FALSE(traffic->lanes().insert_into_lane(c, 0, 1, 1));
    EXPECT_TRUE(engine_log_has("Unconsistent map - cycle detected!!"));
    EXPECT_TRUE(traffic->slots().spawned().empty()) << "the traffic was reset";
    EXPECT_EQ(traffic->slots().free_slots().size(), 127u);
}

}  // namespace
