/*
 * Tests the editor controller's city blocks and signs against a server holding only the hand-made
 * definitions from SetUp. Blocks are added beside city roads, merged when a walk round a crossing
 * reaches an older block, renumbered, and removed. The city-road and signs property dialogs are
 * driven by a scripted user queued with win32_queue_dialog_user, and the controller's arrays are
 * checked after create_prop_dialog returns. Every index and count asserted depends on the
 * fixture's definitions: one city road with side lines at ±500, the four-arm Cross, sign models of
 * two and three boards, and two block looks.
 */
#include <cstdio>

#include "engine/win32_record.h"
#include "editor/dialogs/create_prop_dialog.h"
#include "editor_fixture.h"
#include "road/segments/server/prefab.h"
#include "road/segments/server/seg_server.h"
#include "../road/seg_server_access.h"

namespace {

// A controller whose server holds a city road 1000 wide (its side lines 500 either side of its
// middle), a Cross of four arms (north, east, south, west, 1000 from its centre), two sign
// definitions (of two and of three boards), two sign texts and two city-block looks.
class signs_city_blocks : public editor_test_t {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it builds ctrl and its seg_server, which the
        // definitions below are written into.
        editor_test_t::SetUp();
        seg_server_t& server = *ctrl.seg_server;
        // Resizing to one gives the city roads built by city_road definition 0; its side lines at
        // ±500 put the first block's near edge at z = 500.
        seg_server_access::defs(server).city_road_defs.resize(1);
        seg_server_access::defs(server).city_road_defs[0].parts[0].right_xy[0] = 500.0f;
        seg_server_access::defs(server).city_road_defs[0].parts[0].left_xy[0] = -500.0f;
        // The arms are pushed in the order north (z −1000), east, south, west, so the tests can
        // read a crossing's nodes[1] as its east arm and nodes[2] as its south arm.
        prefab_t cross;
        for (const vec3_t& p : {vec3_t(0.0f, 0.0f, -1000.0f), vec3_t(1000.0f, 0.0f, 0.0f), vec3_t(0.0f, 0.0f, 1000.0f),
                                vec3_t(-1000.0f, 0.0f, 0.0f)}) {
            prefab_node_t node;
            node.position = p;
            cross.nodes.push_back(node);
        }
        // Four curves are added alongside the four nodes before the prefab is registered as the
        // Cross.
        cross.curves.resize(4);
        seg_server_access::defs(server).prefab_table[seg_crosses].push_back(cross);
        // Model 0 has two boards and model 1 has three; the signs test picks board definition 1 to
        // get the three-board case.
        seg_server_access::defs(server).sign_models.resize(2);
        seg_server_access::defs(server).sign_models[0].board_count = 2;
        seg_server_access::defs(server).sign_models[1].board_count = 3;
        seg_server_access::defs(server).sign_boards.resize(2);
        for (int i = 0; i < 2; ++i) {
            // snprintf is bounded by the field's own size, and board i is tied to model i, so
            // picking definition 1 yields three boards.
            std::snprintf(seg_server_access::defs(server).sign_boards[i].name,
                          sizeof seg_server_access::defs(server).sign_boards[i].name, "sign%d", i);
            seg_server_access::defs(server).sign_boards[i].model = i;
        }
        // Only text 1 is given a string.
        seg_server_access::defs(server).sign_texts.resize(2);
        std::snprintf(seg_server_access::defs(server).sign_texts[1].text,
                      sizeof seg_server_access::defs(server).sign_texts[1].text, "Brenmoor");
        // Two looks are needed so that picking entry 1 in the city-road dialog can set a block's
        // definition to 1.
        seg_server_access::defs(server).cityblock_looks.resize(2);
    }
    // Builds a road of the city-road kind between nodes a and b and returns its edge index.
    int32_t city_road(int32_t a, int32_t b) { return road(a, b, map_edge_city_road); }
    // Runs the dialog of `type` on edge `e` with `act` as the user; its result.
    int dialog(int32_t e, int type, uint32_t extra, std::function<void(HWND)> act)
    {
        // The user must be queued before create_prop_dialog opens the dialog, because the queued
        // act is what runs against the open dialog window.
        win32_queue_dialog_user(std::move(act));
        // Returns the dialog's end code: the tests get 1 after pressing control 1 (IDOK) and 0
        // after pressing control 2 (IDCANCEL).
        return create_prop_dialog(&ctrl.edges[e], ctrl, type, extra);
    }
};

