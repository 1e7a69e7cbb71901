#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "physics/phys_body.h"
#include "vehicles/body/car_trailor.h"
#include "../body_links_access.h"

namespace {

constexpr const char* pager_line = "<car_player_e> pager:";

// The player's truck and a waiting job trailer of the sample's makes on the flat ground.
class player_hitch_test : public player_test_t {
protected:
    bool sample_data() const override { return true; }

    // A "boxvan" job trailer facing the truck's way, waiting on the ground ahead of it.
    car_trailor_e* waiting_trailer(const car_player_e& truck)
    {
        auto* const trailer = add(std::make_unique<car_trailor_e>());
        body_links_access::links(*trailer).economy_link = economy_->handle();
        const vec3_t at{2000.0f, 300.0f, 160000.0f};
        EXPECT_TRUE(trailer->setup_cargo("boxvan", 0, 1.0f, 2.0f, at, quat_t(), 3, 4, 7, at, 0));
        trailer->link_player(truck.handle());
        return trailer;
    }
    // Moves `trailer` so that its kingpin stands `offset` from the truck's coupling in the ground plane
    // (x across, z along).
    static void place_kingpin(car_trailor_e& trailer, const car_player_e& truck, const vec3_t& offset)
    {
        const vec3_t kingpin = trailer.to_world(trailer.trailer_make().kingpin_local);
        const vec3_t coupling = truck.get_position();
        trailer.place_at(trailer.get_position() +
                             vec3_t{coupling.x + offset.x - kingpin.x, 0.0f, coupling.z + offset.z - kingpin.z},
                         trailer.get_orientation());
    }
};

// The trailer offers itself while the truck's coupling is within 2 m of its kingpin and hitches on T
// within 1.8 m, however the truck stands across or along it and however the trailer is turned from
// the truck; a press that hitches nothing puts no line on the pager.
TEST_F(player_hitch_test, t_hitches_within_1_8_m_of_the_kingpin_at_any_turn_and_says_nothing_when_it_does_not)
{
    struct reach_t {
        vec3_t offset;
        float turn;    // degrees the trailer is turned from the truck's way
        bool hitched;  // whether T hitches it
    };
    const reach_t cases[] = {{{0.0f, 0.0f, 0.0f}, 0.0f, true},     {{120.0f, 0.0f, -100.0f}, 0.0f, true},
                             {{-150.0f, 0.0f, 60.0f}, 0.0f, true}, {{0.0f, 0.0f, 170.0f}, 0.0f, true},
                             {{0.0f, 0.0f, -190.0f}, 0.0f, false}, {{130.0f, 0.0f, 140.0f}, 0.0f, false},
                             {{0.0f, 0.0f, 600.0f}, 0.0f, false},  {{0.0f, 0.0f, 0.0f}, -40.0f, true},
                             {{0.0f, 0.0f, 0.0f}, 60.0f, true},    {{0.0f, 0.0f, 0.0f}, 90.0f, true},
                             {{0.0f, 0.0f, 0.0f}, -100.0f, true},  {{0.0f, 0.0f, 600.0f}, 90.0f, false}};
    car_player_e* truck = player();
    car_trailor_e* trailer = waiting_trailer(*truck);
    frames(5);
    const vec3_t stand = truck->get_position();
    const quat_t facing = truck->get_orientation();
    for (const reach_t& reach : cases) {
        SCOPED_TRACE(testing::Message() << "kingpin " << reach.offset.x << " across, " << reach.offset.z
                                        << " along, trailer turned " << reach.turn);
        truck->set_transform(stand, facing);
        truck->body->current->linear_velocity = vec3_t();
        quat_t turned;
        turned.set({0.0f, 1.0f, 0.0f}, reach.turn);
        trailer->place_at(trailer->get_position(), turned * facing);
        place_kingpin(*trailer, *truck, reach.offset);
        frames(2);
        const size_t paged = engine_log_matching(pager_line).size();
        truck->input().set_switch_timer(1.0f);
        script("0 impulse 155 1\n0.05 impulse 155 0\n");
        frames(5);
        EXPECT_EQ(truck->coupling().has_trailer(), reach.hitched);
        if (!reach.hitched) {
            EXPECT_EQ(engine_log_matching(pager_line).size(), paged) << "the pager told the player something";
        }
        truck->coupling().detach_trailer();
        frames(2);
    }
}

// A trailer lost in a jack-knife stands where it was lost, turned from where it was hitched: a truck
// lined up with it, its coupling under the kingpin, hitches it on T, and it follows without being lost
// again.
TEST_F(player_hitch_test, a_trailer_lost_at_an_angle_is_hitched_again_by_a_truck_lined_up_under_it)
{
    car_player_e* truck = player();
    car_trailor_e* trailer = waiting_trailer(*truck);
    frames(5);
    place_kingpin(*trailer, *truck, {});
    frames(2);
    truck->input().set_switch_timer(1.0f);
    script("0 impulse 155 1\n0.05 impulse 155 0\n");
    frames(5);
    ASSERT_TRUE(truck->coupling().has_trailer());

    // The truck swung round across the trailer: lost once the hitch's grace has passed.
    quat_t across;
    across.set({0.0f, 1.0f, 0.0f}, 120.0f);
    truck->set_transform(truck->get_position(), across * truck->get_orientation());
    frames(150);
    ASSERT_FALSE(truck->coupling().has_trailer()) << "the trailer was not lost across the truck";
    frames(60);
    const quat_t lost_turn = trailer->get_orientation();
    const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);

    // Lined up with the trailer, the coupling 50 cm ahead of the kingpin.
    const vec3_t forward = lost_turn.rotate({0.0f, 0.0f, -1.0f});
    const vec3_t coupling = kingpin + vec3_t{forward.x, 0.0f, forward.z}.normalized() * 50.0f;
    truck->set_transform({coupling.x, truck->get_position().y, coupling.z}, lost_turn);
    truck->body->current->linear_velocity = vec3_t();
    frames(5);
    truck->input().set_switch_timer(1.0f);
    script("0 impulse 155 1\n0.05 impulse 155 0\n");
    frames(5);
    ASSERT_TRUE(truck->coupling().has_trailer()) << "T did not hitch the lost trailer";
    frames(150);
    EXPECT_TRUE(truck->coupling().has_trailer()) << "the trailer was lost again";
}

}  // namespace
