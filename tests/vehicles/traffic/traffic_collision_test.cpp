#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "../traffic_cars_access.h"
#include "common/game_settings.h"
#include "physics/cd_geo_box.h"
#include "physics/dynamic_object.h"
#include "physics/phys_body.h"
#include "physics/scene_proc.h"
#include "vehicles/traffic/traffic_car_bodies.h"
#include "traffic_ring_fixture.h"

namespace {

// The player's truck as the physics meets it: a box body that answers its contacts like every vehicle.
class box_truck_e : public dynamic_object_e {};

// The ring's traffic living in a scene with a physics world: a flat ground under the ring, the player's
// truck as a box body near the first road, and the viewer on the truck so that the cars near it get
// their collision boxes. The player's reference points stay far off, so the cars never stop for it.
class traffic_collision_test : public traffic_ring_test_t {
protected:
    static constexpr float dt = 0.02f;
    // 2.5 m wide, 3 m high, 6 m long, 5 cm above the ground.
    static constexpr float truck_width = 250.0f;
    static constexpr float truck_height = 300.0f;
    static constexpr float truck_length = 600.0f;
    // Along the first road, the way the cars drive it, at 20 m/s.
    static constexpr vec3_t ahead{2000.0f, 0.0f, 0.0f};

    void SetUp() override
    {
        traffic_ring_test_t::SetUp();
        // Only the cars the tests place: none spawns.
        set_game_traffic_density(0.005f);
        scene = new scene_proc_t;
        ASSERT_TRUE(process_add(scene, nullptr, -1, 0));
        scene->entity_insert(traffic.get());

        ground = std::make_unique<cd_geo_box_t>(vec3_t{2.0f * side, 100.0f, 2.0f * side}, nullptr, -1, -1);
        ground_owner.tag = contact_kind_world;
        ground->owner_record = &ground_owner;
        ground->set_position({side * 0.5f, -50.0f, side * 0.5f});
        ground->pose.update_matrices();
        phys_insert_geom(&scene->physics(), ground.get());

        truck = std::make_unique<box_truck_e>();
        const vec3_t size{truck_length, truck_height, truck_width};
        truck->geometry = new cd_geo_box_t(size, nullptr, -1, -1);
        truck->body = new phys_body_t;
        truck->body->set_mass_box(size, 10000.0f);
        truck->body->id = 2;
        for (const int phase : truck->get_init_list()->levels())
            ASSERT_EQ(truck->init(phase), 0);
        truck->link_geom();
        truck->contact_owner.tag = contact_kind_player;
        scene->entity_insert(truck.get());
        const vec3_t far_off{side * 0.5f, 0.0f, side * 0.5f};
        traffic->set_player_points(far_off, far_off, far_off);
    }
    void TearDown() override
    {
        traffic->reset();
        phys_remove_geom(&scene->physics(), truck->geometry);
        phys_remove_geom(&scene->physics(), ground.get());
        scene->entity_remove(truck.get());
        scene->entity_remove(traffic.get());
        truck.reset();
        set_game_traffic_density(1.0f);
        traffic_ring_test_t::TearDown();
    }

