/*
 * Drives the property dialogs through a recording win32 layer: each test queues a scripted user
 * that receives the dialog's window and types into, picks from and presses its controls, then
 * checks what create_prop_dialog or run_modal returned and what reached the edited record.
 * Pressing 2 closes with 0 and nothing written, 1 applies and closes with 1, and 890 applies and
 * closes with 2. A field that does not parse or fit raises a message box, keeps the dialog open
 * showing the old value and writes nothing. Dialogs and message boxes shown are read back from
 * win32_dialogs and win32_message_boxes.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/lcl.h"
#include "engine/win32_record.h"
#include "editor/dialogs/create_prop_dialog.h"
#include "editor/dialogs/prop_dialog.h"
#include "editor/dialogs/stamp_dialogs.h"
#include "editor_fixture.h"
#include "road/segments/server/seg_server.h"
#include "../road/seg_server_access.h"

namespace {

// Three nodes 2000 apart along x, joined by two roads; e is the road a - b, so b, node index 1,
// lies between two Roads.
class prop_dialogs : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        a = node(0.0f, 0.0f);
        b = node(2000.0f, 0.0f);
        c = node(4000.0f, 0.0f);
        e = road(a, b);
        road(b, c);
    }
    // Opens the edge dialog of `e` with `act` as the user; its result.
    int edge_dialog(std::function<void(HWND)> act)
    {
        // Queued users are taken in the order the dialogs open, so the script must be queued
        // before the dialog is created, and a nested dialog takes the next one in the queue.
        win32_queue_dialog_user(std::move(act));
        return create_prop_dialog(&ctrl.edges[e], ctrl, prop_type_edge, 0);
    }

    int32_t a, b, c, e;
};

TEST_F(prop_dialogs, ok_applies_before_the_end_cancel_never_and_use_as_defaults_answers_2)
{
    // The left quad count as the fixture made it; typing 12 and then cancelling must leave it
    // unchanged.
    const int32_t quads = ctrl.edges[e].sides[0].strip_width;
    EXPECT_EQ(edge_dialog([](HWND d) {
                  win32_dialog_type(d, 1000, "12");
                  win32_dialog_press(d, 2);
              }),
              0);
    EXPECT_EQ(ctrl.edges[e].sides[0].strip_width, quads);
    EXPECT_EQ(edge_dialog([](HWND d) {
                  win32_dialog_type(d, 1000, "12");
                  win32_dialog_press(d, 1);
              }),
              1);
    EXPECT_EQ(ctrl.edges[e].sides[0].strip_width, 12);
    EXPECT_EQ(edge_dialog([](HWND d) {
                  win32_dialog_type(d, 1002, "40");
                  win32_dialog_press(d, 890);
              }),
              2);
    EXPECT_EQ(ctrl.edges[e].sides[1].strip_width, 31) << "quad counts are clamped to 31";
    ASSERT_EQ(win32_dialogs().size(), 3u);
    EXPECT_EQ(win32_dialogs()[0].template_id, 100);
    EXPECT_EQ(win32_dialogs()[0].caption, "Road Edge Properties");
}

TEST_F(prop_dialogs, a_bad_number_is_refused_with_a_message_and_the_old_value_kept)
{
    struct bad_t {
        int id;
        const char* typed;
        const char* message;
    };
    // Controls 1000 and 1002 hold the left and right quad counts, and 1001 and 1003 the profile
    // coefficients. The messages quote the typed text and the fixture's values 8 and 5. Even 1e99,
    // which has the form of a number, is refused.
    const bad_t cases[] = {
        {1000, "-3", "Left quad count must be 0 or more, not -3; it stays 8."},
        {1002, "many", "Right quad count must be a whole number, not \"many\"; it stays 8."},
        {1001, "fast", "Left profile coefficient must be a number, not \"fast\"; it stays 5."},
        {1003, "", "Right profile coefficient must be a number, not \"\"; it stays 5."},
        {1001, "1e99", "Left profile coefficient must be a number, not \"1e99\"; it stays 5."},
    };
    for (const bad_t& bad : cases) {
        SCOPED_TRACE(bad.typed);
        const map_edge_t before = ctrl.edges[e];
        // Answers the message box that the refused OK raises.
        win32_queue_message_box_answer(IDOK);
        std::string shown;
        // The refused OK leaves the dialog open, showing the old value, until the user cancels.
        EXPECT_EQ(edge_dialog([&](HWND d) {
                      // A valid 3 goes first into whichever count field is not under test, so the
                      // memcmp below also shows that a refused OK writes no field at all, not only
                      // the bad one.
                      win32_dialog_type(d, 1000 == bad.id ? 1002 : 1000, "3");
                      win32_dialog_type(d, bad.id, bad.typed);
                      win32_dialog_press(d, 1);
                      shown = dialog_control(d, bad.id).text;
                      win32_dialog_press(d, 2);
                  }),
                  0);
        ASSERT_FALSE(win32_message_boxes().empty());
        EXPECT_EQ(win32_message_boxes().back().text, bad.message);
        EXPECT_EQ(shown, bad.id == 1000 || bad.id == 1002 ? "8" : "5");
        EXPECT_EQ(std::memcmp(&before, &ctrl.edges[e], sizeof before), 0) << "nothing written";
    }
}

TEST_F(prop_dialogs, terrain_only_disables_the_road_controls_and_the_centre_shader_follows_the_road_model)
{
    seg_server_t& server = *ctrl.seg_server;
    // Definition 0 is a one-part road and 1 a two-part road named highway; the edge starts on 1
    // with terrain-only set.
    seg_server_access::defs(server).road_defs.resize(2);
    seg_server_access::defs(server).road_defs[0].part_count = 1;
    seg_server_access::defs(server).road_defs[1].part_count = 2;
    std::snprintf(seg_server_access::defs(server).road_defs[1].name,
                  sizeof seg_server_access::defs(server).road_defs[1].name, "highway");
    ctrl.edges[e].definition = 1;
    ctrl.edges[e].centre_word = 5;  // no terrain shader is loaded: no row shows it
    ctrl.edges[e].flags |= map_edge_terrain_only;
    EXPECT_EQ(edge_dialog([](HWND d) {
                  for (const int id : {1000, 1001, 1020, 1021, 1022, 1023, 1024, 1026, 1027, 1028, 1030, 1090, 1091,
                                       1092, 1096, 1097, 1098, 1050})
                      EXPECT_FALSE(dialog_control(d, id).enabled) << id;
                  for (const int id : {1002, 1003, 1025, 1029, 1031, 1093, 1094, 1095, 1099, 1100, 1101})
                      EXPECT_TRUE(dialog_control(d, id).enabled) << id;
                  EXPECT_TRUE(dialog_control(d, 1032).enabled) << "a two-part road offers its centre shader";
                  EXPECT_EQ(dialog_control(d, 1020).rows[1].first, "highway");
                  // Pressing 1130 clears terrain-only and enables 1000 again; picking definition 0
                  // then disables 1032, and OK writes definition 0 and the cleared flag while
                  // centre_word stays 5.
                  win32_dialog_press(d, 1130);
                  EXPECT_TRUE(dialog_control(d, 1000).enabled);
                  win32_dialog_pick(d, 1020, 0);
                  EXPECT_FALSE(dialog_control(d, 1032).enabled) << "a one-part road has no centre";
                  win32_dialog_press(d, 1);
              }),
              1);
    EXPECT_EQ(ctrl.edges[e].definition, 0);
    EXPECT_EQ(ctrl.edges[e].centre_word, 5) << "left unchanged";
    EXPECT_EQ(ctrl.edges[e].flags & map_edge_terrain_only, 0u);
}

TEST_F(prop_dialogs, radio_rows_write_their_two_bits_and_read_both_bits_as_the_middle)
{
    // Bits 4-5 hold 3, bit 13 is set and bits 16-17 are clear. Pressing 1090 stores 2 in bits 4-5
    // and 1100 stores 1 in bits 16-17, while bit 13, written below as 2 << 12, and the low bits
    // 0x3 survive.
    ctrl.edges[e].flags = (3u << 4) | (1u << 13) | 0x3u;
    EXPECT_EQ(edge_dialog([](HWND d) {
                  EXPECT_TRUE(dialog_control(d, 1091).checked) << "both bits read as 50%";
                  EXPECT_TRUE(dialog_control(d, 1096).checked) << "bit 13 is 4";
                  EXPECT_TRUE(dialog_control(d, 1095).checked) << "no bits are 100%";
                  win32_dialog_press(d, 1090);
                  win32_dialog_press(d, 1100);
                  EXPECT_FALSE(dialog_control(d, 1091).checked);
                  win32_dialog_press(d, 1);
              }),
              1);
    EXPECT_EQ(ctrl.edges[e].flags, (2u << 4) | (2u << 12) | (1u << 16) | 0x3u) << "other bits kept";
}

TEST_F(prop_dialogs, edit_stamps_without_stamps_tells_so_and_opens_nothing)
{
    // Edge e uses no stamps, so 1051 shows a message box instead of the stamp dialog, and only the
    // road dialog is recorded.
    edge_dialog([](HWND d) {
        win32_dialog_press(d, 1051);
        win32_dialog_press(d, 2);
    });
    ASSERT_EQ(win32_message_boxes().size(), 1u);
    EXPECT_EQ(win32_message_boxes()[0].caption, "Road edge");
    EXPECT_EQ(win32_message_boxes()[0].text, "No stamps used on this edge.");
    EXPECT_EQ(win32_dialogs().size(), 1u);
}

// A dialog whose first button opens another of its kind, recording the level it ran at.
class nesting_dialog_t : public prop_dialog_t {
public:
    // Opens with no edited record; pressing 1130 in it reaches on_check, which runs another
    // nesting dialog modally from inside this one and appends that dialog's result.
    nesting_dialog_t(edit_ctrl_e& ctrl, std::vector<int>& results) : prop_dialog_t(nullptr, ctrl), results_(results) {}
    int template_id() const override { return 102; }
    void on_edit_button(uint32_t) override {}
    void on_check(uint32_t) override
    {
        nesting_dialog_t inner(ctrl_, results_);
        results_.push_back(inner.run_modal());
    }

private:
    std::vector<int>& results_;
};

TEST_F(prop_dialogs, a_nested_dialog_runs_at_level_1_and_a_third_level_is_refused)
{
    std::vector<int> results;
    HWND outer = nullptr;
    win32_queue_dialog_user([&](HWND d) {
        outer = d;
        EXPECT_EQ(prop_dialog_running(0)->level(), 0);
        win32_dialog_press(d, 1130);
        EXPECT_EQ(prop_dialog_running(1), nullptr) << "the level-1 slot is empty again";
        EXPECT_EQ(win32_active_window(), d) << "the outer dialog is active again";
        win32_dialog_press(d, 2);
    });
    win32_queue_dialog_user([&](HWND d) {
        EXPECT_EQ(prop_dialog_running(1)->level(), 1);
        win32_dialog_press(d, 1130);  // a third level
        win32_dialog_press(d, 2);
    });
    nesting_dialog_t dialog(ctrl, results);
    EXPECT_EQ(dialog.run_modal(), 0);
    // The level-1 dialog's own 1130 press tries a third level, which gives -1 and is pushed first.
    // The level-1 dialog then closes with 0 from its cancel, so the results read -1, 0.
    EXPECT_EQ(results, (std::vector<int>{-1, 0}));
    ASSERT_EQ(win32_dialogs().size(), 2u);
    // The refused third level never opens, so only two dialogs are recorded, and the nested one is
    // at depth 1.
    EXPECT_EQ(win32_dialogs()[1].depth, 1);
    EXPECT_EQ(prop_dialog_running(0), nullptr);
}

TEST_F(prop_dialogs, an_unknown_type_shows_nothing_and_gives_the_pointer_back)
{
    // Type 99 and an edge of kind 7 both return -1 without opening anything, and the cursor
    // display count must end where it began.
    const int shown = win32_cursor_display_count();
    EXPECT_EQ(create_prop_dialog(&ctrl.edges[e], ctrl, 99, 0), -1);
    ctrl.edges[e].kind = 7;
    EXPECT_EQ(create_prop_dialog(&ctrl.edges[e], ctrl, prop_type_edge, 0), -1);
    EXPECT_TRUE(win32_dialogs().empty());
    EXPECT_EQ(win32_cursor_display_count(), shown);
}

TEST_F(prop_dialogs, the_node_dialog_writes_position_and_flags_and_offers_names_only_at_a_cross)
{
    // Sign text 1 names a row that is offered at a cross; the high flag bit is set so the test can
    // show that the dialog keeps bits it does not edit.
    seg_server_access::defs(*ctrl.seg_server).sign_texts.resize(2);
    std::snprintf(seg_server_access::defs(*ctrl.seg_server).sign_texts[1].text, 16, "Halvik");
    ctrl.nodes[b].flags |= 0x80000000u;
    const uint32_t kept = ctrl.nodes[b].flags;
    win32_queue_dialog_user([](HWND d) {
        EXPECT_EQ(dialog_control(d, 900).text, "Node index : 1");
        EXPECT_EQ(dialog_control(d, 1000).text, "2000");
        EXPECT_EQ(dialog_control(d, 1006).text, "Road");
        EXPECT_EQ(dialog_control(d, 1007).text, "1");
        EXPECT_EQ(dialog_control(d, 1009).text, "0");
        for (const int id : {1020, 1021, 1022, 1023})
            EXPECT_FALSE(dialog_control(d, id).enabled) << "between two Roads";
        EXPECT_FALSE(win32_dialog_type(d, 1007, "5")) << "read-only";
        win32_dialog_type(d, 1001, "250.5");
        // 1007 refuses typing; 250.5 typed into 1001 reaches position.y, and 1130 sets flag bit 1,
        // giving kept | 2.
        win32_dialog_press(d, 1130);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&ctrl.nodes[b], ctrl, prop_type_node, 0), 1);
    EXPECT_FLOAT_EQ(ctrl.nodes[b].position.y, 250.5f);
    EXPECT_EQ(ctrl.nodes[b].flags, kept | 2u);

    // With a Cross linked at slot 0, the name list 1022 is enabled. Text typed into 1002, position
    // z, refuses the OK, so the picks made before it are lost with the cancel.
    ctrl.nodes[b].link_kinds[0] = map_edge_cross;
    win32_queue_dialog_user([](HWND d) {
        EXPECT_TRUE(dialog_control(d, 1022).enabled);
        EXPECT_EQ(dialog_control(d, 1022).rows[1].first, "Halvik");
        win32_dialog_pick(d, 1022, 1);
        win32_dialog_pick(d, 1021, 3);
        win32_dialog_type(d, 1002, "north");
        win32_dialog_press(d, 1);
        win32_dialog_press(d, 2);
    });
    EXPECT_EQ(create_prop_dialog(&ctrl.nodes[b], ctrl, prop_type_node, 0), 0);
    EXPECT_EQ(ctrl.nodes[b].flags, kept | 2u) << "the refused OK wrote nothing";
    EXPECT_EQ(win32_message_boxes().back().text, "Position z must be a number, not \"north\"; it stays 0.");
    win32_queue_dialog_user([](HWND d) {
        win32_dialog_pick(d, 1022, 1);
        win32_dialog_pick(d, 1021, 3);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&ctrl.nodes[b], ctrl, prop_type_node, 0), 1);
    // Picking the same rows and accepting adds 3 << 4 and 2 << 8 to the flags.
    EXPECT_EQ(ctrl.nodes[b].flags, kept | 2u | (3u << 4) | (2u << 8));
}

TEST_F(prop_dialogs, an_applied_edge_dialog_marks_the_map_modified_and_the_rebuild_keeps_it_so)
{
    // Cancelling leaves the modified flag cleared. The flag is then set by hand, so the applied
    // dialog is only checked to keep it set.
    ctrl.set_modified(false);
    win32_queue_dialog_user([](HWND d) { win32_dialog_press(d, 2); });
    ctrl.dialogs().edge_properties(e);
    EXPECT_FALSE(ctrl.modified());
    ctrl.set_modified(true);
    win32_queue_dialog_user([](HWND d) {
        win32_dialog_type(d, 1000, "4");
        win32_dialog_press(d, 890);
    });
    ctrl.dialogs().edge_properties(e);
    EXPECT_TRUE(ctrl.modified());
    EXPECT_EQ(ctrl.edges[e].sides[0].strip_width, 4);
    // The stored default is a copy of the edge with its node and stamp links cleared to -1.
    const map_edge_t* fallback = ctrl.road_edges().get_default_edge(&ctrl.edges[e]);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->sides[0].strip_width, 4) << "Use as defaults copies the edge";
    EXPECT_EQ(fallback->nodes[0], -1);
    EXPECT_EQ(fallback->stamp, -1);
}

}  // namespace

namespace {

// A prefab edge record outside the map, of `kind`, on definition 0.
map_edge_t prefab_record(int32_t kind)
{
    // Value-initialised, then given flags 0x100 | 1 and every node -1, so the record is tied to no
    // map node; bits 0-1 hold the orientation that the dialogs edit.
    map_edge_t edge{};
    edge.kind = kind;
    edge.flags = 0x100u | 1u;
    for (int32_t& node : edge.nodes)
        node = -1;
    return edge;
}

TEST_F(prop_dialogs, prefab_kinds_open_their_dialogs_and_defaults_open_the_origin_dialog)
{
    seg_server_t& server = *ctrl.seg_server;
    // Prefab 0 has no nodes and prefab 1 has three, so the origin list 1022 stays empty until
    // prefab 1 is picked in 1020.
    seg_server_access::defs(server).prefab_table[seg_prefabs].resize(2);
    seg_server_access::defs(server).prefab_table[seg_prefabs][1].nodes.resize(3);
    map_edge_t edge = prefab_record(map_edge_prefab);
    win32_queue_dialog_user([](HWND d) { win32_dialog_press(d, 2); });
    EXPECT_EQ(create_prop_dialog(&edge, ctrl, prop_type_edge, 0), 0);
    win32_queue_dialog_user([](HWND d) {
        EXPECT_TRUE(dialog_control(d, 1022).rows.empty()) << "prefab 0 has no nodes";
        win32_dialog_pick(d, 1020, 1);
        EXPECT_EQ(dialog_control(d, 1022).rows.size(), 3u) << "the origins of the chosen prefab";
        EXPECT_EQ(dialog_control(d, 1022).selected, 0);
        // Origin row 2 lands in centre_word, and orientation row 3 replaces bits 0-1, turning
        // flags 0x101 into 0x103.
        win32_dialog_pick(d, 1022, 2);
        win32_dialog_pick(d, 1023, 3);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&edge, ctrl, prop_type_default_edge, 0), 1);
    ASSERT_EQ(win32_dialogs().size(), 2u);
    EXPECT_EQ(win32_dialogs()[0].template_id, 101);
    // The map prefab's dialog uses template 101, and the default edge's origin dialog uses 103.
    EXPECT_EQ(win32_dialogs()[1].template_id, 103);
    EXPECT_EQ(edge.definition, 1);
    EXPECT_EQ(edge.centre_word, 2);
    EXPECT_EQ(edge.flags, 0x100u | 3u) << "orientation 270 in bits 0-1, other bits kept";
}

TEST_F(prop_dialogs, a_cross_offers_lights_only_for_its_prefab_nodes_and_a_fork_its_shipper)
{
    seg_server_t& server = *ctrl.seg_server;
    // The only cross prefab has two nodes, so the light choice for node 1 is enabled and those for
    // nodes 2 and 3 are not; two light sets are loaded.
    seg_server_access::defs(server).prefab_table[seg_crosses].resize(1);
    seg_server_access::defs(server).prefab_table[seg_crosses][0].nodes.resize(2);
    seg_server_access::defs(server).tr_lights.resize(2);
    map_edge_t cross = prefab_record(map_edge_cross);
    win32_queue_dialog_user([](HWND d) {
        EXPECT_TRUE(dialog_control(d, 1023).enabled);
        EXPECT_FALSE(dialog_control(d, 1024).enabled) << "node 2";
        EXPECT_FALSE(dialog_control(d, 1025).enabled) << "node 3";
        // Light row 1 is written to sides[0].railing_shader, and 1130 sets sides[0].strip_width to
        // 1.
        win32_dialog_pick(d, 1023, 1);
        win32_dialog_press(d, 1130);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&cross, ctrl, prop_type_edge, 0), 1);
    EXPECT_EQ(cross.sides[0].railing_shader, 1) << "node 1's lights";
    EXPECT_EQ(cross.sides[0].strip_width, 1) << "traffic lights used";

    map_edge_t fork = prefab_record(map_edge_fork);
    fork.sides[0].vegetation = 7;  // no such trader: the list shows none and OK keeps it
    win32_queue_dialog_user([](HWND d) {
        // With no traders loaded, vegetation 7 matches no row, so nothing is selected and OK
        // leaves 7. Picking row 0 afterwards stores -1.
        EXPECT_EQ(dialog_control(d, 1022).selected, -1);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&fork, ctrl, prop_type_edge, 0), 1);
    EXPECT_EQ(fork.sides[0].vegetation, 7);
    win32_queue_dialog_user([](HWND d) {
        EXPECT_EQ(dialog_control(d, 1022).rows.back().first, "---");
        win32_dialog_pick(d, 1022, 0);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&fork, ctrl, prop_type_edge, 0), 1);
    EXPECT_EQ(fork.sides[0].vegetation, -1);
}

const char* translate_shipper(const char* key)
{
    // Translates only this one key. The dialog shows Greywell Timber for the display name
    // "@@trader_greywell_timber@@", so the key between the @@ marks is what it looks up.
    return std::string_view(key) == "trader_greywell_timber" ? "Greywell Timber" : nullptr;
}

TEST_F(prop_dialogs, a_fork_lists_its_shippers_by_their_translated_names_never_by_file)
{
    seg_trader_t shippers[2] = {};
    std::snprintf(shippers[0].name, sizeof shippers[0].name, "greywell_timber.def");
    std::snprintf(shippers[0].display_name, sizeof shippers[0].display_name, "@@trader_greywell_timber@@");
    std::snprintf(shippers[1].name, sizeof shippers[1].name, "tarsk_quarry.def");
    seg_server_t& server = *ctrl.seg_server;
    // The server keeps a pointer to this local array, so the pointer and the callback are reset at
    // the end of the test, before the array goes out of scope.
    seg_server_access::defs(server).traders = shippers;
    seg_server_access::defs(server).trader_count = 2;
    lcl_callback(translate_shipper);
    map_edge_t fork = prefab_record(map_edge_fork);
    // Vegetation 1 selects the second trader, which has no display name and so shows its file name
    // without .def; a third row follows the two traders.
    fork.sides[0].vegetation = 1;
    win32_queue_dialog_user([](HWND d) {
        const win32_control_t shippers = dialog_control(d, 1022);
        ASSERT_EQ(shippers.rows.size(), 3u);
        EXPECT_EQ(shippers.rows[0].first, "Greywell Timber");
        EXPECT_EQ(shippers.rows[1].first, "tarsk_quarry") << "a file without a name shows without its extension";
        EXPECT_EQ(shippers.selected, 1);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&fork, ctrl, prop_type_edge, 0), 1);
    lcl_callback(nullptr);
    seg_server_access::defs(server).traders = nullptr;
    seg_server_access::defs(server).trader_count = 0;
}

TEST_F(prop_dialogs, find_edge_takes_a_typed_index_and_refuses_text)
{
    int32_t index = 0;
    win32_queue_dialog_user([](HWND d) {
        // The text is refused with a message and the dialog stays open; the second OK, with 1
        // typed, writes index 1.
        win32_dialog_type(d, 1000, "first");
        win32_dialog_press(d, 1);
        win32_dialog_type(d, 1000, "1");
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&index, ctrl, prop_type_find_edge, 0), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(win32_message_boxes().back().text, "Edge index must be a whole number, not \"first\"; it stays 0.");
}

}  // namespace

namespace {

TEST_F(prop_dialogs, used_stamps_change_at_once_and_clear_all_keeps_their_places)
{
    seg_server_access::defs(*ctrl.seg_server).brushes.resize(2);
    const int32_t group = ctrl.add_stamp_group();
    ASSERT_GE(group, 0);
    // The group holds map_stamp_group_size slots starting at index group. Only slot 0 has a brush,
    // 0, and slot s has row 5 + s.
    for (int32_t s = 0; s < map_stamp_group_size; ++s)
        ctrl.stamps[group + s] = {s == 0 ? 0 : -1, -1, 5 + s, -2};
    ctrl.edges[e].stamp = group;
    // Opened from the road dialog's "Edit Stamps": nested, and its changes stay though the road
    // dialog is cancelled.
    win32_queue_dialog_user([](HWND d) {
        // The road dialog opens the stamp dialog from 1051 and is then cancelled. The stamp
        // dialog's changes remain because each one is stored as it is made.
        win32_dialog_press(d, 1051);
        win32_dialog_press(d, 2);
    });
    win32_queue_dialog_user([&](HWND d) {
        EXPECT_EQ(dialog_control(d, 1070).selected, 0);
        EXPECT_EQ(dialog_control(d, 1000).text, "5");
        EXPECT_TRUE(dialog_control(d, 1020).enabled);
        win32_dialog_pick(d, 1020, 1);
        EXPECT_EQ(ctrl.stamps[group].brush, 1) << "stored at once";
        win32_dialog_pick(d, 1070, 1);
        EXPECT_FALSE(dialog_control(d, 1020).enabled) << "an unused slot gets no template here";
        EXPECT_EQ(dialog_control(d, 1000).text, "");
        // 1050 clears the brush and shader in every slot but leaves each row in place.
        win32_dialog_press(d, 1050);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&ctrl.edges[e], ctrl, prop_type_edge, 0), 0);
    ASSERT_EQ(win32_dialogs().size(), 2u);
    EXPECT_EQ(win32_dialogs()[1].template_id, 109);
    EXPECT_EQ(win32_dialogs()[1].result, 1);
    for (int32_t s = 0; s < map_stamp_group_size; ++s) {
        EXPECT_EQ(ctrl.stamps[group + s].brush, -1);
        EXPECT_EQ(ctrl.stamps[group + s].shader, -1);
        EXPECT_EQ(ctrl.stamps[group + s].row, 5 + s);
    }
}

TEST_F(prop_dialogs, select_stamp_stores_each_choice_as_it_is_made)
{
    seg_server_access::defs(*ctrl.seg_server).brushes.resize(3);
    // Definition 2 is preselected in 1070, and picking 0 writes choice.definition before OK.
    stamp_choice_t choice{2, 0};
    win32_queue_dialog_user([&](HWND d) {
        EXPECT_EQ(dialog_control(d, 1070).selected, 2);
        win32_dialog_pick(d, 1070, 0);
        EXPECT_EQ(choice.definition, 0);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&choice, ctrl, prop_type_select_stamp, 0), 1);
    EXPECT_EQ(choice.shader, 0) << "no terrain shader is loaded: nothing chosen, nothing changed";
}

TEST_F(prop_dialogs, the_free_item_dialog_writes_its_fields_and_refuses_a_bad_angle)
{
    map_freeitem_t item{};
    item.position = vec3_t(100.4f, 0.0f, -20.6f);
    item.rotation = vec3_t(0.0f, 90.0f, 0.0f);
    item.flags = 0x10u;
    win32_queue_dialog_user([](HWND d) {
        // Positions are shown rounded to whole numbers, 100.4 as 100 and -20.6 as -21, and OK
        // reads the shown 100 back into position.x.
        EXPECT_EQ(dialog_control(d, 1000).text, "100");
        EXPECT_EQ(dialog_control(d, 1002).text, "-21");
        EXPECT_EQ(dialog_control(d, 1004).text, "90");
        // The refused angle leaves the dialog open with 90 shown. 45.5 is then accepted, 1130 sets
        // flag bit 0, and 890 closes with 2.
        win32_dialog_type(d, 1004, "quarter");
        win32_dialog_press(d, 890);
        EXPECT_EQ(dialog_control(d, 1004).text, "90");
        win32_dialog_type(d, 1004, "45.5");
        win32_dialog_press(d, 1130);
        win32_dialog_press(d, 890);
    });
    EXPECT_EQ(create_prop_dialog(&item, ctrl, prop_type_free_item, 0), 2);
    EXPECT_FLOAT_EQ(item.rotation.y, 45.5f);
    EXPECT_FLOAT_EQ(item.position.x, 100.0f) << "the shown whole number is read back";
    EXPECT_EQ(item.flags, 0x11u);
    EXPECT_EQ(win32_message_boxes().back().text, "Rotation y must be a number, not \"quarter\"; it stays 90.");
}

}  // namespace

namespace {

TEST_F(prop_dialogs, a_new_misc_item_becomes_a_mover_and_a_mover_refuses_a_speed_that_does_not_fit)
{
    map_miscitem_t item{};
    item.selected_point = -1;
    win32_queue_dialog_user([](HWND d) {
        // On a new item, 890 is disabled and 1090 hidden until type row 7 makes it a Mover. The
        // chosen point count and curve leave the flags at 2 | map_misc_curve.
        EXPECT_FALSE(dialog_control(d, 890).enabled);
        EXPECT_FALSE(dialog_control(d, 1090).visible);
        win32_dialog_pick(d, 1020, 7);  // "Mover"
        EXPECT_TRUE(dialog_control(d, 1090).checked);
        win32_dialog_press(d, 1091);  // "3" points
        win32_dialog_press(d, 1132);  // "Use curve"
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&item, ctrl, prop_type_misc_item, 0), 1);
    EXPECT_EQ(item.type, map_misc_mover);
    EXPECT_EQ(item.flags, 2u | map_misc_curve);

    // The low 16 bits hold the speed, 40, and the bits above them the 3 shown in 1001; the type
    // list is now locked.
    item.params[3] = 40 | (3 << 16);
    win32_queue_dialog_user([](HWND d) {
        EXPECT_FALSE(dialog_control(d, 1020).enabled) << "the type cannot change";
        EXPECT_EQ(dialog_control(d, 1000).text, "40");
        EXPECT_EQ(dialog_control(d, 1001).text, "3");
        // 70000 does not fit the 16-bit speed and is refused. 90 is then written as 90 | (3 <<
        // 16), and 1133 adds map_misc_night.
        win32_dialog_type(d, 1000, "70000");
        win32_dialog_press(d, 1);
        win32_dialog_type(d, 1000, "90");
        win32_dialog_press(d, 1133);
        win32_dialog_press(d, 1);
    });
    EXPECT_EQ(create_prop_dialog(&item, ctrl, prop_type_misc_item, 0), 1);
    EXPECT_EQ(win32_message_boxes().back().text, "Speed must be 0 to 65535, not 70000; it stays 40.");
    EXPECT_EQ(item.params[3], 90 | (3 << 16));
    EXPECT_EQ(item.flags, 2u | map_misc_curve | map_misc_night);
}

}  // namespace
