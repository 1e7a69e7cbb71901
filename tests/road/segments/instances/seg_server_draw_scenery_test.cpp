/*
 * Checks how the segment server draws scenery: city blocks, movers, free items, the target marker,
 * carried boards and street-light pools, plus the axis-plane polygon clipper those pools use. The
 * fixture writes one three-part model file and fills the definition tables by hand through
 * seg_server_access, so no definition file is read. Each test clears psm_draw_records before a
 * draw and then reads that list, or the current gfx frame, to see which parts, shaders and world
 * matrices were drawn. TearDown unloads the server before it returns the four shaders and before
 * the base fixture resets the engine.
 */
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/gfx_record.h"
#include "engine/psm_record.h"
#include "common/engine_api.h"
#include "physics/cd_geo_box.h"
#include "physics/cd_geo_mesh.h"
#include "physics/contact_owner.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "road/segments/instances/polygon_clip.h"
#include "road/network/road_network.h"
#include "road/segments/server/seg_server.h"
#include "../seg_server_fixture.h"
#include "../../seg_server_access.h"

namespace {

// A model of two drawn parts and a collision part.
constexpr const char* two_part_model = R"(psm 1
part walls { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }
part zcoll { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }
part roof { positions { 0 1 0 1 1 0 0 2 0 } indices { 0 1 2 } }
)";

// A server holding, by hand, a two-part model for buildings, free items and signs, with a day and a
// night shader for each of its parts.
class seg_server_scenery_draw_test : public seg_test_t {
protected:
    void SetUp() override
    {
        seg_test_t::SetUp();
        // Buildings and free items below produce two draw records for this model, while the target
        // marker produces all three, zcoll included.
        write_data_file("models/two.psm", two_part_model);
        for (const char* path :
             {"/shaders/day0.shd", "/shaders/night0.shd", "/shaders/day1.shd", "/shaders/night1.shd"})
            shaders.push_back(seg_shader_take(path));
        // Each pair is {day, night}: a day draw takes the first shader of each part's pair, a
        // night draw the second, so the expected lists are shaders[0],[2] by day and [1],[3] by
        // night.
        const seg_shader_pair_t pairs[2] = {{shaders[0], shaders[1]}, {shaders[2], shaders[3]}};
        // A width of 1000 gives exactly one building on the 3000-unit square block in the first
        // test.
        seg_server_access::defs(server).cityblock_models.push_back({load(), 1000});
        seg_server_access::defs(server).cityblock_shaders.assign(pairs, pairs + 2);
        cityblock_look_t look;
        look.kind_count = 1;
        look.kinds[0].model = 0;
        // The kind's two shader slots are indices into cityblock_shaders, one slot for each drawn
        // part of the model.
        look.kinds[0].shaders[0] = 0;
        look.kinds[0].shaders[1] = 1;
        look.kinds[0].weight = 1.0f;
        seg_server_access::defs(server).cityblock_looks.push_back(look);
        seg_server_access::defs(server).freeitem_models.resize(1);
        seg_server_access::defs(server).freeitem_models[0].model = load();
        seg_server_access::defs(server).freeitem_shaders.assign(pairs, pairs + 2);
        freeitem_look_t item_look;
        // Two model slots match the model's two drawn parts; the mover test later sets this to 1
        // to force a mismatch.
        item_look.model_count = 2;
        item_look.models[0] = 0;
        item_look.models[1] = 1;
        seg_server_access::defs(server).freeitem_looks.push_back(item_look);
    }
    void TearDown() override
    {
        // Unloading first lets the server let go of the shader pairs it holds before they are
        // given back.
        server.unload();
        for (seg_shader_t& shader : shaders)
            seg_shader_give_back(shader);
        seg_test_t::TearDown();
    }
    psm_t* load() { return api::psm_alloc("/models/two.psm", 0, 0, 0); }
    // The shaders the parts were drawn with since the last clear, in order.
    static std::vector<const void*> drawn_shaders()
    {
        // A part drawn without a shader records nullptr, which is how the mismatched look shows up
        // below.
        std::vector<const void*> out;
        for (const psm_draw_record_t& record : psm_draw_records())
            out.push_back(record.shader);
        return out;
    }

    seg_server_t server;
    std::vector<seg_shader_t> shaders;
};

