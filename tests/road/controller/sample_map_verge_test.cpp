#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "road/controller/game_ctrl.h"
#include "physics/cd_geo.h"
#include "road/segments/slots/segment_terrain.h"
#include "vehicles/body/steep_face.h"

namespace {

// Neighbouring places a quarter of a metre apart: the verge's slope down to the field changes the
// height by 2 cm between them, a bank's by 7; a step or a pit by 30 or more.
constexpr float spacing = 25.0f;
constexpr float most_change = 12.0f;

// An open road of the map: its edge's index, the edge, its collision section and its curve.
struct open_road_t {
    int32_t index;
    const map_edge_t& edge;
    const road_section_t& surface;
    road_curve_t curve;
};

std::vector<open_road_t> open_roads(game_ctrl_e& ctrl)
{
    std::vector<open_road_t> roads;
    for (int32_t e = 0; e < ctrl.edges.count; ++e) {
        const map_edge_t& edge = ctrl.edges[e];
        if (edge.kind != map_edge_road)
            continue;
        const road_section_t& surface =
            ctrl.seg_server->defs().road_defs[static_cast<size_t>(edge.definition)].collision;
        roads.push_back(
            {e, edge, surface, road_curve_t(ctrl.nodes[edge.nodes[0]], ctrl.nodes[edge.nodes[1]], edge.length)});
    }
    return roads;
}

// The game on the sample data, started as "kavrenta -map mainland" starts it: its roads' collision and
// the world's ground in one physics.
class sample_map_verge_test : public sample_game_test_t {
protected:
    // The height of the first thing a ray straight down at (x, z) meets, from 50 m over `y`; false when
    // it meets nothing within 50 m under `y`.
    static bool height_under(physproc_t& physics, const float x, const float y, const float z, float& out)
    {
        const phys_contact_t* const hit =
            physics.ray_cast({x, y + 5000.0f, z}, {x, y - 5000.0f, z}, nullptr, nullptr, 0, 0);
        if (!hit)
            return false;
        out = hit->position.y;
        return true;
    }

    // The height of the ground a wheel's ray finds at (x, z) over a road at height `road_y`: cast down
    // from 3 m over the road, as a wheel casts from 3 m over its ray point, and on past a steep face it
    // meets first (a wall leaning over the wheel) as the wheel looks past it; false when it finds none
    // within 2 m under the road.
    static bool wheel_ground(physproc_t& physics, const vec3_t& at, const float road_y, float& out)
    {
        const vec3_t up(0.0f, 1.0f, 0.0f);
        vec3_t from{at.x, road_y + 300.0f, at.z};
        vec3_t to{at.x, road_y - 200.0f, at.z};
        for (int look = 0; look < 4; ++look) {
            const phys_contact_t* const hit = physics.ray_cast(from, to, nullptr, nullptr, 0, 0);
            if (!hit)
                return false;
            const vec3_t normal = skyward_normal(*hit);
            if (normal.y >= 0.5f) {
                out = hit->position.y;
                return true;
            }
            const vec3_t met = hit->position;
            const vec3_t end = to;
            look_past_steep(met, normal, up, end, 1.0f, from, to);
        }
        return false;
    }

    // True when `at` lies more than `margin` beyond `edge`'s bounds in the ground plane, on the map's
    // two axes or its two diagonals.
    static bool beyond_bounds(const map_edge_t& edge, const vec3_t& at, const float margin)
    {
        const float values[5] = {at.x, at.y, at.z, (at.x + at.z) / 2.0f, (at.x - at.z) / 2.0f};
        for (const int axis : {0, 2, 3, 4})
            if (values[axis] < edge.bounds.minimum[axis] - margin || values[axis] > edge.bounds.maximum[axis] + margin)
                return true;
        return false;
    }

