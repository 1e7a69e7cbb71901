/*
 * Loads seg_server_t from data files written per test and checks how cities, place names and
 * traders are read: their areas, the values refused and logged, the files skipped, and how label
 * shaders are taken and given back on reread and unload. Tests that build a seg_counted_shaders_t
 * can watch a shader's reference count rise on load and fall to zero on release. The last tests
 * drive the server through a map controller's init and destroy phases, then load the whole sample
 * game copied from the source tree.
 */
#include <filesystem>
#include <string>

#include "engine/cache.h"
#include "engine/def_pool.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_loader.h"
#include "road/segments/server/seg_server.h"
#include "../seg_server_fixture.h"

namespace {

using seg_server_places_test = seg_test_t;

// A map controller that makes its segment server at phase -10, as the game's and the editor's do.
class server_ctrl_e : public base_ctrl_e {
public:
    // Phase -10 makes the server only if there is none yet. Loading is left to the base
    // controller's later phases, as the controller test below shows.
    int init(const int phase) override
    {
        if (phase == -10 && !seg_server)
            seg_server = new seg_server_t;
        return base_ctrl_e::init(phase);
    }
};

// The name of trader `id`.
std::string trader_name(const seg_server_t& server, const int32_t id) { return server.defs().traders[id].name; }

TEST_F(seg_server_places_test, a_city_spans_its_position_plus_and_minus_its_whole_half_sizes)
{
    write_sample_road_segs();
    write_data_file("defs/cities/varn.def", R"(city {
    real_pos = 1000,50,2000
    real_width = 301
    real_height = 101
    start_pos = 1010,55,1990
    start_rot = 45.5
})");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    ASSERT_EQ(server.defs().city_count, 1);
    const city_area_t& city = server.defs().cities[0];
    // 301 and 101 halve to 150 and 50 in whole units, dropping the odd unit. So x runs 1000 ± 150
    // and z runs 2000 ± 50.
    EXPECT_EQ(city.x_min, 850.0f);
    EXPECT_EQ(city.x_max, 1150.0f);
    EXPECT_EQ(city.z_min, 1950.0f);
    EXPECT_EQ(city.z_max, 2050.0f);
    EXPECT_EQ(city.y, 50.0f);
    EXPECT_EQ(city.start_position, vec3_t(1010.0f, 55.0f, 1990.0f));
    EXPECT_EQ(city.start_rotation, 45.5f);

