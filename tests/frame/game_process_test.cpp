#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/game_settings.h"
#include "engine/bind.h"
#include "engine/command_line.h"
#include "engine/config.h"
#include "engine/gfx_record.h"
#include "engine/gfx_window.h"
#include "engine/host.h"
#include "engine/process.h"
#include "engine/vfs.h"
#include "common/game_bridge.h"
#include "common/game_context.h"
#include "engine/def_obj.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "frame_fixture.h"

namespace {

class game_process_test : public world_test_t {
protected:
    static game_process_t* start(const std::vector<std::string>& arguments = {})
    {
        return start_game_process(arguments);
    }
    // The settings file the next start reads, as a player's home holds it.
    void store_settings(const std::string& text) const
    {
        std::filesystem::create_directories(home_ / "Kavrenta");
        std::ofstream(home_ / "Kavrenta" / "config.cfg") << text;
    }
};

TEST_F(game_process_test, no_option_builds_the_menu_world)
{
    game_process_t* game = start();
    ASSERT_NE(game->world(), nullptr);
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_menu);
    EXPECT_STREQ(game->world()->name(), "menu");
}

TEST_F(game_process_test, map_alone_does_nothing)
{
    game_process_t* game = start();
    world_process_t* menu = game->world();
    api::cmd_execute("map");
    EXPECT_EQ(game->world(), menu);
}

TEST_F(game_process_test, missing_map_on_the_command_line_builds_no_world)
{
    game_process_t* game = start({"-map", "nowhere"});
    EXPECT_EQ(game->world(), nullptr);
    // Checked before the world takes the map's name: the line carries the client's own name.
    EXPECT_TRUE(engine_log_has("[client/cl] map name : nowhere is not valid!"));
    // The start-up base's lines carry its own name, not the game's.
    EXPECT_FALSE(engine_log_matching("[common_proc] gfx device modecount: ").empty());
    EXPECT_TRUE(engine_log_matching("[game] gfx device").empty());
    EXPECT_EQ(get_game_bridge(), nullptr);
}

TEST_F(game_process_test, map_and_edit_on_the_command_line_runs_only_the_map)
{
    game_process_t* game = start({"-edit", "-map", "xyz"});
    ASSERT_NE(game->world(), nullptr);
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_game);
    EXPECT_FALSE(get_game_bridge()->avatar().is_null());
}

TEST_F(game_process_test, edit_option_builds_the_editor_world)
{
    game_process_t* game = start({"-edit"});
    ASSERT_NE(game->world(), nullptr);
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_editor);
}

TEST_F(game_process_test, map_with_a_further_word_spawns_no_truck)
{
    start();
    api::cmd_execute("map xyz extra");
    ASSERT_NE(get_game_bridge(), nullptr);
    EXPECT_TRUE(get_game_bridge()->avatar().is_null());
}

TEST_F(game_process_test, exit_from_a_preview_returns_to_the_editor_on_the_same_map)
{
    game_process_t* game = start();
    api::cmd_execute("preview xyz");
    ASSERT_EQ(get_game_bridge()->mode(), game_mode_preview);
    api::cmd_execute("exit");
    ASSERT_NE(game->world(), nullptr);
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_editor);
    EXPECT_STREQ(get_game_bridge()->get_map_name(), "/maps/xyz.mbd");
    api::cmd_execute("exit");
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_menu);
}

TEST_F(game_process_test, a_save_that_cannot_be_read_into_the_built_world_leads_back_to_the_menu)
{
    game_process_t* game = start();
    def_obj_t* context = game_context_get();
    ASSERT_NE(context, nullptr);
    write_data_file("saves/changed.sav", std::string("\x0e\0\0\0", 4) + "since checked");
    context->set_value("load_game_name", "/saves/changed.sav");
    api::cmd_execute("map xyz");
    ASSERT_NE(game->world(), nullptr);
    EXPECT_EQ(get_game_bridge()->mode(), game_mode_menu) << "no half-made career is left to play";
    EXPECT_STREQ(context->get_value("load_game_name"), "");
    EXPECT_TRUE(engine_log_has("[game_process] /saves/changed.sav could not be loaded; back to the menu"));
}