    // A cruising car of model 1 on the first road, driving along +X at `speed` (8 m/s unless given) from
    // `x`; in slot 0, the economy driver's truck's slot, with `in_truck_slot`.
    int32_t cruising_car(float x, float speed = 800.0f, bool in_truck_slot = false)
    {
        int32_t car = 0;
        if (in_truck_slot)
            traffic->slots().take_reserved();
        else
            car = traffic->slots().take();
        traffic_car_t& c = traffic_cars_access::car(*traffic, car);
        c.model = 1;
        EXPECT_TRUE(ctrl->navigation().enter_edge(c.route, 0, true, 0.0f, 1.0f, x / side, 0.0f));
        traffic->lane_link(c.route, ctrl->edges[0].traffic_road, 1, 1);
        c.state = 1;
        c.route.speed = c.reference_speed = c.target_speed = speed;
        return car;
    }
    // Puts the truck, standing, at `position` (its box's lowest point 5 cm above it) and into the world.
    void place_truck(const vec3_t& position)
    {
        truck->geometry->set_position(position + vec3_t{0.0f, truck_height * 0.5f + 5.0f, 0.0f});
        truck->geometry->pose.update_matrices();
        truck->body->set_geom(truck->geometry);
        phys_insert_geom(&scene->physics(), truck->geometry);
    }
    // One frame: the traffic's step with the viewer on the truck, the truck driven at `drive` (cm/s)
    // and the physics step.
    void frame(const vec3_t& drive)
    {
        player->viewer = truck_position();
        traffic->step(clock, dt);
        if (drive.length_sq() > 0.0f)
            truck->body->current->linear_velocity = drive;
        scene->physics().step(dt);
        clock += dt;
    }
    int32_t car_hit_from_behind(float& farthest_front);
    vec3_t truck_position() const { return truck->geometry->pose.position; }
    // The height of the lowest corner of a car's box (4 m by 1.8 m by 1.4 m).
    static float lowest_point(const phys_body_t& body)
    {
        const quat_t& turn = body.current->orientation;
        const vec3_t half{90.0f, 70.0f, 200.0f};
        float reach = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            vec3_t unit{};
            unit[axis] = 1.0f;
            reach += std::fabs(turn.rotate(unit).y) * half[axis];
        }
        return body.current->position.y - reach;
    }
    // The height of the lowest corner of a car's box, whatever its size.
    float lowest_corner(int32_t car) const
    {
        const cd_geo_box_t& box = *traffic->car_bodies().geometry(car);
        float lowest = box.corners()[0].y;
        for (int i = 1; i < cd_geo_box_t::corner_count; ++i)
            lowest = std::min(lowest, box.corners()[i].y);
        return box.pose.position.y + lowest;
    }
    float truck_front() const { return truck_position().x + truck_length * 0.5f; }
    phys_body_t* car_body(int32_t car) const { return traffic->car_bodies().body(car); }

    scene_proc_t* scene = nullptr;
    std::unique_ptr<cd_geo_box_t> ground;
    contact_owner_t ground_owner;
    std::unique_ptr<box_truck_e> truck;
    double clock = 0.0;
};

// A car that has driven 16 m since its box was made while the truck stood off the road, then the truck
// put 5 m behind the car in its lane and driven after it at 20 m/s until it knocks the car (at most
// 2 s). Answers the car; `farthest_front` receives how far the truck's front came.
int32_t traffic_collision_test::car_hit_from_behind(float& farthest_front)
{
    const int32_t car = cruising_car(20000.0f);
    place_truck({22000.0f, 0.0f, -3000.0f});
    for (int i = 0; i < 100; ++i)
        frame({});
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    EXPECT_NE(car_body(car), nullptr);
    EXPECT_GT(c.route.position.x, 21200.0f) << "the car drove on";
    EXPECT_FALSE(c.has(traffic_car_t::status_knocked));

    phys_remove_geom(&scene->physics(), truck->geometry);
    place_truck({c.route.position.x - 200.0f - 500.0f - truck_length * 0.5f, 0.0f, c.route.position.z});
    farthest_front = truck_front();
    for (int i = 0; i < 100 && !c.has(traffic_car_t::status_knocked); ++i) {
        frame(ahead);
        farthest_front = std::max(farthest_front, truck_front());
    }
    return car;
}

TEST_F(traffic_collision_test, a_truck_driven_into_a_car_that_moved_since_its_box_was_made_meets_it)
{
    float farthest_front = 0.0f;
    const int32_t car = car_hit_from_behind(farthest_front);
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    EXPECT_TRUE(c.has(traffic_car_t::status_knocked)) << "the truck met the car";
    EXPECT_LT(farthest_front, car_body(car)->current->position.x) << "the truck's front never reached the car's middle";
    EXPECT_EQ(traffic->police().offences().hits(), 1) << "the player drove into the car";
}