TEST_F(seg_server_scenery_draw_test, city_blocks_draw_their_ground_and_their_stretched_buildings_by_day_and_night)
{
    road_network_t network;
    map_cityblock_t& block = network.cityblocks[network.add_cityblock()];
    block.point_count = 4;
    const vec3_t corners[4] = {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 3000}, {0, 0, 3000}};
    for (int i = 0; i < 4; ++i)
        block.points[i] = corners[i];
    // With this shader value, the block's ground still makes one triangle-fan entry in the gfx
    // frame.
    block.shader = -1;
    city_block_instance_t* built = server.city_blocks().acquire(0, block);
    ASSERT_EQ(built->building_count, 1);
    // The stretch is set by hand so the world matrix below can be checked against a known factor.
    built->stretch[0] = 2.5f;

    psm_clear_draw_records();
    server.city_blocks().draw(network.cityblocks, false);
    const gfx_frame_record_t& frame = gfx_record_current();
    // Only the ground quad goes to the gfx frame; the building's parts go to the psm draw records.
    ASSERT_EQ(frame.data.size(), 1u);
    EXPECT_EQ(frame.data[0].primitive, gfx_triangle_fan);
    EXPECT_EQ(frame.data[0].geometry.vertex_count(), 4);
    EXPECT_EQ(drawn_shaders(), (std::vector<const void*>{shaders[0].shader, shaders[2].shader}));
    // The stretch lengthens the building along its model's z axis, whatever its turn.
    const float* world = psm_draw_records()[0].world;
    // The matrix keeps its translation at elements 3, 7 and 11, so elements 2, 6 and 10 form the
    // model's z column: its length must equal the 2.5 stretch, and the x column must stay at unit
    // length.
    EXPECT_NEAR(std::sqrt(world[2] * world[2] + world[6] * world[6] + world[10] * world[10]), 2.5f, 1e-4f);
    EXPECT_NEAR(std::sqrt(world[0] * world[0] + world[4] * world[4] + world[8] * world[8]), 1.0f, 1e-4f);

    psm_clear_draw_records();
    server.city_blocks().draw(network.cityblocks, true);
    EXPECT_EQ(drawn_shaders(), (std::vector<const void*>{shaders[1].shader, shaders[3].shader}));
    server.city_blocks().release(block);
}

TEST_F(seg_server_scenery_draw_test, movers_and_shown_free_items_take_their_looks_shaders)
{
    quat_t none;
    const uint32_t handle = server.instances().add_mover(0, 0);
    server.instances().place_mover(handle, {10, 0, 0}, none);
    psm_clear_draw_records();
    // Night draw, so the mover takes the second shader of each pair.
    server.draw_objects(true);
    EXPECT_EQ(drawn_shaders(), (std::vector<const void*>{shaders[1].shader, shaders[3].shader}));
    // Element 3 is the x translation, which equals the 10 the mover was placed at.
    EXPECT_FLOAT_EQ(psm_draw_records()[0].world[3], 10.0f);
    server.instances().remove_mover(handle);
    EXPECT_EQ(server.instances().mover_of(handle), nullptr);

    road_network_t network;
    for (int i = 0; i < 2; ++i) {
        map_freeitem_t& item = network.freeitems[network.add_freeitem()];
        item.model = 0;
        item.look = 0;
        item.position = {0, 0, -500.0f * static_cast<float>(i + 1)};
    }
    server.free_items().show(network.freeitems, 0);
    server.free_items().show(network.freeitems, 1);
    // The second item is hidden again, so only the first, at z = -500, is drawn, as element 11
    // confirms.
    server.free_items().hide(network.freeitems, 1);
    psm_clear_draw_records();
    server.free_items().draw(network.freeitems, false);
    EXPECT_EQ(drawn_shaders(), (std::vector<const void*>{shaders[0].shader, shaders[2].shader}));
    EXPECT_FLOAT_EQ(psm_draw_records()[0].world[11], -500.0f);
    // A look of another number of shaders than the model has parts leaves the model white.
    seg_server_access::defs(server).freeitem_looks[0].model_count = 1;
    psm_clear_draw_records();
    server.free_items().draw(network.freeitems, false);
    EXPECT_EQ(drawn_shaders(), (std::vector<const void*>{nullptr, nullptr}));
    // Drawing with the mismatch logs nothing; the warning comes only when a mover is added with
    // that look.
    EXPECT_TRUE(engine_log_matching("doesn't match").empty());
    server.instances().add_mover(0, 0);
    EXPECT_EQ(engine_log_matching("doesn't match").size(), 1u);
}

