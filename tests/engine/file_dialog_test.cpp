#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/bind.h"
#include "engine/gfx_frame.h"
#include "engine/host.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine/win32_record.h"
#include "engine_testing/engine_test.h"

namespace {

using file_dialog_test = engine_test_t;

// Key presses and releases 0.05 s apart, as a user types them.
void type_keys(const std::vector<uint32_t>& codes)
{
    std::vector<inp_event_t> events;
    double at = 0.0;
    for (const uint32_t code : codes) {
        inp_event_t down;
        down.time = at;
        down.code = code;
        inp_event_t up = down;
        up.kind = inp_event_kind_t::release;
        up.time = at + 0.02;
        events.push_back(down);
        events.push_back(up);
        at += 0.05;
    }
    inp_queue_events(events);
}

struct dialog_buffers_t {
    char file[256] = "";
    char title[32] = "";
    OPENFILENAMEA dialog;
    dialog_buffers_t()
    {
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof file;
        dialog.lpstrFileTitle = title;
        dialog.nMaxFileTitle = sizeof title;
        dialog.lpstrInitialDir = "C:\\game\\maps\\";
        dialog.lpstrDefExt = "mbd";
    }
};

TEST_F(file_dialog_test, a_name_typed_on_the_keyboard_with_backspace_and_enter_is_chosen)
{
    // t, o, x, backspace, w, n, enter.
    type_keys({0x14, 0x18, 0x2D, 0x0E, 0x11, 0x31, 0x1C});
    dialog_buffers_t buffers;
    ASSERT_EQ(GetSaveFileNameA(&buffers.dialog), TRUE);
    EXPECT_STREQ(buffers.title, "town.mbd");
    EXPECT_STREQ(buffers.file, "C:\\game\\maps\\town.mbd");
    ASSERT_EQ(win32_file_dialogs().size(), 1u);
    EXPECT_FALSE(win32_file_dialogs()[0].open);
}

// The Enter that chose the name is the dialog's: still held when the dialog closes, it drives no
// impulse bound to it.
TEST_F(file_dialog_test, the_key_that_closes_the_dialog_does_not_act_again)
{
    ASSERT_TRUE(bind_add_imp("enter", inp_impulse_get(57)->name, 1, 0));
    // t, o, enter, its release coming after the dialog.
    type_keys({0x14, 0x18});
    inp_event_t enter;
    enter.time = 0.1;
    enter.code = 0x1C;
    inp_event_t up = enter;
    up.kind = inp_event_kind_t::release;
    up.time = 0.5;
    inp_queue_events({enter, up});
    dialog_buffers_t buffers;
    ASSERT_EQ(GetSaveFileNameA(&buffers.dialog), TRUE);
    EXPECT_STREQ(buffers.title, "to.mbd");
    EXPECT_EQ(inp_impulse_value(57, 1), 0.0f);
}

TEST_F(file_dialog_test, esc_an_input_that_runs_out_and_a_name_too_long_cancel)
{
    dialog_buffers_t buffers;
    type_keys({0x14, 0x01});
    EXPECT_EQ(GetOpenFileNameA(&buffers.dialog), FALSE);
    type_keys({0x14, 0x18});
    EXPECT_EQ(GetOpenFileNameA(&buffers.dialog), FALSE);
    win32_queue_file_dialog_answer(std::string(40, 'a'));
    EXPECT_EQ(GetOpenFileNameA(&buffers.dialog), FALSE);
    EXPECT_STREQ(buffers.title, "");
    ASSERT_EQ(win32_file_dialogs().size(), 3u);
    EXPECT_EQ(win32_file_dialogs()[2].answer, "");
}

// The dialog lists the maps of its folder in name order, and no other file; Tab reaches the list, whose
// arrows put a map's name on the name line.
TEST_F(file_dialog_test, the_folders_maps_are_listed_and_picked_with_the_arrows)
{
    for (const char* name : {"maps/b.mbd", "maps/ab.txt", "maps/a.mbd"})
        write_data_file(name, "x");
    std::string folder = (data_root_ / "maps").string() + "/";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    dialog_buffers_t buffers;
    buffers.dialog.lpstrInitialDir = folder.c_str();
    // Tab, Down twice, Enter.
    type_keys({0x0F, 0xD0, 0xD0, 0x1C});
    ASSERT_EQ(GetOpenFileNameA(&buffers.dialog), TRUE);
    EXPECT_STREQ(buffers.title, "b.mbd");
}

// The dialog is drawn over the screen: a screenshot taken while the user types shows its title, the
// folder and its maps, the name typed so far and the buttons.
TEST_F(file_dialog_test, the_dialog_shows_its_title_the_folders_maps_the_typed_name_and_its_buttons)
{
    write_data_file("maps/harbour.mbd", "x");
    std::string folder = (data_root_ / "maps").string() + "/";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    dialog_buffers_t buffers;
    buffers.dialog.lpstrInitialDir = folder.c_str();
    const std::string drawn = (home_ / "drawn.txt").string();
    host_settings().drawn_text = drawn;
    gfx_screen_capture([](uint16_t, uint16_t, const uint8_t*) {});
    // t, o, w, n pressed at once, in the dialog's first step, when the screenshot is taken; then the
    // input runs out.
    std::vector<inp_event_t> events;
    for (const uint32_t code : {0x14u, 0x18u, 0x11u, 0x31u}) {
        inp_event_t down;
        down.code = code;
        inp_event_t up = down;
        up.kind = inp_event_kind_t::release;
        up.time = 0.1;
        events.push_back(down);
        events.push_back(up);
    }
    inp_queue_events(events);
    EXPECT_EQ(GetSaveFileNameA(&buffers.dialog), FALSE);
    host_settings().drawn_text.clear();
    std::ifstream file(drawn);
    std::string text;
    ASSERT_TRUE(std::getline(file, text)) << "no screenshot was taken";
    for (const char* shown : {"Save As", "Look in: maps", "harbour.mbd", "File name:", "town", "Save", "Cancel"})
        EXPECT_NE(text.find(shown), std::string::npos) << "\"" << shown << "\" is not drawn: " << text;
}

}  // namespace
