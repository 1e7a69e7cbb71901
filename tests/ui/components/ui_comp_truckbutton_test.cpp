/*
 * Exercises the truck button component: each test writes model (.psm) and accessory description
 * files into the data tree, then calls build_model with a make name and a 64 by 32 table of
 * accessory names and checks what the button keeps. The checks cover which parts are shown, how
 * many front and rear wheel places come from the base's bones, rejected offsets, the camera moving
 * while pressed, and the one light list that the live buttons share. Every test starts from the
 * fixture's button 7, found in a fresh window after one frame.
 */
#include "ui/components/ui_comp_truckbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/psm_record.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "../ui_fixture.h"

namespace {

// A model of one part with the given bones.
std::string model(const std::vector<std::pair<std::string, float>>& bones, const std::string& part = "body")
{
    // Each bone's matrix carries x as its fourth number, and the tests later find that value in
    // the button's wheel positions: base's wheel2 at 3 gives rear_positions[0][0] == 3.
    std::string text = "psm 1\nbone root { }\n";
    for (const auto& [name, x] : bones)
        text += "bone " + name + " { parent root matrix 1 0 0 " + std::to_string(x) + " 0 1 0 0 0 0 1 0 0 0 0 1 }\n";
    // Every model ends with one triangle part, named body unless the caller names another.
    return text + "part " + part + " { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }\n";
}

class ui_truckbutton_test : public ui_test_t {
protected:
    void SetUp() override
    {
        ui_test_t::SetUp();
        window_ =
            make_window("    entity ui.comp.truckbutton { id = 7; rect = 100 300 400 300; button_type = normal; }\n");
        ASSERT_NE(window_, nullptr);
        frame();
        // The cast yields null if entity 7 is not a truck button, and the assertion then stops the
        // test.
        button_ = dynamic_cast<ui_comp_truckbutton_t*>(ui_driver_find(window_, 7));
        ASSERT_NE(button_, nullptr);
    }

    void accessory(const std::string& make, const std::string& name, const std::string& keys)
    {
        // Writes makes/truck/<make>/acc/<name>/!desc.def; each key in keys must end with its own
        // newline, since the text goes as is inside the accessory block.
        write_data_file("makes/truck/" + make + "/acc/" + name + "/!desc.def", "accessory {\n" + keys + "}\n");
    }

