// A map maker in the editor, with the pointer and the editor's keys only: what the editor draws of the
// map zoomed out, of the signs a road's dialogs leave behind, of a map its New button empties, and of
// its tool bar's lists and help window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "drive_fixture.h"
#include "editor_steps.h"
#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "engine/pml_draw.h"
#include "engine/win32_record.h"
#include "engine_testing/engine_test.h"

namespace {

class editor_view_test : public drive_fixture_t {
protected:
    // The top camera as the newest frame drew it.
    static top_view_t top_view()
    {
        gfx_camera_t camera{};
        gfx_get_camera(&camera);
        return {camera.position[1], camera.position[0], camera.position[2]};
    }

    // The pins (the editor's icons over nodes) the newest frame drew, each with its icon's shader
    // ("" where it goes on with the icon before it) and its pixel on the window.
    struct pin_t {
        std::string shader;
        float x, y;
    };
    static std::vector<pin_t> drawn_pins()
    {
        int newest = -1;
        for (const pml_drawn_t& drawn : pml_drawn())
            newest = std::max(newest, drawn.frame);
        std::vector<pin_t> pins;
        std::string icon;
        for (const pml_drawn_t& drawn : pml_drawn()) {
            if (drawn.frame != newest || drawn.item.id != pml_item_image)
                continue;
            if (drawn.item.shader.length() > 0)
                icon = drawn.item.shader.c_str();
            if (icon.find("/shaders/editor/ico_") != 0)
                continue;
            const pml_rect_t& box = drawn.item.box;
            // The markup lays out on the 1024 x 768 reference screen, y up.
            pins.push_back({icon, (box.left + box.right) * 0.5f * 640.0f / 1024.0f,
                            (768.0f - (box.top + box.bottom) * 0.5f) * 480.0f / 768.0f});
        }
        return pins;
    }

    // The shaders of the models the newest frame drew.
    static std::set<std::string> drawn_shaders()
    {
        std::set<std::string> drawn;
        for (const gfx_recorded_model_t& model : gfx_record_last().models)
            drawn.emplace(model.shader_path);
        for (const gfx_recorded_proto_t& proto : gfx_record_last().protos)
            drawn.emplace(proto.shader_path);
        return drawn;
    }

    // The characters of the newest frame drawn within (left, right, top, bottom) of the reference screen.
    static std::vector<pml_rect_t> drawn_characters(const pml_rect_t& within)
    {
        int newest = -1;
        for (const pml_drawn_t& drawn : pml_drawn())
            newest = std::max(newest, drawn.frame);
        std::vector<pml_rect_t> characters;
        for (const pml_drawn_t& drawn : pml_drawn()) {
            const pml_rect_t& box = drawn.item.box;
            if (drawn.frame == newest && drawn.item.id > ' ' && box.left >= within.left && box.right <= within.right &&
                box.top <= within.top && box.bottom >= within.bottom)
                characters.push_back(box);
        }
        return characters;
    }

    // Loads the sample map through the editor's Load button and its open dialog.
    bool load_sample_map()
    {
        return input_steps_t{}.click(105, 11).type("mainland").tap("enter").queue() && frames(120) &&
               !engine_log_matching("mainland.mbd successfuly loaded").empty();
    }
};

// Zoomed far out the editor leaves its pins out, so they do not cover the map; the node under the
// pointer still shows as selected, where it is, and no other pin is drawn.
TEST_F(editor_view_test, zoomed_far_out_the_node_under_the_pointer_is_drawn_selected)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(load_sample_map()) << log_tail();
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    // pgup held for two seconds: from zoom 0.1 to 0.9.
    hold_key("pgup", true);
    ASSERT_TRUE(frames(120));
    hold_key("pgup", false);
    ASSERT_TRUE(frames(5));
    const top_view_t view = top_view();
    ASSERT_GT(view.height, 200000.0f);
    // The node standing farthest from any other in the view: no other node is under the pointer there.
    const road_network_t& network = roads_.network();
    const auto in_view = [&](const vec3_t& p) {
        return view.x_of(p.x) > 40 && view.x_of(p.x) < 600 && view.y_of(p.z) > 60 && view.y_of(p.z) < 440;
    };
    int32_t node = -1;
    float loneliest = 0.0f;
    for (int32_t n = 0; n < network.nodes.count; ++n) {
        if (!in_view(network.nodes[n].position))
            continue;
        float nearest = 1e30f;
        for (int32_t other = 0; other < network.nodes.count; ++other)
            if (other != n)
                nearest = std::min(nearest, (network.nodes[other].position - network.nodes[n].position).length());
        if (nearest > loneliest)
            node = n, loneliest = nearest;
    }
    ASSERT_GE(node, 0);
    const vec3_t& at = roads_.network().nodes[node].position;
    ASSERT_TRUE(queue_input("0 cursor 600 450\n0.2 cursor " + std::to_string(view.x_of(at.x)) + " " +
                            std::to_string(view.y_of(at.z)) + "\n"));
    ASSERT_TRUE(frames(30));
    tap("F10");
    ASSERT_TRUE(frames(10));
    const std::vector<pin_t> pins = drawn_pins();
    ASSERT_EQ(pins.size(), 1u) << "zoomed out only the selected node's pin is drawn";
    EXPECT_EQ(pins[0].shader, "/shaders/editor/ico_node_sel.shd");
    EXPECT_NEAR(pins[0].x, view.x_of(at.x), 2.0f);
    EXPECT_NEAR(pins[0].y, view.y_of(at.z), 2.0f);
}

