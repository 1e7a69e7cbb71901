/*
 * Tests the jukebox window with no game controller, so it has no tracks and no music. The first
 * test checks that the time line reads zero, that stepping and seeking leave the track at 0, and
 * that no world gets paused. The second test binds the jukebox impulse to J and sends key presses
 * and releases through the UI driver. It checks which key event closes the window for the jukebox
 * key and which for Escape.
 */
#include "game/ui_handler_jukebox.h"

#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "common/engine_api.h"
#include "engine/bind.h"
#include "engine/input.h"

namespace {

// The jukebox without a game controller: no tracks and no music.
class jukebox_test : public ui_test_t {
protected:
    void SetUp() override
    {
        ui_test_t::SetUp();
        write_data_file("ui/jukebox.esc", "entity ui.handler.jukebox { }\nentity ui.window { rect = 0 1024 768 0;\n"
                                          "    entity ui.comp.common.list { id = 50; rect = 0 400 700 400; }\n"
                                          "    entity ui.comp.common.slider { id = 40; rect = 0 400 380 360; }\n"
                                          "    entity ui.comp.common.text { id = 41; rect = 0 400 350 330; }\n}\n");
    }
};

TEST_F(jukebox_test, without_music_the_time_reads_zero_and_stepping_an_empty_list_does_nothing)
{
    c_item_t* window = ui_winsert("game", "jukebox", 1, "/ui/jukebox.esc", true);
    ASSERT_NE(window, nullptr);
    frame();
    auto* jukebox =
        dynamic_cast<ui_handler_jukebox_t*>(static_cast<entity_t*>(ui_driver_window(window)->handler_item->object));
    ASSERT_NE(jukebox, nullptr);
    EXPECT_EQ(ui_driver_get(ui_driver_find(window, 41), "value"), "00 : 00 / 00 : 00");
    jukebox->jukebox_step(1);
    jukebox->jukebox_step(-1);
    // Seeking with nothing loaded leaves the track where it was, just as stepping does.
    jukebox->jukebox_seek(5000);
    EXPECT_EQ(jukebox->current_track, 0u);
    EXPECT_EQ(jukebox->paused_by_jukebox, 0) << "no world was paused";
}

TEST_F(jukebox_test, the_jukebox_key_closes_on_its_second_press_and_escape_on_its_release)
{
    // J (scan code 0x24) drives the jukebox impulse, as the default controls bind it.
    ASSERT_TRUE(api::bind_add_imp("j", api::inp_impulse_get(161)->name, 0, 1));
    ui_driver_key(0x24, true);  // the press that opens it (the game controller reads the impulse)
    c_item_t* window = ui_winsert("game", "jukebox", 1, "/ui/jukebox.esc", true);
    ASSERT_NE(window, nullptr);
    frame();
    // The release of the press that opened the window does not close it. Only a later full press
    // and release does.
    ui_driver_key(0x24, false);
    EXPECT_TRUE(ui_driver_window(window)->visible) << "releasing the opening press keeps it open";
    ui_driver_key(0x24, true);
    EXPECT_TRUE(ui_driver_window(window)->visible);
    ui_driver_key(0x24, false);
    EXPECT_FALSE(ui_driver_window(window)->visible);

    ui_wshow(window, 0);
    // Escape is sent as scan code 1, pressed and then released.
    ui_driver_key(1, true);
    ui_driver_key(1, false);
    EXPECT_FALSE(ui_driver_window(window)->visible) << "Escape closes it on its release";
}

}  // namespace