// The headquarters the target marker shows is drawn with every part of its model, the first in the
// company's colour, and it is no body of the world's physics.
TEST_F(seg_server_scenery_draw_test, the_target_marker_draws_every_part_of_its_model_and_stands_in_no_physics)
{
    physproc_t physics;
    contact_owner_t owner{7, -200, 0.0f};
    // Physics is attached before the marker is shown, so the zero count below shows the marker
    // added no static geometry.
    server.set_physics(&physics, &owner);
    seg_server_access::defs(server).hq_models[0] = load();
    server.show_target({100.0f, 0.0f, 0.0f}, 1, 0, 1);
    EXPECT_EQ(physics.static_geoms().count(), 0u);
    psm_clear_draw_records();
    server.draw_objects(false);
    std::vector<std::string_view> parts;
    for (const psm_draw_record_t& record : psm_draw_records())
        parts.push_back(record.part_name);
    EXPECT_EQ(parts, (std::vector<std::string_view>{"walls", "zcoll", "roof"}));
    ASSERT_FALSE(psm_draw_records().empty());
    EXPECT_EQ(psm_draw_records()[0].colour, 0xFF3300FFu);
    server.hide_target();
    server.set_physics(nullptr, nullptr);
}

TEST_F(seg_server_scenery_draw_test, a_board_is_a_loose_instance_drawn_where_the_box_carrying_it_is)
{
    sign_model_t sign;
    sign.model = load();
    sign.flag = 1;
    sign.billboard_sizes[0] = {200, 100, 10};
    sign.billboard_centres[0] = {0, 300, 0};
    // The sign's billboard size and centre are copied into the board instance when it is added, as
    // the checks on boxes and box_centres show.
    seg_server_access::defs(server).sign_models.push_back(sign);
    sign_board_def_t board_def;
    board_def.model = 0;
    board_def.shaders[0] = shaders[0];
    seg_server_access::defs(server).sign_boards.push_back(board_def);

    board_instance_node_t* const node = server.instances().add_board_instance(0);
    ASSERT_NE(node, nullptr);
    board_instance_t& board = node->value();
    ASSERT_EQ(server.instances().loose_instances(), std::vector<loose_instance_t*>{&board});
    EXPECT_EQ(board.boxes[0], vec3_t(200, 100, 10));
    EXPECT_EQ(board.box_centres[0], vec3_t(0, 300, 0));
    board.position = {100, 0, 0};

    // Carried by a box, it stands where the box is, its billboard's centre back to its own origin.
    cd_geo_box_t box({500, 400, 5}, nullptr, 0, 0);
    phys_body_t body;
    body.set_geom(&box);
    box.set_position({4000, 50, 0});
    board.body = &body;
    for (const uint32_t flags : {board_model_flag, board_model_flag | board_attached}) {
        board.flags = flags;
        psm_clear_draw_records();
        server.draw_objects(false);
        ASSERT_FALSE(psm_draw_records().empty());
        const float* world = psm_draw_records()[0].world;
        // Without board_attached, the board is drawn at its own position (100, 0, 0), even though
        // a body is set.
        const bool carried = flags & board_attached;
        EXPECT_EQ(vec3_t(world[3], world[7], world[11]), carried ? vec3_t(4000, -250, 0) : vec3_t(100, 0, 0));
    }
    // The body and the box are unhooked from the board, and from each other, before the board is
    // removed and the locals go out of scope.
    board.body = nullptr;
    body.clear_geom();
    server.instances().remove_board_instance(node);
    EXPECT_TRUE(server.instances().loose_instances().empty());
}

// A flat square of ground `cells` cells of `size` on a side, centred on the origin at height 0.
struct flat_ground_t {
    // The grid has (cells + 1)² vertices and two triangles per cell; vertex indices are uint16_t,
    // so (cells + 1)² must stay below 65536 (64 cells gives 4225).
    flat_ground_t(const int cells, const float size) : mesh(1)
    {
        // For example, 4 cells of 10000 span -20000 to 20000 on x and z.
        const float half = static_cast<float>(cells) * size * 0.5f;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                vertices.emplace_back(static_cast<float>(x) * size - half, 0.0f, static_cast<float>(z) * size - half);
        const auto at = [cells](const int x, const int z) { return static_cast<uint16_t>(z * (cells + 1) + x); };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                for (const uint16_t i :
                     {at(x, z), at(x + 1, z), at(x, z + 1), at(x, z + 1), at(x + 1, z), at(x + 1, z + 1)})
                    indices.push_back(i);
        mesh.build_begin(0);
        mesh.build_mesh(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                        static_cast<uint32_t>(indices.size()), nullptr, 0, nullptr, 0);
        mesh.build_end(10.0f, 4);
    }
    std::vector<vec3_t> vertices;
    std::vector<uint16_t> indices;
    cd_geo_mesh_t mesh;
};