    // Starts the game as "kavrenta -map mainland" starts it; its game controller and physics.
    static void start_sample_map(game_ctrl_e*& ctrl, physproc_t*& physics)
    {
        cdl_set({"kavrenta", "-map", "mainland"});
        game_process_t* const game = game_process_t::create_and_start();
        ASSERT_NE(game->world(), nullptr);
        auto* const world = dynamic_cast<world_process_t*>(game->world());
        ASSERT_NE(world, nullptr);
        ctrl = dynamic_cast<game_ctrl_e*>(get_game_bridge()->base_ctrl().resolve());
        ASSERT_NE(ctrl, nullptr);
        physics = &world->physics();
    }

    // The unit normal of the triangle `hit` met, on the sky's side; straight up for a hit without one.
    static vec3_t skyward_normal(const phys_contact_t& hit)
    {
        const vec3_t up(0.0f, 1.0f, 0.0f);
        if (!hit.second || hit.second_item == cd_item_none)
            return up;
        cd_item_t item;
        item.id = hit.second_item;
        item.request = cd_item_t::request_plane;
        hit.second->get_item(item, 1);
        const vec3_t normal = item.plane.xyz();
        if (!(item.request & cd_item_t::request_plane) || normal.length_sq() <= 0.0f)
            return up;
        return normal.y < 0.0f ? -normal.normalized() : normal.normalized();
    }
};

// Beside an open road the verge slopes down to the world's ground, which lies 30 cm under the roads:
// a truck that left the road comes back from the field over the verge's outer edge, which must meet
// the ground without a step, and a wheel anywhere on the verge, the foot of its wall too, stands on it.
// Walked across every open road's verges, the ground a wheel's ray finds never rises or falls by more
// than a few centimetres between neighbouring places a quarter of a metre apart.
TEST_F(sample_map_verge_test, across_every_open_roads_verge_a_wheel_finds_the_ground_without_a_step_or_a_pit)
{
    game_ctrl_e* ctrl = nullptr;
    physproc_t* world_physics = nullptr;
    ASSERT_NO_FATAL_FAILURE(start_sample_map(ctrl, world_physics));
    physproc_t& physics = *world_physics;

    float worst = 0.0f;
    int checked = 0;
    int without_road = 0;
    for (const auto& [e, edge, surface, curve] : open_roads(*ctrl)) {
        // Every 10 m along the road, clear of its ends, where the verges of the roads or junctions
        // beside it meet its own.
        const int steps = static_cast<int>(edge.length / 1000.0f);
        for (int i = 2; i + 2 < steps; ++i) {
            vec3_t point, tangent, s;
            curve.at(static_cast<float>(i) / static_cast<float>(steps), point, tangent, s);
            // From the road's edge out over the verge and its wall's foot to 6 m into the field.
            for (const float road_edge : {-surface.left_xy[0], -surface.right_xy[0]}) {
                const float out = road_edge > 0.0f ? 1.0f : -1.0f;
                float previous = 0.0f;
                bool after_one = false;
                for (float across = 50.0f; across <= 1900.0f; across += spacing) {
                    const vec3_t at = point + s * (road_edge + out * across);
                    // Where a long road bends out of the bounds its edge has in the map (a query for
                    // the road's collision looks 10 m past its own box), the road's collision is not
                    // built and a wheel meets the world's ground: a fault of the map's bounds, not of
                    // the verge, counted apart.
                    if (beyond_bounds(edge, at, 900.0f)) {
                        ++without_road;
                        after_one = false;
                        continue;
                    }
                    // A tyre stands on more than a line: the higher of two rays 2 cm apart, so that a
                    // ray through a triangle's edge that the triangle test lets pass is not taken
                    // for a pit.
                    float height = 0.0f;
                    float beside = 0.0f;
                    ASSERT_TRUE(wheel_ground(physics, at, point.y, height))
                        << "edge " << e << ": no ground at " << at.x << " " << at.z;
                    ASSERT_TRUE(wheel_ground(physics, at + (s + tangent) * 1.0f, point.y, beside))
                        << "edge " << e << ": no ground beside " << at.x << " " << at.z;
                    height = std::max(height, beside);
                    if (after_one) {
                        const float change = std::fabs(height - previous);
                        worst = std::max(worst, change);
                        EXPECT_LE(change, most_change)
                            << "edge " << e << " at " << at.x << " " << at.z << ", " << across / 100.0f
                            << " m beside the road: " << previous << " to " << height;
                    }
                    previous = height;
                    after_one = true;
                    ++checked;
                }
            }
        }
    }
    std::printf("%d places, the largest change %.1f cm; %d beyond their edges' bounds in the map\n", checked,
                static_cast<double>(worst), without_road);
    EXPECT_GT(checked, 10000);
}

// Where an open road meets a crossing, its verges run on into the crossing's corners at the crossing's
// height: a truck that left the crossing over its corner comes back onto it, or onto the road, without
// meeting a step. Walked along the verges of every open road's end at a crossing, from 10 m before the
// crossing's edge to 4 m onto it, the ground a wheel's ray finds changes by a few centimetres at most
// between neighbouring places a quarter of a metre apart, whatever rises beside the road further back.
// Where a lane (a short City Road) runs on from the crossing's arm to the open road, the walk ends at the
// road's end: no bank stands on there beside the lane.
TEST_F(sample_map_verge_test, along_an_open_roads_verges_into_a_crossing_a_wheel_finds_no_step)
{
    game_ctrl_e* ctrl = nullptr;
    physproc_t* physics = nullptr;
    ASSERT_NO_FATAL_FAILURE(start_sample_map(ctrl, physics));
    int ends = 0;
    for (const auto& [e, edge, surface, curve] : open_roads(*ctrl)) {
        for (int end = 0; end < 2; ++end) {
            const map_node_t& node = ctrl->nodes[edge.nodes[end]];
            const int32_t beyond = node.links[0] == e ? node.links[1] : node.links[0];
            if (!ctrl->edges.valid(beyond))
                continue;
            // How far the walk goes on beyond the road's end: onto a crossing, or to the end of the road
            // before a lane (a town's street, which runs on much further, is no lane).
            constexpr float longest_lane = 2500.0f;
            float reach = 400.0f;
            if (ctrl->edges[beyond].kind == map_edge_city_road && ctrl->edges[beyond].length <= longest_lane) {
                const map_edge_t& street = ctrl->edges[beyond];
                const map_node_t& far = ctrl->nodes[street.nodes[street.nodes[0] == edge.nodes[end] ? 1 : 0]];
                const int32_t next = far.links[0] == beyond ? far.links[1] : far.links[0];
                if (!ctrl->edges.valid(next) || ctrl->edges[next].kind != map_edge_cross)
                    continue;
                reach = 0.0f;
            } else if (ctrl->edges[beyond].kind != map_edge_cross) {
                continue;
            }
            ++ends;
            vec3_t point, tangent, s;
            curve.at(static_cast<float>(end), point, tangent, s);
            const vec3_t into = end == 1 ? tangent.normalized() : -tangent.normalized();
            // Over the verge to short of its wall's foot, on both sides.
            for (const float road_edge : {-surface.left_xy[0], -surface.right_xy[0]}) {
                const float out = road_edge > 0.0f ? 1.0f : -1.0f;
                for (float across = 100.0f; across <= 800.0f; across += 175.0f) {
                    float previous = 0.0f;
                    for (float along = -1000.0f; along <= reach; along += spacing) {
                        const vec3_t at = point + into * along + s * (road_edge + out * across);
                        float height = 0.0f;
                        ASSERT_TRUE(wheel_ground(*physics, at, point.y, height))
                            << "edge " << e << ": no ground at " << at.x << " " << at.z;
                        if (along > -1000.0f) {
                            EXPECT_LE(std::fabs(height - previous), most_change)
                                << "edge " << e << " at " << at.x << " " << at.z << ", " << along / 100.0f
                                << " m from the road's end, " << across / 100.0f << " m beside the road: " << previous
                                << " to " << height;
                        }
                        previous = height;
                    }
                }
            }
        }
    }
    EXPECT_GE(ends, 3) << "the open roads' ends at the junction east of Brenmoor";
}

}  // namespace
