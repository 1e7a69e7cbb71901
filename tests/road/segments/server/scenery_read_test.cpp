/*
 * Reads hand-written free item, city block, sign and brush definitions through seg_loader_t into a
 * seg_server_t, and checks what each reader keeps, caps or refuses, with the engine log as witness
 * for each refusal. Every definition points at the one small box model the fixture writes, so
 * widths, light places, dry-box corners and collision counts trace back to its bones and parts.
 */
#include <string>

#include "road/segments/server/seg_server_loader.h"
#include "road/segments/server/seg_server.h"
#include "../seg_server_fixture.h"

namespace {

// A model of one box part 700 long along z, with a light bone and the dry-box corners.
constexpr const char* box_model = R"(psm 1
bone light0 { matrix 1 0 0 1  0 1 0 2  0 0 1 3  0 0 0 1 }
bone noweather00 { }
bone noweather10 { matrix 1 0 0 5  0 1 0 5  0 0 1 5  0 0 0 1 }
part body { positions { 0 0 -200 1 0 500 0 1 0 } indices { 0 1 2 } }
part zcoll { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }
)";

// Each test starts from a data root holding the box model and a two-frame animation. shaders is
// declared before server, so the language's reverse order of destruction ends the server first.
class scenery_read_test : public seg_test_t {
protected:
    void SetUp() override
    {
        seg_test_t::SetUp();
        write_data_file("models/box.psm", box_model);
        write_data_file("anims/lift.psa", "psa 1\nframes 2\nlength 1.0\n");
    }
    void TearDown() override
    {
        server.unload();
        seg_test_t::TearDown();
    }

    seg_counted_shaders_t shaders;
    seg_server_t server;
};

TEST_F(scenery_read_test, free_items_are_static_animated_or_sounding_by_their_list)
{
    write_data_file("defs/seg_server/freeitems.def", R"(freeitems {
    model_count = 3
    model0 = "still;/models/box.psm;-"
    model1 = "lift;/models/box.psm;/anims/lift.psa"
    model2 = "hum;/models/box.psm;-;/sounds/hum.ogg"
    shader_count = 3
    shader0 = /shaders/a.shd
    shader1 = /shaders/a.shd
    shader2 = /shaders/a.shd
    look_count = 3
    look0 = "pair;0;2"
    look1 = "many;0;1;2;0;1;7"
    look2 = "stray;1;3"
})");
    seg_loader_t(server).read_freeitems(seg_def_file_t(seg_def_kind::freeitems), false);
    ASSERT_EQ(server.defs().freeitem_models.size(), 3u);
    // model0's animation field is "-", which leaves it at -1; model1 names lift.psa and gets an
    // index.
    EXPECT_EQ(server.defs().freeitem_models[0].animation, -1);
    EXPECT_GE(server.defs().freeitem_models[1].animation, 0);
    EXPECT_EQ(server.defs().freeitem_models[0].sound, nullptr);
    EXPECT_EQ(server.defs().freeitem_models[2].collision.index_count(), 3);
    // The second dry-box corner comes from noweather10, whose matrix's last column is (5, 5, 5).
    EXPECT_EQ(server.defs().freeitem_models[0].noweather[1], vec3_t(5.0f, 5.0f, 5.0f));
    // One shader serves as both of its pair.
    EXPECT_EQ(server.defs().freeitem_shaders[0].first.shader, server.defs().freeitem_shaders[0].second.shader);
    EXPECT_EQ(server.defs().freeitem_looks[0].model_count, 2);
    EXPECT_EQ(server.defs().freeitem_looks[0].models[1], 2);
    // A look of more than four entries keeps four; an entry names a shader pair (one per drawn part), and
    // one past the shader table is refused.
    EXPECT_EQ(server.defs().freeitem_looks[1].model_count, 4);
    EXPECT_FALSE(engine_log_matching("only the first 4 are used").empty());
    // look2 asks for shaders 1 and 3. 1 is kept; 3 is past the three-entry table (0 to 2), so it
    // becomes -1 and is logged once.
    EXPECT_EQ(server.defs().freeitem_looks[2].models[0], 1);
    EXPECT_EQ(server.defs().freeitem_looks[2].models[1], -1);
    EXPECT_EQ(engine_log_matching("stray names shader 3, which does not exist").size(), 1u);
}

