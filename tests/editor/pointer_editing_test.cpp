#include <cmath>
#include <map>

#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "engine/input.h"
#include "engine/matrix.h"
#include "editor_fixture.h"

namespace {

// The controller with its top camera current, driven through the pointer entry points as the HUD
// drives it: pointer positions in normalised view units, button 1 pressed and released.
class pointer_editing : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        use_top_camera();
    }
    void TearDown() override
    {
        for (int32_t s = 0; s < ctrl.segment_slot_count; ++s)
            ctrl.segment_slot(s)->edge_index = -1;
        for (int32_t s = 0; s < ctrl.aux_segment_slot_count; ++s)
            ctrl.aux_segment_slot(s)->aux_edge = -1;
        editor_test_t::TearDown();
    }

    // Every edge and aux edge held in a render slot, as the streaming holds those near the camera:
    // their nodes can be picked.
    void show_all()
    {
        for (int32_t e = 0; e < ctrl.edges.count && e < ctrl.segment_slot_count; ++e)
            ctrl.segment_slot(e)->edge_index = e;
        for (int32_t e = 0; e < ctrl.aux_edges.count && e < ctrl.aux_segment_slot_count; ++e)
            ctrl.aux_segment_slot(e)->aux_edge = e;
    }

    // Where `point` is seen, in normalised view units, moved by (dx, dy).
    vec3_t seen(const vec3_t& point, float dx = 0.0f, float dy = 0.0f)
    {
        return mult_point_matrix(camera->view_projection(), point) + vec3_t(dx, dy, 0.0f);
    }
    void move_to(const vec3_t& screen)
    {
        vec3_t ground;
        ctrl.pointer_editing().on_pointer_move(screen.x, screen.y, ground);
    }
};

TEST_F(pointer_editing, a_crossing_dropped_with_two_arms_on_two_road_ends_joins_both)
{
    add_cross_prefab(100.0f);
    // A road ending at (-100, -100) from the west and one beginning at (100, -100) to the east.
    const int32_t west_road = road(node(-500.0f, -100.0f), node(-100.0f, -100.0f));
    const int32_t east_road = road(node(100.0f, -100.0f), node(500.0f, -100.0f));
    // A crossing 300 further south, placed at its west arm: arms at (-100, 200) west and (100, 200) east.
    ctrl.set_sub_mode(edit_sub_cross);
    const int32_t cross = ctrl.road_edges().create_edge(node(-100.0f, 200.0f), -1);
    ASSERT_EQ(ctrl.nodes.count, 8);
    const int32_t west_arm = ctrl.edges[cross].nodes[0];
    ASSERT_EQ(ctrl.nodes[west_arm].position, vec3_t(-100.0f, 0.0f, 200.0f));
    show_all();

    ctrl.set_mode(edit_mode_move);
    // Pressed a little beside the west arm: the arm is held and the system pointer jumps onto it.
    move_to(seen(vec3_t(-100.0f, 0.0f, 200.0f), 0.01f, 0.01f));
    ctrl.pointer_editing().on_button_down(1, 0);
    ASSERT_EQ(ctrl.pointer_editing().pointer().held, west_arm);
    gfx_params_t params{};
    gfx_get_params(&params);
    const vec3_t on_arm = seen(vec3_t(-100.0f, 0.0f, 200.0f));
    inp_cursor_t cursor{};
    ASSERT_TRUE(inp_cursor_info(&cursor));
    EXPECT_NEAR(cursor.x, (on_arm.x + 1.0f) * 0.5f * static_cast<float>(params.width), 1.0f);
    EXPECT_NEAR(cursor.y, (1.0f - on_arm.y) * 0.5f * static_cast<float>(params.height), 1.0f);

    move_to(seen(vec3_t(-100.0f, 0.0f, -100.0f)));
    ctrl.pointer_editing().on_button_up(1);

    // Both arms are joined: two nodes fewer, each road's end is an arm of the crossing.
    ASSERT_EQ(ctrl.nodes.count, 6);
    const map_edge_t& joined = ctrl.edges[cross];
    EXPECT_EQ(ctrl.edges[west_road].nodes[1], joined.nodes[0]);
    EXPECT_EQ(ctrl.edges[east_road].nodes[0], joined.nodes[1]);
    for (const int32_t arm : {joined.nodes[0], joined.nodes[1]}) {
        ASSERT_TRUE(ctrl.nodes.valid(arm));
        EXPECT_NE(ctrl.nodes[arm].links[0], -1) << arm;
        EXPECT_NE(ctrl.nodes[arm].links[1], -1) << arm;
    }
    EXPECT_EQ(ctrl.nodes[joined.nodes[1]].position, vec3_t(100.0f, 0.0f, -100.0f));
    EXPECT_EQ(ctrl.pointer_editing().pointer().held, -1);
}

