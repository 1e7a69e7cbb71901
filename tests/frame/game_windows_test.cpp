/*
 * Tests how the game process and its bridge handle UI windows: the optional console window and its
 * key, the menu world's main window, hiding and showing the bridge's windows, and the game menu
 * over a paused world. SetUp writes one full-screen window script under every UI path the game
 * loads, so each window can be built without real UI data. visible() reads visibility from a
 * window item's object. All tests start the game through the shared start_game_process, optionally
 * with command-line arguments.
 */
#include <gtest/gtest.h>

#include "engine/bind.h"
#include "engine/cache.h"
#include "engine/command_line.h"
#include "engine/ui.h"
#include "common/game_bridge.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "frame_fixture.h"

namespace {

class game_windows_test : public world_test_t {
protected:
    void SetUp() override
    {
        world_test_t::SetUp();
        // One window of 1024 by 768 serves every script; the scripts differ only in their path.
        const char* window = "entity ui.window { rect = 0 1024 768 0; }\n";
        for (const char* script : {"ui/mmain.esc", "ui/mgame.esc", "ui/system/console.esc", "ui/pointers/main.esc",
                                   "ui/msgbox.esc", "ui/hud.esc"})
            write_data_file(script, window);
    }

    static game_process_t* start(const std::vector<std::string>& arguments = {})
    {
        return start_game_process(arguments);
    }

    static bool visible(c_item_t* item)
    {
        // The item's object is taken to be a ui_window_t; a null item or a null object counts as
        // not visible.
        const auto* window = item && item->object ? static_cast<const ui_window_t*>(item->object) : nullptr;
        return window && window->is_visible();
    }
};

// g_console is left unset here, so no console window is built and nothing is bound to the
// backquote key.
TEST_F(game_windows_test, no_console_window_or_key_without_g_console)
{
    game_process_t* game = start();
    EXPECT_EQ(game->console_window(), nullptr);
    EXPECT_EQ(bind_get("`"), nullptr);
    EXPECT_NE(ui_pget(0), nullptr);  // the pointer is there either way
}

TEST_F(game_windows_test, console_window_is_hidden_when_the_menu_or_a_game_starts)
{
    // Set before the start so that the game sees g_console on while it builds its windows.
    api::cmd_execute("set g_console 1");
    game_process_t* game = start();
    ASSERT_NE(game->console_window(), nullptr);
    // The menu covers the whole screen: the console waits under it for its key, not open and unseen.
    EXPECT_FALSE(visible(game->console_window()));
    ASSERT_NE(bind_get("`"), nullptr);
    // This command opens the console window, as the assert after it checks.
    api::cmd_execute("ui t console:system_02");
    ASSERT_TRUE(visible(game->console_window()));
    api::cmd_execute("menu");
    // Going back to the menu hides an open console again, and starting a map below does the same.
    EXPECT_FALSE(visible(game->console_window()));
    api::cmd_execute("ui t console:system_02");
    ASSERT_TRUE(visible(game->console_window()));
    api::cmd_execute("map xyz");
    EXPECT_FALSE(visible(game->console_window()));
}

TEST_F(game_windows_test, menu_world_keeps_its_main_window_in_the_bridge)
{
    start();
    game_bridge_t* bridge = get_game_bridge();
    ASSERT_NE(bridge, nullptr);
    // The case differs from the lookup two lines down, yet both find the same item.
    c_item_t* menu = bridge->find_window("MENU", "Main");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(visible(menu));
    // A null group still finds the window by its name alone.
    EXPECT_EQ(bridge->find_window(nullptr, "main"), menu);
    // The menu world builds no game menu.
    EXPECT_EQ(bridge->find_window("menu", "game"), nullptr);
    api::cmd_execute("map xyz");  // dropping the world removes its windows
    EXPECT_EQ(ui_wget("menu", "main"), nullptr);
}

TEST_F(game_windows_test, hide_and_show_restore_exactly_the_visible_windows)
{
    start();
    game_bridge_t* bridge = get_game_bridge();
    c_item_t* box = bridge->insert_window("system", "msgbox", 0, "/ui/msgbox.esc");
    c_item_t* hud = bridge->insert_window("game", "hud", 0, "/ui/hud.esc");
    EXPECT_EQ(bridge->insert_window("system", "msgbox", 0, "/ui/msgbox.esc"), box);  // found, not inserted again
    EXPECT_EQ(bridge->find_window(nullptr, "msgbox"), box);
    // The HUD is hidden before hide_windows runs, so it is not among the windows that show_windows
    // restores.
    ui_whide(hud);
    bridge->hide_windows();
    EXPECT_EQ(bridge->hidden_count(), 2);  // the main menu and the message box
    EXPECT_FALSE(visible(box));
    bridge->show_windows();
    EXPECT_TRUE(visible(box));
    EXPECT_FALSE(visible(hud));
    // A second show_windows still leaves the HUD hidden: only windows that hide_windows recorded
    // come back.
    bridge->show_windows();
    EXPECT_FALSE(visible(hud));

    EXPECT_TRUE(bridge->remove_window(hud));
    // A window can be removed only once; the second attempt fails and logs the line checked below.
    EXPECT_FALSE(bridge->remove_window(hud));
    EXPECT_TRUE(engine_log_has("<game_bridge_t> removing window not inserted using bridge"));
}

TEST_F(game_windows_test, game_menu_over_a_paused_game_closes_back_into_the_pause)
{
    game_process_t* game = start();
    api::cmd_execute("map xyz");
    world_process_t* world = game->world();
    world->set_pausable(true);
    api::cmd_execute("pause");
    ASSERT_TRUE(world->paused());

    // Opening the game menu over a paused game turns the world's drawing off, and closing it turns
    // drawing back on and keeps the pause.
    api::cmd_execute("game_menu");
    c_item_t* menu = get_game_bridge()->find_window("menu", "game");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(visible(menu));
    EXPECT_FALSE(world->draw_enabled());
    api::cmd_execute("game_menu");
    EXPECT_FALSE(visible(menu));
    EXPECT_TRUE(world->paused());
    EXPECT_TRUE(world->draw_enabled());

    // The pause is lifted first: the open menu pauses the world, and closing it lets the world run
    // again.
    api::cmd_execute("pause");
    api::cmd_execute("game_menu");
    EXPECT_TRUE(world->paused());
    api::cmd_execute("game_menu");
    EXPECT_FALSE(world->paused());
}

TEST_F(game_windows_test, game_menu_without_a_world_does_nothing)
{
    // A missing map leaves no world, so the game menu has nothing to open over.
    game_process_t* game = start({"-map", "nowhere"});
    ASSERT_EQ(game->world(), nullptr);
    api::cmd_execute("game_menu");
    EXPECT_EQ(ui_wget("menu", "game"), nullptr);
}

}  // namespace