    struct case_t {
        vec3_t point;
        int32_t expected;
    };
    // find_city_at ignores y and counts points on an edge as inside. A point 0.1 past x_min or
    // z_max finds no city (-1).
    const case_t cases[] = {
        {vec3_t(1000.0f, -900.0f, 2000.0f), 0},  // height does not matter
        {vec3_t(850.0f, 0.0f, 2050.0f), 0},      // edges belong to the city
        {vec3_t(849.9f, 0.0f, 2000.0f), -1},
        {vec3_t(1000.0f, 0.0f, 2050.1f), -1},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(server.defs().find_city_at(c.point), c.expected) << c.point.x << ", " << c.point.z;
}

TEST_F(seg_server_places_test, a_city_file_without_its_object_gives_a_zero_city_and_folders_are_not_cities)
{
    write_sample_road_segs();
    // The file holds a town object, not a city, so the city is counted but reads as all zeros. The
    // old folder is not counted as a city.
    write_data_file("defs/cities/empty.def", "town { real_width = 500 }");
    std::filesystem::create_directories(data_root_ / "defs/cities/old");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    ASSERT_EQ(server.defs().city_count, 1);
    EXPECT_EQ(server.defs().cities[0].x_min, 0.0f);
    EXPECT_EQ(server.defs().cities[0].x_max, 0.0f);
    EXPECT_EQ(server.defs().cities[0].start_position, vec3_t(0.0f, 0.0f, 0.0f));
    // A zero-size city at the origin still holds the origin, because its edges belong to it.
    EXPECT_EQ(server.defs().find_city_at(vec3_t(0.0f, 0.0f, 0.0f)), 0);
}

TEST_F(seg_server_places_test, a_city_place_or_size_outside_the_world_is_reported_with_its_key_and_left_at_zero)
{
    write_sample_road_segs();
    write_data_file("defs/cities/lost.def", R"(city {
    real_pos = NaN,0,0
    real_width = 2147483647
    real_height = 100
    start_pos = 1e30,inf,-1e30
    start_rot = inf
})");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    ASSERT_EQ(server.defs().city_count, 1);
    const city_area_t& city = server.defs().cities[0];
    // Each refused value is left at zero. The NaN place puts the city at the origin, and the
    // refused width gives x from 0 to 0. The valid height still gives z from -50 to 50.
    EXPECT_EQ(city.start_position, vec3_t(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(city.start_rotation, 0.0f);
    EXPECT_EQ(city.x_min, 0.0f);
    EXPECT_EQ(city.x_max, 0.0f);
    EXPECT_EQ(city.z_min, -50.0f);
    EXPECT_EQ(city.z_max, 50.0f);
    // Each refused key is logged once, prefixed with the file's path.
    for (const char* key : {"\"real_pos\" = \"NaN,0,0\" is not a place within the world",
                            "\"start_pos\" = \"1e30,inf,-1e30\" is not a place within the world",
                            "\"real_width\" = \"2147483647\"", "\"start_rot\" = \"inf\""})
        EXPECT_EQ(engine_log_matching(std::string("/defs/cities/lost.def: ") + key).size(), 1u) << key;
}

TEST_F(seg_server_places_test, the_place_names_are_the_cities_names_in_city_order)
{
    write_sample_road_segs();
    const auto city = [](const char* name, const int x) {
        // A nullptr name leaves the name key out, so that city must go by its file's name. Each
        // city is 100 by 100 and centred at the given x.
        return std::string("city {\n") + (name ? std::string("    name = ") + name + "\n" : "") +
               "    real_pos = " + std::to_string(x) + ",0,0\n    real_width = 100\n    real_height = 100\n}";
    };
    // Kingsbridge Harbour has 19 characters and is cut to its first 11, Kingsbridge, with one log
    // line.
    write_data_file("defs/cities/harbour.def", city("\"Kingsbridge Harbour\"", 0));
    write_data_file("defs/cities/mill.def", city("Mill", 1000));
    write_data_file("defs/cities/nameless.def", city(nullptr, 2000));
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    ASSERT_EQ(server.defs().place_names.size(), 3u);
    // Named by the city that holds each place; a name too long for a place name is cut, reported; a
    // city without a name goes by its file's.
    const std::pair<int, const char*> places[] = {{0, "Kingsbridge"}, {1000, "Mill"}, {2000, "nameless"}};
    for (const auto& [x, name] : places) {
        // The cities sit 1000 apart, so each x finds only its own city. Because place names follow
        // city order, that city's index is also its place name's index.
        const int32_t index = server.defs().find_city_at(vec3_t(static_cast<float>(x), 0.0f, 0.0f));
        ASSERT_GE(index, 0);
        EXPECT_STREQ(server.defs().place_names[static_cast<size_t>(index)].name, name);
    }
    EXPECT_EQ(engine_log_matching("is cut to 11 characters").size(), 1u);
    server.unload();
    EXPECT_TRUE(server.defs().place_names.empty());
}

TEST_F(seg_server_places_test, traders_sit_at_their_ids_skipping_bang_files_folders_and_ids_out_of_range)
{
    write_sample_road_segs();
    write_data_file("defs/traders/alpha.def", "trader { id = 1\n label_shd = /shaders/labels/alpha.shd }");
    write_data_file("defs/traders/!draft.def", "trader { id = 0 }");
    std::filesystem::create_directories(data_root_ / "defs/traders/archive");
    write_data_file("defs/traders/nameless.def", "merchant { id = 1 }");
    write_data_file("defs/traders/stray.def", "trader { id = 3 }");
    write_data_file("defs/traders/lost.def", "trader { id = -1 }");
    // Two entries are skipped: !draft.def (leading bang) and the archive folder. That leaves four
    // files, so trader_count is 4 and ids run 0 to 3, which puts lost.def's -1 out of range.
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    EXPECT_EQ(server.defs().trader_count, 4);
    EXPECT_EQ(trader_name(server, 0), "nameless.def");  // no "trader" object: record 0, no label
    EXPECT_EQ(server.defs().traders[0].label.shader, nullptr);
    EXPECT_EQ(trader_name(server, 1), "alpha.def");
    EXPECT_STREQ(server.defs().traders[1].label.shader->path, "/shaders/labels/alpha.shd");
    EXPECT_EQ(trader_name(server, 3), "stray.def");
    // No file takes id 2, so that record keeps an empty name.
    EXPECT_EQ(trader_name(server, 2), "");
    EXPECT_TRUE(engine_log_has("/defs/traders/lost.def: trader id -1 is not from 0 to 3; the trader is left out"));
}

TEST_F(seg_server_places_test, the_last_of_two_traders_with_one_id_keeps_it_and_the_first_label_goes_back)
{
    const seg_counted_shaders_t shaders;
    write_sample_road_segs();
    write_data_file("defs/traders/one.def", "trader { id = 0\n label_shd = /shaders/labels/one.shd }");
    write_data_file("defs/traders/two.def", "trader { id = 0\n label_shd = /shaders/labels/two.shd }");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    // This test does not fix which file is read last. It finds the kept trader by name and checks
    // that the other's label went back to zero references.
    const std::string kept = trader_name(server, 0);
    const std::string other = kept == "one.def" ? "two.def" : "one.def";
    EXPECT_TRUE(kept == "one.def" || kept == "two.def");
    // kept.substr(0, 3) turns one.def or two.def into one or two, the stem of that trader's label
    // path.
    EXPECT_EQ(seg_counted_shaders_t::refs(("/shaders/labels/" + kept.substr(0, 3) + ".shd").c_str()), 1);
    EXPECT_EQ(seg_counted_shaders_t::refs(("/shaders/labels/" + other.substr(0, 3) + ".shd").c_str()), 0);
}

TEST_F(seg_server_places_test,
       a_trader_read_again_from_a_file_in_memory_takes_its_label_and_reading_without_it_puts_back_its_own)
{
    const seg_counted_shaders_t shaders;
    write_sample_road_segs();
    write_data_file("defs/traders/alpha.def",
                    "trader { id = 0\n name = Alpha\n label_shd = /shaders/labels/alpha.shd }");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    // The pool is declared before stand_in, so it outlives it. stand_in presents the pool's trader
    // object under the path /defs/traders/alpha.def.
    const auto pool =
        def_pool_t::parse("trader { id = 0\n name = Moved\n label_shd = /shaders/labels/moved.shd }", "t");
    const seg_def_file_t stand_in("/defs/traders/alpha.def", pool.get(), "trader");
    seg_loader_t(server).reread_places(&stand_in);
    EXPECT_STREQ(server.defs().traders[0].display_name, "Moved");
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/labels/moved.shd"), 1);
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/labels/alpha.shd"), 0);
    // With nullptr the places are read from disk again. The file's own name and label come back,
    // and the in-memory label is released.
    seg_loader_t(server).reread_places(nullptr);
    EXPECT_STREQ(server.defs().traders[0].display_name, "Alpha");
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/labels/moved.shd"), 0);
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/labels/alpha.shd"), 1);
}

TEST_F(seg_server_places_test, unload_gives_back_every_shader_the_server_took)
{
    const seg_counted_shaders_t shaders;
    write_sample_road_segs();
    write_data_file("defs/traders/alpha.def", "trader { id = 0\n label_shd = /shaders/labels/alpha.shd }");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    // Index -1 reaches the terrain table's spare entry, which is filled on load.
    EXPECT_NE(server.defs().terrain_shaders[-1].item, nullptr);
    // The spare entry of the terrain, transition, blend, railing and aux-model shader tables.
    EXPECT_EQ(seg_counted_shaders_t::refs("/specials/notfound.shd"), 5);
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/blend/rock_sand_7.shd"), 1);
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/signs/arrow_l.shd"), 1);
    EXPECT_EQ(seg_counted_shaders_t::refs("/shaders/labels/alpha.shd"), 1);
    server.unload();
    // After unload, no cache leak is reported and notfound.shd is back to zero, so each of the
    // five spares was given back.
    EXPECT_TRUE(cache_leak_report().empty());
    EXPECT_EQ(seg_counted_shaders_t::refs("/specials/notfound.shd"), 0);
}

TEST_F(seg_server_places_test,
       the_map_controller_loads_its_server_at_phase_0_unloads_it_at_destroy_and_deletes_it_at_10)
{
    write_sample_road_segs();
    server_ctrl_e ctrl;
    // init(-10) only makes the server and init(0) loads it. destroy(0) unloads it but keeps the
    // object until destroy(10) deletes it and clears the pointer.
    ASSERT_EQ(ctrl.init(-10), 0);
    ASSERT_NE(ctrl.seg_server, nullptr);
    EXPECT_FALSE(ctrl.seg_server->loaded());
    ASSERT_EQ(ctrl.init(0), 0);
    EXPECT_TRUE(ctrl.seg_server->loaded());
    // The sample road segments written for this test give three terrain shaders.
    EXPECT_EQ(ctrl.seg_server->defs().terrain_shader_count, 3);
    ctrl.destroy(0);
    ASSERT_NE(ctrl.seg_server, nullptr);
    EXPECT_FALSE(ctrl.seg_server->loaded());
    ctrl.destroy(10);
    EXPECT_EQ(ctrl.seg_server, nullptr);
    EXPECT_TRUE(cache_leak_report().empty());
}

}  // namespace

namespace {

TEST_F(seg_server_places_test, the_sample_game_loads_whole_with_every_start_inside_its_city)
{
    // The sample's data/defs folders go under the test's defs, and its model, prefab, brush and ui
    // folders go beside them. Both copies overwrite whatever the fixture wrote.
    const std::filesystem::path sample = std::filesystem::path(KAVRENTA_SOURCE_DIR) / "data/defs";
    std::filesystem::create_directories(data_root_ / "defs");
    for (const char* folder : {"seg_server", "cities", "traders"})
        std::filesystem::copy(sample / folder, data_root_ / "defs" / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    for (const char* folder : {"models", "prefabs", "brushes", "ui"})
        std::filesystem::copy(sample.parent_path() / folder, data_root_ / folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    // Each log line naming a definition file becomes a failure, so the sample must load without a
    // single complaint. road_segs.def is first checked on its own.
    EXPECT_TRUE(engine_log_matching("road_segs.def").empty());
    for (const std::string& line : engine_log_matching("/defs/"))
        ADD_FAILURE() << line;
    // Grass to sand, sand to rock and the field to the verge, 14 steps each.
    EXPECT_EQ(server.defs().blend_shader_count, 42);
    ASSERT_EQ(server.defs().city_count, 3);
    // Each city's start position must fall inside that same city, not merely in some city, because
    // find_city_at must return its own index.
    for (int32_t i = 0; i < server.defs().city_count; ++i)
        EXPECT_EQ(server.defs().find_city_at(server.defs().cities[i].start_position), i);
    ASSERT_EQ(server.defs().trader_count, 3);
    for (int32_t i = 0; i < server.defs().trader_count; ++i)
        EXPECT_NE(server.defs().traders[i].label.shader, nullptr) << i;
    EXPECT_EQ(server.defs().road_props.size(), 2u);
    // Highways and country roads are paved: their asphalt meets grass and sand through its transitions.
    EXPECT_EQ(server.defs().terrain_trans_shader(0, 0), 4);
    EXPECT_EQ(server.defs().terrain_trans_shader(1, 0), 4);
    EXPECT_EQ(server.defs().terrain_trans_shader(1, 1), 5);
    // The map's road, city road, crossing (three lanes from each arm, lights), loading dock and the
    // prefabs laid into roads (three stations, a stretch, its road works and the dealer's street).
    ASSERT_EQ(server.defs().road_defs.size(), 1u);
    EXPECT_EQ(server.defs().road_defs[0].part_count, 1);
    EXPECT_GT(server.defs().road_defs[0].parts[0].repeat_vertex_count, 0);
    ASSERT_EQ(server.defs().city_road_defs.size(), 1u);
    EXPECT_EQ(server.defs().city_road_defs[0].part_count, 2);
    ASSERT_EQ(server.defs().prefab_table[seg_crosses].size(), 1u);
    EXPECT_EQ(server.defs().prefab_table[seg_crosses][0].curves.size(), 12u);
    EXPECT_EQ(server.defs().prefab_table[seg_crosses][0].light_places.size(), 4u);
    EXPECT_EQ(server.defs().prefab_table[seg_crosses][0].nodes[2].slots[0][0], 6);
    ASSERT_EQ(server.defs().prefab_table[seg_prefabs].size(), 6u);
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_NE(server.defs().prefab_table[seg_prefabs][static_cast<size_t>(kind)].stations[0].kind, 0) << kind;
    EXPECT_EQ(server.defs().prefab_table[seg_prefabs][2].stations[0].kind, 7);
    EXPECT_EQ(server.defs().prefab_table[seg_prefabs][5].stations[0].kind, 4);
    // The traffic of a one-lane road finds the curves from it under its own lane's slot (1) and a
    // driver's route under the first slot (0): from the entry of each, and the same from every node.
    for (const auto& table : {server.defs().prefab_table[seg_prefabs], server.defs().prefab_table[seg_forks]})
        for (const prefab_t& prefab : table) {
            ASSERT_FALSE(prefab.nodes.empty());
            EXPECT_NE(prefab.nodes[0].slots[1][0], -1) << prefab.name;
            for (const prefab_node_t& node : prefab.nodes)
                EXPECT_EQ(node.slots[0][0], node.slots[1][0]) << prefab.name;
        }
    EXPECT_EQ(server.defs().railings.size(), 1u);
    EXPECT_EQ(server.defs().aux_models.size(), 1u);
    EXPECT_EQ(server.defs().veg_looks.size(), 1u);
    EXPECT_EQ(server.defs().profiles.size(), 2u);
    // The dock, with its shed beside the yard or beyond it.
    ASSERT_EQ(server.defs().prefab_table[seg_forks].size(), 2u);
    for (const prefab_t& dock : server.defs().prefab_table[seg_forks]) {
        EXPECT_EQ(dock.curves.size(), 2u) << dock.name;
        EXPECT_EQ(dock.docks.size(), 1u) << dock.name;
    }
    ASSERT_EQ(server.defs().tr_lights.size(), 1u);
    EXPECT_EQ(server.defs().tr_lights[0].group_count, 1);
    // Prefab complaints become failures here in the same way as definition ones.
    for (const std::string& line : engine_log_matching("/prefabs/"))
        ADD_FAILURE() << line;
    // The scenery: two buildings of their own widths, a lamp with its light, a sign, the brush's cells
    // and the headquarters.
    ASSERT_EQ(server.defs().cityblock_models.size(), 2u);
    EXPECT_EQ(server.defs().cityblock_models[1].width, 1500);
    ASSERT_EQ(server.defs().cityblock_looks.size(), 1u);
    EXPECT_EQ(server.defs().cityblock_looks[0].kind_count, 2);
    EXPECT_EQ(server.defs().cityblock_looks[0].kinds[1].model, 1);
    EXPECT_EQ(server.defs().cityblock_lamps[0].light_count, 1);
    EXPECT_EQ(server.defs().freeitem_models[0].animation, -1);
    EXPECT_EQ(server.defs().sign_models[0].board_count, 1);
    EXPECT_GE(server.defs().sign_models[0].arrow_parts[0], 0);
    EXPECT_NE(server.defs().sign_boards[0].shaders[1].shader, nullptr);
    EXPECT_STREQ(server.defs().sign_texts[1].text, "Halvik");
    // The sample's brushes: the second paints the mown verge out to an open road's wall.
    ASSERT_EQ(server.defs().brushes.size(), 2u);
    EXPECT_EQ(server.defs().brushes[0].width * server.defs().brushes[0].height, 6);
    EXPECT_EQ(server.defs().brushes[0].cells[2], 15);
    EXPECT_EQ(server.defs().sky_shaders.size(), 2u);
    EXPECT_NE(server.defs().hq_models[2], nullptr);
    // The signs name the cities; the mover's look dresses every drawn part of its yard gate model (all
    // but its collision part).
    ASSERT_EQ(server.defs().place_names.size(), 3u);
    EXPECT_STREQ(server.defs().place_names[1].name, "Halvik");
    EXPECT_EQ(server.defs().freeitem_looks[0].model_count,
              api::psm_get_info(server.defs().freeitem_models[0].model)->part_count - 1);
    for (const std::string& line : engine_log_matching("/models/"))
        ADD_FAILURE() << line;
    // Unloading here gives back everything the server took before the fixture tears down.
    server.unload();
}

}  // namespace
