#include "road/segments/server/seg_server_loader.h"
#include "../support/sample_files.h"
#include "editor_fixture.h"
#include "../road/seg_server_access.h"

namespace {

// A controller whose segment server holds one Cross prefab: four arms 1000 from its centre, one curve
// per arm.
class prefab_placement : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        add_cross_prefab(1000.0f);
    }
};

TEST_F(prefab_placement, a_cross_turned_once_places_its_nodes_around_the_origin_node)
{
    edit_settings_access::settings(ctrl).defaults.edges[edit_default_cross].flags |= 1u;
    ctrl.set_sub_mode(edit_sub_cross);
    const int32_t origin = node(5000.0f, 5000.0f);
    const int32_t e = ctrl.road_edges().create_edge(origin, -1);
    ASSERT_EQ(e, 0);
    const map_edge_t& cross = ctrl.edges[e];
    ASSERT_EQ(ctrl.nodes.count, 4);
    EXPECT_EQ(cross.nodes[0], origin);
    const vec3_t expected[4] = {
        {5000.0f, 0.0f, 5000.0f}, {5000.0f, 0.0f, 3000.0f}, {6000.0f, 0.0f, 4000.0f}, {4000.0f, 0.0f, 4000.0f}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ctrl.nodes.valid(cross.nodes[i])) << i;
        EXPECT_EQ(ctrl.nodes[cross.nodes[i]].position, expected[i]) << i;
        EXPECT_EQ(ctrl.nodes[cross.nodes[i]].links[1], e) << i;
    }
    EXPECT_EQ(ctrl.nodes[origin].flags & 1u, 1u);
    // The node's direction is the first of the table turned once: (1, 0, 0) becomes (0, 0, -1).
    EXPECT_EQ(ctrl.nodes[origin].direction, vec3_t(0.0f, 0.0f, -1.0f));
}

TEST_F(prefab_placement, junctions_reserve_one_semaphore_per_curve_and_sixteen_more)
{
    ctrl.set_sub_mode(edit_sub_cross);
    ctrl.road_edges().create_edge(node(0.0f, 0.0f), -1);
    // A Fork whose prefab has no curve still reserves 16.
    ctrl.set_sub_mode(edit_sub_fork);
    const int32_t fork = ctrl.road_edges().create_edge(node(9000.0f, 0.0f), -1);
    ctrl.files().number_edge_data();
    EXPECT_EQ(ctrl.edges[0].semaphore, 0);
    EXPECT_EQ(ctrl.edges[fork].semaphore, 20);
    EXPECT_EQ(ctrl.semaphore_count, 36);
}

TEST_F(prefab_placement, roads_that_meet_a_crosss_arm_leave_it_along_the_arm)
{
    ctrl.set_sub_mode(edit_sub_cross);
    const int32_t origin = node(0.0f, 0.0f);
    const int32_t cross = ctrl.road_edges().create_edge(origin, -1);
    ASSERT_EQ(cross, 0);
    // Arms, as placed: west at the origin (0, 0, 0), east (2000, 0, 0), south (1000, 0, 1000), north
    // (1000, 0, -1000).
    const int32_t north = ctrl.edges[cross].nodes[3];
    const int32_t east = ctrl.edges[cross].nodes[1];
    // A road arriving at the north arm from further north heads south into the crossing; one leaving
    // the east arm heads east.
    road(node(1000.0f, -6000.0f), north);
    EXPECT_EQ(ctrl.nodes[north].direction, vec3_t(0.0f, 0.0f, 1.0f));
    road(east, node(6000.0f, 0.0f));
    EXPECT_EQ(ctrl.nodes[east].direction, vec3_t(1.0f, 0.0f, 0.0f));
}

// A controller whose segment server holds the sample game's crossing, read from data/prefabs/cross4.
class sample_crossing : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        for (const char* file : {"prefabs/cross4.pmd", "prefabs/cross4.def"})
            write_data_file(file, sample_file(file));
        prefab_t sample;
        ASSERT_GT(seg_loader_t(*ctrl.seg_server).read_prefab_model(sample, "/prefabs/cross4.pmd"), 0u);
        ASSERT_EQ(sample.nodes.size(), 4u);
        // Its nodes and lanes: nothing is drawn here.
        prefab_t cross;
        cross.nodes = sample.nodes;
        cross.curves = sample.curves;
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_crosses].push_back(std::move(cross));
        ctrl.set_sub_mode(edit_sub_cross);
    }
};

