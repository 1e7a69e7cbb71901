#include <algorithm>

#include "common/world_view.h"
#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "../quad_part.h"
#include "game_ctrl_fixture.h"
#include "road/network/map_file.h"
#include "road/segments/server/road_section.h"
#include "../seg_server_access.h"

namespace {

using game_ctrl_roads_test = game_ctrl_test_t;

// A map of one straight Road edge 5000 long from the origin along -z, of road definition 0.
void write_one_road_map()
{
    road_network_t map;
    const int32_t start = map.add_node({0, 0, 0});
    const int32_t end = map.add_node({0, 0, -5000});
    map.nodes[start].direction = map.nodes[end].direction = vec3_t(0, 0, -1);
    map_edge_t& edge = map.edges[map.add_edge()];
    edge.kind = map_edge_road;
    edge.road_type = 0;
    edge.nodes[0] = start;
    edge.nodes[1] = end;
    edge.nodes[2] = edge.nodes[3] = -1;
    for (map_edge_side_t& side : edge.sides)
        side = map_edge_side_t{-1, -1, -1, 0, 2, 1.0f, -1};
    edge.length = 5000.0f;
    edge.centre_word = -1;
    edge.sign = edge.stamp = edge.semaphore = -1;
    edge.bounds.set_empty();
    edge.bounds.add_point(-2000, -100, -5000);
    edge.bounds.add_point(2000, 100, 0);
    map.nodes[start].links[1] = 0;
    map.nodes[end].links[0] = 0;
    ASSERT_GT(map_file_save(map, "/maps/one_road.mbd"), 0);
}

// A flat road definition 800 wide and 1000 long.
road_def_t flat_road_def()
{
    const quad_part_t quad("road", {{-400, 0, 0}, {400, 0, 0}, {-400, 0, 1000}, {400, 0, 1000}});
    const psm_part_t& part = quad.part;
    road_def_t def;
    def.part_count = 1;
    road_section_import(part, {false, true, false, true, true, false, 0.0f}, def.parts[0], "flat", "road");
    road_section_import(part, {false, false, true, true, true, false, 0.0f}, def.collision, "flat", "coll");
    def.bytes = def.parts[0].bytes() + def.collision.bytes();
    return def;
}

TEST_F(game_ctrl_roads_test, the_draw_streams_the_road_near_the_camera_into_packets_and_tells_the_traffic)
{
    write_one_road_map();
    bridge->set_map_path("one_road");
    game_ctrl_e ctrl;
    ASSERT_EQ(init_ctrl(ctrl), 0);
    ASSERT_NE(ctrl.item_tree(), nullptr);
    seg_server_access::defs(*ctrl.seg_server).road_defs.push_back(flat_road_def());
    // The camera stands at the origin (the reset view): the road is in reach.
    ctrl.draw();
    const std::vector<gfx_recorded_proto_t>& protos = gfx_record_current().protos;
    const auto road_packets = std::count_if(protos.begin(), protos.end(), [](const gfx_recorded_proto_t& proto) {
        return proto.vertex_declaration == "segment_vpd_vertex";
    });
    EXPECT_EQ(road_packets, 2);  // the road surface and the terrain strips
    EXPECT_EQ(ctrl.edges[0].segment_slot, 0);
    EXPECT_FALSE(parts->roads.empty());
    ctrl.destroy(0);
    ctrl.destroy(10);
}

// Puts the camera at `position`, turned `yaw` degrees about the vertical (0 looks down -z, 180 down +z).
void place_camera(const vec3_t& position, const float yaw)
{
    const float c = std::cos(yaw * 0.017453292f);
    const float s = std::sin(yaw * 0.017453292f);
    const float frame[16] = {c, 0, s, position.x, 0, 1, 0, position.y, -s, 0, c, position.z, 0, 0, 0, 1};
    const vec3_t moved(-(c * position.x - s * position.z), -position.y, -(s * position.x + c * position.z));
    const float matrix[16] = {c, 0, -s, moved.x, 0, 1, 0, moved.y, s, 0, c, moved.z, 0, 0, 0, 1};
    gfx_camera_load(matrix, frame);
}

// The road packets the newest frame queued.
long road_packets()
{
    const std::vector<gfx_recorded_proto_t>& protos = gfx_record_current().protos;
    return std::count_if(protos.begin(), protos.end(), [](const gfx_recorded_proto_t& proto) {
        return proto.vertex_declaration == "segment_vpd_vertex";
    });
}

TEST_F(game_ctrl_roads_test, the_draw_builds_the_road_the_view_looks_at_not_one_behind_it_and_a_mirror_keeps_the_camera)
{
    write_one_road_map();
    bridge->set_map_path("one_road");
    game_ctrl_e ctrl;
    ASSERT_EQ(init_ctrl(ctrl), 0);
    seg_server_access::defs(*ctrl.seg_server).road_defs.push_back(flat_road_def());
    // 10 m beyond the road's start, looking away from it: the road lies behind the view.
    place_camera({0.0f, 200.0f, 1000.0f}, 180.0f);
    long drawn = road_packets();
    ctrl.draw();
    EXPECT_EQ(road_packets(), drawn);
    EXPECT_EQ(ctrl.edges[0].segment_slot, -1) << "nothing is built behind the view";
    vec3_t seen;
    ctrl.get_camera_pos(seen);
    EXPECT_FLOAT_EQ(seen.z, 1000.0f);

    // A mirror on the same spot looks back along the road: it draws it, and the camera stays the
    // main view's.
    set_drawing_secondary_view(true);
    place_camera({0.0f, 200.0f, 1000.0f}, 0.0f);
    ctrl.draw();
    set_drawing_secondary_view(false);
    EXPECT_GT(road_packets(), drawn);
    ctrl.get_camera_pos(seen);
    EXPECT_FLOAT_EQ(seen.z, 1000.0f);

    // 300 m off to the side, looking towards the road: it lies beyond the far plane. The main view's
    // camera is taken.
    place_camera({30000.0f, 200.0f, -2500.0f}, 90.0f);
    drawn = road_packets();
    ctrl.draw();
    EXPECT_EQ(road_packets(), drawn);
    ctrl.get_camera_pos(seen);
    EXPECT_FLOAT_EQ(seen.x, 30000.0f);
    gfx_camera_reset();
    ctrl.destroy(0);
    ctrl.destroy(10);
}

}  // namespace