// Knocked, the car is a free body: the truck driving on pushes it along, and once the truck stops the
// car falls to the ground, comes to rest and, 6 s after the last knock, sleeps.
TEST_F(traffic_collision_test, a_knocked_car_is_pushed_by_the_truck_then_comes_to_rest_and_sleeps)
{
    float farthest_front = 0.0f;
    const int32_t car = car_hit_from_behind(farthest_front);
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    ASSERT_TRUE(c.has(traffic_car_t::status_knocked));
    const vec3_t knocked_at = car_body(car)->current->position;
    const vec3_t truck_at = truck_position();

    for (int i = 0; i < 50; ++i)
        frame(ahead);
    const vec3_t pushed_to = car_body(car)->current->position;
    EXPECT_GT(pushed_to.x - knocked_at.x, 300.0f) << "the car was pushed along the lane";
    EXPECT_GT(truck_position().x - truck_at.x, 300.0f) << "the truck drove on behind it";
    EXPECT_LT(truck_front(), pushed_to.x) << "the truck is not inside the car";

    truck->body->current->linear_velocity = {};
    for (int i = 0; i < 350; ++i)
        frame({});
    const phys_body_t& body = *car_body(car);
    const vec3_t resting_at = body.current->position;
    for (int i = 0; i < 50; ++i)
        frame({});
    EXPECT_EQ(c.body_bits & 1, 1) << "frozen";
    EXPECT_TRUE(body.body_flags & phys_body_t::body_held) << "asleep";
    EXPECT_EQ(body.current->position, resting_at) << "at rest";
    EXPECT_NEAR(lowest_point(body), 0.0f, 2.0f) << "on the ground, not hanging above it";
    EXPECT_EQ(c.route.position, body.current->position) << "the car is drawn where its body lies";
}

// A car that drives into the truck standing in its lane is knocked where it meets it, not driven into
// it: the truck backs away at once, and the car lies on the ground.
TEST_F(traffic_collision_test, a_car_driven_into_a_standing_truck_leaves_neither_wedged)
{
    const int32_t car = cruising_car(20000.0f);
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    place_truck({21500.0f, 0.0f, c.route.position.z});
    for (int i = 0; i < 150 && !c.has(traffic_car_t::status_knocked); ++i)
        frame({});
    ASSERT_TRUE(c.has(traffic_car_t::status_knocked)) << "the car drove into the truck";
    EXPECT_EQ(traffic->police().offences().hits(), 0) << "the car ran into the standing truck";
    const float truck_rear = truck_position().x - truck_length * 0.5f;
    EXPECT_LT(car_body(car)->current->position.x + 200.0f, truck_rear + 2.0f) << "the car stopped at the truck";

    const vec3_t stood_at = truck_position();
    for (int i = 0; i < 50; ++i)
        frame({500.0f, 0.0f, 0.0f});
    EXPECT_GT(truck_position().x - stood_at.x, 400.0f) << "the truck backs away";
    EXPECT_EQ(traffic->police().offences().hits(), 0) << "the truck drove off from the car that hit it";
    for (int i = 0; i < 300; ++i)
        frame({});
    EXPECT_NEAR(lowest_point(*car_body(car)), 0.0f, 2.0f) << "the car lies on the ground";
}

