#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "../../frame/sample_game_fixture.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/command_line.h"
#include "engine/gfx_render.h"
#include "engine_testing/png_decode.h"
#include "frame/game_process.h"
#include "frame/world_process.h"
#include "road/controller/game_ctrl.h"
#include "physics/cd_geo.h"
#include "road/segments/slots/segment_shaders.h"
#include "road/segments/slots/segment_terrain.h"
#include "vehicles/body/make_files.h"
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

// How a cab of the sample trucks meets a wall: the highest point of the tallest cab over the ground
// under its wheels, and how far the widest cab stands out beyond the outer faces of its front tyres (0
// when it stands within them).
struct cab_reach_t {
    float height = 0.0f;
    float overhang = 0.0f;
};

// The extents of every part of the model at `path` as its bones pose it: lowest and highest y, and the
// largest |x|. False when the model does not load.
bool model_extents(const std::string& path, float& lowest, float& highest, float& widest)
{
    psm_t* const model = make_model_alloc(path.c_str());
    if (!model)
        return false;
    lowest = 1e9f;
    highest = -1e9f;
    widest = 0.0f;
    for (int part = 0; part < api::psm_get_num_parts_item(model); ++part) {
        int count = 0;
        const vec3_t* const positions = api::psm_update_gdata(model, part, &count);
        for (int i = 0; positions && i < count; ++i) {
            lowest = std::min(lowest, positions[i].y);
            highest = std::max(highest, positions[i].y);
            widest = std::max(widest, std::fabs(positions[i].x));
        }
    }
    api::psm_free(model);
    return highest >= lowest;
}

// The cab reach over every truck make of the sample data, from its cabin, its base's front wheel bone
// and its wheel model.
cab_reach_t sample_cab_reach()
{
    cab_reach_t reach;
    int makes = 0;
    for (const auto& folder :
         std::filesystem::directory_iterator(std::string(KAVRENTA_SOURCE_DIR) + "/data/makes/truck")) {
        if (!std::filesystem::exists(folder.path() / "description.def"))
            continue;
        const std::string acc = "/makes/truck/" + folder.path().filename().string() + "/acc/";
        float cab_low = 0.0f, cab_top = 0.0f, cab_side = 0.0f, tyre_low = 0.0f, tyre_top = 0.0f, tyre_side = 0.0f;
        vec3_t wheel;
        psm_t* const base = make_model_alloc((acc + "base/chassis.psm").c_str());
        const bool has_wheel = base && make_bone_position(base, "wheel0", wheel);
        api::psm_free(base);
        EXPECT_TRUE(has_wheel) << acc;
        EXPECT_TRUE(model_extents(acc + "cabin/cabin.psm", cab_low, cab_top, cab_side)) << acc;
        EXPECT_TRUE(model_extents(acc + "wheels/wheel.psm", tyre_low, tyre_top, tyre_side)) << acc;
        const float ground = wheel.y + tyre_low;
        reach.height = std::max(reach.height, cab_top - ground);
        reach.overhang = std::max(reach.overhang, cab_side - (std::fabs(wheel.x) + tyre_side));
        ++makes;
    }
    EXPECT_GE(makes, 2);
    return reach;
}

// The picture a segment-server terrain shader draws, decoded; false when it has none.
bool shader_picture(const seg_server_t& server, const int32_t index, int& width, int& height, std::vector<uint8_t>& rgb)
{
    const gfx_shader_t* const shader = segment_terrain_shader(server, index);
    if (!shader)
        return false;
    std::string path = shader->path;
    path.replace(path.size() - 4, 4, ".png");
    return png_decode_rgb_file(std::string(KAVRENTA_SOURCE_DIR) + "/data" + path, width, height, rgb);
}

// The mean colour of each column (u) of a picture.
std::vector<vec3_t> column_means(const int width, const int height, const std::vector<uint8_t>& rgb)
{
    std::vector<vec3_t> means(static_cast<size_t>(width), vec3_t{});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* const p =
                &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            means[static_cast<size_t>(x)] += vec3_t(p[0], p[1], p[2]) * (1.0f / static_cast<float>(height));
        }
    return means;
}