TEST_F(signs_city_blocks, a_lone_city_road_gets_the_rectangle_beside_it_as_deep_as_it_is_long)
{
    // The road runs 10000 along +x, so a block on side 1 should start at the +z side line (z 500)
    // and reach as far out as the road is long, to z 10500.
    const int32_t e = city_road(node(0.0f, 0.0f), node(10000.0f, 0.0f));
    // The node's direction must be +x for the side-1 block to land on the +z side, as the corner
    // list expects.
    ASSERT_EQ(ctrl.nodes[ctrl.edges[e].nodes[0]].direction, vec3_t(1.0f, 0.0f, 0.0f));
    // The first block takes index 0, and that index is stored as the side's profile.
    ASSERT_EQ(ctrl.add_city_block(e, 1), 0);
    const map_cityblock_t& block = ctrl.cityblocks[0];
    EXPECT_EQ(ctrl.edges[e].sides[1].profile, 0);
    EXPECT_EQ(block.point_count, 4);
    // The block starts with a shader of −1 because no shader has been chosen for it.
    EXPECT_EQ(block.shader, -1);
    const vec3_t corners[4] = {
        {0.0f, 20.0f, 500.0f}, {10000.0f, 20.0f, 500.0f}, {10000.0f, 20.0f, 10500.0f}, {0.0f, 20.0f, 10500.0f}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.points[i], corners[i]) << i;
    // Texture coordinates in thousandths of the ground, less the whole repeats of their mean (5, 6).
    EXPECT_FLOAT_EQ(block.texcoords[2][0], 5.0f);
    // Corner 2 at (10000, 10500) is (10, 10.5) in thousandths; less (5, 6) it gives (5, 4.5).
    // Corner 0 at (0, 500) gives 0.5 − 6 = −5.5 on the next line.
    EXPECT_FLOAT_EQ(block.texcoords[2][1], 4.5f);
    EXPECT_FLOAT_EQ(block.texcoords[0][1], -5.5f);
    EXPECT_EQ(block.normals[0], vec3_t(0.0f, 1.0f, 0.0f)) << "the ground quad faces up";
    // The other side: the same, mirrored.
    ASSERT_EQ(ctrl.add_city_block(e, 0), 1);
    // Side 0's block starts at the road's far end, so its point order runs the other way from side
    // 1's.
    EXPECT_EQ(ctrl.cityblocks[1].points[0], vec3_t(10000.0f, 20.0f, -500.0f));
    EXPECT_EQ(ctrl.cityblocks[1].points[2], vec3_t(0.0f, 20.0f, -10500.0f));
    // Adding a block to a side that already names one returns that index and makes no new record.
    EXPECT_EQ(ctrl.add_city_block(e, 0), 1) << "a side that has its block keeps it";
    EXPECT_EQ(ctrl.cityblocks.count, 2);
}

TEST_F(signs_city_blocks, a_block_round_a_crossing_takes_the_next_road_and_its_old_block_keeping_the_numbers_true)
{
    // create_edge makes a Cross only in the cross sub mode; the −1 passes no existing edge.
    ctrl.set_sub_mode(edit_sub_cross);
    const int32_t cross = ctrl.road_edges().create_edge(node(0.0f, 0.0f), -1);
    ASSERT_EQ(cross, 0);
    const int32_t south = ctrl.edges[cross].nodes[2];
    const int32_t east = ctrl.edges[cross].nodes[1];
    // One road comes into the crossing's east arm from the east with a block on the side towards the
    // south arm, where no road is yet; a road far off has a block too.
    const int32_t into_east = city_road(node(12000.0f, 1000.0f), east);
    const int32_t other = city_road(node(50000.0f, 0.0f), node(60000.0f, 0.0f));
    ASSERT_EQ(ctrl.add_city_block(into_east, 0), 0);
    ASSERT_EQ(ctrl.add_city_block(other, 1), 1);
    // Then a road comes into the south arm from the south: the block on its second side lies in the
    // corner between the two roads.
    const int32_t into_south = city_road(node(0.0f, 12000.0f), south);
    ASSERT_EQ(ctrl.cityblocks.count, 2);

    // The walk gives up the second road's block (number 0), which moves the new one from 2 to 1.
    EXPECT_EQ(ctrl.add_city_block(into_south, 1), 1);
    EXPECT_EQ(ctrl.cityblocks.count, 2);
    EXPECT_EQ(ctrl.edges[into_south].sides[1].profile, 1);
    // The road met is reached against the walk's direction, so it is its side 0, not side 1, that
    // now names block 1.
    EXPECT_EQ(ctrl.edges[into_east].sides[0].profile, 1) << "the road met runs against the walk";
    EXPECT_EQ(ctrl.edges[other].sides[1].profile, 0) << "the third road's block moved down with its record";
    EXPECT_EQ(ctrl.cityblocks[1].point_count, 4);

    // Removing through one road clears the index from every side that named it and drops the count
    // to 1.
    ctrl.remove_city_block(into_south, 1);
    EXPECT_EQ(ctrl.edges[into_east].sides[0].profile, -1) << "a removed block leaves every road that named it";
    EXPECT_EQ(ctrl.cityblocks.count, 1);
}

