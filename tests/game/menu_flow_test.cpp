/*
 * Drives the menu world of the game process through its windows. The fixture adds a music file,
 * credits, two drivers, two scenarios, three cities and the new game window to the data root of
 * the game flow fixture. Tests open the new game window by clicking button 10 of the main menu and
 * letting the fades settle. They then check the lists the window fills and the colour drawn on
 * each opening. They also check the order of the scenarios, how starting a game checks the name
 * and writes the game context, and how the credits scroll.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/bind.h"
#include "engine/ui_event.h"
#include "engine/def_obj.h"
#include "engine/lcl.h"
#include "common/local_def.h"
#include "common/game_context.h"
#include "game/msgbox.h"
#include "game/ui_handler_menu_newgame.h"
#include "game/ui_handler_msgbox.h"
#include "game_flow_fixture.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_editline.h"

namespace {

class menu_flow_test : public game_flow_test_t {
protected:
    void SetUp() override
    {
        game_flow_test_t::SetUp();
        // The music file's bytes are filler; the tests only check whether menu music is playing.
        write_data_file("music/Faster than Wind.ogg", std::string(64000, 'm'));
        write_data_file("ui/mcredits.esc",
                        "entity ui.handler.menu.credits { }\nentity ui.window { rect = 0 1024 768 0;\n"
                        "    entity ui.comp.text { id = 10; rect = 100 900 0 -200; text = Thanks; }\n}\n");
        // b.def holds zed and a.def holds amy, and the face list shows amy first.
        write_data_file("defs/drivers/b.def", "driver { imgs = \"zed.shd|z_small.shd\" }\n");
        write_data_file("defs/drivers/a.def", "driver { imgs = \"amy.shd|a_small.shd\" }\n");
        write_data_file("defs/scenarios/free_mode.def", "scenario { name = \"Free\"; location = ANY; }\n");
        write_data_file("defs/scenarios/coast.def", "scenario { name = \"Coast\"; location = \"north;east\"; }\n");
        // char(city[0] - 32) turns the lowercase ASCII first letter to uppercase, so "north" is
        // shown as "North".
        for (const char* city : {"north", "east", "west"})
            write_data_file(std::string("defs/cities/") + city + ".def",
                            std::string("city { name = \"") + char(city[0] - 32) + (city + 1) + "\"; }\n");
        write_data_file(
            "ui/mnewgame.esc",
            "entity ui.handler.menu.newgame { }\nentity ui.window { rect = 0 1024 768 0;\n"
            "    entity ui.comp.common.inputline { id = 100; rect = 100 400 740 710; }\n"
            "    entity ui.comp.common.list { id = 110; rect = 100 400 700 600; item_height = 20; }\n"
            "    entity ui.comp.common.list { id = 120; rect = 500 800 700 600; item_height = 20; }\n"
            "    entity ui.comp.common.list { id = 150; rect = 100 400 580 440; item_height = 20; }\n"
            "    entity ui.comp.common.list { id = 300; rect = 500 800 580 440; item_height = 20; }\n"
            "    entity ui.comp.group { rect = 100 700 400 370;\n"
            "        entity ui.comp.common.button { id = 180; rect = 100 200 400 370; button_type = radio; }\n"
            "        entity ui.comp.common.button { id = 190; rect = 300 400 400 370; button_type = radio; }\n"
            "        entity ui.comp.common.button { id = 200; rect = 500 600 400 370; button_type = radio; }\n"
            "    }\n"
            "    entity ui.comp.common.button { id = 160; rect = 100 200 100 60; }\n"
            "    entity ui.comp.common.button { id = 170; rect = 300 400 100 60; }\n"
            "}\n");
    }

    // Opens the new game window from the main menu.
    c_item_t* open_new_game()
    {
        // settle lets the main menu's fade-out and the new window's fade-in finish before the
        // window is looked up.
        EXPECT_TRUE(click(window("menu", "main"), 10));
        settle();
        return window("menu", "newgame");
    }

    // Joins the markup of every item, each followed by ";", so a whole list can be compared at
    // once.
    static std::string texts(ui_comp_list_t* list)
    {
        std::string all;
        for (int i = 0; i < list->count(); ++i)
            all += std::string(list->item_pml_at(i)) + ";";
        return all;
    }

    static ui_comp_list_t* list(c_item_t* item, int id)
    {
        return dynamic_cast<ui_comp_list_t*>(ui_driver_find(item, id));
    }
};

TEST_F(menu_flow_test, the_menu_world_shows_the_main_menu_over_the_background_and_opens_the_new_game_window)
{
    start();
    ASSERT_TRUE(shown(window("menu", "main")));
    EXPECT_TRUE(shown(window("menu_bgr", "background")));
    EXPECT_TRUE(menu_music_playing());
    EXPECT_EQ(ui_driver_get(ui_driver_find(window("menu_bgr", "background"), 110), "value"), "1.10");
    c_item_t* new_game = open_new_game();
    ASSERT_NE(new_game, nullptr);
    EXPECT_TRUE(shown(new_game));
    EXPECT_FALSE(shown(window("menu", "main"))) << "the main menu faded out";
    EXPECT_TRUE(shown(window("menu_bgr", "background"))) << "the background stays behind the menus";
    ASSERT_TRUE(click(new_game, 160));
    settle();
    EXPECT_TRUE(shown(window("menu", "main"))) << "back returns to the main menu";
    EXPECT_FALSE(shown(new_game));
}

TEST_F(menu_flow_test, the_new_game_window_offers_the_faces_colours_scenarios_and_the_scenarios_cities)
{
    start();
    c_item_t* new_game = open_new_game();
    ASSERT_NE(new_game, nullptr);
    auto* handler = dynamic_cast<ui_handler_menu_newgame_t*>(window_handler(new_game));
    ASSERT_NE(handler, nullptr);
    // Faces show the portrait, colours a swatch; the items carry the "imgs" and the colour's hex code.
    EXPECT_EQ(texts(list(new_game, 110)),
              "<img src=/ui/faces/amy.shd width=56 height=56>;<img src=/ui/faces/zed.shd width=56 height=56>;");
    // The item text holds the full "imgs" value, with both names around the "|".
    EXPECT_STREQ(list(new_game, 110)->item_text_at(0), "amy.shd|a_small.shd");
    EXPECT_EQ(handler->face, "amy.shd|a_small.shd");
    ASSERT_EQ(list(new_game, 150)->count(), 6);
    ui_comp_list_t* colours = list(new_game, 150);
    // The selected row is matched by its item data, not by its position, because the rows are in
    // sorted order.
    EXPECT_EQ(colours->item_data_at(colours->selection), static_cast<uint32_t>(handler->colour))
        << "the drawn colour is selected by its index, whatever the sort did";
    for (int i = 0; i < colours->count(); ++i) {
        const std::string pml = colours->item_pml_at(i);
        EXPECT_NE(pml.find(std::string("color=") + colours->item_text_at(i)), std::string::npos) << pml;
        EXPECT_EQ(pml.rfind("<img ", 0), 0u) << pml;
    }
    // The preset name stands plain with the cursor before it: typed keys go in ahead of it and leave it.
    auto* name = dynamic_cast<ui_editline_t*>(ui_driver_find(new_game, 100));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->text(), "Player");
    EXPECT_EQ(name->cursor_position(), 0u);
    ui_driver_type("Kit");
    EXPECT_STREQ(name->text(), "KitPlayer") << "the name line has the keys from the start";
    EXPECT_EQ(handler->scenario, "free_mode.def");
    // Free mode's location "ANY" matches in any case and offers all three cities in sorted order,
    // and the first of them becomes the headquarters.
    EXPECT_EQ(texts(list(new_game, 120)), "East;North;West;") << "a location of any case offers every city";
    EXPECT_EQ(handler->headquarters, "East");

    ui_comp_list_t* scenarios = list(new_game, 300);
    ui_list_item_t key;
    key.mask = ui_list_text;
    key.text = "coast.def";
    // Searching by the item text "coast.def" finds the scenario whatever row it sorted to.
    ASSERT_TRUE(scenarios->select_item(scenarios->find_item(key, 0, false), true));
    EXPECT_EQ(handler->scenario, "coast.def");
    EXPECT_EQ(texts(list(new_game, 120)), "East;North;") << "the two cities the location names, sorted";
    // Radio button 200 sets the level to 2.
    ASSERT_TRUE(click(new_game, 200));
    EXPECT_EQ(handler->level, 2);
}

// Every opening draws the company colour afresh, whatever the player chose the time before, and the
// one row shown chosen is the colour the career would take.
TEST_F(menu_flow_test, each_opening_shows_the_freshly_drawn_colour_as_the_one_chosen_row)
{
    start();
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        c_item_t* new_game = open_new_game();
        ASSERT_NE(new_game, nullptr);
        auto* handler = dynamic_cast<ui_handler_menu_newgame_t*>(window_handler(new_game));
        ui_comp_list_t* colours = list(new_game, 150);
        ASSERT_TRUE(handler && colours);
        int pressed = 0;
        // The rows are the list's button views, and a row's id minus row_id_base gives its item
        // index.
        for (ui_comp_button_t* row : colours->rows)
            if (row->visible && row->pressed) {
                ++pressed;
                EXPECT_EQ(colours->item_data_at(row->id - ui_comp_list_t::row_id_base),
                          static_cast<uint32_t>(handler->colour));
            }
        EXPECT_EQ(pressed, 1);
        // The player picks another colour, then goes back to the main menu.
        const int other = (colours->selection + 1) % colours->count();
        ASSERT_TRUE(colours->select_item(other, true));
        EXPECT_EQ(static_cast<uint32_t>(handler->colour), colours->item_data_at(other));
        ASSERT_TRUE(click(new_game, 160));
        settle();
    }
}

TEST_F(menu_flow_test, the_scenarios_are_listed_in_the_order_of_their_shown_names)
{
    // A name given as a text key sorts by its translation, not by the key.
    write_data_file("scripts/local.def", "translate {\n    sc_zulu = \"Zulu run\"\n    sc_alpha = \"Alpha run\"\n}\n");
    write_data_file("defs/scenarios/z.def", "scenario { name = \"@@sc_alpha@@\"; }\n");
    write_data_file("defs/scenarios/a.def", "scenario { name = \"@@sc_zulu@@\"; }\n");
    // The translation the module hands the engine when it registers.
    lcl_callback(translate);
    start();
    c_item_t* new_game = open_new_game();
    ASSERT_NE(new_game, nullptr);
    // The list shows the untranslated keys but orders them by translation: Alpha run, Coast, Free,
    // Zulu run.
    EXPECT_EQ(texts(list(new_game, 300)), "@@sc_alpha@@;Coast;Free;@@sc_zulu@@;");
}

TEST_F(menu_flow_test, starting_refuses_a_bad_name_and_otherwise_writes_the_context_and_builds_the_game)
{
    start();
    c_item_t* new_game = open_new_game();
    ASSERT_NE(new_game, nullptr);
    auto* line = dynamic_cast<ui_editline_t*>(ui_driver_find(new_game, 100));
    ASSERT_NE(line, nullptr);
    // The accepted name below has uppercase letters, a space and an underscore, so the slash is
    // what gets this one refused.
    line->set_text("Bad/Name", false);
    ASSERT_TRUE(click(new_game, 170));
    EXPECT_EQ(msgbox_get() & ui_handler_msgbox_t::state_open, ui_handler_msgbox_t::state_open);
    EXPECT_EQ(ui_driver_get(ui_driver_find(window("dialog", "msgbox"), 110), "value"), "@@ui_wrong_plr_character@@");
    EXPECT_TRUE(shown(new_game)) << "the window stays";

    // Button 20 of the message box closes it before the second try.
    ASSERT_TRUE(click(window("dialog", "msgbox"), 20));
    line->set_text("Road Runner_2", false);
    def_obj_t* context = game_context_get();
    ASSERT_NE(context, nullptr);
    // An old save name is set first to show that starting a new game clears it.
    context->set_value("load_game_name", "/saves/old.sav");
    ASSERT_TRUE(click(new_game, 170));
    EXPECT_STREQ(context->get_value("player_name"), "Road Runner_2");
    // Only the part of the face's "imgs" value before the "|" is stored.
    EXPECT_STREQ(context->get_value("face_img_name"), "amy.shd");
    EXPECT_STREQ(context->get_value("headq_name"), "East");
    EXPECT_STREQ(context->get_value("load_game_name"), "") << "a new game loads no save";
    EXPECT_STREQ(context->get_value("scenario_def"), "free_mode.def");
    EXPECT_STREQ(context->get_value("level"), "1");
    EXPECT_FALSE(menu_music_playing());
    EXPECT_FALSE(engine_log_matching("mainland").empty()) << "the game world is built";
}

TEST_F(menu_flow_test, the_credits_scroll_up_hide_the_overlay_and_go_back_on_a_key)
{
    start();
    ui_view_t* overlay = ui_driver_find(window("menu_bgr", "background"), 100);
    ASSERT_TRUE(overlay->visible);
    ASSERT_TRUE(click(window("menu", "main"), 40));
    settle();
    c_item_t* credits = window("menu", "credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(shown(window("menu", "main")));
    ASSERT_TRUE(shown(credits));
    EXPECT_FALSE(overlay->visible);
    ui_view_t* text = ui_driver_find(credits, 10);
    const float bottom = text->rect.bottom;
    // Ten frames of 0.1 seconds make one second, so the bottom of the text rises by 50 units.
    frames(10, 0.1);
    EXPECT_NEAR(text->rect.bottom, bottom + 50.0f, 1.0f) << "50 units a second";
    // Escape is the key sent here, and settle lets the fade back to the main menu finish.
    ui_driver_stroke(ui_key_escape);
    settle();
    EXPECT_TRUE(shown(window("menu", "main")));
    EXPECT_TRUE(overlay->visible) << "the main menu shows the overlay again";
    EXPECT_FLOAT_EQ(text->rect.top, 0.0f) << "the credits start again from below the screen";
}

}  // namespace