// The mean colour of a whole terrain shader's picture.
vec3_t picture_mean(const seg_server_t& server, const int32_t index)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(shader_picture(server, index, width, height, rgb)) << "terrain shader " << index;
    vec3_t mean{};
    for (const vec3_t& column : column_means(width, height, rgb))
        mean += column * (1.0f / static_cast<float>(std::max(width, 1)));
    return mean;
}

// How far across a terrain cell drawn by shader `index` the verge reaches from the cell's side towards
// the road (0 to 1): the share of the picture's columns, counted from that side, whose colour lies
// nearer the verge's than the field's.
float verge_share(const seg_server_t& server, const int32_t index, const vec3_t& verge, const vec3_t& field)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!shader_picture(server, index, width, height, rgb))
        return 0.0f;
    const std::vector<vec3_t> means = column_means(width, height, rgb);
    int mown = 0;
    while (mown < width && (means[static_cast<size_t>(mown)] - verge).length_sq() <
                               (means[static_cast<size_t>(mown)] - field).length_sq())
        ++mown;
    return static_cast<float>(mown) / static_cast<float>(width);
}

// Where the drawn verge of one side of a road ends: inside the strip's cell from column `column` to
// `column` + 1, `share` of the way across it.
struct verge_end_t {
    int32_t column = 0;
    float share = 0.0f;
};

// The drawn verge's end on `side` of `edge`, at the middle row of its "verge" stamps, which cover the
// whole edge: the last cell that shows any verge, and how far across it the verge reaches; column 0
// when the side shows no verge.
verge_end_t drawn_verge_end(game_ctrl_e& ctrl, const map_edge_t& edge, const int side)
{
    const seg_server_t& server = *ctrl.seg_server;
    const int32_t field = segment_side_terrain(server, edge, side);
    verge_end_t end;
    if (edge.stamp < 0)
        return end;
    for (int32_t i = 0; i < map_stamp_group_size; ++i) {
        const map_stamp_t& stamp = ctrl.stamps[edge.stamp + i];
        if (stamp.brush < 0 || (stamp.column < 0 ? 0 : 1) != side)
            continue;
        const brush_t& brush = server.defs().brushes[static_cast<size_t>(stamp.brush)];
        // The verge's own brush: a patch's lies on a few rows only.
        if (std::string(brush.name) != "verge")
            continue;
        const vec3_t verge = picture_mean(server, stamp.shader);
        const vec3_t field_colour = picture_mean(server, field);
        const int32_t first_cell = std::abs(stamp.column) - brush.height / 2;
        for (int32_t c = 0; c < brush.height; ++c) {
            const int32_t step = brush.cells[(brush.width / 2) * brush.height + c];
            const int32_t shader = server.defs().terrain_blend_shader(field, stamp.shader, step);
            const float share = verge_share(server, shader, verge, field_colour);
            if (share > 0.0f && first_cell + c + share > static_cast<float>(end.column) + end.share)
                end = {first_cell + c, share};
        }
    }
    return end;
}

