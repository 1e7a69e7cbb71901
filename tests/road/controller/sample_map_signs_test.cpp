// The direction signs a new player follows on the sample map: on the route of each first job, from
// its city's start yard to the job's destination, every crossing's approach has a sign whose board
// names the destination (as its place or its symbol, the city further on), points the way the route
// leaves and gives that way's compass direction, and the sign stands beside the approach, off its
// carriageway, facing the traffic that comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "../../support/sample_files.h"
#include "common/game_bridge.h"
#include "common/ui_find_component.h"
#include "engine/command_line.h"
#include "engine/geometry.h"
#include "engine/pml_draw.h"
#include "engine/psm_record.h"
#include "engine/ui.h"
#include "engine/ui_draw3d.h"
#include "engine/ui_window.h"
#include "frame/game_process.h"
#include "game/economy/ai_data_file.h"
#include "road/controller/game_ctrl.h"
#include "road/segments/slots/segment.h"
#include "ui/components/ui_comp_common_text.h"

namespace {

// Stored arrows of a board (the map's arrow less one) and the views of a board window.
constexpr int32_t arrow_left = 0, arrow_right = 1, arrow_straight = 2;
constexpr int32_t view_text = 110, view_compass = 100, view_first_symbol = 120, view_second_symbol = 130;
// Half a city street across its sidewalks, the widest road at a sample crossing, half an open road
// across its shoulders, and half a board.
constexpr float widest_half_road = 600.0f;
constexpr float open_half_road = 450.0f;
constexpr float half_board = 300.0f;

std::string board_view(const board_instance_t& board, const int32_t b, const int32_t id)
{
    auto* const view =
        board.boards[b] ? dynamic_cast<ui_comp_common_text_t*>(ui_window_component(board.boards[b], id)) : nullptr;
    return view ? view->value.c_str() : "(none)";
}

vec3_t ground(const vec3_t& v) { return vec3_t(v.x, 0.0f, v.z).normalized(); }

// The compass label of a heading along the ground (x east, z south).
std::string compass_of(const vec3_t& heading)
{
    if (std::fabs(heading.x) > std::fabs(heading.z))
        return heading.x > 0.0f ? "@@gb_east@@" : "@@gb_west@@";
    return heading.z < 0.0f ? "@@gb_north@@" : "@@gb_south@@";
}

// The arrow that leads from heading `in` onto heading `out`.
int32_t arrow_between(const vec3_t& in, const vec3_t& out)
{
    if (in.dot(out) > 0.7f)
        return arrow_straight;
    return in.x * out.z - in.z * out.x > 0.0f ? arrow_right : arrow_left;
}

// The node slot of Cross `cross` that edge `other` shares, -1 none.
int32_t shared_slot(const game_ctrl_e& ctrl, const map_edge_t& cross, const int32_t other)
{
    for (int32_t slot = 0; slot < 4; ++slot)
        for (const int32_t node : ctrl.edges[other].nodes)
            if (cross.nodes[slot] >= 0 && node == cross.nodes[slot])
                return slot;
    return -1;
}

// What a board of a sign shows on its face, in the sign's own frame: the characters its window drew,
// in order, and the box round them.
struct board_face_t {
    std::string characters;
    std::vector<float> heights;  // each character's line height
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;

