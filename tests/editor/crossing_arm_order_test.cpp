#include <array>
#include <filesystem>

#include "road/segments/terrain/noise.h"
#include "editor_fixture.h"
#include "../road/seg_server_access.h"

namespace {

// The sample crossing's arms as its prefab listed them before (east, north, west, south) and as it
// lists them now (west, east, south, north).
constexpr std::array<vec3_t, 4> old_arms = {vec3_t(2000.0f, 0.0f, 0.0f), vec3_t(0.0f, 0.0f, -2000.0f),
                                            vec3_t(-2000.0f, 0.0f, 0.0f), vec3_t(0.0f, 0.0f, 2000.0f)};
constexpr std::array<vec3_t, 4> new_arms = {vec3_t(-2000.0f, 0.0f, 0.0f), vec3_t(2000.0f, 0.0f, 0.0f),
                                            vec3_t(0.0f, 0.0f, 2000.0f), vec3_t(0.0f, 0.0f, -2000.0f)};

// A crossing with `arms` and a plate 30 m square around its centre, so that where it is built shows.
prefab_t crossing_prefab(const std::array<vec3_t, 4>& arms)
{
    prefab_t cross;
    for (const vec3_t& arm : arms) {
        prefab_node_t node;
        node.position = arm;
        cross.nodes.push_back(node);
    }
    prefab_part_t plate;
    plate.positions = {
        {-1500.0f, 0.0f, -1500.0f}, {1500.0f, 0.0f, -1500.0f}, {1500.0f, 0.0f, 1500.0f}, {-1500.0f, 0.0f, 1500.0f}};
    plate.normals.assign(4, vec3_t(0.0f, 1.0f, 0.0f));
    plate.uvs.assign(8, 0.0f);
    plate.indices = {0, 1, 2, 0, 2, 3};
    plate.radius = 2200.0f;
    cross.parts.push_back(plate);
    return cross;
}

// What a saved crossing was: its edge, the centre of what was built, its nodes by slot and the
// traffic-light entry of each.
struct saved_crossing_t {
    int32_t edge;
    vec3_t centre;
    int32_t nodes[4];
    int32_t lights[4];
};

class crossing_arm_order : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        std::filesystem::create_directories(home_ / "maps");
        // The plate is shaded by the terrain noise, as the controller's phase 0 would hold it.
        ASSERT_TRUE(noise_tables_build());
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_crosses].push_back(crossing_prefab(old_arms));
    }
    void TearDown() override
    {
        noise_tables_free();
        editor_test_t::TearDown();
    }
    void use_prefab(const std::array<vec3_t, 4>& arms)
    {
        seg_server_access::defs(*ctrl.seg_server).prefab_table[seg_crosses][0] = crossing_prefab(arms);
    }
    // The centre of what edge `edge` builds now.
    vec3_t built_centre(const int32_t edge)
    {
        ctrl.road_edges().rebuild_edge(edge);
        const cd_bounds_t& box = ctrl.edges[edge].bounds;
        return vec3_t((box.minimum[0] + box.maximum[0]) * 0.5f, 0.0f, (box.minimum[2] + box.maximum[2]) * 0.5f);
    }
    static int32_t light(const map_edge_t& edge, const int32_t slot)
    {
        const map_edge_side_t& side = edge.sides[0];
        return std::array{side.railing, side.railing_shader, side.profile, side.terrain}[static_cast<size_t>(slot)];
    }
    static void expect_near(const vec3_t& got, const vec3_t& want, const char* what)
    {
        EXPECT_LT((got - want).length(), 1.0f)
            << what << ": (" << got.x << ", " << got.z << ") for (" << want.x << ", " << want.z << ")";
    }
};