TEST_F(signs_city_blocks, the_city_road_dialog_adds_a_block_by_its_check_box_and_writes_it_on_ok)
{
    // The road is off both axes (10000 by 3000), which is why the axis-align control 1050 should
    // be enabled.
    const int32_t e = city_road(node(0.0f, 0.0f), node(10000.0f, 3000.0f));
    EXPECT_EQ(dialog(e, prop_type_edge, 0,
                     [](HWND d) {
                         // Before the block check box is ticked, its controls are disabled.
                         for (const int id : {1022, 1024, 1000, 1023, 1025, 1001})
                             EXPECT_FALSE(dialog_control(d, id).enabled) << id;
                         EXPECT_TRUE(dialog_control(d, 1050).enabled) << "off both axes: axis align is offered";
                         // Ticking 1130 makes side 0's block at once, so the block exists before
                         // OK is pressed, and it enables 1022, 1024 and 1000.
                         win32_dialog_press(d, 1130);
                         EXPECT_TRUE(dialog_control(d, 1130).checked);
                         for (const int id : {1022, 1024, 1000})
                             EXPECT_TRUE(dialog_control(d, id).enabled) << id;
                         EXPECT_FALSE(dialog_control(d, 1023).enabled);
                         // Entry 1 of 1024 becomes the block's definition, and the text in 1000
                         // becomes its seed (77).
                         win32_dialog_pick(d, 1024, 1);
                         win32_dialog_type(d, 1000, "77");
                         // Aligning moves the end node onto the x axis, which is checked by its z
                         // of 0 below.
                         win32_dialog_press(d, 1050);
                         win32_dialog_press(d, 1);
                     }),
              1);
    ASSERT_EQ(ctrl.edges[e].sides[0].profile, 0);
    EXPECT_EQ(ctrl.cityblocks[0].definition, 1);
    EXPECT_EQ(ctrl.cityblocks[0].seed, 77);
    EXPECT_EQ(ctrl.nodes[ctrl.edges[e].nodes[1]].position.z, 0.0f) << "the end node lined up along x";
    // The block added stays when the dialog is cancelled; unchecking removes it at once.
    EXPECT_EQ(dialog(e, prop_type_edge, 0,
                     [](HWND d) {
                         EXPECT_EQ(dialog_control(d, 1000).text, "77");
                         // Control 1131 adds side 1's block as record 1. Unticking 1130 then
                         // removes record 0, which moves side 1's block down to 0; both changes
                         // hold even though the dialog is cancelled with 2.
                         win32_dialog_press(d, 1131);
                         win32_dialog_press(d, 1130);
                         win32_dialog_press(d, 2);
                     }),
              0);
    EXPECT_EQ(ctrl.edges[e].sides[0].profile, -1);
    EXPECT_EQ(ctrl.edges[e].sides[1].profile, 0);
    EXPECT_EQ(ctrl.cityblocks.count, 1);
    // Each run of create_prop_dialog is recorded, so two dialogs are listed.
    ASSERT_EQ(win32_dialogs().size(), 2u);
    EXPECT_EQ(win32_dialogs()[0].template_id, 107);
}