TEST_F(game_process_test, pause_twice_returns_to_running)
{
    game_process_t* game = start();
    api::cmd_execute("map xyz");
    game->world()->set_pausable(true);
    api::cmd_execute("pause");
    EXPECT_TRUE(game->world()->paused());
    api::cmd_execute("pause");
    EXPECT_FALSE(game->world()->paused());
}

TEST_F(game_process_test, pause_on_a_world_that_is_not_pausable_keeps_it_running)
{
    game_process_t* game = start();
    api::cmd_execute("map xyz");
    api::cmd_execute("pause");
    EXPECT_FALSE(game->world()->paused());
}

TEST_F(game_process_test, detail_and_density_callbacks_run_once_at_registration)
{
    api::cvar_get("g_details");  // not yet registered
    start();
    EXPECT_EQ(game_detail_level(), 1);
    EXPECT_FLOAT_EQ(game_traffic_density(), 1.0f);
    api::cmd_execute("g_details 2");
    EXPECT_EQ(game_detail_level(), 2);
}

TEST_F(game_process_test, a_setting_outside_its_range_is_refused_naming_its_range_and_is_never_written_back)
{
    start();
    // The host's settings and the game's: a value past either end or not among the choices is refused,
    // the ends and the choices are taken.
    const struct {
        const char* name;
        const char* value;
        const char* refusal;  // null: taken
    } cases[] = {
        {"s_mix_rate", "-44100", "is not one of 44100, 22050 or 11025"},
        {"s_mix_rate", "48000", "is not one of 44100, 22050 or 11025"},
        {"s_mix_rate", "11025", nullptr},
        {"s_music_volume", "-5", "is outside its range 0..1"},
        {"s_music_volume", "0", nullptr},
        {"s_sfx_volume", "-3", "is outside its range 0..1"},
        {"s_sfx_volume", "1.0001", "is outside its range 0..1"},
        {"s_reverse_stereo", "7", "is not one of 0 or 1"},
        {"s_music_enabled", "-1", "is not one of 0 or 1"},
        {"s_sfx_enabled", "2", "is not one of 0 or 1"},
        {"s_3d_emulated", "1", nullptr},
        {"m_sensitivity", "0", "is outside its range 0.2..10"},
        {"m_sensitivity", "10", nullptr},
        {"i_joystick1", "-2", "is outside its range -1..2147483647"},
        {"r_fullscreen", "2", "is not one of 0 or 1"},
        {"g_details", "3", "is not one of 0, 1 or 2"},
        {"g_view_dist", "1.5", "is outside its range 0..1"},
        {"g_traffic_density", "-0.1", "is outside its range 0..1"},
        {"g_trans_auto", "5", "is not one of 0 or 1"},
        {"g_wipers_auto", "-1", "is not one of 0 or 1"},
        {"g_blinkers_auto", "0", nullptr},
        {"g_mouse_control", "2", "is not one of 0 or 1"},
        {"g_joy_axis_steer", "17", "is outside its range 0..16"},
        {"g_joy_axis_throttle", "-1", "is outside its range 0..16"},
        {"g_joy_axis_brake", "16", nullptr},
        {"g_joy_axis_steer_dz", "-0.5", "is outside its range 0..1"},
        {"g_joy_axis_throttle_dz", "2", "is outside its range 0..1"},
        {"g_joy_axis_brake_dz", "1", nullptr},
        {"g_joy_axis_steer_sens", "100", "is outside its range 0..1"},
        {"g_joy_axis_combine", "3", "is not one of 0 or 1"},
        {"g_joy_axis_ff", "9", "is not one of 0 or 1"},
        {"g_joy_ff_gain", "-1", "is outside its range 0..1"},
    };
    for (const auto& setting : cases) {
        SCOPED_TRACE(std::string(setting.name) + " " + setting.value);
        cvar_t* const variable = api::cvar_get(setting.name);
        ASSERT_NE(variable, nullptr);
        const std::string before = variable->value();
        const size_t lines = engine_log_matching("it is not taken").size();
        api::cmd_execute((std::string(setting.name) + " " + setting.value).c_str());
        if (!setting.refusal) {
            EXPECT_STREQ(variable->value(), setting.value);
            continue;
        }
        EXPECT_EQ(variable->value(), before) << "the value in force stays";
        EXPECT_EQ(engine_log_matching("it is not taken").size(), lines + 1) << "one line";
        EXPECT_TRUE(engine_log_has("\"" + std::string(setting.name) + "\" = \"" + setting.value + "\" " +
                                   setting.refusal + "; it is not taken"));
    }
    // A binding's command is held to the length of a value.
    EXPECT_TRUE(bind_add_from_console("F5", std::string(1023, 'x').c_str()));
    EXPECT_FALSE(bind_add_from_console("F6", std::string(1024, 'y').c_str()));
    EXPECT_TRUE(engine_log_has("bind: the command bound to \"F6\" is longer than the 1023 characters a value holds; "
                               "it is not bound"));
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    std::ifstream in(home_ / "Kavrenta" / "config.cfg");
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const auto& setting : cases) {
        if (setting.refusal) {
            EXPECT_EQ(written.find(std::string("set ") + setting.name + " \"" + setting.value + "\""),
                      std::string::npos)
                << setting.name << " " << setting.value;
        }
    }
    EXPECT_NE(written.find("set s_mix_rate \"11025\""), std::string::npos) << written;
    EXPECT_NE(written.find(std::string(1023, 'x')), std::string::npos);
    EXPECT_EQ(written.find("yyyy"), std::string::npos);
}

