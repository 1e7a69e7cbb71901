#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/cd_geo_box.h"
#include "physics/contact_kind.h"
#include "physics/vclip.h"
#include "../vehicle_fixture.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"
#include "../body_make_access.h"
#include "../body_links_access.h"

namespace {

class car_phys_test : public vehicle_test_t {
protected:
    // A truck at (2000, 190000) driving towards -z at full throttle in first gear, with `obstacle` set
    // at `where` in the world.
    test_truck_e* truck_driving_at(cd_geo_box_t& obstacle, const vec3_t& where)
    {
        test_truck_e* const truck = truck_at({2000.0f, 400.0f, 190000.0f});
        obstacle.set_position(where);
        world_->physics().insert_geom(&obstacle);
        truck_state_access::state(*truck).automatic = 0;
        truck->controls().throttle = 1.0f;
        return truck;
    }
};

TEST_F(car_phys_test, a_truck_dropped_onto_a_flat_road_settles_on_its_springs)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    EXPECT_NEAR(truck->get_position().y, 130.0f, 1.5f) << "placed 80 above where its box touches";
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run_seconds(3.0f);
    const vec3_t settled = truck->get_position();
    run_seconds(1.0f);

    EXPECT_EQ(truck->body_state().wheels_in_contact, 4);
    // Four springs carry 1.6 g at 4 x 1600 x (1 - L / 100) = 1569.6, L = 75.475; the vertical damping
    // (250 cm/s each second) holds the body still wherever the remaining push is below 250 cm/s2,
    // within 3.9 cm of that length.
    for (const car_wheel_t& wheel : truck->body_state().wheels)
        EXPECT_NEAR(wheel.spring_length, 75.475f, 3.95f);
    EXPECT_NEAR(truck->get_position().y, settled.y, 0.05f) << "at rest on its springs";
    EXPECT_GT(truck->get_position().y, 120.0f);
    EXPECT_NEAR(truck->get_position().x, 2000.0f, 1.0f);
    EXPECT_NEAR(truck->get_position().z, 190000.0f, 10.0f);
}

TEST_F(car_phys_test, a_truck_driven_into_a_wall_stops_at_it_and_keeps_no_speed_it_does_not_make)
{
    // A wall across the way 20 m ahead.
    cd_geo_box_t wall({3000.0f, 400.0f, 100.0f}, nullptr, -1, -1);
    test_truck_e* truck = truck_driving_at(wall, {2000.0f, 200.0f, 188000.0f});
    run_seconds(6.0f);
    const vec3_t stopped = truck->get_position();
    run_seconds(2.0f);
    // Pushing on, the truck stands against the wall, and its body holds no speed into it: let go of, it
    // would not shoot off.
    EXPECT_GT(stopped.z, 188050.0f) << "through the wall";
    EXPECT_LT(std::fabs(truck->get_position().z - stopped.z), 1.0f);
    EXPECT_LT(std::sqrt(truck->body->current->linear_velocity.length_sq()), 50.0f);
    world_->physics().remove_geom(&wall);
}

// A truck that is not the player's (a traffic or police truck, whose tyres grip far harder) driven at a
// shallow angle into a wall that leans over its way, as the open road's wall leans in: its wheels' rays
// meet the wall's face under the overhang. That face is no ground to stand on, so the wall holds the
// truck; taken for ground, the springs and the grip along it lift the truck up the wall (by 1.8 m at a
// lean of 25 degrees and 7.5 m at 15).
TEST_F(car_phys_test, a_truck_not_the_players_driven_into_a_leaning_wall_is_not_lifted_up_it)
{
    constexpr int32_t wall_kind = 5;
    // The wall's lean from upright (degrees) and where its stretch of the ground lies across the way.
    for (const auto& [lean, x] : {std::pair{15.0f, 1000.0f}, std::pair{25.0f, 3000.0f}}) {
        cd_geo_box_t wall({200.0f, 1000.0f, 6000.0f}, nullptr, wall_kind, -1);
        quat_t over;
        over.set({0.0f, 0.0f, 1.0f}, lean);
        wall.set_rotation(over);
        wall.set_position({x + 300.0f, 400.0f, 185000.0f});
        world_->physics().insert_geom(&wall);
        test_truck_e* truck = truck_at({x - 200.0f, 400.0f, 190000.0f});
        body_make_access::make(*truck).is_player = 0;
        truck_state_access::state(*truck).automatic = 0;
        run_seconds(1.0f);
        const float resting = truck->get_position().y;
        // Full throttle, steering a little to the right, into the wall.
        truck->controls().throttle = 1.0f;
        truck->controls().steering = -3.0f;
        float highest = resting;
        for (int i = 0; i < 500; ++i) {
            run(1);
            highest = std::max(highest, truck->get_position().y);
        }
        EXPECT_GT(truck->get_position().x, x) << lean << " degrees: the truck reached the wall";
        EXPECT_LT(highest - resting, 50.0f) << lean << " degrees: the wall lifted the truck";
        world_->physics().remove_geom(&wall);
    }
}

