/*
 * Exercises the start-up process over the headless graphics devices: its choice of device and
 * mode, mode switching and fallbacks, home-folder mounting, and the hw_caps.def capability file.
 * choose_device_mode and choose_driver_mode read r_device and r_mode, and the mode finally in use
 * is written back to r_mode. set_mode retries a refused mode with changed settings. If every retry
 * fails, it arranges a quit for the next frame. "quit" is replaced by a counter, so a failed
 * switch can be seen without ending the test run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "engine/command.h"
#include "engine/command_line.h"
#include "engine/cvar.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/gfx_device.h"
#include "engine/gfx_record.h"
#include "engine/vfs.h"
#include "frame/common_proc.h"
#include "frame_fixture.h"

namespace {

// Reset in SetUp and before each scripted row; counts runs of "quit" instead of ending the
// process.
int quits = 0;
void count_quit() { ++quits; }

// A start-up process over the headless graphics devices, with "quit" counted instead of run.
class common_proc_test : public frame_test_t {
protected:
    void SetUp() override
    {
        frame_test_t::SetUp();
        gfx_init_devices();
        quits = 0;
        // Registered before the process exists, so every quit the process issues lands in
        // count_quit.
        ASSERT_TRUE(cmd_register_command("quit", count_quit));
        process_ptr_ = std::make_unique<common_proc>();
    }

    void TearDown() override
    {
        process_ptr_.reset();
        frame_test_t::TearDown();
    }

    std::unique_ptr<common_proc> process_ptr_;
    common_proc& process() { return *process_ptr_; }
};

TEST_F(common_proc_test, a_mode_of_width_and_height_alone_keeps_the_default_depth_and_refresh)
{
    // Only width and height are given, so the test expects 16 bits, 60 Hz and windowed. The
    // graphics record should hold the same mode.
    cvar_set_or_keep("r_mode", "800x600");
    process().choose_device_mode();
    ASSERT_EQ(process().current_device(), gfx_device_get(0));
    const gfx_mode_t& mode = process().current_mode();
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.height, 600);
    EXPECT_EQ(mode.bits, 16);
    EXPECT_EQ(mode.refresh, 60);
    EXPECT_EQ(mode.fullscreen_request, 0);
    ASSERT_NE(gfx_record_mode(), nullptr);
    EXPECT_EQ(gfx_record_mode()->width, 800);
}

TEST_F(common_proc_test, a_mode_not_offered_falls_back_to_640x480x16_at_that_modes_own_refresh)
{
    // 700x500 at 32 bits is not among the device's modes. The 640x480x16 fallback is therefore
    // used at its own refresh of 60, not the 75 asked for, while r_fullscreen still carries over.
    cvar_set_or_keep("r_mode", "700x500x32x75");
    cvar_set_or_keep("r_fullscreen", "1");
    process().choose_device_mode();
    EXPECT_TRUE(engine_log_has("[common_proc] gfx mode enumeration failed for [700x500 32 bpp]"));
    const gfx_mode_t& mode = process().current_mode();
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(mode.bits, 16);
    EXPECT_EQ(mode.refresh, 60) << "the rate asked for went with the mode not offered";
    EXPECT_EQ(mode.fullscreen_request, 1);
    EXPECT_STREQ(cvar_get("r_mode")->value(), "640x480x16x60") << "the options and the next run see the mode in use";
    EXPECT_EQ(engine_log_matching("the mode in use").size(), 1u);
}

TEST_F(common_proc_test, a_first_run_without_a_capabilities_file_reports_nothing_missing)
{
    process().choose_device_mode();
    EXPECT_EQ(process().current_device(), gfx_device_get(0));
    EXPECT_TRUE(engine_log_matching("hw_caps.def").empty());
}

TEST_F(common_proc_test, an_unknown_device_name_falls_back_to_the_first_device)
{
    // An unmatched name is not an error: the first device is taken.
    cvar_set_or_keep("r_device", "nosuch");
    process().choose_device_mode();
    EXPECT_EQ(process().current_device(), gfx_device_get(0));

    // choose_driver_mode picks from the driver list, which the last check shows is distinct from
    // the device list.
    cvar_set_or_keep("r_device", "GL");
    process().choose_driver_mode();
    EXPECT_EQ(process().current_device(), gfx_driver_get(0)) << "names compare ignoring case";
    EXPECT_NE(gfx_driver_get(0), gfx_device_get(0));
}

TEST_F(common_proc_test, no_device_sets_no_mode)
{
    // With no devices, neither choice sets a device or a mode, and the log reports an invalid
    // device.
    gfx_shutdown_devices();
    process().choose_device_mode();
    process().choose_driver_mode();
    EXPECT_EQ(process().current_device(), nullptr);
    EXPECT_EQ(gfx_record_mode(), nullptr);
    EXPECT_FALSE(engine_log_matching("invalid gfx device").empty());
}

// Each row scripts how many initialisations the device refuses at the start and what the process must
// end with.
TEST_F(common_proc_test, set_mode_tries_default_refresh_then_full_screen_then_quits_at_the_next_frame)
{
    struct row_t {
        int refusals;
        int answer;
        int32_t refresh;
        uint8_t fullscreen;
        int quits;
    };
    // Mode 3 asked at 85 Hz. With no refusal it keeps 85 Hz; one refusal retries at refresh 0; two
    // also switch to full screen. Three refusals give up: set_mode returns 0, clears the current
    // device and quits on the next frame, not inside set_mode.
    const row_t rows[] = {
        {0, 1, 85, 0, 0},
        {1, 1, 0, 0, 0},
        {2, 1, 0, 1, 0},
        {3, 0, 0, 1, 1},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.refusals);
        // A fresh process per row, so no current device carries over from the row before.
        process_ptr_ = std::make_unique<common_proc>();
        quits = 0;
        gfx_record_fail_mode_inits(row.refusals);
        gfx_mode_t mode;
        ASSERT_TRUE(gfx_mode_get(gfx_device_get(0), 3, &mode));
        mode.refresh = 85;
        EXPECT_EQ(process().set_mode(gfx_device_get(0), &mode), row.answer);
        EXPECT_EQ(process().current_device() != nullptr, row.answer == 1);
        // set_mode changes `mode` in place, so the caller sees the settings of the last try.
        EXPECT_EQ(mode.refresh, row.refresh);
        EXPECT_EQ(mode.fullscreen, row.fullscreen);
        EXPECT_EQ(quits, 0) << "never under the caller of the switch";
        // One frame is enough for the deferred quit to run.
        engine_run_frames(1, 0.1);
        EXPECT_EQ(quits, row.quits) << "at the next frame";
    }
    EXPECT_FALSE(engine_log_matching("cannot initialize gfx mode.").empty());

    // A mode already raised to full screen quits after the second refusal.
    process_ptr_ = std::make_unique<common_proc>();
    quits = 0;
    gfx_record_fail_mode_inits(2);
    gfx_mode_t mode;
    ASSERT_TRUE(gfx_mode_get(gfx_device_get(0), 0, &mode));
    mode.fullscreen = 1;
    // Its return value is not checked here; the cleared current device shows the failure.
    process().set_mode(gfx_device_get(0), &mode);
    EXPECT_EQ(process().current_device(), nullptr);
    engine_run_frames(1, 0.1);
    EXPECT_EQ(quits, 1);

    // A null device is rejected and logged.
    process().set_mode(nullptr, &mode);
    EXPECT_FALSE(engine_log_matching("invalid gfx device").empty());
}

TEST_F(common_proc_test, a_switch_the_device_refuses_keeps_the_running_mode_and_names_it)
{
    // Makes 800x600 at 75 Hz the running mode that the failed switches must fall back to.
    cvar_set_or_keep("r_mode", "800x600x16x75");
    process().choose_device_mode();
    ASSERT_EQ(process().current_mode().width, 800);

    // Not offered at all, and offered but refused three times: both leave the game where it was.
    gfx_mode_t not_offered;
    not_offered.width = 700;
    not_offered.height = 500;
    not_offered.bits = 16;
    gfx_mode_t refused;
    ASSERT_TRUE(gfx_mode_get(gfx_device_get(0), 0, &refused));
    for (auto [mode, refusals] : {std::pair{not_offered, 0}, std::pair{refused, 3}}) {
        SCOPED_TRACE(mode.width);
        // r_mode gets a throwaway value and the mode is shut down, so the checks below pass only
        // if set_mode itself puts back 800x600x16x75.
        cvar_set_or_keep("r_mode", "1x1x16x0");
        process().gfx_mode_shutdown();
        gfx_record_fail_mode_inits(refusals);
        // Returns 0 without a quit, and writes the running mode back into the caller's mode.
        EXPECT_EQ(process().set_mode(gfx_device_get(0), &mode), 0);
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(process().current_device(), gfx_device_get(0));
        EXPECT_EQ(mode.width, 800) << "the caller learns the mode in use";
        ASSERT_NE(gfx_record_mode(), nullptr);
        EXPECT_EQ(gfx_record_mode()->width, 800);
        EXPECT_STREQ(cvar_get("r_mode")->value(), "800x600x16x75");
    }
    EXPECT_TRUE(engine_log_has("[common_proc] the device refused 700x500/16bpp: staying at 800x600/16bpp"));
}

TEST_F(common_proc_test, homeless_mounts_nothing_but_creates_the_four_folders)
{
    // With -homeless no home directory is mounted or created, yet the four game folders still
    // exist in the virtual file system.
    cdl_set({"kavrenta", "-homeless"});
    process().mount_home("Kavrenta");
    EXPECT_TRUE(engine_log_matching("home directory @").empty());
    EXPECT_FALSE(std::filesystem::exists(home_ / "Kavrenta"));
    for (const char* folder : {"/missions", "/saves", "/tournaments", "/screenshots"}) {
        vfs_stat_t stat{};
        EXPECT_EQ(vfs_stat(folder, &stat), 0) << folder;
    }
}

TEST_F(common_proc_test, home_is_the_product_folder_under_the_documents)
{
    cdl_set({"kavrenta"});
    process().mount_home("Kavrenta");
    // The home directory is the product name under home_, and the game folders are created inside
    // it.
    EXPECT_FALSE(engine_log_matching("[common_proc] home directory @ \"" + home_.string()).empty());
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "Kavrenta" / "saves"));
}

TEST_F(common_proc_test, capabilities_are_written_and_applied_at_the_next_choice)
{
    gfx_device_t* device = gfx_device_get(0);
    // Level 4 should be stored; depth is marked unavailable and so should be left out.
    device->level_setting.set_value("4");
    device->depth_setting.unavailable = 1;
    process().write_hw_caps(device);

    const std::unique_ptr<def_pool_t> written = def_pool_t::load("hw_caps.def");
    ASSERT_NE(written, nullptr);
    // The device's section is named "gl", and each stored setting is a value in it.
    const def_obj_t* section = written->find("gl");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->get_value("level"), nullptr);
    EXPECT_STREQ(section->get_value("level"), "4");
    EXPECT_EQ(section->get_value("depth"), nullptr) << "an unavailable setting is not stored";

    // Writing again replaces the section and keeps other devices' sections.
    ASSERT_EQ(vfs_unlink("hw_caps.def"), 0);
    // A file holding another device's section and a stale key under gl shows that writing replaces
    // only this device's section.
    write_data_file("hw_caps.def", "other { level = 2; }\ngl { stale = 1; }\n");
    device->depth_setting.unavailable = 0;
    process().write_hw_caps(device);
    const std::unique_ptr<def_pool_t> rewritten = def_pool_t::load("hw_caps.def");
    ASSERT_NE(rewritten, nullptr);
    ASSERT_NE(rewritten->find("other"), nullptr);
    EXPECT_EQ(rewritten->find("gl")->get_value("stale"), nullptr);
    ASSERT_NE(rewritten->find("gl")->get_value("depth"), nullptr);

    // After a reset, choose_device_mode reads the file back and restores level 4.
    device->level_setting.reset();
    process().choose_device_mode();
    EXPECT_EQ(device->level_setting.value(), 4.0);
}

}  // namespace