// Every arm of a new sample crossing, at every quarter turn, points along its arm into the crossing, and
// a road drawn into an arm from out along it keeps the arm so: the road meets the crossing straight.
TEST_F(sample_crossing, every_arm_of_a_new_crossing_points_along_its_arm_into_it)
{
    uint32_t& flags = edit_settings_access::settings(ctrl).defaults.edges[edit_default_cross].flags;
    for (uint32_t turns = 0; turns < 4; ++turns) {
        flags = (flags & ~3u) | turns;
        ctrl.set_sub_mode(edit_sub_cross);
        const int32_t cross = ctrl.road_edges().create_edge(node(20000.0f * static_cast<float>(turns), 0.0f), -1);
        ASSERT_NE(cross, -1);
        vec3_t centre(0.0f, 0.0f, 0.0f);
        for (const int32_t arm : ctrl.edges[cross].nodes)
            centre = centre + ctrl.nodes[arm].position * 0.25f;
        for (int slot = 0; slot < 4; ++slot) {
            const int32_t arm = ctrl.edges[cross].nodes[slot];
            const vec3_t inwards = (centre - ctrl.nodes[arm].position) / (centre - ctrl.nodes[arm].position).length();
            EXPECT_LT((ctrl.nodes[arm].direction - inwards).length(), 1e-4f) << "turns " << turns << " arm " << slot;
            road(node(ctrl.nodes[arm].position.x - inwards.x * 5000.0f,
                      ctrl.nodes[arm].position.z - inwards.z * 5000.0f),
                 arm);
            EXPECT_LT((ctrl.nodes[arm].direction - inwards).length(), 1e-4f) << "turns " << turns << " arm " << slot;
        }
    }
}

// A Fork with the sample loading dock's arms: its entry on the north edge, both other arms on the south
// edge, which the direction table does not describe (it would turn the entry east).
class dock_fork : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        prefab_t fork;
        for (const vec3_t& p :
             {vec3_t(0.0f, 0.0f, -2500.0f), vec3_t(-1100.0f, 0.0f, 2500.0f), vec3_t(1100.0f, 0.0f, 2500.0f)}) {
            prefab_node_t node;
            node.position = p;
            fork.nodes.push_back(node);
        }
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_forks].push_back(fork);
    }
};

// A road that meets the dock's entry, whether the dock is placed at the road's end or the road's end is
// dropped on the dock, runs into it straight (south), not bent round to the table's east.
TEST_F(dock_fork, a_road_meets_the_docks_entry_along_the_entry)
{
    const int32_t end = node(0.0f, 0.0f);
    road(node(0.0f, -8000.0f), end);
    ctrl.set_sub_mode(edit_sub_fork);
    ASSERT_NE(ctrl.road_edges().create_edge(end, -1), -1);
    EXPECT_EQ(ctrl.nodes[end].direction, vec3_t(0.0f, 0.0f, 1.0f)) << "the dock placed at the road's end";

    ctrl.set_sub_mode(edit_sub_fork);
    const int32_t entry = node(20000.0f, 0.0f);
    ASSERT_NE(ctrl.road_edges().create_edge(entry, -1), -1);
    const int32_t road_end = node(20000.0f, -10.0f);
    road(node(20000.0f, -8000.0f), road_end);
    ASSERT_TRUE(ctrl.road_nodes().join_nodes(road_end, entry, nullptr));
    const int32_t kept = ctrl.road_nodes().find_node_at(vec3_t(20000.0f, 0.0f, 0.0f), -1);
    ASSERT_NE(kept, -1);
    EXPECT_EQ(ctrl.nodes[kept].direction, vec3_t(0.0f, 0.0f, 1.0f)) << "the road's end dropped on the dock";
}

}  // namespace
