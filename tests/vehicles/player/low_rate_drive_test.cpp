// The sample game's truck driven by the keys at the low frame rates a slow machine runs the window at:
// reversing, with and without a trailer, and standing pressed against a wall or a parked trailer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "sample_rig_fixture.h"
#include "common/input_actions.h"
#include "physics/cd_geo_box.h"
#include "physics/phys_body.h"
#include "vehicles/body/car_trailor.h"
#include "../body_links_access.h"

namespace {

constexpr float frame_rates[] = {10.0f, 15.0f, 60.0f};

// A ground 160 m wide: a truck that glances off a trailer drives on aside, and on the usual 40 m it
// left the ground's edge and fell, its speed field that of the fall.
class low_rate_drive_test : public sample_rig_test_t {
protected:
    low_rate_drive_test() : sample_rig_test_t(16, 200) {}
};

// Down held from standing in first gear: the gearbox goes into reverse, and the truck backs at a
// crawl at every frame rate, never faster than a walk.
TEST_F(low_rate_drive_test, down_held_backs_the_truck_at_a_crawl_at_every_frame_rate)
{
    for (const float rate : frame_rates) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        car_player_e* truck = sample_truck();
        const vec3_t start = truck->get_position();
        script("0 press down\n");
        const float fastest = drive_for(*truck, 8.0f, rate);
        script("0 release down\n");
        frames(2);
        EXPECT_EQ(truck->body_state().gear, 0) << "in reverse";
        EXPECT_GT(truck->get_position().z - start.z, 300.0f) << "it backed";
        EXPECT_LT(fastest, 3.0f) << "reverse is a crawl, not a drive";
        TearDown();
        SetUp();
    }
}

// A short reverse with a trailer hitched, straight and then with the wheel turned, keeps the trailer.
TEST_F(low_rate_drive_test, a_short_reverse_with_a_trailer_hitched_keeps_the_trailer)
{
    for (const float rate : frame_rates) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        car_player_e* truck = sample_truck();
        hitched_trailer(*truck);
        const vec3_t start = truck->get_position();
        script("0 press down\n4 press left\n4.6 release left\n");
        const float fastest = drive_for(*truck, 7.0f, rate);
        script("0 release down\n");
        frames(10, 1.0 / rate);
        EXPECT_TRUE(truck->coupling().has_trailer()) << "the trailer was lost";
        EXPECT_GT(truck->get_position().z - start.z, 100.0f) << "the rig backed";
        EXPECT_LT(fastest, 3.0f);
        TearDown();
        SetUp();
    }
}