// A map saved while the crossing's prefab listed its arms east, north, west, south loads, under the
// prefab's new order, with every crossing (at each quarter turn, one with a road into an arm) built
// where it was saved, each node keeping its traffic light, and the editor laying the crossing's arms
// again from its origin onto the nodes it has. Saved again, the map loads as it is.
TEST_F(crossing_arm_order, a_map_saved_with_the_old_arm_order_loads_its_crossings_where_they_were)
{
    uint32_t& turns = edit_settings_access::settings(ctrl).defaults.edges[edit_default_cross].flags;
    std::vector<saved_crossing_t> saved;
    for (uint32_t q = 0; q < 4; ++q) {
        turns = (turns & ~3u) | q;
        ctrl.set_sub_mode(edit_sub_cross);
        saved_crossing_t crossing{};
        crossing.edge = ctrl.road_edges().create_edge(node(30000.0f * static_cast<float>(q), 5000.0f), -1);
        ASSERT_NE(crossing.edge, -1);
        map_edge_side_t& lights = ctrl.edges[crossing.edge].sides[0];
        lights.strip_width = 1;
        lights.railing = static_cast<int32_t>(10 * q);
        lights.railing_shader = lights.railing + 1;
        lights.profile = lights.railing + 2;
        lights.terrain = lights.railing + 3;
        saved.push_back(crossing);
    }
    const int32_t arm = ctrl.edges[saved[0].edge].nodes[2];
    road(node(ctrl.nodes[arm].position.x - 6000.0f, ctrl.nodes[arm].position.z), arm);
    std::vector<vec3_t> positions;
    for (saved_crossing_t& crossing : saved) {
        crossing.centre = built_centre(crossing.edge);
        for (int32_t slot = 0; slot < 4; ++slot) {
            crossing.nodes[slot] = ctrl.edges[crossing.edge].nodes[slot];
            crossing.lights[slot] = light(ctrl.edges[crossing.edge], slot);
        }
    }
    for (int32_t n = 0; n < ctrl.nodes.count; ++n)
        positions.push_back(ctrl.nodes[n].position);
    ASSERT_TRUE(ctrl.save("old.mbd", false));

    use_prefab(new_arms);
    ctrl.new_map();
    ASSERT_TRUE(ctrl.load("old.mbd"));
    EXPECT_EQ(engine_log_matching("lists its arms in an older order than its prefab").size(), 4u);
    ASSERT_EQ(ctrl.nodes.count, static_cast<int32_t>(positions.size()));
    for (const saved_crossing_t& crossing : saved) {
        const map_edge_t& edge = ctrl.edges[crossing.edge];
        expect_near(built_centre(crossing.edge), crossing.centre, "built at");
        EXPECT_EQ(edge.nodes[0], crossing.nodes[0]) << "the origin stays first";
        for (int32_t slot = 0; slot < 4; ++slot) {
            const int32_t* const was =
                std::find(std::begin(crossing.nodes), std::end(crossing.nodes), edge.nodes[slot]);
            ASSERT_NE(was, std::end(crossing.nodes)) << "slot " << slot;
            EXPECT_EQ(light(edge, slot), crossing.lights[was - crossing.nodes]) << "slot " << slot;
        }
        const int32_t origin = edge.nodes[0];
        ctrl.road_nodes().move_node(origin, ctrl.nodes[origin].position);
    }
    for (int32_t n = 0; n < ctrl.nodes.count; ++n)
        expect_near(ctrl.nodes[n].position, positions[static_cast<size_t>(n)], "a node laid again");

    ASSERT_TRUE(ctrl.save("new.mbd", false));
    std::vector<map_edge_t> edges(ctrl.edges.begin(), ctrl.edges.end());
    ctrl.new_map();
    ASSERT_TRUE(ctrl.load("new.mbd"));
    EXPECT_EQ(engine_log_matching("lists its arms in an older order than its prefab").size(), 4u);
    for (const saved_crossing_t& crossing : saved) {
        const map_edge_t& edge = ctrl.edges[crossing.edge];
        EXPECT_EQ(edge.centre_word, edges[static_cast<size_t>(crossing.edge)].centre_word);
        EXPECT_TRUE(std::equal(std::begin(edge.nodes), std::end(edge.nodes),
                               std::begin(edges[static_cast<size_t>(crossing.edge)].nodes)));
        expect_near(built_centre(crossing.edge), crossing.centre, "saved again, built at");
    }
}

}  // namespace