// The box helper that the editor's entity block places at the map's origin is drawn as its outline: its
// twelve edges in its yellow, on a 600-unit cube around the origin; zoomed far out, with the other
// editor objects, it is left out.
TEST_F(editor_view_test, the_box_helper_at_the_origin_is_drawn_as_its_outline_until_zoomed_far_out)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    const auto box_lines = [] {
        std::vector<gfx_recorded_line_t> lines;
        for (const gfx_recorded_line_t& line : gfx_record_last().lines)
            if (line.colour == 0xFFFFDC00u)
                lines.push_back(line);
        return lines;
    };
    tap("F10");
    ASSERT_TRUE(frames(10));
    const std::vector<gfx_recorded_line_t> lines = box_lines();
    ASSERT_EQ(lines.size(), 12u);
    for (const gfx_recorded_line_t& line : lines)
        for (const float* end : {line.from, line.to})
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::abs(end[axis]), 300.0f) << "a corner off the cube";
    hold_key("pgup", true);
    ASSERT_TRUE(frames(120));
    hold_key("pgup", false);
    tap("F10");
    ASSERT_TRUE(frames(10));
    EXPECT_TRUE(box_lines().empty()) << "zoomed far out the box is still drawn";
}

// A sign added in the signs dialog opened from a road's dialog stays (what the signs dialog changes
// is written at once), and is drawn, when the road's dialog is then cancelled.
TEST_F(editor_view_test, a_sign_added_from_a_cancelled_road_dialog_is_drawn)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(lay_road(120, 80, 120, 420));
    EXPECT_FALSE(drawn_shaders().count("/shaders/signs/board.shd"));
    // The road's dialog (a click on its first node in "Item Properties"), "Edit Signs", "Add", the sign
    // moved half way along the road, "Close", a look at the road's dialog, then Cancel.
    ASSERT_TRUE(press("p"));
    ASSERT_TRUE(input_steps_t{}
                    .add_sign_half_way(120, 80)
                    .click(signs_dialog_layout.x_of(256, 60), signs_dialog_layout.y_of(224, 14))
                    .tap("F10")
                    .click(road_dialog_layout.x_of(216, 60), road_dialog_layout.y_of(236, 14))
                    .queue());
    ASSERT_TRUE(frames(150));
    tap("F10");
    ASSERT_TRUE(frames(10));
    EXPECT_TRUE(drawn_shaders().count("/shaders/signs/board.shd")) << "the sign's board is not drawn";
    // Its pin, half way down the road.
    const std::vector<pin_t> pins = drawn_pins();
    EXPECT_TRUE(std::any_of(pins.begin(), pins.end(), [](const pin_t& pin) {
        return pin.shader == "/shaders/editor/ico_node_sign.shd" && std::abs(pin.y - 250.0f) < 40.0f;
    })) << "no sign pin half way down the road";
}

// New empties the map, and the pins of its nodes go with it.
TEST_F(editor_view_test, the_new_button_leaves_no_pins_of_the_map_it_emptied)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(load_sample_map()) << log_tail();
    ASSERT_TRUE(frames(10));
    ASSERT_FALSE(drawn_pins().empty()) << "the sample map's nodes have no pins";
    ASSERT_TRUE(click_text("New", true));
    ASSERT_TRUE(frames(10));
    EXPECT_TRUE(drawn_pins().empty()) << drawn_pins().size() << " pins of the emptied map are still drawn";
}