// Where column `column` of the terrain strip on `side` of `road` lies at `t`, at the curve's height:
// the strips' columns, and the skirts' under the wall, turn from the side vector towards the strip's
// outer curve, the more the further out they lie.
vec3_t strip_column(const open_road_t& road, const int side, const float t, const int32_t column)
{
    const float offset = side == 1 ? -road.surface.left_xy[0] : -road.surface.right_xy[0];
    const int32_t width = segment_strip_width(road.edge, side);
    const float reach = offset + (side == 1 ? 400.0f : -400.0f) * static_cast<float>(width);
    vec3_t ends[2], tangent, s;
    for (int end = 0; end < 2; ++end) {
        road.curve.at(static_cast<float>(end), ends[end], tangent, s);
        ends[end] += s * reach;
    }
    vec3_t point, outer;
    road.curve.at(t, point, tangent, s);
    smooth_curve(ends[0], road.curve.start_tangent, ends[1], road.curve.end_tangent, t, outer, nullptr);
    const vec3_t outward = (outer - point).normalized() * (side == 1 ? 1.0f : -1.0f);
    // A side without a strip keeps its columns straight out from the road.
    const float turn = width > 0 ? static_cast<float>(column - 1) / static_cast<float>(width) : 0.0f;
    return point + (s + (outward - s) * turn) * segment_column_offset(side, offset, column);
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

// A truck that keeps its wheels on the drawn verge must not meet the road's wall with its cab: the wall
// stands at the verge's outer edge and leans in over it, 20 cm for every metre up, so the mown verge ends
// short of the wall's foot by what the wall leans at the tallest cab's height, and by a margin for the
// cab's collision box, which stands out beyond the tyres the drawn cab keeps within. On every open road
// of the sample map, every 10 m on both sides, a ray from the verge's drawn end at the cab's height
// meets the wall's face no nearer than that. Each kind of road verge is walked.
TEST_F(sample_map_verge_test, a_cab_over_wheels_on_the_drawn_verge_stays_clear_of_the_roads_wall)
{
    // A cab's box is 1.5 tracks wide, standing out a quarter of a track (up to 53 cm) beyond its
    // wheels' middles, 38 cm beyond their tyres' outer faces; this rounds that up.
    constexpr float box_beyond_tyres = 40.0f;
    game_ctrl_e* ctrl = nullptr;
    physproc_t* world_physics = nullptr;
    ASSERT_NO_FATAL_FAILURE(start_sample_map(ctrl, world_physics));
    physproc_t& physics = *world_physics;
    const cab_reach_t cab = sample_cab_reach();
    EXPECT_GT(cab.height, 300.0f) << "a cab over its wheels";
    const float clearance = std::max(cab.overhang, 0.0f) + box_beyond_tyres;

    struct kind_t {
        const char* name;
        int32_t profile;
        int checked;
        float least;
    };
    kind_t kinds[] = {{"bank", 0, 0, 1e9f}, {"plain verge", 1, 0, 1e9f}};
    for (const auto& [e, edge, surface, curve] : open_roads(*ctrl)) {
        const int steps = static_cast<int>(edge.length / 1000.0f);
        for (int side = 0; side < 2; ++side) {
            kind_t* const kind = std::find_if(std::begin(kinds), std::end(kinds),
                                              [&](const kind_t& k) { return k.profile == edge.sides[side].profile; });
            ASSERT_NE(kind, std::end(kinds)) << "edge " << e << " side " << side << ": a verge kind the table lacks";
            const verge_end_t end = drawn_verge_end(*ctrl, edge, side);
            ASSERT_GT(end.column, 0) << "edge " << e << " side " << side << " shows no verge";
            const open_road_t road{e, edge, surface, curve};
            for (int i = 2; i + 2 < steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                const vec3_t inner = strip_column(road, side, t, end.column);
                const vec3_t outer = strip_column(road, side, t, end.column + 1);
                const vec3_t at = inner + (outer - inner) * end.share;
                if (beyond_bounds(edge, at, 900.0f))
                    continue;
                float ground = 0.0f;
                ASSERT_TRUE(wheel_ground(physics, at, at.y, ground))
                    << "edge " << e << ": no ground at the verge's end";
                // Straight out across the strip, level.
                vec3_t across = outer - inner;
                across.y = 0.0f;
                const vec3_t from(at.x, ground + cab.height, at.z);
                const phys_contact_t* const hit =
                    physics.ray_cast(from, from + across.normalized() * 400.0f, nullptr, nullptr, 0, 0);
                if (!hit) {
                    ADD_FAILURE() << "edge " << e << " side " << side << " at " << at.x << " " << at.z
                                  << ": no wall within 4 m of the verge's end at a cab's height";
                    continue;
                }
                const float distance = std::sqrt((hit->position - from).length_sq());
                EXPECT_GE(distance, clearance) << "edge " << e << " side " << side << " at " << at.x << " " << at.z;
                kind->least = std::min(kind->least, distance);
                ++kind->checked;
            }
        }
    }
    std::printf("the tallest cab %.0f cm, standing out %.0f cm beyond its tyres\n", static_cast<double>(cab.height),
                static_cast<double>(cab.overhang));
    for (const kind_t& kind : kinds) {
        std::printf("%s: %d places, the wall at least %.0f cm beyond the verge's end at the cab's height\n", kind.name,
                    kind.checked, static_cast<double>(kind.least));
        EXPECT_GT(kind.checked, 10) << kind.name;
    }
}

}  // namespace