TEST_F(car_phys_test, with_no_ground_below_only_gravity_acts)
{
    test_truck_e* truck = truck_at({-5000.0f, 400.0f, 190000.0f});
    EXPECT_NEAR(truck->get_position().y, 400.0f, 1e-3f) << "nothing below: place_on_ground changes nothing";
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    body_make_access::make(*truck).rolling_resistance = 0.0f;
    run(10);
    EXPECT_EQ(truck->body_state().wheels_in_contact, 0);
    const vec3_t v = truck->body->current->linear_velocity;
    EXPECT_NEAR(v.y, -1.6f * 981.0f * 10 * dt, 2.0f) << "1.6 g, no vertical damping";
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
}

TEST_F(car_phys_test, brakes_stop_a_rolling_truck_without_reversing_it)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run_seconds(1.0f);
    truck->body->current->linear_velocity = truck->vector_to_world({0.0f, 0.0f, -1500.0f});
    truck->controls().brake = 1.0f;
    float slowest = forward_speed(*truck);
    for (int i = 0; i < 250; ++i) {
        run(1);
        const float now = forward_speed(*truck);
        EXPECT_GE(now, -1e-3f) << "frame " << i;
        EXPECT_LE(now, slowest + 1.0f);
        slowest = now;
    }
    EXPECT_NEAR(forward_speed(*truck), 0.0f, 1e-3f);
}

TEST_F(car_phys_test, brakes_do_nothing_without_air_pressure)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run_seconds(1.0f);
    truck->body->current->linear_velocity = truck->vector_to_world({0.0f, 0.0f, -1500.0f});
    truck->controls().brake = 1.0f;
    body_state_access::state(*truck).air_pressure = 1.0f;
    body_make_access::make(*truck).rolling_resistance = 0.0f;
    body_make_access::make(*truck).air_drag = 0.0f;
    run(10);
    EXPECT_NEAR(forward_speed(*truck), 1500.0f, 5.0f);
}

TEST_F(car_phys_test, damage_is_capped_at_one_and_a_second_impact_within_half_a_second_bends_nothing)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_make_access::make(*truck).is_player = 0;
    truck->set_damage(0.7f);
    truck->set_damage(0.7f);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 1.0f);

    body_make_access::make(*truck).cabin_slot = 2;
    body_state_access::state(*truck).deform_count = 1;
    body_state_access::state(*truck).deform_bones[0] = {0, {0.0f, 0.0f, -1.0f}, 0.0f};
    body_state_access::state(*truck).since_deform = 1.0f;
    truck->body->current->linear_velocity = {0.0f, 0.0f, -2100.0f};
    vclip_contact_t hit;
    hit.normal = {0.0f, 0.0f, -1.0f};
    truck->apply_impact(&hit, nullptr, 0);
    EXPECT_NEAR(truck->body_state().deform_bones[0].amount, 2000.0f * 1e-7f, 1e-9f);
    EXPECT_EQ(truck->body_state().since_deform, 0.0f);
    body_state_access::state(*truck).since_deform = 0.4f;
    truck->apply_impact(&hit, nullptr, 0);
    EXPECT_NEAR(truck->body_state().deform_bones[0].amount, 2000.0f * 1e-7f, 1e-9f) << "within 0.5 s nothing bends";
}

TEST_F(car_phys_test, a_player_corner_at_full_damage_wrecks_the_truck_and_stops_its_springs)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    run_seconds(1.0f);
    // A corner takes 7.692308e-8 per cm/s beyond 100 along its direction: 2e7 cm/s head-on fills it.
    truck->body->current->linear_velocity = truck->vector_to_world(truck->body_state().corners[0].direction * -2e7f);
    vclip_contact_t hit;
    hit.normal = truck->vector_to_world(truck->body_state().corners[0].direction);
    truck->apply_impact(&hit, nullptr, 0);
    EXPECT_FLOAT_EQ(truck->body_state().corners[0].amount, 1.0f);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 1.0f);
    truck->body->current->linear_velocity = {};
    run(1);
    EXPECT_EQ(truck->body_state().wrecked, 1);
    const float before = truck->get_position().y;
    run(10);
    EXPECT_LT(truck->get_position().y, before - 10.0f) << "no spring carries a wrecked truck";
}