// Up held for 20 s against a wall across the way or a parked trailer standing across it or in line (its
// nose towards a truck backing under its deck, met with the cab), or Down held
// backing into them: the truck meets it once and then stands pressed against it. Meeting it may cost
// condition once; standing there costs none, at 10 frames a second as at 60. Driven into a trailer's
// corner at a slant the truck may glance off and drive on instead: then its speed field is the speed
// it moves at, each second agreeing with the distance covered. Its speed field never runs up past what
// the truck reaches in the lower gears.
TEST_F(low_rate_drive_test, standing_pressed_against_a_wall_or_a_parked_trailer_costs_condition_once_at_most)
{
    struct case_t {
        bool wall;
        bool backing;
        // How far ahead (or behind) the obstacle stands, cm.
        float distance;
        // A trailer's turn from the truck's heading (90: across the way, 0: in line with the truck, its
        // nose towards a truck backing into it) and how far aside it stands, cm.
        float turn;
        float aside;
        // Met at a slant, the truck may glance off and drive on rather than stand at it.
        bool may_glance;
    };
    const case_t cases[] = {{true, false, 2000.0f, 90.0f, 0.0f, false},  {false, false, 2500.0f, 90.0f, 0.0f, false},
                            {true, true, 2500.0f, 90.0f, 0.0f, false},   {false, true, 2500.0f, 90.0f, 0.0f, false},
                            {false, true, 2500.0f, 0.0f, 80.0f, false},  {false, true, 2500.0f, 30.0f, 80.0f, false},
                            {false, false, 2500.0f, 0.0f, 80.0f, false}, {false, false, 2500.0f, 30.0f, 80.0f, true},
                            {false, false, 2500.0f, 150.0f, 0.0f, true}, {false, false, 2500.0f, 150.0f, -80.0f, true}};
    // The truck's reach in 25 s of throttle from standing, and how far the speed field may stray from the
    // distance covered in a second (a knock, a kerb stepped up), m/s.
    constexpr float reach = 15.0f;
    constexpr float stray = 1.5f;
    for (const case_t& c : cases) {
        for (const float rate : {10.0f, 15.0f, 60.0f}) {
            SCOPED_TRACE(testing::Message()
                         << (c.wall ? "wall" : "trailer") << (c.backing ? " behind, " : " ahead, ") << "turned "
                         << c.turn << ", " << c.aside << " aside, " << rate << " frames a second");
            car_player_e* truck = sample_truck("tarrow", "transmission", {8000.0f, 300.0f, 150000.0f});
            const vec3_t start = truck->get_position();
            const float way = c.backing ? 1.0f : -1.0f;
            cd_geo_box_t wall({1500.0f, 400.0f, 100.0f}, nullptr, -1, -1);
            if (c.wall) {
                wall.set_position({start.x, 200.0f, start.z + way * c.distance});
                world_->physics().insert_geom(&wall);
            } else {
                auto* const trailer = add(std::make_unique<car_trailor_e>());
                body_links_access::links(*trailer).economy_link = economy_->handle();
                quat_t turn;
                turn.set({0.0f, 1.0f, 0.0f}, c.turn);
                const vec3_t at{start.x + c.aside, 300.0f, start.z + way * c.distance};
                ASSERT_TRUE(trailer->setup_cargo("boxvan", 0, 1.0f, 2.0f, at, turn, 3, 4, 7, at, 0));
                frames(300);
            }
            script(c.backing ? "0 press down\n" : "0 press up\n");
            int crashes = 0;
            float damage = truck->body_state().damage;
            vec3_t stood;
            float fastest = 0.0f;
            float widest_stray = 0.0f;
            float told = 0.0f;
            vec3_t second_began = truck->get_position();
            const int count = static_cast<int>(std::lround(25.0f * rate));
            const int per_second = static_cast<int>(std::lround(rate));
            for (int i = 0; i < count; ++i) {
                frames(1, 1.0 / rate);
                if (truck->body_state().damage > damage)
                    ++crashes;
                damage = truck->body_state().damage;
                if (i == count - static_cast<int>(3.0f * rate))
                    stood = truck->get_position();
                fastest = std::max(fastest, truck->metres_per_second());
                told += truck->metres_per_second() / rate;
                if ((i + 1) % per_second == 0) {
                    const float covered = (truck->get_position() - second_began).length() * 0.01f;
                    widest_stray = std::max(widest_stray, std::fabs(told - covered));
                    told = 0.0f;
                    second_began = truck->get_position();
                }
            }
            script(c.backing ? "0 release down\n" : "0 release up\n");
            frames(2);
            EXPECT_GT((truck->get_position().z - start.z) * way, 700.0f) << "the truck did not reach it";
            if (!c.may_glance) {
                EXPECT_LT(std::fabs(truck->get_position().z - stood.z), 30.0f) << "the truck does not stand at it";
            }
            EXPECT_LE(crashes, 1) << "damage " << truck->body_state().damage;
            EXPECT_LT(fastest, reach) << "the speed field ran up";
            if (c.may_glance) {
                EXPECT_LT(widest_stray, stray) << "the speed field strays from the distance covered";
            }
            if (c.wall)
                world_->physics().remove_geom(&wall);
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