TEST_F(seg_server_scenery_draw_test, street_lights_near_at_night_lay_a_pool_cut_to_the_cube_around_the_light)
{
    cityblock_lamp_t lamp;
    lamp.model = load();
    lamp.decal = shaders[2];
    lamp.light_count = 1;
    lamp.lights[0] = {0, 500, 0};
    seg_server_access::defs(server).cityblock_lamps.push_back(lamp);
    flat_ground_t ground(4, 10000.0f);
    server.lighting().set_pool_ground(&ground.mesh);
    quat_t none;
    light_instance_t& near = server.instances().add_light({0, 0, -3000}, none, 0)->value();
    light_instance_t& far = server.instances().add_light({0, 0, -30000}, none, 0)->value();

    // Nothing is built by day: pools are made only in night draws, and then only for lights near
    // enough.
    server.draw_objects(false);
    EXPECT_FALSE(near.pool_built);
    server.draw_objects(true);
    EXPECT_TRUE(near.pool_built);
    EXPECT_FALSE(far.pool_built);
    ASSERT_FALSE(near.pool.empty());
    EXPECT_EQ(near.pool.size() % 3, 0u);
    float area = 0.0f;
    for (size_t i = 0; i < near.pool.size(); i += 3) {
        const vec3_t e1 = near.pool[i + 1] - near.pool[i];
        const vec3_t e2 = near.pool[i + 2] - near.pool[i];
        area += 0.5f * e1.cross(e2).length();
    }
    // The ground under the light, cut to 2048 by 2048.
    EXPECT_NEAR(area, 2048.0f * 2048.0f, 1.0f);
    for (const vec3_t& v : near.pool)
        EXPECT_TRUE(std::fabs(v.x) <= 1024.0f && std::fabs(v.z + 3000.0f) <= 1024.0f) << v.x << " " << v.z;
    const gfx_frame_record_t& frame = gfx_record_current();
    ASSERT_FALSE(frame.data.empty());
    // The pool is drawn last, with the lamp's decal shader and a white vertex colour.
    EXPECT_EQ(frame.data.back().shader, shaders[2].shader);
    EXPECT_EQ(frame.data.back().geometry.colours.front(), 0xFFFFFFFFu);

    // A fine ground gives more triangles than a pool keeps: it stops at 1024 vertices, whole triangles.
    flat_ground_t fine(64, 100.0f);
    server.lighting().set_pool_ground(&fine.mesh);
    light_instance_t& crowded = server.instances().add_light({0, 0, 0}, none, 0)->value();
    server.draw_objects(true);
    EXPECT_TRUE(crowded.pool_built);
    EXPECT_LE(crowded.pool.size(), 1024u);
    EXPECT_GT(crowded.pool.size(), 900u);
    // Cleared so that the server holds no pointer to the local ground meshes once the test ends.
    server.lighting().set_pool_ground(nullptr);
}

TEST(polygon_clip_test, a_polygon_keeps_what_lies_on_the_kept_side_of_an_axis_plane)
{
    const std::vector<vec3_t> triangle = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    struct case_t {
        float value;
        bool keep_below;
        size_t vertices;
    } cases[] = {{20, true, 3}, {-5, true, 0}, {5, true, 4}, {5, false, 3}, {0, false, 3}};
    for (const case_t& c : cases) {
        const std::vector<vec3_t> clipped = clip_polygon_axis(triangle, 0, c.value, c.keep_below);
        EXPECT_EQ(clipped.size(), c.vertices) << c.value << " " << c.keep_below;
        for (const vec3_t& v : clipped)
            EXPECT_TRUE(c.keep_below ? v.x <= c.value : v.x >= c.value);
    }
    // The segment from the origin to (10, 10, 0) crosses the plane x = 2.5 at the point where y
    // has also reached 2.5.
    EXPECT_EQ(segment_axis_cross({0, 0, 0}, {10, 10, 0}, 0, 2.5f), vec3_t(2.5f, 2.5f, 0));
}

}  // namespace