TEST_F(scenery_read_test, city_blocks_check_their_kinds_and_take_widths_and_lights_from_the_models)
{
    write_data_file("defs/seg_server/cityblocks.def", R"(cityblocks {
    model_count = 1
    model0 = /models/box.psm
    shader_count = 1
    shader0 = /shaders/walls.shd
    model_look0 = "0;0;0;0;0;0;0;0;0;0"
    model_look1 = "3;5"
    look_count = 3
    look0 = "town;2;0;0.5;1;0.5"
    look1 = "crowded;17"
    look2 = "short;2;0;1.0"
    lamp_count = 1
    lamp0 = /models/box.psm
})");
    seg_loader_t(server).read_cityblocks(seg_def_file_t(seg_def_kind::cityblocks), false);
    // The body part spans z from -200 to 500, so the width is 700.
    EXPECT_EQ(server.defs().cityblock_models[0].width, 700);
    const cityblock_look_t& town = server.defs().cityblock_looks[0];
    ASSERT_EQ(town.kind_count, 2);
    // model_look0 lists ten entries, more than the eight the kind holds. The last slot,
    // shaders[7], is still filled, and the excess is logged once.
    EXPECT_EQ(town.kinds[0].shaders[7], 0);
    EXPECT_EQ(engine_log_matching("City building model has more than 8 parts !!!").size(), 1u);
    // The second kind uses model_look1, whose 3 and 5 lie past the one-entry model and shader
    // tables, so it gets neither.
    EXPECT_EQ(town.kinds[1].model, -1);
    EXPECT_EQ(town.kinds[1].shaders[0], -1);
    // crowded claims 17 kinds and short claims 2 but gives one; both end with no kinds.
    EXPECT_EQ(server.defs().cityblock_looks[1].kind_count, 0);
    EXPECT_EQ(server.defs().cityblock_looks[2].kind_count, 0);
    EXPECT_EQ(server.defs().cityblock_lamps[0].light_count, 1);
    EXPECT_EQ(server.defs().cityblock_lamps[0].lights[0], vec3_t(1.0f, 2.0f, 3.0f));
}

TEST_F(scenery_read_test, signs_keep_to_three_boards_and_brushes_without_a_file_stay_empty)
{
    write_data_file("defs/seg_server/signs.def", R"(signs {
    sign_model_count = 1
    sign_model0 = "5;1;/models/box.psm"
    sign_count = 1
    sign0 = "lost;4;plain"
    sign_shaderplain = /shaders/plain.shd
})");
    write_data_file("defs/seg_server/brushes.def",
                    "brushes {\n brush_count = 1\n brush0 = \"gone;/brushes/gone.brs\"\n}");
    seg_loader_t(server).read_signs(seg_def_file_t(seg_def_kind::signs), false);
    EXPECT_EQ(server.defs().sign_models[0].board_count, 3);
    EXPECT_EQ(server.defs().sign_models[0].flag, 1);
    // sign0 names model 4 of a one-model table, so it gets none. Its shader still comes from the
    // sign_shaderplain key that its third field points to.
    EXPECT_EQ(server.defs().sign_boards[0].model, -1);
    EXPECT_NE(server.defs().sign_boards[0].shaders[0].shader, nullptr);
    seg_loader_t(server).read_file(seg_def_kind::brushes, seg_def_file_t(seg_def_kind::brushes));
    ASSERT_EQ(server.defs().brushes.size(), 1u);
    // gone.brs is never written, so the brush keeps zero width and the failure is logged once.
    EXPECT_EQ(server.defs().brushes[0].width, 0);
    EXPECT_EQ(engine_log_matching("its file /brushes/gone.brs cannot be read").size(), 1u);
}

}  // namespace