// The economy driver's truck standing in its lane, met head-on by the truck at 15 m/s: knocked where it
// stands, its box stays on the road (put back where its route stands it, not sunk half into the road,
// low enough for the truck to climb over it), and the truck stops at it.
TEST_F(traffic_collision_test, the_ai_truck_met_head_on_stays_standing_on_the_road_and_stops_the_truck)
{
    const int32_t car = cruising_car(20000.0f, 0.0f, true);
    ASSERT_EQ(car, 0);
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    place_truck({c.route.position.x + 1500.0f, 0.0f, c.route.position.z});
    frame({});
    ASSERT_NE(car_body(car), nullptr);
    const vec3_t stood_at = car_body(car)->current->position;
    float lowest = lowest_corner(car);
    for (int i = 0; i < 100 && !c.has(traffic_car_t::status_knocked); ++i)
        frame({-1500.0f, 0.0f, 0.0f});
    ASSERT_TRUE(c.has(traffic_car_t::status_knocked)) << "the truck met it";
    for (int i = 0; i < 50; ++i) {
        frame({});
        lowest = std::min(lowest, lowest_corner(car));
    }
    EXPECT_GT(lowest, -2.0f) << "its box sank into the road";
    EXPECT_GT(truck_position().x - truck_length * 0.5f, stood_at.x) << "the truck passed it";
}

// A car knocked without a push (by another car's light touch) falls the 20 cm its box drives above the
// road, rather than hanging there until it freezes.
// A truck driving on along the lane at 3 m/s, caught up and run into from behind by a car at 8 m/s: the
// car hit the truck, not the player the car.
TEST_F(traffic_collision_test, a_truck_driving_on_when_a_faster_car_runs_into_its_rear_hit_nothing)
{
    const int32_t car = cruising_car(20000.0f);
    const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
    place_truck({21500.0f, 0.0f, c.route.position.z});
    for (int i = 0; i < 400 && !c.has(traffic_car_t::status_knocked); ++i)
        frame({300.0f, 0.0f, 0.0f});
    ASSERT_TRUE(c.has(traffic_car_t::status_knocked)) << "the car caught up with the truck";
    for (int i = 0; i < 100; ++i)
        frame({300.0f, 0.0f, 0.0f});
    EXPECT_EQ(traffic->police().offences().hits(), 0);
}

TEST_F(traffic_collision_test, a_car_knocked_without_a_push_falls_to_the_ground)
{
    const int32_t car = cruising_car(20000.0f);
    place_truck({21000.0f, 0.0f, -3000.0f});
    frame({});
    ASSERT_NE(car_body(car), nullptr);
    traffic->knock_car(car);
    for (int i = 0; i < 100; ++i)
        frame({});
    EXPECT_NEAR(lowest_point(*car_body(car)), 0.0f, 2.0f);
}

}  // namespace

namespace {

// The AI truck's trailer rides with its nose over the truck's rear, so the truck's box always starts
// inside it: the truck drives on past its own trailer, and only another vehicle's trailer stops it.
TEST_F(traffic_collision_test, the_ai_truck_drives_on_under_its_own_trailer_and_stops_at_anothers)
{
    place_truck({20000.0f, 0.0f, 0.0f});
    truck->contact_owner.tag = contact_kind_trailer;
    const uint32_t trailer_word = truck->geometry->owner_word;
    ASSERT_NE(trailer_word, 0u);

    traffic_car_bodies_t bodies;
    const vec3_t under_the_nose{20000.0f - truck_length * 0.5f, 150.0f, 0.0f};
    bodies.make(0, {700.0f, 300.0f, 250.0f}, 8000.0f, under_the_nose, quat_t(), 77, nullptr, &scene->physics());
    const vec3_t ahead_of_it = under_the_nose + vec3_t{50.0f, 0.0f, 0.0f};
    EXPECT_TRUE(bodies.drive(0, ahead_of_it, quat_t(), &scene->physics(), trailer_word)) << "its own trailer";
    EXPECT_EQ(bodies.geometry(0)->pose.position, ahead_of_it);
    EXPECT_FALSE(bodies.drive(0, ahead_of_it + vec3_t{50.0f, 0.0f, 0.0f}, quat_t(), &scene->physics(), 0))
        << "a trailer it does not tow";
    EXPECT_EQ(bodies.geometry(0)->pose.position, ahead_of_it);
    bodies.remove(0, &scene->physics());
}

}  // namespace