TEST_F(game_process_test, a_settings_file_out_of_range_leaves_the_defaults)
{
    // A hand-edited settings file read before the game registers its variables.
    api::cmd_execute("set g_joy_axis_steer \"40\"");
    api::cmd_execute("set g_view_dist \"-2\"");
    start();
    EXPECT_STREQ(api::cvar_get("g_joy_axis_steer")->value(), "16");
    EXPECT_STREQ(api::cvar_get("g_view_dist")->value(), "1.0");
    EXPECT_TRUE(engine_log_has("\"g_joy_axis_steer\" = \"40\" is outside its range 0..16; it is not taken"));
}

TEST_F(game_process_test, p_verbose_belongs_to_the_game_and_keeps_its_value_across_worlds)
{
    start();
    cvar_t* verbose = api::cvar_get("p_verbose");
    ASSERT_NE(verbose, nullptr);
    verbose->set("w");
    api::cmd_execute("map xyz");
    api::cmd_execute("menu");
    EXPECT_EQ(api::cvar_get("p_verbose"), verbose);
    EXPECT_STREQ(api::cvar_get("p_verbose")->value(), "w");
}

TEST_F(game_process_test, quit_ends_every_process_and_writes_the_configuration)
{
    start();
    api::cmd_execute("quit");
    EXPECT_EQ(get_game_bridge(), nullptr);
    vfs_stat_t stat{};
    EXPECT_EQ(api::vfs_stat("/config.cfg", &stat), 0);
}