TEST_F(signs_city_blocks, the_signs_dialog_adds_edits_and_removes_signs_renumbering_the_list)
{
    const int32_t a = node(0.0f, 0.0f);
    const int32_t b = node(2000.0f, 0.0f);
    const int32_t first = road(a, b);
    const int32_t second = road(b, node(4000.0f, 0.0f));
    // Each road gets one sign, at indices 0 and 1, so a sign added to the first road must push the
    // second road's sign up.
    ASSERT_EQ(ctrl.add_edge_signs(first), 0);
    ASSERT_EQ(ctrl.add_edge_signs(second), 1);
    EXPECT_EQ(dialog(first, prop_type_signs, 0,
                     [](HWND d) {
                         // The list shows only the first road's sign, with no row selected, so the
                         // per-sign controls are disabled.
                         EXPECT_EQ(dialog_control(d, 1070).rows.size(), 1u);
                         EXPECT_EQ(dialog_control(d, 1070).selected, -1);
                         EXPECT_FALSE(dialog_control(d, 1020).enabled) << "no sign chosen: its controls are disabled";
                         EXPECT_FALSE(dialog_control(d, 1051).enabled);
                         // Adding inserts the new sign right after the road's own run and selects
                         // it.
                         win32_dialog_press(d, 1050);
                         const win32_control_t list = dialog_control(d, 1070);
                         ASSERT_EQ(list.rows.size(), 2u);
                         EXPECT_EQ(list.rows[1].first, "Sign #01");
                         EXPECT_EQ(list.selected, 1) << "the added sign is current";
                         // A three-board definition points its boards left, straight on and right.
                         win32_dialog_pick(d, 1020, 1);
                         EXPECT_TRUE(dialog_control(d, 1096).checked) << "board 1: left";
                         win32_dialog_press(d, 1093);
                         EXPECT_TRUE(dialog_control(d, 1098).checked) << "board 2: straight";
                         win32_dialog_pick(d, 1021, 1);
                         win32_dialog_press(d, 1101);
                         win32_dialog_press(d, 1090);
                         // The offset in 1000 is stored as typed; the slider presses move 1110 to
                         // position 999, which is stored divided by 1000 as 0.999.
                         win32_dialog_type(d, 1000, "-350");
                         for (int i = 0; i < 10; ++i)
                             win32_dialog_scroll(d, 1110, TB_PAGEDOWN);
                         win32_dialog_scroll(d, 1110, TB_LINEDOWN);
                         win32_dialog_press(d, 1);
                     }),
              1);
    // The new sign went in at index 1, so the second road's sign moved from 1 to 2.
    ASSERT_EQ(ctrl.signs.count, 3);
    EXPECT_EQ(ctrl.edges[first].sign, 0);
    EXPECT_EQ(ctrl.edges[second].sign, 2) << "the run behind the new sign moved up by one";
    const map_sign_t& sign = ctrl.signs[1];
    EXPECT_EQ(sign.edge, first);
    EXPECT_EQ(sign.definition, 1);
    EXPECT_EQ(sign.first_symbols[1], 1);
    EXPECT_EQ(sign.offset, -350);
    EXPECT_FLOAT_EQ(sign.position, 0.999f);
    EXPECT_EQ(sign.board_flags, (1u << 28) | 1u | 3u << 4 | 2u << 8 | 2u << 16);

    // Opened on sign 1 (extra 2): board 1 shows; removing it leaves the first sign only.
    EXPECT_EQ(dialog(first, prop_type_signs, 2,
                     [](HWND d) {
                         EXPECT_EQ(dialog_control(d, 1070).selected, 1);
                         EXPECT_TRUE(dialog_control(d, 1092).checked);
                         EXPECT_EQ(dialog_control(d, 1110).position, 999);
                         EXPECT_TRUE(dialog_control(d, 1090).checked);
                         // Removing a sign leaves no sign current, so its controls disable and
                         // pressing an arrow returns false.
                         win32_dialog_press(d, 1051);
                         EXPECT_EQ(dialog_control(d, 1070).rows.size(), 1u);
                         EXPECT_FALSE(dialog_control(d, 1020).enabled) << "no sign is current after a removal";
                         EXPECT_FALSE(win32_dialog_press(d, 1095)) << "arrows do nothing without a sign";
                         win32_dialog_press(d, 1);
                     }),
              1);
    // Removing sign 1 moves the second road's sign back down from 2 to 1.
    EXPECT_EQ(ctrl.signs.count, 2);
    EXPECT_EQ(ctrl.edges[second].sign, 1);
}

TEST_F(signs_city_blocks, a_crossings_signs_keep_their_prefab_settings_and_only_boards_change)
{
    ctrl.set_sub_mode(edit_sub_cross);
    // The crossing is created as edge 0 in the cross sub mode, and its sign gets index 0; extra 1
    // opens the dialog on that sign.
    const int32_t cross = ctrl.road_edges().create_edge(node(0.0f, 0.0f), -1);
    const int32_t sign = ctrl.add_edge_signs(cross);
    ASSERT_EQ(sign, 0);
    EXPECT_EQ(dialog(cross, prop_type_signs, 1,
                     [](HWND d) {
                         EXPECT_EQ(dialog_control(d, 900).text, "Edge index : 0");
                         // For a crossing's sign, adding, removing, the definition, position,
                         // offset and some board buttons are disabled, and only the enabled board
                         // controls can change it.
                         for (const int id : {1050, 1051, 1020, 1110, 1000, 1090, 1091, 1095, 1096, 1097, 1098})
                             EXPECT_FALSE(dialog_control(d, id).enabled) << id;
                         for (const int id : {1092, 1021, 1022, 1099, 1103})
                             EXPECT_TRUE(dialog_control(d, id).enabled) << id;
                         // After 1094 and 1103 and OK, board_flags holds only the value the
                         // message names, and no sign is added.
                         win32_dialog_press(d, 1094);
                         win32_dialog_press(d, 1103);
                         win32_dialog_press(d, 1);
                     }),
              1);
    EXPECT_EQ(ctrl.signs[0].board_flags, 4u << 20) << "board 3 points west";
    EXPECT_EQ(ctrl.signs.count, 1);
}

}  // namespace
