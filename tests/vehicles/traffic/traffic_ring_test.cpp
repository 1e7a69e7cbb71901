/*
 * Runs the traffic on the fixture's ring of four roads and checks where cars spawn, that cars at a
 * dead end or a junction with no curve are removed, the density cutoff, a seeded state hash, red
 * lights and crossing reservations, the happy-hour choice, lane insertion across edges and lane
 * changes. Whole runs go through `run` or `step` in 0.02 s steps after seeding the engine's random
 * numbers, so each run repeats exactly. The light tests add one closed semaphore to the first road
 * and put cars straight into its lane lists, then step single cars with `car_step`.
 */
#include <cstring>

#include "common/game_settings.h"
#include "engine/log.h"
#include "engine_testing/engine_test.h"
#include "road/segments/server/prefab.h"
#include "../hash_mix.h"
#include "../traffic_cars_access.h"
#include "traffic_ring_fixture.h"

namespace {

// Every spawned car's slot, place, speed, road and lane.
uint64_t traffic_hash(const traffic_e& traffic)
{
    // Both the order of `spawned()` and the order of the mixed fields enter the result, so
    // changing either changes the value pinned by the seeded test.
    uint64_t hash = 1469598103934665603ull;
    for (const int32_t car : traffic.slots().spawned()) {
        const traffic_car_t& c = traffic.slots().car(car);
        mix(hash, car);
        mix(hash, c.route.position);
        mix(hash, c.route.speed);
        mix(hash, c.route.edge);
        mix(hash, c.road_slot);
        mix(hash, c.route.lane);
        mix(hash, c.leader);
        mix(hash, c.follower);
    }
    return hash;
}

// Runs the traffic for `seconds` of 0.02 s steps.
void run(traffic_e& traffic, float seconds)
{
    // The count is truncated: 1.0 s gives 50 steps, and 0.05 s would give 2, dropping the
    // remaining hundredth.
    const int steps = static_cast<int>(seconds / 0.02f);
    for (int i = 0; i < steps; ++i)
        traffic.step(i * 0.02, 0.02f);
}

using traffic_ring_test = traffic_ring_test_t;

TEST_F(traffic_ring_test, spawned_cars_stand_in_their_lane_lists_at_spawn_distance_and_drive_along_the_ring)
{
    // A fixed seed makes the set of spawned cars the same on every run.
    engine_seed_random(7);
    run(*traffic, 1.0f);
    ASSERT_FALSE(traffic->slots().spawned().empty());
    for (const int32_t car : traffic->slots().spawned()) {
        const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
        const vec3_t d = c.route.position - player->viewer;
        // Squared distances from the viewer in cm², so no root is taken: the bounds are about 46.5
        // m and 480 m (48000² = 2.304e9).
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        EXPECT_GE(d2, 2.16e7f) << "car " << car;
        EXPECT_LT(d2, 2.304e9f) << "car " << car;
        ASSERT_GE(c.road_slot, 0);
        const traffic_road_t& road = traffic->lanes().roads()[static_cast<size_t>(c.road_slot)];
        // Walks the lane list from its first car along the follower links; reaching -1 means the
        // car is missing from the list it claims to be in.
        int32_t walker = road.first_car[c.direction][static_cast<int>(c.route.lane)];
        while (walker != -1 && walker != car)
            walker = traffic_cars_access::car(*traffic, walker).follower;
        EXPECT_EQ(walker, car) << "car " << car << " is in its lane list";
        EXPECT_GT(c.route.speed, 0.0f);
    }
    // A count other than 1 is 0 here, as a slot appears at most once among the spawned cars.
    EXPECT_NE(std::ranges::count(traffic->slots().spawned(), 0), 1) << "slot 0 is never spawned";
}

TEST_F(traffic_ring_test, a_car_that_drives_off_the_end_of_the_roads_is_taken_away_not_left_standing)
{
    // The ring broken at its first corner: the road from the last corner ends there, and so does the
    // first road for the cars driving it backwards.
    ctrl->nodes[0].links[0] = -1;
    engine_seed_random(7);
    int reached_the_end = 0;
    // 6000 steps of 0.02 s are 120 s of traffic.
    for (int i = 0; i < 6000; ++i) {
        traffic->step(i * 0.02, 0.02f);
        // Checked after every step, so a car left with no edge fails at the step it happens, not
        // at the end.
        for (const int32_t car : traffic->slots().spawned())
            ASSERT_NE(traffic_cars_access::car(*traffic, car).route.edge, -1)
                << "car " << car << " stands at the road's end, step " << i;
        // Reassigned each step from the whole log, so the final value counts every removal so far.
        reached_the_end = static_cast<int>(engine_log_matching("Removing car at the road's end").size());
    }
    EXPECT_GT(reached_the_end, 0) << "no car reached the road's end";
}

TEST_F(traffic_ring_test,
       a_car_that_finds_no_curve_for_its_lane_through_a_crossing_is_taken_away_not_left_off_its_lanes)
{
    // The first corner becomes a crossing whose arms list no curve for any lane: every car that drives
    // into it leaves its lane list and finds no other.
    prefab_t crossing;
    // A crossing prefab with four nodes and no curves; the new edge record replaces the ring road
    // as node 0's first link, and its other three nodes are -1.
    crossing.nodes.resize(4);
    seg_server_access::defs(*ctrl->seg_server).prefab_table[seg_crosses].push_back(crossing);
    const int32_t index = ctrl->add_edge();
    map_edge_t& record = ctrl->edges[index];
    record.kind = map_edge_cross;
    record.semaphore = record.sign = record.stamp = -1;
    record.nodes[0] = 0;
    record.nodes[1] = record.nodes[2] = record.nodes[3] = -1;
    ctrl->nodes[0].links[0] = index;
    ctrl->nodes[0].link_kinds[0] = map_edge_cross;
    engine_seed_random(7);
    for (int i = 0; i < 6000; ++i) {
        traffic->step(i * 0.02, 0.02f);
        for (const int32_t car : traffic->slots().spawned())
            ASSERT_NE(traffic_cars_access::car(*traffic, car).road_slot, -1)
                << "car " << car << " stands in the crossing on no lane list, step " << i;
    }
    // The log line shows that cars reached the crossing; the per-step check shows that each one
    // was removed rather than left off the lane lists.
    EXPECT_GT(engine_log_matching("Removing car with no lane through the junction").size(), 0u)
        << "no car reached the crossing";
}

TEST_F(traffic_ring_test, no_car_spawns_below_a_traffic_density_of_a_hundredth)
{
    // 0.005 is below the hundredth; the density is set back to 1 before the assertion, so the
    // global setting is restored even when the expectation fails.
    set_game_traffic_density(0.005f);
    run(*traffic, 2.0f);
    set_game_traffic_density(1.0f);
    EXPECT_TRUE(traffic->slots().spawned().empty());
}

TEST_F(traffic_ring_test, a_seeded_run_ends_on_a_fixed_hash_of_every_cars_state)
{
    // 600 s are 30000 steps; any change to spawning, driving or the order of random draws changes
    // the hash below.
    engine_seed_random(2026);
    run(*traffic, 600.0f);
    EXPECT_GT(traffic->slots().spawned().size(), 10u);
    EXPECT_EQ(traffic_hash(*traffic), 11357165793755531653ull) << traffic->slots().spawned().size() << " cars";
}

}  // namespace

