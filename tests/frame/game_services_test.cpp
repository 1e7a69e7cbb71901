/*
 * Tests free service functions that forward into the running game process: view parameters, mode
 * shutdown, hardware-capability writing, the screenshot command and the traffic printout. Several
 * tests first call a service with no game process, expecting it to fail or stay silent. They then
 * start one through start() and check the effect on the process, on the log or on files under the
 * fixture's home. The traffic tests register an entity in the bridge's traffic slot and fill its
 * slots, so the printout has known counts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/command_line.h"
#include "common/game_bridge.h"
#include "frame/game_process.h"
#include "frame/traffic_info.h"
#include "common/type_create.h"
#include "common/view_params.h"
#include "frame_fixture.h"
#include "vehicles/traffic/traffic.h"

namespace {

// The services that reach the running game process.
class game_services_test : public world_test_t {
protected:
    game_process_t* start()
    {
        // Set before create_and_start so that the start sees this command line; this start takes
        // no further arguments.
        cdl_set({"kavrenta", "-homeless"});
        return game_process_t::create_and_start();
    }
};

TEST_F(game_services_test, view_parameters_are_copied_out_and_in)
{
    gfx_view_t view{};
    // With no game process the getter fails and the setter returns null instead of the view it was
    // given.
    EXPECT_FALSE(get_view_params(&view)) << "no game process yet";
    EXPECT_EQ(set_view_params(&view), nullptr);

    game_process_t* game = start();
    ASSERT_TRUE(get_view_params(&view));
    EXPECT_EQ(view.near_plane, game->view().near_plane);
    view.far_plane = 12345.0f;
    view.fov = 55.0f;
    // On success the setter returns the pointer it was given, and the reads of game->view() show
    // that the fields were copied in.
    EXPECT_EQ(set_view_params(&view), &view);
    EXPECT_EQ(game->view().far_plane, 12345.0f);
    EXPECT_EQ(game->view().fov, 55.0f);
}

TEST_F(game_services_test, mode_shutdown_and_capabilities_reach_the_game_process)
{
    // Both forwards are called before any start, and each logs one "no game process" line, so
    // exactly two match.
    game_forward::gfx_mode_shutdown();
    game_forward::write_hw_caps(nullptr);
    EXPECT_EQ(engine_log_matching("no game process").size(), 2u);

    game_process_t* game = start();
    gfx_device_t* device = game->current_device();
    ASSERT_NE(device, nullptr);
    game_forward::write_hw_caps(device);
    // The capabilities file lands directly in the fixture's home directory.
    EXPECT_TRUE(std::filesystem::exists(home_ / "hw_caps.def"));
    game_forward::gfx_mode_shutdown();
    // Shutting the mode down leaves the process with no current device.
    EXPECT_EQ(game->current_device(), nullptr);
}

TEST_F(game_services_test, the_screenshot_command_writes_the_next_drawn_frame)
{
    start();
    ASSERT_TRUE(api::cmd_execute("screenshot"));
    // The shot is taken from a drawn frame, so frames must run after the command: two frames of
    // 1/60 s each.
    engine_run_frames(2, 1.0 / 60.0);
    EXPECT_TRUE(std::filesystem::exists(home_ / "screenshots" / "aa_00000.png"));
    EXPECT_FALSE(engine_log_matching("screen shot: /screenshots/aa_00000.png").empty());
}

TEST_F(game_services_test, traffic_info_prints_the_counts_of_the_worlds_traffic_and_nothing_without_one)
{
    // An empty pattern matches every log line, so this counts them all; the call with no game
    // process must add none.
    const size_t lines_before = engine_log_matching("").size();
    g_traffic_info();
    EXPECT_EQ(engine_log_matching("").size(), lines_before) << "no game process";

    start();
    const size_t lines_started = engine_log_matching("").size();
    ASSERT_TRUE(api::cmd_execute("g_traffic_info"));
    EXPECT_EQ(engine_log_matching("").size(), lines_started) << "the menu world has no traffic";

    // The record is static and the find guards registration, so the traffic type is registered
    // only once however many tests run.
    static const entity_reg_t traffic_type = registered_type<traffic_e>("traffic", 1, destroy_registered);
    if (!entity_find_type("traffic")) {
        ASSERT_TRUE(entity_register(&traffic_type));
    }
    auto* traffic = static_cast<traffic_e*>(entity_create("traffic"));
    ASSERT_NE(traffic, nullptr);
    ASSERT_TRUE(get_game_bridge()->register_traffic(traffic->handle()));
    // Three distinct roads give the "3 registered roads" in the expected line.
    for (const int32_t road : {4, 9, 13})
        traffic->register_road(road, road * 10, 0, -1);
    // Opening car_capacity slots gives the 128 in the printout; the five takes give the 5 spawned
    // cars.
    traffic->slots().open(traffic_e::car_capacity);
    for (int car = 0; car < 5; ++car)
        traffic->slots().take();
    ASSERT_TRUE(api::cmd_execute("g_traffic_info"));
    EXPECT_TRUE(engine_log_has("We have 3 registered roads and 5 of 128 spawned cars"));
    entity_free(traffic);
}

TEST_F(game_services_test, traffic_info_ignores_a_traffic_slot_holding_another_kind_of_entity)
{
    start();
    // A test entity that is not traffic: the bridge takes it in the traffic slot, but the printout
    // must add no line for it.
    auto* other = static_cast<entity_t*>(entity_create("test.object"));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(get_game_bridge()->register_traffic(other->handle()));
    const size_t lines = engine_log_matching("").size();
    g_traffic_info();
    EXPECT_EQ(engine_log_matching("").size(), lines);
    entity_free(other);
}

}  // namespace
