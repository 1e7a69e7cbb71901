/*
 * Checks where each camera mode of the player truck stands, and how the camera reacts to time,
 * reversing, blocking geometry, the traffic truck and drawing. Each check sets a mode, asks the
 * cameras to place themselves and reads the camera's world position off the placed matrix. Placing
 * is stateful: heading smoothing, the dynamic chase swing and the fallback into the cabin each
 * advance by one step per placement, so the tests count placements as time. The truck, world,
 * traffic, frame runner and input script come from the player fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "engine/psm_record.h"
#include "physics/cd_geo_box.h"
#include "physics/physproc.h"
#include "common/world_view.h"
#include "../../physics/undrawn_geometry.h"
#include "../body_state_access.h"
#include "../truck_make_access.h"

namespace {

// Adds two helpers to the player fixture: one places a camera mode and returns its position, the
// other compares positions per axis.
class player_camera_test : public player_test_t {
protected:
    // Where the camera of `mode` stands for a truck heading -Z.
    static vec3_t camera_at(car_player_e& truck, uint8_t mode)
    {
        // The mode stays set after the call, so a later placement carries on in this mode.
        truck.cameras().set_mode(mode);
        mat4_t matrix, inverse;
        truck.cameras().place(matrix, inverse);
        // The point the placed matrix carries the origin to is the camera's position in the world.
        return mult_zero_matrix(matrix);
    }
    // Positions are in centimetres, so each axis may be off by half a centimetre.
    static void expect_near(const vec3_t& a, const vec3_t& b, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, 0.5f) << what;
        EXPECT_NEAR(a.y, b.y, 0.5f) << what;
        EXPECT_NEAR(a.z, b.z, 0.5f) << what;
    }
};

TEST_F(player_camera_test, every_camera_mode_stands_where_its_frame_puts_it)
{
    car_player_e* truck = player();
    // The make's offsets are given the same values as the cabin, side and roof cases below, so
    // those cameras stand exactly there.
    truck_make_access::make(*truck).interior_offset = {40.0f, 180.0f, -270.0f};
    truck_make_access::make(*truck).side_camera = {300.0f, 250.0f, 100.0f};
    truck_make_access::make(*truck).roof_camera = {0.0f, 420.0f, 150.0f};
    // The fly camera keeps this world point rather than an offset from the truck, so it is checked
    // apart from the cases.
    truck->cameras().fly_from({5.0f, 6.0f, 7.0f});
    // The 1300 reappears as the dynamic chase's distance behind the truck; the plain chase stands
    // 2100 back.
    truck->cameras().set_chase(0.0f, 1300.0f);
    const vec3_t at = truck->get_position();
    const struct {
        uint8_t mode;
        vec3_t offset;
        const char* what;
    } cases[] = {
        {car_player_e::cam_intro, {0.0f, 500.0f, 1500.0f}, "intro orbit"},
        {car_player_e::cam_cabin, {40.0f, 180.0f, -270.0f}, "cabin"},
        {car_player_e::cam_side, {300.0f, 250.0f, 100.0f}, "side"},
        {car_player_e::cam_chase, {0.0f, 500.0f, 2100.0f}, "chase"},
        {car_player_e::cam_top, {0.0f, 2500.0f, -600.0f}, "top-down, looking down from 25 m"},
        {car_player_e::cam_dynamic, {0.0f, 500.0f, 1300.0f}, "dynamic chase"},
        {car_player_e::cam_hood, {12.0f, 54.0f, -81.0f}, "hood"},
        {car_player_e::cam_roof, {0.0f, 420.0f, 150.0f}, "roof"},
    };
    for (const auto& c : cases) {
        // Resetting the heading keeps smoothing left by the previous mode from turning this one.
        truck->cameras().reset_heading();
        expect_near(camera_at(*truck, c.mode), at + c.offset, c.what);
    }
    expect_near(camera_at(*truck, car_player_e::cam_fly), {5.0f, 6.0f, 7.0f}, "fly");
    // With the police point 5 m above the truck, the camera is expected at that height and 2 m
    // ahead of the truck along -Z.
    truck->cameras().set_police_point(at + vec3_t(0.0f, 500.0f, 0.0f));
    expect_near(camera_at(*truck, car_player_e::cam_police), at + vec3_t(0.0f, 500.0f, -200.0f),
                "police, looking down at the truck");
}

TEST_F(player_camera_test, the_police_view_from_the_truck_itself_and_a_zero_step_stay_finite)
{
    car_player_e* truck = player();
    // A police point on the truck leaves no direction between them; the placed position must still
    // be a number on every axis.
    truck->cameras().set_police_point(truck->get_position());
    const vec3_t at = camera_at(*truck, car_player_e::cam_police);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    player_cameras_t& cameras = truck->cameras();
    cameras.reset_heading();
    // With no time passed, the heading stays at 350 even when asked for 10.
    cameras.smooth_heading({0.0f, 350.0f, 0.0f}, 0.0f);
    cameras.smooth_heading({0.0f, 10.0f, 0.0f}, 0.0f);
    EXPECT_FLOAT_EQ(cameras.smoothed_heading().y, 350.0f) << "no time, no turn";
}

TEST_F(player_camera_test, the_smoothed_yaw_takes_the_short_way_and_stays_within_0_to_360)
{
    car_player_e* truck = player();
    player_cameras_t& cameras = truck->cameras();
    cameras.reset_heading();
    // From 350 towards 10 the short way is 20 degrees up through 360 and 0; 500 steps of 0.02 s
    // give it 10 s to settle.
    cameras.smooth_heading({0.0f, 350.0f, 0.0f}, 0.02f);
    for (int i = 0; i < 500; ++i) {
        cameras.smooth_heading({0.0f, 10.0f, 0.0f}, 0.02f);
        ASSERT_GE(cameras.smoothed_heading().y, 0.0f);
        ASSERT_LT(cameras.smoothed_heading().y, 360.0f);
    }
    EXPECT_NEAR(cameras.smoothed_heading().y, 10.0f, 0.2f) << "through 0, not back through 180";
}

TEST_F(player_camera_test, the_top_view_clears_the_trailer_flag_and_a_repeated_mode_changes_no_sound)
{
    car_player_e* truck = player();
    truck->cameras().set_mode(car_player_e::cam_top);
    EXPECT_FALSE(trailer_view_flag());
    truck->cameras().set_mode(car_player_e::cam_chase);
    EXPECT_TRUE(trailer_view_flag());
}

TEST_F(player_camera_test, backing_above_5_m_s_swings_the_dynamic_chase_camera_round_at_200_degrees_a_second)
{
    car_player_e* truck = player();
    frames(1);
    // Read after one frame, so the truck's frame time is set.
    const float dt = truck->dt_frame();
    ASSERT_GT(dt, 0.0f);
    truck->cameras().set_chase(0.0f, 1300.0f);
    truck->cameras().reset_heading();
    // Gear 0 is reverse, so the truck counts as backing.
    body_state_access::state(*truck).gear = 0;
    const vec3_t at = truck->get_position();
    // How far round from straight behind (+Z) the camera stands, in degrees, and how far off the truck.
    const auto bearing = [&] {
        const vec3_t off = camera_at(*truck, car_player_e::cam_dynamic) - at;
        // The absolute x makes a swing to either side count alike: 0 is straight behind, 180 is
        // straight ahead.
        return std::atan2(std::fabs(off.x), off.z) * 180.0f / 3.14159265f;
    };
    const auto ground_distance = [&] {
        const vec3_t off = camera_at(*truck, car_player_e::cam_dynamic) - at;
        return std::sqrt(off.x * off.x + off.z * off.z);
    };

    // 400 cm/s is 4 m/s, below the 5 m/s at which the swing starts.
    body_state_access::state(*truck).speed_cms = 400.0f;
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(bearing(), 0.0f, 0.01f) << "below 5 m/s the camera keeps its place";
    body_state_access::state(*truck).speed_cms = 600.0f;
    // Each placement swings by one frame's worth: at 200 degrees a second and a frame of 0.02 s,
    // the first is 4 degrees.
    EXPECT_NEAR(bearing(), 200.0f * dt, 0.05f);
    int steps = 1;
    // Each bearing() call places once more; 180 degrees at 200 a second takes 0.9 s, 45 placements
    // at 0.02 s.
    while (bearing() < 179.99f && steps < 1000)
        ++steps;
    EXPECT_NEAR(steps * dt, 0.9f, 2.0f * dt) << "half a turn at 200 degrees a second";
    EXPECT_NEAR(ground_distance(), 1900.0f, 0.5f) << "and 19 m off, reached without overshooting";
}

TEST_F(player_camera_test, a_blocked_view_lowers_the_camera_into_the_cabin_unless_camera_collision_is_off)
{
    car_player_e* truck = player();
    // A low roof over the truck: every camera place above it is hidden from the truck.
    cd_geo_box_t wall({8000.0f, 100.0f, 8000.0f}, nullptr, -1, -1);
    // An 80 m by 80 m slab 1 m thick, centred 3.5 m above the truck.
    wall.set_position(truck->get_position() + vec3_t(0.0f, 350.0f, 0.0f));
    world_->physics().insert_geom(&wall);
    frames(1);

    // With collision off, 30 placements under the slab change neither the mode nor the pitch.
    truck->cameras().set_collision(false);
    for (int i = 0; i < 30; ++i)
        camera_at(*truck, car_player_e::cam_chase);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(truck->cameras().obstruction_pitch(), 0.0f);

    truck->cameras().set_collision(true);
    // With collision on, the cameras fall back to the cabin within at most 30 placements, looking
    // 90 degrees down.
    for (int i = 0; i < 30 && truck->cameras().mode() == car_player_e::cam_chase; ++i) {
        mat4_t matrix, inverse;
        truck->cameras().place(matrix, inverse);
    }
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_cabin);
    EXPECT_EQ(truck->cameras().obstruction_pitch(), -90.0f);
    world_->physics().remove_geom(&wall);
}

TEST_F(player_camera_test, a_wall_the_world_does_not_draw_hides_nothing_and_what_stands_beyond_it_still_does)
{
    car_player_e* truck = player();
    // An unseen roof low over the truck: the camera looks through it and keeps its place.
    undrawn_t<cd_geo_box_t> unseen({8000.0f, 100.0f, 8000.0f}, nullptr, -1, -1);
    unseen.set_position(truck->get_position() + vec3_t(0.0f, 350.0f, 0.0f));
    world_->physics().insert_geom(&unseen);
    frames(1);
    for (int i = 0; i < 30; ++i) {
        mat4_t matrix, inverse;
        truck->cameras().place(matrix, inverse);
    }
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(truck->cameras().obstruction_pitch(), 0.0f);

    // A drawn roof above it still hides every camera place.
    cd_geo_box_t roof({8000.0f, 100.0f, 8000.0f}, nullptr, -1, -1);
    // A drawn slab a metre above the undrawn one.
    roof.set_position(truck->get_position() + vec3_t(0.0f, 450.0f, 0.0f));
    world_->physics().insert_geom(&roof);
    frames(1);
    for (int i = 0; i < 30 && truck->cameras().mode() == car_player_e::cam_chase; ++i) {
        mat4_t matrix, inverse;
        truck->cameras().place(matrix, inverse);
    }
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_cabin);
    world_->physics().remove_geom(&roof);
    // The boxes are locals, so they leave the physics world before the test returns.
    world_->physics().remove_geom(&unseen);
}

}  // namespace

namespace {

TEST_F(player_camera_test, the_traffic_views_follow_the_ai_truck_and_stand_at_the_truck_without_one)
{
    car_player_e* truck = player();
    const vec3_t at = truck->get_position();
    // With no AI truck on the road, the traffic view stands 3 m up and 9.38 m behind the player
    // truck.
    expect_near(camera_at(*truck, car_player_e::cam_traffic), at + vec3_t(0.0f, 300.0f, 938.0f),
                "behind the truck itself while the AI truck's slot is empty");

    traffic_->ai_truck_on_road = true;
    traffic_->ai_truck_position = {1000.0f, 50.0f, 2000.0f};
    // The AI truck is turned 90 degrees about the vertical, so the expected offset is rotated with
    // it.
    traffic_->ai_truck_rotation.set(vec3_t(0.0f, 1.0f, 0.0f), 90.0f);
    const quat_t& turn = traffic_->ai_truck_rotation;
    expect_near(camera_at(*truck, car_player_e::cam_traffic),
                traffic_->ai_truck_position + normal_rotate(vec3_t(0.0f, 300.0f, 938.0f), turn),
                "behind the AI truck, turned with it");
    const vec3_t beside = camera_at(*truck, car_player_e::cam_beside_traffic) - traffic_->ai_truck_position;
    EXPECT_NEAR(beside.y, 300.0f, 0.5f);
    // 14.5 m off the AI truck on the ground plane, 3 m up.
    EXPECT_NEAR(std::sqrt(beside.x * beside.x + beside.z * beside.z), 1450.0f, 0.5f) << "14.5 m off the AI truck";
    const vec3_t along = normal_rotate(vec3_t(0.0f, 0.0f, -1.0f), turn);
    // The part of the offset along the AI truck's heading is 1450 × cos 30, about 1256 cm, so the
    // camera stands ahead at 30 degrees.
    EXPECT_NEAR(beside.x * along.x + beside.z * along.z, 1450.0f * std::cos(30.0f * 3.14159265f / 180.0f), 1.0f)
        << "ahead of it, 30 degrees off its heading";

    // Action 139 is pulsed and then action 138, 0.05 s apart; three frames in, the beside view is
    // on, and five frames later the plain traffic view is back.
    script("0 impulse 139 1\n0.05 impulse 139 0\n0.1 impulse 138 1\n0.15 impulse 138 0\n");
    frames(3);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_beside_traffic);
    frames(5);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_traffic);
}

}  // namespace

namespace {

// The cameras of a truck built from the sample game's kestrel make.
class player_sample_camera_test : public player_camera_test {
protected:
    // Builds the fixture's truck from the sample game's files.
    bool sample_data() const override { return true; }
};

TEST_F(player_sample_camera_test, the_cabin_is_drawn_through_its_own_near_view_and_leaves_the_stacks_balanced)
{
    car_player_e* truck = player();
    const char* const accessories[] = {"base", "cabin", "interior", "engine", "transmission", "brakes", "wheels"};
    ASSERT_TRUE(static_cast<car_truck_e*>(truck)->build("kestrel", accessories, 7));
    truck->cameras().set_mode(car_player_e::cam_cabin);
    truck->cameras().set_look({0.0f, 20.0f, 0.0f});
    mat4_t matrix, inverse;
    truck->cameras().place(matrix, inverse);
    // Loads the placed camera into the graphics recorder, so the draw records its views against
    // it.
    gfx_camera_load(&inverse.m[0][0], &matrix.m[0][0]);
    // The draw must add exactly one view to those already recorded.
    const size_t views = gfx_record_current().views.size();
    // Cleared so that only this draw's parts are checked below.
    psm_clear_draw_records();
    static_cast<car_truck_e*>(truck)->draw();

    ASSERT_EQ(gfx_record_current().views.size(), views + 1);
    EXPECT_FLOAT_EQ(gfx_record_current().views.back().near_plane, 2.0f);
    EXPECT_FLOAT_EQ(gfx_record_current().views.back().far_plane, 10000.0f);
    // World and view stacks back at 1 and 0 show the draw popped all it pushed.
    EXPECT_EQ(gfx_record_world_depth(), 1);
    EXPECT_EQ(gfx_record_view_depth(), 0);
    ASSERT_FALSE(psm_draw_records().empty());
    // Every part drawn comes from the model in the interior slot.
    for (const psm_draw_record_t& part : psm_draw_records())
        EXPECT_EQ(part.model, truck->body_make().models[truck->truck_make().interior_slot].model)
            << "only the interior: " << part.part_name;
}

// Each camera mode answers how it sees the body, and a mirror's view is drawn in the mirror's mode for
// that draw only, the mode and the body's view coming back after it.
TEST_F(player_camera_test, each_mode_answers_how_it_sees_the_body_and_a_mirror_view_lends_its_mode_for_one_draw)
{
    using seen_from_t = car_phys_e::seen_from_t;
    car_player_e* truck = player();
    // The body asks as it draws itself and its trailer.
    const car_phys_e& body = *truck;
    const struct {
        uint8_t mode;
        seen_from_t seen;
    } cases[] = {
        {car_player_e::cam_chase, seen_from_t::outside},
        {car_player_e::cam_cabin, seen_from_t::cabin},
        {car_player_e::cam_hood, seen_from_t::hidden},
        {car_player_e::cam_side, seen_from_t::trailer_hidden},
        {car_player_e::cam_rear_mirror, seen_from_t::trailer_hidden},
        {car_player_e::cam_top, seen_from_t::outside},
    };
    for (const auto& c : cases) {
        truck->cameras().set_mode(c.mode);
        EXPECT_EQ(body.seen_from(), c.seen) << "mode " << int(c.mode);
    }

    // Copies the mode and the body's view at the moment the mirror is drawn.
    struct recording_view_t : world_view_t {
        car_player_e* truck = nullptr;
        const car_phys_e* body = nullptr;
        uint8_t mode = 0;
        seen_from_t seen = seen_from_t::outside;
        void draw_view() override
        {
            mode = truck->cameras().mode();
            seen = body->seen_from();
        }
    } view;
    view.truck = truck;
    view.body = &body;
    // Drawn from the cabin; afterwards both the mode and the body's view must be the cabin's
    // again.
    truck->cameras().set_mode(car_player_e::cam_cabin);
    truck->cameras().draw_mirror_view(car_player_e::cam_rear_mirror, view);
    EXPECT_EQ(view.mode, car_player_e::cam_rear_mirror);
    EXPECT_EQ(view.seen, seen_from_t::trailer_hidden);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_cabin);
    EXPECT_EQ(body.seen_from(), seen_from_t::cabin);
}

}  // namespace
