// The direction signs a new player follows on the sample map: on the route of each first job, from
// its city's start yard to the job's destination, every crossing's approach has a sign whose board
// names the destination (as its place or its symbol, the city further on), points the way the route
// leaves and gives that way's compass direction, and the sign stands beside the approach, off its
// carriageway, facing the traffic that comes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "../../support/sample_files.h"
#include "common/game_bridge.h"
#include "common/ui_find_component.h"
#include "engine/command_line.h"
#include "frame/game_process.h"
#include "game/economy/ai_data_file.h"
#include "road/controller/game_ctrl.h"
#include "road/segments/slots/segment.h"
#include "ui/components/ui_comp_common_text.h"

namespace {

// Stored arrows of a board (the map's arrow less one) and the views of a board window.
constexpr int32_t arrow_left = 0, arrow_right = 1, arrow_straight = 2;
constexpr int32_t view_text = 110, view_compass = 100, view_first_symbol = 120, view_second_symbol = 130;
// Half a city street across its sidewalks, the widest road at a sample crossing, and half a board.
constexpr float widest_half_road = 600.0f;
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
            slot.release(*ctrl);
        }
        EXPECT_EQ(crossings, job.crossings) << name;
    }
}

}  // namespace
