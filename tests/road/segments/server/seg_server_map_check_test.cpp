/*
 * Builds a road network whose edges name road, crossing, fork and city road definitions. The
 * server holds one road definition and two crossings. The test checks that check_map_indices
 * counts and logs each edge that names a missing one.
 */
#include "road/network/road_network.h"
#include "road/segments/server/seg_server.h"
#include "../../road_fixture.h"
#include "../../seg_server_access.h"

namespace {

class seg_server_map_check_test : public road_test_t {};

TEST_F(seg_server_map_check_test, a_map_naming_definitions_the_server_lacks_is_reported_record_by_record)
{
    seg_server_t server;
    seg_server_access::defs(server).road_defs.resize(1);
    seg_server_access::defs(server).prefab_table[seg_crosses].resize(2);
    road_network_t network;
    const struct {
        int32_t kind;
        int32_t definition;
    } edges[] = {
        {map_edge_road, 0}, {map_edge_road, 1}, {map_edge_cross, 1}, {map_edge_fork, 0}, {map_edge_city_road, -1}};
    for (const auto& e : edges) {
        const int32_t index = network.add_edge();
        network.edges[index].kind = e.kind;
        network.edges[index].definition = e.definition;
    }
    // Three edges are out of range: edge 1 (road 1), edge 3 (fork 0, in an empty table) and edge 4
    // (-1). So the count is 3, and the map's header line is logged once.
    EXPECT_EQ(server.defs().check_map_indices(network, "/maps/other.mbd"), 3);
    EXPECT_EQ(engine_log_matching("Map /maps/other.mbd names definitions").size(), 1u);
    EXPECT_EQ(engine_log_matching("edge 1 names definition 1").size(), 1u);
    EXPECT_EQ(engine_log_matching("edge 3 names definition 0").size(), 1u);
    EXPECT_EQ(engine_log_matching("edge 4 names definition -1").size(), 1u);
}

}  // namespace