// A display that refuses every way of setting the mode at the start: the game says why, builds nothing
// more, and ends as on "quit" at the next frame, once its start-up has returned.
TEST_F(game_process_test, a_start_where_no_video_mode_can_be_set_ends_the_game_at_the_first_frame)
{
    gfx_record_fail_mode_inits(3);
    game_process_t* game = start();
    EXPECT_TRUE(engine_log_has("[common_proc] cannot initialize gfx mode."));
    EXPECT_TRUE(engine_log_has("[game] no video mode could be set: the game ends"));
    EXPECT_EQ(game->world(), nullptr) << "nothing is built for a game that ends";
    EXPECT_FALSE(host_quit_requested());
    engine_run_frames(1, 0.1);
    EXPECT_TRUE(host_quit_requested());
    EXPECT_EQ(game_process_t::instance(), nullptr);
    EXPECT_EQ(process_count(), 0);
    vfs_stat_t stat{};
    EXPECT_EQ(api::vfs_stat("/config.cfg", &stat), 0) << "the settings are kept as on any quit";
}

// The player's mode, kept from a run on a display that offered it, is not offered by the devices this run
// has (the host could open no window): the game runs the fallback and names it while it runs, but the
// configuration it writes keeps the player's choice for the next run.
TEST_F(game_process_test, a_fallback_mode_at_the_start_leaves_the_players_kept_mode_in_the_configuration)
{
    api::cmd_execute("set r_mode \"2560x1440x32x144\"");
    api::cmd_execute("set r_fullscreen \"1\"");
    start();
    EXPECT_STREQ(api::cvar_get("r_mode")->value(), "640x480x16x60") << "the mode in use, for the options";
    api::cmd_execute("quit");
    std::ifstream in(home_ / "Kavrenta" / "config.cfg");
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(written.find("set r_mode \"2560x1440x32x144\""), std::string::npos) << written;
    EXPECT_NE(written.find("set r_fullscreen \"1\""), std::string::npos) << written;
}

// A display without the default mode (a window offering only its own size): a first run, and a run
// whose configuration stored the default text, fall back to the display's mode and name it while they
// run, but the configuration they write keeps the default.
TEST_F(game_process_test, a_fallback_from_the_default_mode_keeps_the_default_in_the_configuration)
{
    gfx_mode_t offered{};
    offered.width = 1024;
    offered.height = 768;
    offered.bits = 32;
    gfx_offer_recorded_modes({offered});
    for (const char* stored : {"", "640x480x16x0"}) {
        store_settings(*stored ? std::string("set r_mode \"") + stored + "\"\n" : "");
        start();
        EXPECT_STREQ(api::cvar_get("r_mode")->value(), "1024x768x32x0") << stored;
        api::cmd_execute("quit");
        std::ifstream in(home_ / "Kavrenta" / "config.cfg");
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(written.find("set r_mode \"640x480x16x0\""), std::string::npos) << written;
        EXPECT_EQ(written.find("1024x768x32x0"), std::string::npos) << written;
    }
    gfx_offer_recorded_modes({});
}

// A settings file naming a mode no display can have: the start refuses it with a line and runs the
// default, and the configuration it writes keeps the default, so no later start asks for it again.
TEST_F(game_process_test, an_r_mode_no_display_can_have_is_refused_and_the_default_kept)
{
    for (const char* stored : {"99999x99999x64x999", "-640x-480x16x60", "0x0x0x0", "abc"}) {
        SCOPED_TRACE(stored);
        store_settings(std::string("set r_mode \"") + stored + "\"\n");
        start();
        EXPECT_TRUE(engine_log_has(std::string("[common_proc] \"r_mode\" = \"") + stored +
                                   "\" is no mode a display can have (WIDTHxHEIGHTxBITSxRATE: sizes 1 to 16384, "
                                   "bits 8 to 32, a rate 0 to 1000); it is not taken"));
        EXPECT_STREQ(api::cvar_get("r_mode")->value(), "640x480x16x0");
        api::cmd_execute("quit");
        std::ifstream in(home_ / "Kavrenta" / "config.cfg");
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(written.find("set r_mode \"640x480x16x0\""), std::string::npos) << written;
        EXPECT_EQ(written.find(std::string("set r_mode \"") + stored), std::string::npos) << written;
    }
}

}  // namespace