namespace {

// A red light on the first road of the ring, with cars linked the way the navigation links them.
class traffic_light_test : public traffic_ring_test_t {
protected:
    void SetUp() override
    {
        traffic_ring_test_t::SetUp();
        // One semaphore, set up at the stop point of edge 0 and closed, so it shows red.
        ctrl->semaphore_count = 1;
        ASSERT_TRUE(ctrl->build_semaphores());
        ctrl->set_up_semaphore(0, stop_point, 0);
        ctrl->set_semaphore_light(0, map_light_closed);
    }

    // A car of model 1 on edge 0, `before` centimetres before the stop point, in state `state`.
    int32_t car_before_light(float before, uint8_t state)
    {
        // The position is set before `lane_link`; the tests rely on the car nearer the stop point
        // becoming the leader of one placed farther back.
        const int32_t car = traffic->slots().take();
        traffic_car_t& c = traffic_cars_access::car(*traffic, car);
        c.model = 1;
        c.route.edge = 0;
        c.route.position = stop_point - vec3_t{before, 0.0f, 0.0f};
        c.route.tangent = {1.0f, 0.0f, 0.0f};
        traffic->lane_link(c.route, ctrl->edges[0].traffic_road, 1, 1);
        c.state = state;
        c.next_semaphore = 0;
        c.route.speed = 800.0f;
        return car;
    }
    const traffic_car_t& car(int32_t index) const { return traffic_cars_access::car(*traffic, index); }