    // The height of the lowest character of the first `text` among the characters, 0 when none.
    float lowest_in(const std::string& text) const
    {
        const size_t at = characters.find(text);
        if (at == std::string::npos || text.empty())
            return 0.0f;
        return *std::min_element(heights.begin() + static_cast<std::ptrdiff_t>(at),
                                 heights.begin() + static_cast<std::ptrdiff_t>(at + text.size()));
    }
};

// The faces of `sign`'s boards as its last drawing laid its windows out: a window's markup takes the
// reference screen to the quad it was drawn on.
std::vector<board_face_t> drawn_board_faces(const board_instance_t& sign)
{
    int reference_width = 0, reference_height = 0;
    ui_get_reference_mode(&reference_width, &reference_height);
    std::vector<board_face_t> faces(board_instance_boards);
    for (const ui_draw3d_t& draw : ui_draw3d_record())
        for (int32_t b = 0; b < board_instance_boards; ++b) {
            if (!sign.boards[b] || draw.window != static_cast<const ui_window_t*>(sign.boards[b]->object))
                continue;
            board_face_t& face = faces[static_cast<size_t>(b)];
            const auto in_sign = [&](const float x, const float y) {
                const vec3_t world = draw.origin + draw.x_axis * (x / static_cast<float>(reference_width)) +
                                     draw.y_axis * (y / static_cast<float>(reference_height));
                return sign.orientation.conjugate().rotate(world - sign.position);
            };
            for (const pml_drawn_t& drawn : pml_drawn()) {
                const pml_item_t& item = drawn.item;
                if (drawn.frame != draw.frame || drawn.order <= draw.place.order || drawn.order >= draw.end_order ||
                    item.id == pml_item_image || item.id == ' ')
                    continue;
                face.characters += static_cast<char>(item.id);
                const vec3_t low = in_sign(item.box.left, item.box.bottom);
                const vec3_t high = in_sign(item.box.right, item.box.top);
                face.left = std::min(face.left, low.x);
                face.right = std::max(face.right, high.x);
                face.bottom = std::min(face.bottom, low.y);
                face.top = std::max(face.top, high.y);
                face.heights.push_back(high.y - low.y);
            }
        }
    return faces;
}

// The least distance in the ground plane from `point` to the middle of road edge `edge`, as road
// collision lays the road: a smooth curve between its nodes, its tangents a third of its length.
float ground_distance_to_road(const game_ctrl_e& ctrl, const map_edge_t& edge, const vec3_t& point)
{
    const map_node_t& start = ctrl.nodes[edge.nodes[0]];
    const map_node_t& end = ctrl.nodes[edge.nodes[1]];
    const float third = (end.position - start.position).length() / 3.0f;
    float nearest = 1e30f;
    constexpr int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        vec3_t on;
        smooth_curve(start.position, start.direction * third, end.position, end.direction * third,
                     static_cast<float>(i) / steps, on, nullptr);
        nearest = std::min(nearest, vec3_t(on.x - point.x, 0.0f, on.z - point.z).length());
    }
    return nearest;
}

using sample_map_signs_test = sample_game_test_t;

