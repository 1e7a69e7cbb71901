/*
 * Checks rain and snow effects through their counters and the recorded drawing. It covers how
 * intensity maps to drops, flakes, vertices and the sound target, and how a drop or flake that
 * leaves its box wraps back in. It also checks that odd sizes and counts are clamped instead of
 * crashing, and that a mirror's view neither draws snow nor moves the rain box. Each test builds
 * its effect with init(0) and ends with destroy(0); the frame fixture supplies the graphics record
 * that draw writes into.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../frame/frame_fixture.h"
#include "common/world_view.h"
#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "world/env_rain.h"
#include "world/env_snow.h"

namespace {

using rain_snow_test = frame_test_t;

TEST_F(rain_snow_test, rain_intensity_sets_the_drops_drawn_and_the_sound_target)
{
    env_rain_e rain;
    ASSERT_EQ(rain.init(0), 0);
    EXPECT_EQ(rain.drop_count(), 1000);
    EXPECT_FALSE(rain.active());
    EXPECT_TRUE(rain.set_intensity(0.5f)) << "it just started";
    // Three vertices per drop over the share drawn: 1000 drops at 0.5 give 500 drops, 1500
    // vertices.
    EXPECT_EQ(rain.drawn_vertices(), 1500);
    EXPECT_FLOAT_EQ(rain.volume_target(), 1.0f) << "rain_volume 100 at twice 0.5";
    // A second call while already active returns false; the true results come on a start from
    // inactive.
    EXPECT_FALSE(rain.set_intensity(0.5f));
    // An intensity of 0.01 still counts as off, with nothing drawn, while 0.011 turns it back on:
    // 1000 × 0.011 = 11 drops, 33 vertices.
    rain.set_intensity(0.01f);
    EXPECT_FALSE(rain.active());
    EXPECT_EQ(rain.drawn_vertices(), 0);
    EXPECT_TRUE(rain.set_intensity(0.011f));
    EXPECT_EQ(rain.drawn_vertices(), 3 * 11);
    rain.destroy(0);
}

TEST_F(rain_snow_test, a_drop_that_leaves_the_box_comes_back_from_the_other_side)
{
    env_rain_e rain;
    rain.item_count = 2;  // drop 1, an odd one, moves by exactly the offset
    rain.bounding_range = {100.0f, 100.0f, 100.0f};
    // With no fall, the only motion between the two updates is the camera's.
    rain.falling_speed = 0.0f;
    ASSERT_EQ(rain.init(0), 0);
    rain.set_intensity(1.0f);
    // A first update at the origin gives the reference positions read below.
    rain.update(0.02f, {0, 0, 0});
    const vec3_t before = rain.vertex(1, 0);
    const vec3_t shape = rain.vertex(1, 1) - before;
    rain.update(0.02f, {-150.0f, 0, 0});  // the camera moved: the drop is left 150 behind, past one range
    const vec3_t after = rain.vertex(1, 0);
    const float moved = before.x + 150.0f;
    // The box spans twice the range, so a coordinate past it is pulled back by whole widths of
    // 200: a drop at x 30 left 150 behind sits at 180, trunc(1.8) is 1, and it comes back at −20.
    EXPECT_NEAR(after.x, moved - 2.0f * 100.0f * std::trunc(moved / 100.0f), 1e-3f);
    EXPECT_LT(std::fabs(after.x), 100.0f) << before.x << " " << moved;
    EXPECT_NEAR((rain.vertex(1, 1) - after).x, shape.x, 1e-3f) << "all three vertices move together";
    rain.destroy(0);
}

TEST_F(rain_snow_test, odd_sizes_and_counts_neither_crash_nor_allocate_without_bound)
{
    env_rain_e rain;
    // A negative count yields no drops, and a zero or negative range with a camera at 1e30 must
    // still update and destroy without failing.
    rain.item_count = -5;
    rain.bounding_range = {0.0f, -1.0f, 100.0f};
    ASSERT_EQ(rain.init(0), 0);
    EXPECT_EQ(rain.drop_count(), 0);
    rain.set_intensity(1.0f);
    rain.update(0.02f, {1e30f, 0, 0});
    rain.destroy(0);

    env_rain_e heavy;
    // A count of 1 << 30 is clamped to max_drops rather than allocated.
    heavy.item_count = 1 << 30;
    heavy.bounding_range = {0.0f, 10.0f, 10.0f};
    ASSERT_EQ(heavy.init(0), 0);
    EXPECT_EQ(heavy.drop_count(), env_rain_e::max_drops);
    heavy.set_intensity(1.0f);
    heavy.update(0.02f, {0, 0, 0});
    heavy.update(0.02f, {500.0f, 0, 0});
    // Every 97th drop is sampled to keep the check short.
    for (int32_t d = 0; d < heavy.drop_count(); d += 97)
        EXPECT_TRUE(std::isfinite(heavy.vertex(d, 0).x)) << "a range of 0 wraps nothing on its axis";
    EXPECT_EQ(heavy.drawn_vertices(), 3 * env_rain_e::max_drops);
    heavy.destroy(0);

    env_snow_e snow;
    snow.flakes_count = -1;
    ASSERT_EQ(snow.init(0), 0);
    EXPECT_EQ(snow.flake_count(), 0);
    EXPECT_TRUE(snow.set_intensity(1.0f));
    snow.destroy(0);
}

TEST_F(rain_snow_test, snow_draws_a_share_of_its_flakes_and_stays_in_its_box)
{
    env_snow_e snow;
    ASSERT_EQ(snow.init(0), 0);
    // Half intensity draws 50 flakes and 0.2 draws 20, so the share follows intensity even on a
    // call that returns false.
    EXPECT_TRUE(snow.set_intensity(0.5f));
    EXPECT_EQ(snow.drawn_flakes(), 50);
    EXPECT_FALSE(snow.set_intensity(0.2f)) << "already active";
    EXPECT_EQ(snow.drawn_flakes(), 20);
    // Sixty seconds of updates move the camera 5990 along x, yet each flake stays within 900 on x
    // and 400 on y, so flakes are held relative to their box and wrap as it moves.
    for (int frame = 0; frame < 600; ++frame)
        snow.update(0.1f, {frame * 10.0f, 0, 0});
    for (int32_t i = 0; i < snow.flake_count(); ++i) {
        EXPECT_LE(std::fabs(snow.flake(i).x), 900.0f + 1e-2f);
        EXPECT_LE(std::fabs(snow.flake(i).y), 400.0f + 1e-2f);
    }
    snow.destroy(0);
}

TEST_F(rain_snow_test, snow_draws_its_flakes_but_nothing_into_a_mirror)
{
    env_snow_e snow;
    ASSERT_EQ(snow.init(0), 0);
    ASSERT_TRUE(snow.set_intensity(0.5f));
    snow.update(0.1f, {0, 0, 0});
    // The same draw records no sprite while the secondary-view flag is set and one after it is
    // cleared, so the flag alone decides.
    set_drawing_secondary_view(true);
    snow.draw();
    set_drawing_secondary_view(false);
    EXPECT_TRUE(gfx_record_current().sprites.empty());
    snow.draw();
    EXPECT_EQ(gfx_record_current().sprites.size(), 1u);
    snow.destroy(0);
}

TEST_F(rain_snow_test, the_rain_box_follows_the_players_camera_not_a_mirrors)
{
    env_rain_e rain;
    ASSERT_EQ(rain.init(0), 0);
    ASSERT_TRUE(rain.set_intensity(1.0f));
    // The player's camera at the origin looking down -z; a mirror's camera 100 along +x, looking back.
    const float ahead[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The behind matrix negates x and z and carries the 100 offset; it is loaded only while the
    // secondary-view flag is set.
    const float behind[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 100, 0, 0, 1};
    gfx_camera_load(ahead, ahead);
    rain.draw();
    set_drawing_secondary_view(true);
    gfx_camera_load(behind, behind);
    rain.draw();
    set_drawing_secondary_view(false);
    // handler runs after both draws, so the centre it settles on must come from the player's
    // camera: x near 0, not the mirror's 100.
    rain.handler();
    EXPECT_NEAR(rain.centre().x, 0.0f, 1e-3f);
    EXPECT_LT(rain.centre().z, -1000.0f) << "the box lies ahead of the player's camera";
    rain.destroy(0);
}

}  // namespace