    // 300 m along edge 0, the middle of the first road, which runs along x.
    const vec3_t stop_point{30000.0f, 0.0f, 0.0f};
};

TEST_F(traffic_light_test, the_first_car_slows_with_the_distance_to_a_red_light_and_the_next_queues_behind_it)
{
    // `car_step` is called directly, without `step`, so the frame's time step has to be set by
    // hand.
    traffic->frame().set_time_step(0.02f);
    const int32_t first = car_before_light(300.0f, 3);
    const int32_t second = car_before_light(3200.0f, 2);
    ASSERT_EQ(car(second).leader, first);

    traffic->driving().car_step(first);
    // 300 cm before the red light: 300 × 300 × 5e-6 × 1000 = 450 cm/s.
    EXPECT_NEAR(car(first).target_speed, 300.0f * 300.0f * 5e-6f * 1000.0f, 1e-2f);
    EXPECT_TRUE(car(first).has(traffic_car_t::status_queued));
    traffic->driving().car_step(second);
    EXPECT_TRUE(car(second).has(traffic_car_t::status_queued));
    // The second car, queued behind the first, gets 750 cm/s.
    EXPECT_EQ(car(second).target_speed, 750.0f);

    traffic_cars_access::car(*traffic, first).route.position = stop_point - vec3_t{100.0f, 0.0f, 0.0f};
    traffic->driving().car_step(first);
    EXPECT_EQ(car(first).target_speed, 0.0f) << "inside 173 cm the car stands";

    // With the light open the car takes the crossing's reservation on its next step.
    ctrl->set_semaphore_light(0, map_light_open);
    traffic->driving().car_step(first);
    EXPECT_EQ(car(first).held_semaphore, 0) << "a green light: the crossing is reserved";
    EXPECT_EQ(ctrl->semaphores()[0].reservation, first);
}

TEST_F(traffic_light_test, a_crossing_held_by_a_far_car_lets_the_next_creep_at_the_holders_pace_or_500)
{
    traffic->frame().set_time_step(0.02f);
    // The holder stands 40 m past the stop point and is unlinked from the lane, so it is not the
    // waiting car's leader; only the crossing's reservation ties the two.
    const int32_t holder = car_before_light(-4000.0f, 1);
    traffic_cars_access::car(*traffic, holder).target_speed = 300.0f;
    ctrl->reserve_semaphore(0, holder);
    ctrl->set_semaphore_light(0, map_light_open);
    traffic->lane_unlink(traffic_cars_access::car(*traffic, holder).route);
    const int32_t waiting = car_before_light(1000.0f, 3);
    traffic->driving().car_step(waiting);
    // The holder's pace of 300 gives 500, and a pace of 900 gives 900.
    EXPECT_EQ(car(waiting).target_speed, 500.0f);
    traffic_cars_access::car(*traffic, holder).target_speed = 900.0f;
    traffic->driving().car_step(waiting);
    EXPECT_EQ(car(waiting).target_speed, 900.0f);
}

// The player's truck standing in a crossing, just past the car that holds it: the car stands blocked
// and keeps the crossing for as long as the truck stands, however long that is, and the car behind it
// queues; once the truck has gone the holder gives the crossing back and drives on.
TEST_F(traffic_light_test, a_queue_behind_the_standing_truck_keeps_its_crossing_until_the_truck_goes)
{
    traffic->frame().set_time_step(0.02f);
    ctrl->set_semaphore_light(0, map_light_open);
    // The holder is 1 m past the stop point and the truck is 5 m ahead of it, inside the crossing.
    const int32_t holder = car_before_light(-100.0f, 1);
    const int32_t behind = car_before_light(1500.0f, 2);
    ASSERT_EQ(car(behind).leader, holder);
    traffic_cars_access::car(*traffic, holder).held_semaphore = 0;
    ctrl->reserve_semaphore(0, holder);
    const vec3_t truck = car(holder).route.position + vec3_t{500.0f, 0.0f, 0.0f};
    traffic->set_player_points(truck, truck, truck);

    // 5000 steps of 0.02 s are 100 s.
    for (int i = 0; i < 5000; ++i) {  // 100 s
        traffic->driving().car_step(holder);
        traffic->driving().car_step(behind);
    }
    // State 4 while the truck stands; state 6 once it is gone.
    EXPECT_EQ(car(holder).state, 4);
    EXPECT_EQ(car(holder).route.speed, 0.0f);
    EXPECT_EQ(car(behind).route.speed, 0.0f);
    EXPECT_EQ(ctrl->semaphores()[0].reservation, holder) << "the crossing stays held while the truck stands";
    EXPECT_EQ(car(holder).held_semaphore, 0);

    // Moving the player's points back to the middle of the ring clears the way ahead of the
    // holder.
    traffic->set_player_points(player->viewer, player->viewer, player->viewer);
    traffic->driving().car_step(holder);
    EXPECT_EQ(car(holder).state, 6);
    EXPECT_EQ(ctrl->semaphores()[0].reservation, map_semaphore_free) << "the way clear, the crossing goes back";
    EXPECT_EQ(car(holder).held_semaphore, -1);
    for (int i = 0; i < 100; ++i)
        traffic->driving().car_step(holder);
    EXPECT_GT(car(holder).route.speed, 0.0f);
}

// A knocked car no longer drives through the crossing it held: it lets go at once, so the crossing's
// lights go on changing.
TEST_F(traffic_light_test, a_knocked_car_gives_its_crossing_back_at_once)
{
    // No time step or stepping is needed: `knock_car` alone has to free the reservation.
    const int32_t knocked = car_before_light(-100.0f, 1);
    traffic_cars_access::car(*traffic, knocked).held_semaphore = 0;
    ctrl->reserve_semaphore(0, knocked);
    traffic->knock_car(knocked);
    EXPECT_EQ(ctrl->semaphores()[0].reservation, map_semaphore_free);
    EXPECT_EQ(car(knocked).held_semaphore, -1);
}

}  // namespace