TEST_F(sample_map_signs_test, every_crossing_on_a_first_jobs_route_has_a_sign_naming_the_destination_the_way_it_goes)
{
    cdl_set({"kavrenta", "-map", "mainland"});
    ASSERT_NE(game_process_t::create_and_start()->world(), nullptr);
    auto* const ctrl = dynamic_cast<game_ctrl_e*>(get_game_bridge()->base_ctrl().resolve());
    ASSERT_NE(ctrl, nullptr);
    const std::string rte = sample_file("maps/mainland.rte");
    route_table_t routes;
    std::string error;
    ASSERT_TRUE(routes.parse(reinterpret_cast<const uint8_t*>(rte.data()), rte.size(), error)) << error;

    // The docks in the route table's order are the yards of Tarsk Quarry (Brenmoor's trader), Halvik's
    // and Ostervale's; each city's first jobs go where its trader's goods are accepted.
    const char* const city[] = {"Brenmoor", "Halvik", "Ostervale"};
    struct job_t {
        uint16_t from, to;
        int crossings;
    };
    const job_t jobs[] = {{0, 1, 1}, {1, 0, 1}, {1, 2, 2}, {2, 0, 2}, {2, 1, 2}};
    for (const job_t& job : jobs) {
        const std::string name = std::string(city[job.from]) + " to " + city[job.to];
        route_view_t route;
        const bool from_end = job.from < job.to;
        ASSERT_TRUE(from_end ? routes.get(job.from, job.to, route) : routes.get(job.to, job.from, route)) << name;
        std::vector<int32_t> edges;
        for (uint32_t step = 0; step < route.length; ++step)
            edges.push_back(routes.node(route, from_end ? route.length - 1 - step : step));
        int crossings = 0;
        for (size_t k = 1; k + 1 < edges.size(); ++k) {
            map_edge_t& cross = ctrl->edges[edges[k]];
            if (cross.kind != map_edge_cross)
                continue;
            ++crossings;
            const int32_t arrive = shared_slot(*ctrl, cross, edges[k - 1]);
            const int32_t leave = shared_slot(*ctrl, cross, edges[k + 1]);
            ASSERT_GE(arrive, 0) << name;
            ASSERT_GE(leave, 0) << name;
            const vec3_t centre = (ctrl->nodes[cross.nodes[0]].position + ctrl->nodes[cross.nodes[1]].position) * 0.5f;
            const vec3_t& arm = ctrl->nodes[cross.nodes[arrive]].position;
            const vec3_t outward = ground(arm - centre);
            const vec3_t heading_out = ground(ctrl->nodes[cross.nodes[leave]].position - centre);

            segment_t slot;
            ASSERT_TRUE(slot.build(*ctrl, cross, false)) << name;
            // The crossing places its signs in its arms' order, the sign before each arm.
            ASSERT_EQ(slot.placed_count(), 4) << name;
            const board_instance_t& sign = slot.placed_items()[static_cast<size_t>(arrive)]->value();
            int naming = 0;
            for (int32_t b = 0; b < board_instance_boards; ++b) {
                if (board_view(sign, b, view_text) != std::string("ff000000|") + city[job.to] &&
                    board_view(sign, b, view_first_symbol) != city[job.to] &&
                    board_view(sign, b, view_second_symbol) != city[job.to])
                    continue;
                ++naming;
                EXPECT_EQ(sign.arrows[b], arrow_between(outward * -1.0f, heading_out)) << name << " board " << b;
                EXPECT_EQ(board_view(sign, b, view_compass), compass_of(heading_out)) << name << " board " << b;
            }
            EXPECT_EQ(naming, 1) << name << ": the sign at the crossing of edge " << edges[k];
            // Before the crossing, on the approach's right-hand verge, off its carriageway, its boards
            // facing the traffic that comes.
            const vec3_t from_arm = sign.position - arm;
            const vec3_t right(outward.z, 0.0f, -outward.x);
            EXPECT_GT(from_arm.dot(outward), 0.0f) << name;
            EXPECT_GE(from_arm.dot(right) - half_board, widest_half_road) << name;
            EXPECT_GT(sign.orientation.rotate(vec3_t(0.0f, 0.0f, 1.0f)).dot(outward), 0.99f) << name;
            // Off the approach road as it runs, not only as the arm points: a road bending in to the
            // crossing once ran through a sign that stood 50 m out, and its traffic into it.
            const map_edge_t& approach = ctrl->edges[edges[k - 1]];
            if (approach.kind == map_edge_road || approach.kind == map_edge_city_road) {
                EXPECT_GE(ground_distance_to_road(*ctrl, approach, sign.position) - half_board, open_half_road) << name;
            }
            slot.release(*ctrl);
        }
        EXPECT_EQ(crossings, job.crossings) << name;
    }
}

// A sign's boards, drawn, show their names on their own faces, one below another as the boards stand,
// in letters a driver reads some 40 m before the sign: the boards' windows were once never shown, and
// laid above the boards in letters a tenth of a metre high.
TEST_F(sample_map_signs_test, each_board_of_a_crossing_sign_shows_its_name_on_its_own_face_in_large_letters)
{
    // The three-board sign's boards: 600 wide, 240 high, the first on top, 260 apart.
    constexpr float board_half_width = 300.0f, board_bottom = 200.0f, board_height = 240.0f, board_pitch = 260.0f;
    constexpr float least_line = 60.0f;
    cdl_set({"kavrenta", "-map", "mainland"});
    ASSERT_NE(game_process_t::create_and_start()->world(), nullptr);
    auto* const ctrl = dynamic_cast<game_ctrl_e*>(get_game_bridge()->base_ctrl().resolve());
    ASSERT_NE(ctrl, nullptr);
    int named_boards = 0;
    for (int32_t e = 0; e < ctrl->edges.count; ++e) {
        if (ctrl->edges[e].kind != map_edge_cross)
            continue;
        segment_t slot;
        ASSERT_TRUE(slot.build(*ctrl, ctrl->edges[e], false));
        ui_draw3d_clear();
        pml_draw_clear();
        ctrl->seg_server->draw_objects(false);
        for (const board_instance_node_t* placed : slot.placed_items()) {
            const board_instance_t& sign = placed->value();
            const std::vector<board_face_t> faces = drawn_board_faces(sign);
            for (int32_t b = 0; b < board_instance_boards; ++b) {
                if (!sign.boards[b])
                    continue;
                const std::string key = board_view(sign, b, view_text);
                const std::string name = key.substr(key.find('|') + 1);
                if (name.find_first_not_of(' ') == std::string::npos)
                    continue;
                ++named_boards;
                const board_face_t& face = faces[static_cast<size_t>(b)];
                const std::string where = "edge " + std::to_string(e) + " board " + std::to_string(b) + " " + name;
                EXPECT_NE(face.characters.find(name), std::string::npos) << where << ": " << face.characters;
                const float bottom = board_bottom + static_cast<float>(2 - b) * board_pitch;
                EXPECT_GE(face.left, -board_half_width) << where;
                EXPECT_LE(face.right, board_half_width) << where;
                EXPECT_GE(face.bottom, bottom) << where;
                EXPECT_LE(face.top, bottom + board_height) << where;
                EXPECT_GE(face.lowest_in(name), least_line) << where;
            }
        }
        slot.release(*ctrl);
    }
    EXPECT_GT(named_boards, 0);
}