TEST_F(car_phys_test, an_offer_is_ignored_while_a_trailer_is_hitched)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    test_truck_e* other = truck_at({3000.0f, 400.0f, 180000.0f});
    body_links_access::links(*truck).hitched_trailer = other->handle();
    truck->offer_trailer(other->handle());
    EXPECT_TRUE(truck->links().offered_trailer.is_null());
    body_links_access::links(*truck).hitched_trailer = {};
    truck->offer_trailer(other->handle());
    EXPECT_EQ(truck->links().offered_trailer, other->handle());
    truck->trailer_removing(other->handle());
    EXPECT_TRUE(truck->links().offered_trailer.is_null());
}

// Two trucks pressed into each other, the police truck (contact kind -30) lying in the player's truck (-20)
// turned across it, as a chase can leave them: the contact pushes never wind them up until their state
// is no number.
TEST_F(car_phys_test, a_truck_lying_in_another_is_pushed_off_with_finite_bounded_velocities)
{
    test_truck_e* player = truck_at({2000.0f, 400.0f, 190000.0f});
    test_truck_e* police = truck_at({2000.0f, 400.0f, 180000.0f});
    player->contact_owner.tag = contact_kind_player;
    police->contact_owner.tag = contact_kind_police;
    const float half_turn = 0.5f * 0.6f;  // 34 degrees about the up axis
    police->set_transform(player->get_position() + vec3_t{60.0f, 70.0f, -150.0f},
                          quat_t(0.0f, std::sin(half_turn), 0.0f, std::cos(half_turn)));
    body_make_access::make(*police).is_player = 0;
    float fastest = 0.0f, fastest_turn = 0.0f;
    for (int step = 0; step < 400; ++step) {
        run(1);
        for (const test_truck_e* truck : {player, police}) {
            const phys_state_t& state = *truck->body->current;
            ASSERT_TRUE(std::isfinite(state.linear_velocity.length_sq()) &&
                        std::isfinite(state.angular_velocity.length_sq()) && std::isfinite(state.position.length_sq()))
                << "step " << step;
            fastest = std::max(fastest, state.linear_velocity.length());
            fastest_turn = std::max(fastest_turn, state.angular_velocity.length());
        }
    }
    // Far below the runaway guard's cut (100000) that the wind-up used to reach within a second.
    EXPECT_LT(fastest, 5000.0f) << "cm/s";
    EXPECT_LT(fastest_turn, 30.0f) << "rad/s";
}

// A truck driven nose-on into a pole (the traffic light's) stands against it while the throttle is held,
// whichever way the wheels are turned: its body turns only through its motion, and the pole in front of
// its face blocks that turn, as it would hold a real one. Backing off frees it.
TEST_F(car_phys_test, a_truck_nose_on_to_a_pole_is_held_with_full_lock_and_freed_by_reversing)
{
    cd_geo_box_t pole({30.0f, 600.0f, 30.0f}, nullptr, 5, -1);
    test_truck_e* truck = truck_driving_at(pole, {2000.0f, 300.0f, 189000.0f});
    run_seconds(3.0f);
    const vec3_t against = truck->get_position();
    EXPECT_GT(against.z, 189000.0f) << "stopped before the pole";
    for (const float lock : {30.0f, -30.0f}) {
        truck->controls().steering = lock;
        run_seconds(3.0f);
        EXPECT_LT((truck->get_position() - against).length(), 30.0f) << "lock " << lock;
        EXPECT_TRUE(std::isfinite(truck->get_position().length_sq()));
    }

    truck->controls().steering = 0.0f;
    body_state_access::state(*truck).gear = 0;
    truck_state_access::state(*truck).current_ratio = truck->truck_make().ratios[0];
    run_seconds(3.0f);
    EXPECT_GT(truck->get_position().z, against.z + 200.0f) << "backed away from the pole";
    world_->physics().remove_geom(&pole);
}

// A truck turned over onto its roof on flat ground, engine off: no wheel touches, and once it has come
// down it lies still, its body holding no speed into the ground.
TEST_F(car_phys_test, a_truck_on_its_roof_comes_to_rest)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    // Upside down (half a turn about the forward axis), its roof a little above the ground.
    truck->set_transform({2000.0f, 250.0f, 190000.0f}, quat_t(0.0f, 0.0f, 1.0f, 0.0f));
    run_seconds(2.0f);
    const vec3_t lying = truck->get_position();
    float fastest = 0.0f;
    int wheels_down = 0;
    for (int frame = 0; frame < 50; ++frame) {
        run(1);
        fastest = std::max(fastest, truck->body->current->linear_velocity.length());
        wheels_down = std::max(wheels_down, static_cast<int>(truck->body_state().wheels_in_contact));
    }
    EXPECT_EQ(wheels_down, 0) << "its wheels in the air stand on nothing";
    EXPECT_LT(fastest, 1.0f) << "cm/s, in any frame";
    EXPECT_NEAR(truck->get_position().y, lying.y, 0.1f) << "lying on its roof";
}

}  // namespace