namespace {

// Gives the ring's two cars (without models) the happy hours `first` and `second`.
void set_happy_hours(traffic_e& traffic, const uint8_t first, const uint8_t second)
{
    // The entries are copied, the catalogue is emptied and the cars are added back in the same
    // order, so indices 0 and 1 keep naming the same cars.
    std::vector<ai_car_def_t> cars = traffic.catalogue().entries();
    traffic.catalogue().free();
    cars[0].happy_hour = first;
    cars[1].happy_hour = second;
    for (const ai_car_def_t& car : cars)
        traffic.catalogue().add(car);
}

TEST_F(traffic_ring_test, the_happy_hour_car_follows_the_game_clock_and_midnight_keeps_the_hour_before)
{
    set_happy_hours(*traffic, 0, 5);
    // The game clock is in seconds: 5.5 × 3600 = 19800 s is hour 5, car 1's happy hour.
    ctrl->game_clock = 5.5f * 3600.0f;
    run(*traffic, 0.04f);
    EXPECT_EQ(traffic->catalogue().happy_hour_car(), 1);
    // Within the hour the choice is not made again: car 0 preferred at 5 now is not taken.
    set_happy_hours(*traffic, 5, 0);
    run(*traffic, 0.04f);
    EXPECT_EQ(traffic->catalogue().happy_hour_car(), traffic_catalogue_t::no_happy_hour_car);
    // Hour 6 is neither car's hour.
    ctrl->game_clock = 6.0f * 3600.0f;
    run(*traffic, 0.04f);
    EXPECT_EQ(traffic->catalogue().happy_hour_car(), traffic_catalogue_t::no_happy_hour_car);
    set_happy_hours(*traffic, 0, 23);
    // 23.5 h is hour 23, car 1's.
    ctrl->game_clock = 23.5f * 3600.0f;
    run(*traffic, 0.04f);
    EXPECT_EQ(traffic->catalogue().happy_hour_car(), 1);
    // 24.5 h wraps to hour 0, car 0's hour, yet car 1 stays the choice.
    ctrl->game_clock = 24.5f * 3600.0f;
    run(*traffic, 0.04f);
    EXPECT_EQ(traffic->catalogue().current_hour(), 0);
    EXPECT_EQ(traffic->catalogue().happy_hour_car(), 1) << "hour 0 changes nothing";
}

}  // namespace

