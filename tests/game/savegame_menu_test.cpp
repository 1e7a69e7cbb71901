/*
 * Drives the game's load and save menus, the message box and the bug-report window inside a
 * started game world. SetUp writes a mix of saves into the home's /saves folder, including names
 * the list must skip. Each test opens a menu window from its script, picks list entries, and
 * clicks controls by number. It then reads what the list shows, which save the game context names
 * for loading, and what the message box says. After a click or key on the message box, frames(1)
 * lets the answer act before anything is checked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "economy/economy_book_access.h"
#include "engine/def_obj.h"
#include "engine/ui_event.h"
#include "common/game_context.h"
#include "common/world_pause.h"
#include "game/msgbox.h"
#include "game/ui_handler_menu_load.h"
#include "game/ui_handler_menu_save.h"
#include "game/ui_handler_msgbox.h"
#include "game/economy/economy_ctrl.h"
#include "game_flow_fixture.h"
#include "save_file_bytes.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_editline.h"

namespace {

// A game world (mode 2) whose home holds saves; its save menu can ask but not write (the test world
// has none of the sections a save is made of).
class savegame_menu_test : public game_flow_test_t {
protected:
    void SetUp() override
    {
        game_flow_test_t::SetUp();
        start({"-map", "xyz"});
        ASSERT_NE(get_game_bridge(), nullptr);
        // The menus under test belong to game mode, so a world of any other mode makes every test
        // meaningless.
        ASSERT_EQ(get_game_bridge()->mode(), game_mode_game);
        // The folder must exist before write_home puts saves into it.
        api::vfs_mkdir("/saves", 0x1ff);
        // Monday 00:00 of week 3; Tuesday 13:05 of week 1; one without a trailer.
        ASSERT_TRUE(write_home("/saves/monday.sav", whole_save(2, 0.0f)));
        // 86400 + 13 * 3600 + 5 * 60 = 133500 seconds, one day and 13:05 past Monday 00:00; stored
        // week 0 is listed as week 1.
        ASSERT_TRUE(write_home("/saves/tuesday.sav", save_bytes(14, 0, 86400.0f + 13 * 3600 + 5 * 60)));
        // Only a version word with nothing after it; the list still shows it, with its file time.
        ASSERT_TRUE(write_home("/saves/notrailer.sav", "\x0e\0\0\0"));
        // Version 11 is listed, but loading it is refused.
        ASSERT_TRUE(write_home("/saves/old.sav", save_bytes(11, 0, 0.0f)));
        // This name, after.savx and the folder folder.sav must all stay out of the list, which
        // holds four saves.
        ASSERT_TRUE(write_home("/saves/twice.sav.sav", save_bytes(14, 0, 0.0f)));
        ASSERT_TRUE(write_home("/saves/after.savx", save_bytes(14, 0, 0.0f)));
        api::vfs_mkdir("/saves/folder.sav", 0x1ff);
    }

    // A whole save of an empty career, week `week` at `clock`, which the load menu's check accepts.
    static std::string whole_save(const int32_t week, const float clock)
    {
        economy_ctrl_e economy;
        for (company_t& company : economy_book_access::companies(economy_book_access::book(economy)))
            company.headquarters = company.target_city = -1;
        // Only the bytes are wanted; the recorded section starts are dropped.
        save_layout_t layout;
        return whole_save_bytes(economy, week, clock, layout);
    }

    // Opens a menu window of the game world and lets it fade in.
    c_item_t* open(const char* name, unsigned number, const char* script)
    {
        c_item_t* item = menu_window("menu", name, number, script);
        ui_wshow(item, 0);
        settle();
        return item;
    }

    // Control 30 is the saves list in both the load and the save menu; the cast gives null if it
    // is not a list.
    static ui_comp_list_t* saves(c_item_t* item) { return dynamic_cast<ui_comp_list_t*>(ui_driver_find(item, 30)); }

    static int index_of(ui_comp_list_t* list, const char* name)
    {
        ui_list_item_t key;
        key.mask = ui_list_text;
        key.text = name;
        // Matches on the item's text alone and answers -1 when no item has it.
        return list->find_item(key, 0, false);
    }

    static bool exists(const char* path)
    {
        vfs_stat_t stat{};
        // vfs_stat answers 0 only when the path exists, file or folder.
        return api::vfs_stat(path, &stat) == 0;
    }

    // Asks the load menu `load` to load the save `name`, no save having been chosen before.
    static void load_from_menu(c_item_t* load, const char* name)
    {
        auto* handler = dynamic_cast<ui_handler_menu_load_t*>(window_handler(load));
        ASSERT_NE(handler, nullptr);
        def_obj_t* context = game_context_get();
        ASSERT_NE(context, nullptr);
        // Clearing the name first means that afterwards it holds only what this call chose, or
        // stays empty on a refusal.
        context->set_value("load_game_name", "");
        handler->menu_load_game(name);
    }

    // The save the game context names for loading.
    static const char* chosen_save() { return game_context_get()->get_value("load_game_name"); }

    // Control 110 of the message box holds its text.
    static std::string box_text() { return ui_driver_get(ui_driver_find(window("dialog", "msgbox"), 110), "value"); }
    static bool box_open() { return (msgbox_get() & ui_handler_msgbox_t::state_open) != 0; }
};

TEST_F(savegame_menu_test, the_list_shows_each_save_once_with_its_game_time_or_file_time)
{
    c_item_t* load = open("load", 1, "/ui/mload.esc");
    ui_comp_list_t* list = saves(load);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 4) << "no twice.sav.sav, after.savx or folder.sav";
    const int monday = index_of(list, "monday");
    ASSERT_GE(monday, 0);
    EXPECT_STREQ(list->item_pml_at(monday), "monday<ALIGN hstyle=right>@@ui_mon@@   00 : 00 @@ui_week@@ 3  ");
    EXPECT_STREQ(list->item_pml_at(index_of(list, "tuesday")),
                 "tuesday<ALIGN hstyle=right>@@ui_tue@@   13 : 05 @@ui_week@@ 1  ");
    const std::string plain = list->item_pml_at(index_of(list, "notrailer"));
    // An rfind at position 0 answers 0 only when the text starts with the name.
    EXPECT_EQ(plain.rfind("notrailer<ALIGN hstyle=right>", 0), 0u);
    EXPECT_EQ(plain.find("@@ui_week@@"), std::string::npos) << "a save without a trailer shows its file time";
    for (int i = 1; i < list->count(); ++i)
        EXPECT_GE(list->item_data_at(i - 1), list->item_data_at(i)) << "newest first";
}

TEST_F(savegame_menu_test, a_trailer_whose_clock_or_week_is_no_time_of_a_career_lists_its_time_as_unknown)
{
    const struct {
        const char* name;
        int32_t week;
        float clock;
    } cases[] = {
        {"nan", 0, std::numeric_limits<float>::quiet_NaN()},
        {"huge", 0, 1e30f},
        {"before", 0, -1e6f},
        {"infinite", 0, -std::numeric_limits<float>::infinity()},
        {"past_week", 0, 604801.0f},
        {"last_week", 0x7fffffff, 3600.0f},
        {"negative_week", -1, 3600.0f},
    };
    for (const auto& bad : cases)
        ASSERT_TRUE(
            write_home((std::string("/saves/") + bad.name + ".sav").c_str(), save_bytes(14, bad.week, bad.clock)));
    c_item_t* load = open("load", 1, "/ui/mload.esc");
    ui_comp_list_t* list = saves(load);
    ASSERT_NE(list, nullptr);
    for (const auto& bad : cases) {
        const int index = index_of(list, bad.name);
        ASSERT_GE(index, 0) << bad.name;
        // Each save is still listed, under its name, with the unknown-time tag in place of a day,
        // hour and week.
        EXPECT_EQ(list->item_pml_at(index), std::string(bad.name) + "<ALIGN hstyle=right>@@ui_save_time_unknown@@  ");
    }
    // A bad time in other saves leaves the good one shown as before.
    EXPECT_STREQ(list->item_pml_at(index_of(list, "monday")),
                 "monday<ALIGN hstyle=right>@@ui_mon@@   00 : 00 @@ui_week@@ 3  ");
}

TEST_F(savegame_menu_test, loading_refuses_a_version_not_read_and_names_a_good_save_in_the_context)
{
    c_item_t* load = open("load", 1, "/ui/mload.esc");
    // The version-11 save is refused with a message, and the context is left empty.
    ASSERT_NO_FATAL_FAILURE(load_from_menu(load, "old"));
    EXPECT_TRUE(box_open());
    EXPECT_EQ(box_text(), "@@ui_wrong_save_version@@");
    EXPECT_STREQ(chosen_save(), "");
    // Button 20 closes the box, and the menu takes clicks again.
    ASSERT_TRUE(click(window("dialog", "msgbox"), 20));
    ASSERT_TRUE(saves(load)->select_item(index_of(saves(load), "monday"), true));
    // Button 10 loads the selected save; the context then holds its full path, not the listed
    // name.
    ASSERT_TRUE(click(load, 10));
    EXPECT_STREQ(chosen_save(), "/saves/monday.sav");
}

TEST_F(savegame_menu_test, a_damaged_save_is_refused_in_the_load_menu_before_a_world_is_built)
{
    const std::string whole = whole_save(2, 0.0f);
    // Keeps the first half and the last 24 bytes: the closing block (16-byte header, week, clock)
    // survives, so the save is still listed, but its middle is missing.
    ASSERT_TRUE(write_home("/saves/cut.sav", whole.substr(0, whole.size() / 2) + whole.substr(whole.size() - 24)));
    c_item_t* load = open("load", 1, "/ui/mload.esc");
    // Holding the bridge from before the load shows whether a new world was built.
    const game_bridge_t* const before = get_game_bridge();
    ASSERT_NO_FATAL_FAILURE(load_from_menu(load, "cut"));
    EXPECT_TRUE(box_open());
    EXPECT_EQ(box_text(), "@@ui_save_damaged@@");
    EXPECT_STREQ(chosen_save(), "");
    // The bridge is unchanged, so no world was built for the refused save.
    EXPECT_EQ(get_game_bridge(), before) << "no world was built for the save";
    EXPECT_TRUE(engine_log_has("savegame /saves/cut.sav is corrupted !"));
}

TEST_F(savegame_menu_test, deleting_asks_first_and_refreshes_the_list_at_once)
{
    c_item_t* load = open("load", 1, "/ui/mload.esc");
    ui_comp_list_t* list = saves(load);
    ASSERT_TRUE(list->select_item(index_of(list, "tuesday"), true));
    // Button 20 of the load menu deletes the selected save, after asking.
    ASSERT_TRUE(click(load, 20));
    EXPECT_EQ(box_text(), "@@ui_delete@@ tuesday.sav ?");
    // Message-box buttons: 10 answers yes, 30 answers no.
    ASSERT_TRUE(click(window("dialog", "msgbox"), 30));  // no
    frames(1);
    EXPECT_TRUE(exists("/saves/tuesday.sav")) << "a no leaves the file";
    ASSERT_TRUE(list->select_item(index_of(list, "tuesday"), true));
    ASSERT_TRUE(click(load, 20));
    // The list is refreshed at once: tuesday is gone and three saves remain.
    ASSERT_TRUE(click(window("dialog", "msgbox"), 10));  // yes
    frames(1);
    EXPECT_FALSE(exists("/saves/tuesday.sav"));
    EXPECT_EQ(index_of(list, "tuesday"), -1);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(shown(load)) << "the menu stays";
}

TEST_F(savegame_menu_test, saving_over_an_existing_name_asks_and_a_save_that_fails_is_reported_and_keeps_the_menu)
{
    c_item_t* save = open("save", 1, "/ui/msave.esc");
    // Control 40 is the name line; choosing a list entry copies its name there.
    auto* line = dynamic_cast<ui_editline_t*>(ui_driver_find(save, 40));
    ASSERT_NE(line, nullptr);
    ui_comp_list_t* list = saves(save);
    ASSERT_TRUE(list->select_item(index_of(list, "monday"), true));
    EXPECT_STREQ(line->text(), "monday") << "choosing a save names it";
    // Button 10 saves, but first asks because monday already exists.
    ASSERT_TRUE(click(save, 10));
    EXPECT_EQ(box_text(), "@@ui_overwrite@@");
    // The size is taken before the overwrite is tried, to show a failed write leaves the old file
    // whole.
    const long long size_before = [] {
        vfs_stat_t stat{};
        api::vfs_stat("/saves/monday.sav", &stat);
        return stat.size;
    }();
    ASSERT_TRUE(click(window("dialog", "msgbox"), 30));  // no
    frames(1);
    EXPECT_FALSE(box_open());
    ASSERT_TRUE(click(save, 10));
    ASSERT_TRUE(click(window("dialog", "msgbox"), 10));  // yes: the write fails in this world
    frames(1);
    EXPECT_TRUE(box_open());
    EXPECT_EQ(box_text(), "@@ui_save_failed@@");
    settle();
    EXPECT_TRUE(shown(save)) << "the menu stays after a failed save";
    vfs_stat_t stat{};
    ASSERT_EQ(api::vfs_stat("/saves/monday.sav", &stat), 0);
    EXPECT_EQ(stat.size, size_before) << "the old save is left as it was";

    ASSERT_TRUE(click(window("dialog", "msgbox"), 20));
    // A name with a slash is refused before any question about overwriting.
    line->set_text("no/slash", false);
    ASSERT_TRUE(click(save, 10));
    EXPECT_EQ(box_text(), "@@ui_wrong_character@@");
}

// The save menu takes the name as it opens: typed letters go into the name line without a click on
// it, and Escape leaves the menu; opened again, the line has the keys again and holds the name it
// kept, nothing of it selected.
TEST_F(savegame_menu_test, the_name_line_takes_typing_as_the_save_menu_opens)
{
    c_item_t* save = open("save", 1, "/ui/msave.esc");
    auto* line = dynamic_cast<ui_editline_t*>(ui_driver_find(save, 40));
    ASSERT_NE(line, nullptr);
    // Typed without any click, so the line must already have the keys as the menu opens.
    ui_driver_type("run2");
    frames(1);
    EXPECT_STREQ(line->text(), "run2");
    ui_driver_stroke(ui_key_escape);
    settle();
    EXPECT_FALSE(shown(save)) << "Escape leaves the menu";

    // Shown again, the window reuses the same line, which kept its text.
    ui_wshow(save, 0);
    settle();
    EXPECT_STREQ(line->text(), "run2") << "the line keeps the last name, for Enter to save under again";
    ui_driver_type("x");
    frames(1);
    EXPECT_STREQ(line->text(), "run2x") << "shown again, the line has the keys and typing runs on from the name's end";
}

TEST_F(savegame_menu_test, the_message_box_answers_by_button_enter_and_escape)
{
    c_item_t* box = nullptr;
    // Each key is followed by one frame, so the box can act on it.
    const auto key = [&](uint16_t scan) {
        ui_driver_stroke(scan);
        frames(1);
    };
    msgbox_open("t", "yes or no", ui_handler_msgbox_t::set_yes_no, 0);
    // The box window is found once and reused: each msgbox_open shows this same window again.
    box = window("dialog", "msgbox");
    key(ui_key_escape);
    // A yes-or-no box has no answer for Escape.
    EXPECT_TRUE(box_open()) << "Escape does nothing on a question";
    key(ui_key_enter);
    EXPECT_EQ(msgbox_get(), ui_handler_msgbox_t::state_first) << "Enter answers yes";
    EXPECT_FALSE(shown(box));

    msgbox_open("t", "close", ui_handler_msgbox_t::set_close, 0);
    key(ui_key_escape);
    // msgbox_get answers 0 when the box closed with no button.
    EXPECT_EQ(msgbox_get(), 0u) << "Escape on a Close box closes with no answer";
    msgbox_open("t", "close", ui_handler_msgbox_t::set_close, 0);
    key(ui_key_enter);
    EXPECT_EQ(msgbox_get(), ui_handler_msgbox_t::state_middle);

    msgbox_open("t", "ok", ui_handler_msgbox_t::set_ok_cancel, 0);
    // Set up for a Close box, button 20 must be hidden again when the next box has other buttons.
    EXPECT_FALSE(ui_driver_find(box, 20)->visible) << "Close is hidden again";
    ASSERT_TRUE(click(box, 30));
    EXPECT_EQ(msgbox_get(), ui_handler_msgbox_t::state_third);
}

TEST_F(savegame_menu_test, the_bug_report_leaves_a_game_the_player_paused_paused)
{
    // A minimal script: the handler plus a full-screen window is enough for its pause behaviour.
    write_data_file("ui/system/bugreport.esc", "entity ui.handler.system.bugreport { }\n"
                                               "entity ui.window { rect = 0 1024 768 0; }\n");
    // Pausing is allowed, so showing the report can pause the world.
    current_world_allow_pause(true);
    c_item_t* report = ui_winsert("system_04", "bugreport", 1, "/ui/system/bugreport.esc", false);
    ASSERT_NE(report, nullptr);
    ui_wshow(report, 0);
    EXPECT_TRUE(current_world_paused()) << "the report pauses a running game";
    ui_whide(report);
    EXPECT_FALSE(current_world_paused()) << "and resumes it";
    // The world is paused first, as the player would pause it, before the report is shown.
    current_world_pause(true, false);
    ui_wshow(report, 0);
    ui_whide(report);
    EXPECT_TRUE(current_world_paused()) << "a game the player paused stays paused";
    // The window is removed, so it does not stay behind in the UI.
    ui_wremove(report);
}

}  // namespace