// The mode and sub-mode drop-downs of the tool bar open their whole lists on the screen, and a row
// picked there sets the mode: "Height" shows the height under the pointer.
TEST_F(editor_view_test, the_tool_bar_lists_open_whole_and_set_the_mode)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(click_text("None", true));
    ASSERT_TRUE(frames(10));
    EXPECT_NE(drawn_text().find("#None#New Item#Move Item#Delete#Item Properties#Node Properties#Height#"
                                "Place Start#Rotate X#Rotate Y#Rotate Z#Import#Brush#"),
              std::string::npos)
        << drawn_text();
    ASSERT_TRUE(click_text("Height", true)) << drawn_text();
    ASSERT_TRUE(queue_input("0 cursor 300 300\n0.1 cursor 320 320\n"));
    ASSERT_TRUE(run_until_drawn("Height : [", 30)) << drawn_text();
    ASSERT_TRUE(frames(10));
    EXPECT_EQ(drawn_text().find("#Rotate X#"), std::string::npos) << "the mode list stays open";

    ASSERT_TRUE(click_text("Road"));
    ASSERT_TRUE(frames(10));
    EXPECT_NE(drawn_text().find("#Road#City Road#Fork#Cross#Prefab#Free Item#Aux Item#Misc Item#"), std::string::npos)
        << drawn_text();
    ASSERT_TRUE(click_text("Misc Item", true));
    ASSERT_TRUE(frames(10));
    EXPECT_NE(drawn_text().find("#Height#Misc Item"), std::string::npos) << drawn_text();
}

// The help window (F1) lists the keys line under line: no character is drawn over another.
TEST_F(editor_view_test, the_help_window_lists_the_keys_without_overlapping_lines)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(press("F1"));
    ASSERT_TRUE(run_until_drawn("Map editor keys", 30)) << drawn_text();
    // The key list's part of the window, below its title and above its button.
    const std::vector<pml_rect_t> characters = drawn_characters({232.0f, 792.0f, 640.0f, 170.0f});
    ASSERT_GT(characters.size(), 200u);
    const auto overlap = [](const pml_rect_t& a, const pml_rect_t& b) {
        return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5f &&
               std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > 0.5f;
    };
    int overlapping = 0;
    for (size_t i = 0; i < characters.size(); ++i)
        for (size_t j = i + 1; j < characters.size(); ++j)
            overlapping += overlap(characters[i], characters[j]) ? 1 : 0;
    EXPECT_EQ(overlapping, 0) << "characters of the key list drawn over one another";
}

// A fence laid as a chain of aux items stays drawn whole: each piece laid rebuilds the one before it,
// which keeps its place on the screen and the pins of its ends.
TEST_F(editor_view_test, every_piece_of_an_aux_chain_stays_drawn_as_the_chain_grows)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    const int xs[] = {120, 250, 380, 510};
    const int ys[] = {150, 200, 150, 200};
    ASSERT_TRUE(press("e") && press("7"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(click(xs[i], ys[i]));
    ASSERT_TRUE(press("esc"));
    ASSERT_TRUE(queue_input("0 cursor 320 440\n"));
    ASSERT_TRUE(frames(10));
    const std::vector<pin_t> pins = drawn_pins();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::any_of(pins.begin(), pins.end(),
                                [&](const pin_t& pin) {
                                    return std::abs(pin.x - static_cast<float>(xs[i])) < 3.0f &&
                                           std::abs(pin.y - static_cast<float>(ys[i])) < 3.0f;
                                }))
            << "no pin at the chain's node " << i << " (" << xs[i] << ", " << ys[i] << "), of " << pins.size()
            << " pins";
}

// The tool bar's Properties button opens the defaults of the next edge of the chosen kind: the Road's,
// then, with City Road chosen by its key, the City Road's; Esc cancels the dialog and changes no mode.
TEST_F(editor_view_test, the_properties_button_opens_the_defaults_of_the_chosen_road_kind)
{
    std::string error;
    ASSERT_TRUE(start_editor(error)) << error;
    ASSERT_TRUE(click_text("Properties", true)) << drawn_text();
    ASSERT_TRUE(frames(10));
    ASSERT_EQ(win32_dialogs().size(), 1u);
    EXPECT_EQ(win32_dialogs()[0].caption, "Road Edge Properties");
    ASSERT_TRUE(press("2"));
    ASSERT_TRUE(click_text("Properties", true)) << drawn_text();
    ASSERT_TRUE(frames(10));
    ASSERT_EQ(win32_dialogs().size(), 2u);
    EXPECT_EQ(win32_dialogs()[1].caption, "City Road Edge Properties");

    // Esc cancels the dialog and nothing more: the editor stays in "New Item", the Esc key's mode.
    ASSERT_TRUE(press("e"));
    ASSERT_TRUE(input_steps_t{}.click(254, 11).tap("esc").queue());
    ASSERT_TRUE(frames(40));
    ASSERT_EQ(win32_dialogs().size(), 3u);
    EXPECT_EQ(win32_dialogs()[2].result, 0) << "the dialog was not cancelled";
    EXPECT_NE(drawn_text().find("#New Item#City Road"), std::string::npos) << drawn_text();
}

}  // namespace