namespace {

TEST_F(traffic_light_test, a_car_placed_next_to_the_cars_of_the_roads_around_it_or_the_traffic_reset_when_none_connect)
{
    // The car ahead sits on edge 1, past the corner, so the car inserted on edge 0 has to look
    // onto the next edge to find its leader.
    const int32_t ahead = car_before_light(-2000.0f, 1);
    traffic_cars_access::car(*traffic, ahead).route.edge = 1;  // already round the corner
    const int32_t placed = car_before_light(500.0f, 1);
    traffic->lanes().unlink_car(placed);
    traffic_cars_access::car(*traffic, placed).route.flags = route_forward;
    ASSERT_TRUE(traffic->lanes().insert_into_lane(placed, 0, 1, 1));
    EXPECT_EQ(car(placed).leader, ahead) << "the car on the next edge ahead leads";

    traffic->lanes().unlink_car(placed);
    traffic_cars_access::car(*traffic, ahead).route.edge = 2;
    // With edge 2 a crossing, neither way round the ring reaches the car ahead from edge 0, so the
    // insertion fails and the traffic resets itself.
    ctrl->edges[2].kind = map_edge_cross;  // both ways round the ring end before edge 2
    EXPECT_FALSE(traffic->lanes().insert_into_lane(placed, 0, 1, 1));
    EXPECT_TRUE(engine_log_has("Unconsistent map - edge disconnection detected!! - traffic will not work!"));
    EXPECT_TRUE(traffic->slots().spawned().empty()) << "the traffic was reset";
}

}  // namespace

namespace {

TEST_F(traffic_light_test, a_lane_change_needs_edge_ahead_and_a_free_lane)
{
    // At x = 10000 on edge 0, 200 m before the stop point.
    const int32_t changer = car_before_light(20000.0f, 1);
    traffic->lanes().unlink_car(changer);
    traffic_car_t& c = traffic_cars_access::car(*traffic, changer);
    c.route.flags = route_forward;
    c.route.inv_length = 1.0f / ctrl->edges[0].length;
    ASSERT_TRUE(traffic->lanes().insert_into_lane(changer, 0, 2, 1));
    c.route.speed = 1500.0f;

    // 58000 + 3000 = 61000 cm passes the 60000 cm side of the ring, so the car stays in lane 2.
    c.route.distance = 58000.0f;  // 3000 of reach would run past the edge's end
    traffic->lanes().change_lane_down(changer);
    EXPECT_EQ(c.route.lane, 2.0f);

    c.route.distance = 10000.0f;
    // Lane 1, 19000 − 10000 = 9000 cm ahead, is inside the 120 m the change needs to be free.
    const int32_t beside = car_before_light(20000.0f - 9000.0f, 1);  // 90 m ahead in lane 1
    traffic_cars_access::car(*traffic, beside).route.distance = 19000.0f;
    traffic->lanes().change_lane_down(changer);
    EXPECT_EQ(c.route.lane, 2.0f) << "a car within 120 m in the target lane";

    // 15000 cm ahead now: the change is made.
    traffic_cars_access::car(*traffic, beside).route.position.x += 6000.0f;  // now 150 m ahead
    traffic_cars_access::car(*traffic, beside).route.distance += 6000.0f;
    traffic->lanes().change_lane_down(changer);
    EXPECT_EQ(c.route.lane, 1.0f);
    const traffic_road_t& road = traffic->lanes().roads()[static_cast<size_t>(c.road_slot)];
    // The change leaves lane 2 of direction 1 empty, makes the changer the last car of lane 1 and
    // makes the car ahead its leader.
    EXPECT_EQ(road.first_car[1][2], -1);
    EXPECT_EQ(road.last_car[1][1], changer);
    EXPECT_EQ(c.leader, beside);
}

}  // namespace