// Every board of a crossing's signs names where its way leads (a place, or a symbol where a street ends
// at a quarry or a dealer) and points there, its arrow part drawn with that arrow's picture; only the
// boards of an arm that leads nowhere stay blank, without an arrow. Brenmoor's crossing once showed two
// boards with nothing but "South" and "North".
TEST_F(sample_map_signs_test, every_board_of_a_crossing_sign_names_where_its_way_leads)
{
    cdl_set({"kavrenta", "-map", "mainland"});
    ASSERT_NE(game_process_t::create_and_start()->world(), nullptr);
    auto* const ctrl = dynamic_cast<game_ctrl_e*>(get_game_bridge()->base_ctrl().resolve());
    ASSERT_NE(ctrl, nullptr);
    const auto blank = [](const std::string& text) {
        return text.substr(text.find('|') + 1).find_first_not_of(' ') == std::string::npos;
    };
    int crossings = 0;
    for (int32_t e = 0; e < ctrl->edges.count; ++e) {
        const map_edge_t& cross = ctrl->edges[e];
        if (cross.kind != map_edge_cross)
            continue;
        ++crossings;
        // An arm leads on when another edge starts or ends at its node.
        int dead_arms = 0;
        for (const int32_t node : cross.nodes) {
            bool leads_on = false;
            for (int32_t other = 0; other < ctrl->edges.count && !leads_on; ++other)
                if (other != e)
                    for (const int32_t at : ctrl->edges[other].nodes)
                        leads_on = leads_on || (at >= 0 && at == node);
            dead_arms += leads_on ? 0 : 1;
        }
        segment_t slot;
        ASSERT_TRUE(slot.build(*ctrl, ctrl->edges[e], false));
        psm_clear_draw_records();
        ctrl->seg_server->draw_objects(false);
        const std::vector<psm_draw_record_t> records = psm_draw_records();
        const seg_defs_t& defs = ctrl->seg_server->defs();
        int blank_boards = 0;
        for (const board_instance_node_t* placed : slot.placed_items()) {
            const board_instance_t& sign = placed->value();
            const psm_t* const model =
                defs.sign_models[static_cast<size_t>(defs.sign_boards[static_cast<size_t>(sign.definition)].model)]
                    .model;
            for (int32_t b = 0; b < board_instance_boards; ++b) {
                const bool named = !blank(board_view(sign, b, view_text)) ||
                                   !blank(board_view(sign, b, view_first_symbol)) ||
                                   !blank(board_view(sign, b, view_second_symbol));
                EXPECT_EQ(named, sign.arrows[b] != -1) << "edge " << e << " board " << b;
                blank_boards += named ? 0 : 1;
                if (sign.arrows[b] < 0 || sign.arrows[b] > arrow_straight)
                    continue;
                const std::string part = "arrow" + std::to_string(b);
                const void* const picture = defs.board_arrows[sign.arrows[b]].shader;
                const bool drawn = std::any_of(records.begin(), records.end(), [&](const psm_draw_record_t& record) {
                    return picture && record.model == model && record.part_name == part && record.shader == picture;
                });
                EXPECT_TRUE(drawn) << "edge " << e << " board " << b << ": its arrow was not drawn";
            }
        }
        // Each sign has a board for each of the three other arms: a dead arm leaves one on three signs.
        EXPECT_EQ(blank_boards, 3 * dead_arms) << "edge " << e;
        slot.release(*ctrl);
    }
    EXPECT_EQ(crossings, 2);
}

}  // namespace