TEST_F(pointer_editing, a_road_end_dropped_on_a_junctions_arm_leaves_the_arm_straight)
{
    add_cross_prefab(100.0f);
    const int32_t road_end = node(-500.0f, -100.0f);
    road(node(-900.0f, -100.0f), road_end);
    ctrl.set_sub_mode(edit_sub_cross);
    const int32_t cross = ctrl.road_edges().create_edge(node(-100.0f, -100.0f), -1);
    show_all();
    // The crossing is placed at its west arm, (-100, -100).
    ctrl.set_mode(edit_mode_move);
    move_to(seen(vec3_t(-500.0f, 0.0f, -100.0f)));
    ctrl.pointer_editing().on_button_down(1, 0);
    move_to(seen(vec3_t(-300.0f, 0.0f, -100.0f)));
    move_to(seen(vec3_t(-100.0f, 0.0f, -100.0f)));
    ctrl.pointer_editing().on_button_up(1);
    ASSERT_EQ(ctrl.nodes.count, 5);
    const map_node_t& arm = ctrl.nodes[ctrl.edges[cross].nodes[0]];
    EXPECT_EQ(arm.links[0], 0);
    // The road arrives from the west: the arm points east, into the crossing.
    EXPECT_EQ(arm.direction, vec3_t(1.0f, 0.0f, 0.0f));
}

TEST_F(pointer_editing, a_new_aux_node_takes_the_remembered_height_and_a_chained_one_keeps_its_own)
{
    ctrl.set_mode(edit_mode_new_item);
    ctrl.set_sub_mode(edit_sub_aux_item);
    const auto press_at = [&](const vec3_t& point) {
        show_all();
        move_to(seen(point));
        ctrl.pointer_editing().on_button_down(1, 0);
    };
    const vec3_t a(-300.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f), c(300.0f, 0.0f, 0.0f);
    ctrl.remember_aux_node_height(50);
    press_at(a);
    press_at(b);
    ASSERT_EQ(ctrl.aux_edges.count, 1);
    ctrl.remember_aux_node_height(80);
    // The chain goes on from b (it has a backward aux edge) to the new node c.
    press_at(c);
    ASSERT_EQ(ctrl.aux_edges.count, 2);
    // A new chain from c, which has a backward edge now, back to a, which has a forward one.
    ctrl.set_sub_mode(edit_sub_aux_item);
    ctrl.remember_aux_node_height(120);
    press_at(c);
    press_at(a);
    ASSERT_EQ(ctrl.aux_nodes.count, 3);
    EXPECT_FLOAT_EQ(ctrl.aux_nodes[0].position.y, 50.0f);
    EXPECT_FLOAT_EQ(ctrl.aux_nodes[1].position.y, 50.0f);
    EXPECT_FLOAT_EQ(ctrl.aux_nodes[2].position.y, 80.0f);
}

// Before the first press of a junction the pointer shows it: a marker at each of its nodes, the node
// where it begins in its own colour (or in the picked colour on a picked node), each with a line along
// the node's direction.
TEST_F(pointer_editing, the_junction_under_the_pointer_shows_a_marker_and_a_direction_at_each_node)
{
    add_cross_prefab(100.0f);
    ctrl.set_mode(edit_mode_new_item);
    ctrl.set_sub_mode(edit_sub_cross);
    // The lines drawn from the `from`th on, counted by colour.
    const auto lines_by_colour = [](const size_t from) {
        std::map<uint32_t, int> counts;
        const std::vector<gfx_recorded_line_t>& lines = gfx_record_current().lines;
        for (size_t i = from; i < lines.size(); ++i)
            ++counts[lines[i].colour];
        return counts;
    };
    ctrl.pointer_editing().pointer().ground = vec3_t(1000.0f, 0.0f, 0.0f);
    ctrl.draw();
    // Two diagonals and a direction line per node: the origin, and three arms.
    EXPECT_EQ(lines_by_colour(0), (std::map<uint32_t, int>{{0xFFF05050u, 3}, {0xFFE010E0u, 9}}));
    // The origin's direction line starts 15 above the pointer's ground point and runs 300 along its
    // direction, the first of the table, east.
    bool east = false;
    for (const gfx_recorded_line_t& line : gfx_record_current().lines)
        east = east || (line.colour == 0xFFF05050u &&
                        vec3_t(line.from[0], line.from[1], line.from[2]) == vec3_t(1000.0f, 15.0f, 0.0f) &&
                        vec3_t(line.to[0], line.to[1], line.to[2]) == vec3_t(1300.0f, 15.0f, 0.0f));
    EXPECT_TRUE(east);

    // On a picked node, the origin's marker takes the picked colour.
    const int32_t picked = node(1000.0f, 0.0f);
    ctrl.pointer_editing().pointer().picked_type = edit_pick_node;
    ctrl.pointer_editing().pointer().picked_item = picked;
    const size_t drawn = gfx_record_current().lines.size();
    ctrl.draw();
    EXPECT_EQ(lines_by_colour(drawn), (std::map<uint32_t, int>{{0xFF6464FFu, 3}, {0xFFE010E0u, 9}}));
}

}  // namespace
