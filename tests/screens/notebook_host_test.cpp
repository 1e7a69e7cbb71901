/*
 * Tests the notebook as the game hosts it. It checks which page opens, how the notebook key and
 * escape close it, and how it pauses the world and hands the in-game keys back. It also checks
 * when the main HUD shows trades made inside it, where the selected truck slot is kept, and how
 * the end of a money race opens it. The tests drive it through the fixture's open_notebook, clicks
 * on tab and button ids, raw key events and frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "../game/economy/economy_book_access.h"
#include "engine/bind.h"
#include "engine/input.h"
#include "common/format.h"
#include "frame/world_process.h"
#include "game/economy/economy_bridge_world.h"
#include "notebook_fixture.h"
#include "ui/components/ui_comp_button.h"
#include "screens/notebook_trucks.h"

namespace {

class notebook_host_test : public notebook_test_t {
protected:
    // Binds the notebook impulse to N (scan code 0x31), as the default controls do.
    static void bind_notebook_key() { ASSERT_TRUE(api::bind_add_imp("n", api::inp_impulse_get(182)->name, 0, 1)); }
    static bool tab_pressed(c_item_t* notebook, int id)
    {
        // False both when the id is not a button and when the button is up.
        auto* tab = dynamic_cast<ui_comp_button_t*>(ui_driver_find(notebook, id));
        return tab && tab->pressed;
    }
};

TEST_F(notebook_host_test, the_first_opening_shows_the_routes_page_and_later_ones_the_page_last_shown)
{
    open_notebook();
    EXPECT_TRUE(shown(page_item("routes")));
    EXPECT_EQ(notebook->current_page, 0);
    // Each tab id is 100 plus its page number: routes is page 0, trucks 1, economy 2 and
    // competition 3.
    EXPECT_TRUE(tab_pressed(notebook_item, 100));
    ASSERT_TRUE(click(notebook_item, 103));
    EXPECT_FALSE(shown(page_item("routes")));
    EXPECT_TRUE(shown(page_item("competition")));
    ASSERT_TRUE(click(notebook_item, 10));  // close
    EXPECT_FALSE(shown(notebook_item));
    EXPECT_FALSE(shown(page_item("competition")));

    open_notebook();
    // The page last shown is kept across closing.
    EXPECT_TRUE(shown(page_item("competition")));
    EXPECT_FALSE(shown(page_item("routes")));

    // A dealer's station opens the trucks page, its tab pressed with it.
    notebook_host(notebook_item)->show_page(1);
    EXPECT_TRUE(shown(page_item("trucks")));
    EXPECT_FALSE(shown(page_item("competition")));
    EXPECT_TRUE(tab_pressed(notebook_item, 101));
    EXPECT_FALSE(tab_pressed(notebook_item, 103));
}

TEST_F(notebook_host_test, the_notebook_key_closes_on_its_second_press_and_escape_on_its_release)
{
    bind_notebook_key();
    ui_driver_key(0x31, true);  // the press that opens it (the game controller reads the impulse)
    open_notebook();
    ASSERT_TRUE(shown(notebook_item));
    ui_driver_key(0x31, false);
    EXPECT_TRUE(shown(notebook_item)) << "releasing the opening press keeps it open";
    // A second press alone does not close the notebook; it goes on that press's release.
    ui_driver_key(0x31, true);
    EXPECT_TRUE(shown(notebook_item));
    ui_driver_key(0x31, false);
    EXPECT_FALSE(shown(notebook_item));

    open_notebook();
    // Escape, scan code 1, likewise closes only on release.
    ui_driver_key(1, true);
    EXPECT_TRUE(shown(notebook_item));
    ui_driver_key(1, false);
    EXPECT_FALSE(shown(notebook_item));
}

TEST_F(notebook_host_test, the_world_sleeps_while_open_and_comes_back_as_the_player_left_it)
{
    economy->accounts().open_main_hud(1);
    ASSERT_FALSE(current_world_paused());
    open_notebook();
    EXPECT_TRUE(current_world_paused());
    EXPECT_EQ(api::bind_get("esc"), nullptr) << "the in-game keys are taken away";
    // The pause command gets a frame to act, and the world must stay paused through it.
    api::cmd_execute("pause");
    frames(1);
    EXPECT_TRUE(current_world_paused()) << "nobody else may wake the world";
    // The money changes while the notebook is open, so the test can check that the HUD picks it up
    // once it closes.
    economy_book_access::companies(records())[0].money = 1234;
    ui_whide(notebook_item);
    EXPECT_FALSE(current_world_paused());
    EXPECT_EQ(economy->accounts().money_on_show(), 1234) << "the HUD shows the money again";
    ASSERT_NE(api::bind_get("esc"), nullptr);
    ASSERT_NE(api::bind_get("pause"), nullptr);

    // A world the player paused himself stays paused when the notebook closes.
    current_world_pause(true, false);
    open_notebook();
    EXPECT_TRUE(current_world_paused());
    ui_whide(notebook_item);
    EXPECT_TRUE(current_world_paused());
    current_world_pause(false, false);
    EXPECT_FALSE(current_world_paused()) << "and the player's own pause can still be lifted";
}

TEST_F(notebook_host_test, the_main_hud_shows_the_notebooks_trades_when_the_notebook_closes)
{
    write_data_file("ui/gmainhud.esc", "entity ui.handler.hud { }\nentity ui.window { rect = 0 1024 768 0;\n"
                                       "    entity ui.comp.text { id = 110; rect = 0 200 40 0; }\n"
                                       "    entity ui.comp.text { id = 130; rect = 0 200 80 40; }\n}\n");
    // A HUD with money in text 110 and prestige in text 130, adopted by the bridge like the
    // notebook.
    c_item_t* const hud = ui_winsert("game3", "mainhud", 4, "/ui/gmainhud.esc", true);
    ASSERT_NE(hud, nullptr);
    get_game_bridge()->adopt_window(hud);
    const auto money_drawn = [hud] { return ui_driver_get(ui_driver_find(hud, 110), "text"); };
    const auto money = [](int32_t amount) {
        char text[128];
        format_money(amount, text, sizeof text, 0xFFFFFFFFu);
        return std::string(text);
    };
    economy_book_access::companies(records())[0].money = 50000;
    economy_book_access::companies(records())[0].loan = 0;
    economy->accounts().open_main_hud(1);
    frames(1);
    EXPECT_EQ(money_drawn(), money(50000));

    open_notebook();
    notebook->show_page(2);
    ASSERT_TRUE(click(page_item("economy"), 1100));  // borrows 10000
    ASSERT_EQ(economy->book().companies()[0].money, 60000);
    frames(1);
    EXPECT_EQ(money_drawn(), money(50000)) << "a trade in the notebook shows when it closes";
    ASSERT_TRUE(click(notebook_item, 10));
    frames(1);
    // Closing passes the held figure on, so the next frame draws 60000.
    EXPECT_EQ(money_drawn(), money(60000));

    economy->add_money(-500, true);  // a fine, shown at once
    frames(1);
    EXPECT_EQ(money_drawn(), money(59500));
    // A change passed with false is not shown: the book falls to 59000 while the HUD keeps 59500.
    economy->add_money(-500, false);
    frames(1);
    EXPECT_EQ(money_drawn(), money(59500));

    economy->add_prestige(20.0f, true);  // 30 + 20 shows as 2.5 stars
    frames(1);
    EXPECT_EQ(ui_driver_get(ui_driver_find(hud, 130), "text"), "2.500000");
}

TEST_F(notebook_host_test, opened_before_the_world_may_sleep_it_stops_the_clock_once_it_may_and_closes_clean)
{
    // A game loaded at a dealer: the notebook opens while the loading screen keeps the world awake.
    bind_notebook_key();
    // Withdrawing the allowance before opening holds the world awake as a loading screen would.
    current_world_allow_pause(false);
    open_notebook();
    frames(1);
    EXPECT_FALSE(current_world_paused());
    // The loading screen ends and the world may sleep: the notebook's pause takes hold.
    current_world_allow_pause(true);
    frames(1);
    EXPECT_TRUE(current_world_paused()) << "the clock stops while the notebook is open";
    api::cmd_execute("pause");
    frames(1);
    EXPECT_TRUE(current_world_paused()) << "nobody else may wake the world";
    for (const bool down : {true, false, true, false})
        ui_driver_key(0x31, down);
    ASSERT_FALSE(shown(notebook_item));
    // The world wakes on the frame after the notebook shuts, and must be drawn normally, not
    // dimmed.
    frames(1);
    EXPECT_FALSE(current_world_paused());
    ASSERT_NE(game_process_t::instance()->world(), nullptr);
    EXPECT_TRUE(game_process_t::instance()->world()->draw_enabled()) << "the game is drawn again, not dimmed";
}

TEST_F(notebook_host_test, the_selected_truck_slot_lives_in_the_notebook)
{
    // No slot is selected until one is set.
    EXPECT_EQ(notebook_get_truck_slot(), -1);
    notebook_set_truck_slot(3);
    EXPECT_EQ(notebook->truck_slot, 3);
    EXPECT_EQ(notebook_get_truck_slot(), 3);
    // Once the bridge drops the window, reads give -1 and writes are ignored.
    get_game_bridge()->remove_window(notebook_item);
    EXPECT_EQ(notebook_get_truck_slot(), -1) << "without a notebook";
    notebook_set_truck_slot(5);  // does nothing
}

// The end of a money race as the economy shows it in a game world: an opponent's win opens the notebook
// on the competition page, where the player sees who won; the player's own win shows the game-over
// window instead and leaves the notebook shut.
TEST_F(notebook_host_test, an_opponents_win_opens_the_competition_page_and_the_players_own_the_game_over_window)
{
    write_data_file("ui/gameover.esc", "entity ui.window { rect = 0 1024 768 0; }\n");
    game_bridge_t* const bridge = get_game_bridge();
    // Connects the economy to the bridge, so that its race results open the real notebook and
    // game-over windows.
    economy_bridge_world_t world(*economy, bridge);
    economy->set_world(&world);
    economy_book_access::career(*economy).goal_kind = goal_money;
    economy_book_access::career(*economy).goal_target = 200000;
    economy_book_access::companies(records())[2].money = 199999;
    // update_clock with no time passed still checks the goal.
    economy->accounts().update_clock(0.0f);
    EXPECT_FALSE(shown(notebook_item)) << "one dollar short is no win";

    economy_book_access::companies(records())[2].money = 200000;
    economy->accounts().update_clock(0.0f);
    // An opponent's win sets outcome -1 and reason 3 and opens the competition page, which is page
    // 3.
    EXPECT_EQ(economy->book().career().outcome, -1);
    EXPECT_EQ(economy->book().career().game_over_reason, 3);
    ASSERT_TRUE(shown(notebook_item));
    EXPECT_EQ(notebook->current_page, 3);
    EXPECT_TRUE(shown(page_item("competition")));
    EXPECT_EQ(window("dialog", "game_over"), nullptr);

    // Once lost, a later win of the player changes nothing.
    economy_book_access::companies(records())[0].money = 200000;
    economy->accounts().update_clock(0.0f);
    EXPECT_EQ(economy->book().career().outcome, -1);
    EXPECT_EQ(window("dialog", "game_over"), nullptr);

    ui_whide(notebook_item);
    // The loss is undone by hand so the player's win can be checked from a fresh state.
    economy_book_access::career(*economy).outcome = 0;
    economy_book_access::career(*economy).game_over_reason = game_over_none;
    economy->accounts().update_clock(0.0f);
    EXPECT_EQ(economy->book().career().outcome, 1);
    EXPECT_TRUE(shown(window("dialog", "game_over")));
    EXPECT_FALSE(shown(notebook_item));
    // world is local to this test, so the economy is pointed back at the fixture's world before
    // the local one goes.
    economy->set_world(&economy_world);
}

}  // namespace