    c_item_t* window_ = nullptr;
    ui_comp_truckbutton_t* button_ = nullptr;
    // Zero-filled, so every row after the last name written stays empty.
    char names_[64][32] = {};
};

TEST_F(ui_truckbutton_test, a_make_of_parts_shows_its_wheels_from_the_base_bones_but_never_the_interior)
{
    write_data_file("makes/truck/rig/acc/base/base.psm",
                    model({{"wheel0", 1}, {"wheel1", 2}, {"wheel2", 3}, {"wheel3", 4}, {"wheel4", 5}}));
    accessory("rig", "base", "type = base\nmodel = base.psm\n");
    write_data_file("makes/truck/rig/acc/inside/m.psm", model({}));
    // The interior's model lies in another accessory's folder and is reached by a relative path.
    accessory("rig", "interior", "type = cabin\nmodel = ../inside/m.psm\n");
    std::snprintf(names_[0], 32, "base");
    std::snprintf(names_[1], 32, "interior");
    button_->build_model("rig", names_);
    EXPECT_FALSE(button_->single_model);
    EXPECT_NE(button_->parts[0], nullptr);
    EXPECT_EQ(button_->parts[1], nullptr) << "the interior is never shown";
    // wheel0 and wheel1 give the two front places; wheel2 to wheel4 give three of the four rear
    // places.
    EXPECT_EQ(button_->front_count, 2);
    EXPECT_EQ(button_->rear_count, 3) << "the base has no bone wheel5";
}

// A chassis named again (as a damaged save or a make's own list may) places the wheels of the last one,
// within the two front and four rear places, whatever chassis came before it.
TEST_F(ui_truckbutton_test, a_chassis_named_again_shows_the_last_chassis_wheels)
{
    write_data_file("makes/truck/rig/acc/base/base.psm",
                    model({{"wheel0", 1}, {"wheel1", 2}, {"wheel2", 3}, {"wheel3", 4}, {"wheel4", 5}, {"wheel5", 6}}));
    accessory("rig", "base", "type = base\nmodel = base.psm\n");
    write_data_file("makes/truck/rig/acc/short/short.psm", model({{"wheel0", 7}, {"wheel2", 8}}));
    accessory("rig", "short", "type = base\nmodel = short.psm\n");
    // In the second case short, named last, has only wheel0 and wheel2, so one front and one rear
    // place, the rear at x 8; in the third base comes last and all six places return.
    const struct {
        std::vector<const char*> names;
        int front, rear;
        float first_rear_x;
    } cases[] = {
        {{"base", "base"}, 2, 4, 3.0f},
        {{"base", "base", "base", "short"}, 1, 1, 8.0f},
        {{"short", "base"}, 2, 4, 3.0f},
    };
    for (const auto& c : cases) {
        // A fresh table each case, so names from a longer earlier case do not linger.
        char names[64][32] = {};
        for (size_t i = 0; i < c.names.size(); ++i)
            std::snprintf(names[i], 32, "%s", c.names[i]);
        button_->build_model("rig", names);
        SCOPED_TRACE(c.names.size());
        EXPECT_EQ(button_->front_count, c.front);
        EXPECT_EQ(button_->rear_count, c.rear);
        EXPECT_FLOAT_EQ(button_->rear_positions[0][0], c.first_rear_x);
    }
}

TEST_F(ui_truckbutton_test, an_accessory_offset_that_is_no_place_is_reported_with_its_file_and_not_taken)
{
    write_data_file("makes/truck/odd/acc/cab/cab.psm", model({}, "cabin"));
    write_data_file("makes/truck/odd/acc/horn/horn.psm", model({}));
    accessory("odd", "cab", "type = cabin\nmodel = cab.psm\noffset = \"nan,0,0\"\n");
    accessory("odd", "horn", "type = horn\nmodel = horn.psm\noffset = \"0,1e30,0\"\n");
    std::snprintf(names_[0], 32, "cab");
    std::snprintf(names_[1], 32, "horn");
    button_->build_model("odd", names_);
    ASSERT_NE(button_->parts[0], nullptr);
    ASSERT_NE(button_->parts[1], nullptr);
    // Both parts still load; only their offsets stay at zero.
    EXPECT_EQ(button_->offsets[0], vec3_t{});
    EXPECT_EQ(button_->offsets[1], vec3_t{});
    // Each report names the description file with a leading slash and quotes the key and its
    // value.
    for (const char* reported : {"/makes/truck/odd/acc/cab/!desc.def: \"offset\" = \"nan,0,0\" is not a place",
                                 "/makes/truck/odd/acc/horn/!desc.def: \"offset\" = \"0,1e30,0\" is not a place"})
        EXPECT_FALSE(engine_log_matching(reported).empty()) << reported;
}

TEST_F(ui_truckbutton_test, a_make_with_a_single_model_shows_it_whatever_the_accessories)
{
    write_data_file("makes/truck/far/acc/lod/lod.psm", model({}, "cabin"));
    // The lod accessory has a model but no type, and base.psm is never written, yet the make is
    // built as a single model.
    accessory("far", "lod", "model = lod.psm\n");
    accessory("far", "base", "type = base\nmodel = base.psm\n");
    std::snprintf(names_[0], 32, "base");
    button_->build_model("far", names_);
    EXPECT_TRUE(button_->single_model);
    EXPECT_NE(button_->parts[0], nullptr);
    // A single model takes no wheel places at all.
    EXPECT_EQ(button_->front_count + button_->rear_count, 0);
}

TEST_F(ui_truckbutton_test, pressing_moves_the_camera_closer_until_the_button_is_released)
{
    button_->set_color(0x102030);
    // set_color adds a full alpha byte: 0x102030 becomes 0xFF102030.
    EXPECT_EQ(button_->paint, 0xFF102030u);
    button_->pressed = true;
    ui_press_param_t press{1};
    button_->action(button_, ui_action_pressed, &press);
    // While pressed the camera's first offset is -110; after release, one draw moves it on to
    // -115.
    EXPECT_FLOAT_EQ(button_->camera_offset[0], -110.0f);
    button_->pressed = false;
    button_->draw();
    EXPECT_FLOAT_EQ(button_->camera_offset[0], -115.0f);
}

TEST_F(ui_truckbutton_test, the_live_buttons_light_their_models_with_one_light_that_the_last_gives_back)
{
    write_data_file("makes/truck/rig/acc/cab/cab.psm", model({}, "cabin"));
    accessory("rig", "cab", "type = cabin\nmodel = cab.psm\n");
    std::snprintf(names_[0], 32, "cab");
    button_->build_model("rig", names_);
    frame();
    const void* light = nullptr;
    // Finds the light list that the frame's draw of the cab part used.
    for (const psm_draw_record_t& record : psm_draw_records())
        if (record.model == button_->parts[0])
            light = record.lights;
    ASSERT_NE(light, nullptr) << "the button's model is drawn lit";
    // Called with two nulls, as every check in this test calls it, it gives the current shared
    // list.
    EXPECT_EQ(light, ui_comp_truckbutton_t::shared_light_list(nullptr, nullptr));

    c_item_t* second = make_window("    entity ui.comp.truckbutton { id = 8; rect = 400 600 400 300; }\n");
    ASSERT_NE(second, nullptr);
    // The count of live buttons follows the windows made and removed, and the shared list outlives
    // every button but the last.
    EXPECT_EQ(ui_comp_truckbutton_t::live_buttons(), 2);
    ui_wremove(second);
    EXPECT_EQ(ui_comp_truckbutton_t::shared_light_list(nullptr, nullptr), light) << "one button still lives";
    ui_wremove(window_);
    // Cleared so the fixture holds no pointer to the removed window.
    window_ = nullptr;
    EXPECT_EQ(ui_comp_truckbutton_t::live_buttons(), 0);
    EXPECT_EQ(ui_comp_truckbutton_t::shared_light_list(nullptr, nullptr), nullptr) << "the last gave it back";
    c_item_t* third = make_window("    entity ui.comp.truckbutton { id = 9; rect = 400 600 400 300; }\n");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(ui_comp_truckbutton_t::shared_light_list(nullptr, nullptr), nullptr) << "a new button lights again";
}

}  // namespace
