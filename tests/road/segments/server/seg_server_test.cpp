/*
 * Tests the segment server's load and unload cycle against definition files that the fixture
 * writes first. The checks cover the shader tables it builds, the index lookups for
 * road-to-terrain transitions and terrain blends, the seeded rotation table, the loading-screen
 * steps and the memory report. load() returns the byte count it reports and sets loaded() only on
 * success. Unloading, like a failed load, must leave nothing held in the cache, which the leak
 * report checks. The last test reaches the server through a map controller's init and destroy
 * phases instead of calling load directly.
 */
#include "road/segments/server/seg_server.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../common/recorded_loading_screen.h"
#include "engine/cache.h"
#include "engine/gfx_render.h"
#include "engine/random.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/server/seg_server_memory.h"
#include "../seg_server_fixture.h"
#include "../../seg_server_access.h"

namespace {

using seg_server_test = seg_test_t;

// The path of the renderer's shader held at `shader`.
std::string path_of(const seg_shader_t& shader) { return shader.shader ? shader.shader->path : ""; }

// A default-constructed server holds no tables: its counts are zero, its arrays are null, and a
// city lookup answers -1.
TEST_F(seg_server_test, a_fresh_server_is_empty)
{
    const seg_server_t server;
    EXPECT_FALSE(server.loaded());
    EXPECT_EQ(server.defs().terrain_shader_count, 0);
    EXPECT_EQ(server.defs().road_shaders, nullptr);
    EXPECT_EQ(server.defs().find_city_at(vec3_t(0.0f, 0.0f, 0.0f)), -1);
}

// The terrain array holds the 3 terrains at 0..2 and the 3 transitions at 3..5. From index 6 come
// 14 blend files per blend entry, so entry 0 fills 6..19 and entry 1 fills 20..33, 28 blend files
// in all. Reading index -1 of each array gives the fallback shader.
TEST_F(seg_server_test, the_terrain_table_holds_terrains_transitions_and_14_blends_per_entry_behind_the_fallback)
{
    write_sample_road_segs();
    seg_server_t server;
    const int bytes = server.load();
    ASSERT_TRUE(server.loaded());
    EXPECT_GT(bytes, 0);
    EXPECT_TRUE(engine_log_has("Loading segment server data ...."));
    EXPECT_TRUE(engine_log_has("   - Precaching shaders ...."));
    // The report line shows bytes divided by 1024, so the expected text is built from the returned
    // count.
    EXPECT_TRUE(engine_log_has("\\ysegment server memory usage : " + std::to_string(bytes / 1024) + " kB"));

    EXPECT_EQ(server.defs().road_shader_count, 2);
    EXPECT_EQ(server.defs().sidewalk_count, 1);
    EXPECT_EQ(server.defs().terrain_shader_count, 3);
    EXPECT_EQ(server.defs().trans_shader_count, 3);
    EXPECT_EQ(server.defs().blend_shader_count, 28);
    for (const seg_shader_t* array :
         {server.defs().road_shaders, server.defs().sidewalk_shaders, server.defs().terrain_shaders})
        EXPECT_EQ(path_of(array[-1]), "/specials/notfound.shd");
    EXPECT_EQ(path_of(server.defs().road_shaders[1]), "/shaders/road/gravel.shd");
    EXPECT_EQ(path_of(server.defs().sidewalk_shaders[0]), "/shaders/road/pavement.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[2]), "/shaders/terrain/rock.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[3]), "/shaders/trans/gravel_rock.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[6]), "/shaders/blend/grass_sand_1.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[19]), "/shaders/blend/grass_sand_14.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[20]), "/shaders/blend/rock_sand_1.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[33]), "/shaders/blend/rock_sand_14.shd");
    EXPECT_EQ(server.instances().arrow_packets()[2].packet, 393u);
    EXPECT_EQ(path_of(server.instances().arrow_packets()[2].shader), "/shaders/signs/arrow_sr.shd");
    // Packet 3's positions start 3 * 600 entries after packet 0's, within the same block.
    EXPECT_EQ(server.instances().arrow_packets()[3].positions - server.instances().arrow_packets()[0].positions,
              3 * 600);

    // After unload the tables are gone and every shader taken from the cache has been given back,
    // so the leak report is empty.
    server.unload();
    EXPECT_FALSE(server.loaded());
    EXPECT_EQ(server.defs().terrain_shader_count, 0);
    EXPECT_EQ(server.defs().terrain_shaders, nullptr);
    EXPECT_TRUE(cache_leak_report().empty());
}

// Loading first walks each of eleven readers once only to count, stepping the screen from 0/11 to
// 10/11 before any full read. Those eleven steps therefore lead the recorded sequence. The road
// property reader later reports its own steps against its count of 2.
TEST_F(seg_server_test, the_count_pass_moves_the_loading_screen_one_step_per_reader_before_anything_loads)
{
    recorded_loading_screen_t screen;
    loading_screen_install(&screen);
    loading_screen_open(1);
    write_sample_road_segs();
    write_data_file("defs/seg_server/road_props.def", "roads { road_count = 2 }");
    write_data_file("defs/seg_server/railings.def", "railings { railing_count = 3 }");
    {
        seg_server_t server;
        server.load();
        // The extra files written above show up as two road properties and three railings.
        EXPECT_EQ(server.defs().road_props.size(), 2u);
        EXPECT_EQ(server.defs().railings.size(), 3u);
    }
    const std::vector<std::string> count_pass = {"0/11", "1/11", "2/11", "3/11", "4/11", "5/11",
                                                 "6/11", "7/11", "8/11", "9/11", "10/11"};
    ASSERT_GE(screen.steps.size(), count_pass.size());
    EXPECT_EQ(std::vector<std::string>(screen.steps.begin(), screen.steps.begin() + 11), count_pass);
    // The full reads come after it: the road properties report their own two steps.
    EXPECT_NE(std::find(screen.steps.begin() + 11, screen.steps.end(), "2/2"), screen.steps.end());

    // Without road_segs.def nothing is counted.
    screen.steps.clear();
    // With road_segs.def removed the load stops before the counting pass, so the screen records no
    // step.
    std::filesystem::remove(data_root_ / "defs/seg_server/road_segs.def");
    {
        seg_server_t server;
        server.load();
    }
    EXPECT_TRUE(screen.steps.empty());
    // The screen is a local object, so it is closed and uninstalled before it goes out of scope.
    loading_screen_close();
    loading_screen_install(nullptr);
}

// terrain_trans_shader answers an index into the terrain array. It is 3 plus the position of the
// first transition that names both the road and the terrain, or the terrain's own index when none
// does. Any road or terrain out of range gives -1, the fallback. With 2 road shaders and 3
// terrains, road 2 and terrain 3 are the first values out of range.
TEST_F(seg_server_test, a_road_meets_a_terrain_through_its_first_transition_or_the_terrain_itself)
{
    write_sample_road_segs();
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    struct case_t {
        int32_t road, terrain, expected;
    };
    const case_t cases[] = {
        {0, 0, 3 + 1},              // asphalt on grass: the first of the two that name both
        {1, 2, 3 + 0},              // gravel on rock
        {0, 1, 1},                  // asphalt on sand has no transition: sand itself
        {1, 0, 0},     {2, 0, -1},  // out of range: the fallback
        {0, 3, -1},    {-1, 0, -1},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(server.defs().terrain_trans_shader(c.road, c.terrain), c.expected) << c.road << " on " << c.terrain;
}

// For steps 1..14, terrain_blend_shader(a, b, k) walks the entry's 14 files in order, and for b
// then a it walks them backward. For example, grass to sand at step 1 is index 6, while sand to
// grass at step 1 is 6 + 13 = 19. A pair without an entry answers the first terrain at every step.
TEST_F(seg_server_test, a_blend_runs_forward_through_its_files_and_backward_through_the_reversed_ones)
{
    write_sample_road_segs();
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    const int32_t grass = 0, sand = 1, rock = 2;
    const int32_t grass_sand = 3 + 3, rock_sand = 3 + 3 + 14;  // first file of each entry
    for (int32_t k = 1; k <= 14; ++k) {
        EXPECT_EQ(server.defs().terrain_blend_shader(grass, sand, k), grass_sand + k - 1) << k;
        EXPECT_EQ(server.defs().terrain_blend_shader(sand, grass, k), grass_sand + 15 - k - 1) << k;
        EXPECT_EQ(server.defs().terrain_blend_shader(sand, rock, k), rock_sand + 15 - k - 1) << k;
        EXPECT_EQ(server.defs().terrain_blend_shader(grass, rock, k), grass) << k;  // no file: stays grass
        EXPECT_EQ(server.defs().terrain_blend_shader(rock, rock, k), rock) << k;
    }
    // The ends are the two terrains whatever the table holds.
    seg_server_access::defs(server).blend_table[(grass * 3 + sand) * 14 + 0] = 5;
    EXPECT_EQ(server.defs().terrain_blend_shader(grass, sand, 0), grass);
    EXPECT_EQ(server.defs().terrain_blend_shader(grass, sand, 15), sand);
    EXPECT_EQ(server.defs().terrain_blend_shader(grass, rock, 15), rock);
    // Steps outside 0..15 and a terrain index of 3 give -1.
    for (const int32_t step : {-1, 16})
        EXPECT_EQ(server.defs().terrain_blend_shader(grass, sand, step), -1);
    EXPECT_EQ(server.defs().terrain_blend_shader(3, sand, 0), -1);
}

// Both servers build the same table: each rotation turns about the y axis by 720 times a draw from
// a randomizer seeded with 666666, and the x and z parts stay zero.
TEST_F(seg_server_test, the_rotations_turn_about_the_vertical_by_720_times_the_seeded_draws)
{
    write_sample_road_segs();
    seg_server_t first;
    seg_server_t second;
    ASSERT_GT(first.load(), 0);
    sys_rand();  // the engine's own draws do not disturb the server's sequence
    ASSERT_GT(second.load(), 0);
    randomizer_t random(666666);
    for (int32_t i = 0; i < seg_rotation_count; ++i) {
        quat_t expected;
        expected.set(vec3_t(0.0f, 1.0f, 0.0f), 720.0f * random.rand());
        EXPECT_EQ(first.defs().rotations[i], expected) << i;
        EXPECT_EQ(second.defs().rotations[i], expected) << i;
        EXPECT_EQ(first.defs().rotations[i].x, 0.0f);
        EXPECT_EQ(first.defs().rotations[i].z, 0.0f);
    }
}

// seg_memory_report drops the remainder of the division by 1024: 5000 bytes is about 4.88 kB,
// shown as 4, and 1023 bytes shows as 0.
TEST_F(seg_server_test, the_memory_report_shows_whole_kilobytes_truncated)
{
    const std::pair<int, const char*> cases[] = {
        {0, "\\ysegment server memory usage : 0 kB"},
        {1023, "\\ysegment server memory usage : 0 kB"},
        {1024, "\\ysegment server memory usage : 1 kB"},
        {5000, "\\ysegment server memory usage : 4 kB"},
    };
    for (const auto& [bytes, line] : cases) {
        seg_memory_report(bytes);
        EXPECT_TRUE(engine_log_has(line)) << bytes;
    }
}

// Each unusable file makes load return 0 and leaves the server empty. It logs one line with the
// reason and one zero-kilobyte report, and leaves nothing held in the cache. A missing file,
// another object and a syntax error all read as having no road_segs object.
TEST_F(seg_server_test, unusable_road_segs_leave_the_server_empty_and_report_nothing_held)
{
    struct case_t {
        const char* what;
        const char* file;  // null: no file at all
        const char* message;
    };
    const case_t cases[] = {
        {"missing file", nullptr, "has no object \"road_segs\""},
        {"no object", "other { road_shader_count = 1 }", "has no object \"road_segs\""},
        {"bad syntax", "road_segs { road_shader_count = }", "has no object \"road_segs\""},
        {"negative count", "road_segs { sidewalk_count = -1 }", "\"sidewalk_count\" is -1"},
        {"huge count", "road_segs { ter_trans_count = 99999999 }", "\"ter_trans_count\" is 99999999"},
        {"block too large", "road_segs { terrain_shader_count = 65536 }", "Not enough memory for the segment"},
    };
    for (const case_t& c : cases) {
        if (c.file)
            write_road_segs(c.file);
        else
            std::filesystem::remove(data_root_ / "defs/seg_server/road_segs.def");
        // A city file is present, so a city count of zero shows that the failed load read no
        // cities either.
        write_data_file("defs/cities/a.def", "city { real_width = 10 }");
        // The log keeps lines from earlier cases, so counts are taken before the load, and each
        // case must add exactly one of each.
        const size_t reasons = engine_log_matching(c.message).size();
        const size_t reports = engine_log_matching("memory usage : 0 kB").size();
        seg_server_t server;
        EXPECT_EQ(server.load(), 0) << c.what;
        EXPECT_FALSE(server.loaded()) << c.what;
        EXPECT_EQ(server.defs().terrain_shader_count + server.defs().sidewalk_count + server.defs().city_count, 0)
            << c.what;
        EXPECT_EQ(server.defs().terrain_trans_shader(0, 0), -1) << c.what;
        EXPECT_EQ(engine_log_matching(c.message).size(), reasons + 1) << c.what;
        EXPECT_EQ(engine_log_matching("memory usage : 0 kB").size(), reports + 1) << c.what;
        EXPECT_TRUE(cache_leak_report().empty()) << c.what;
    }
}

// A shader key left out of the file, here road_shader1, holds the fallback and is logged. A
// transition naming a single terrain gets no blend files, so its blend slot at index 1 + 13 holds
// the fallback too.
TEST_F(seg_server_test, left_out_shader_keys_and_unnamed_blends_stand_as_the_fallback)
{
    write_road_segs(R"(road_segs {
    road_shader_count = 2
    road_shader0 = /shaders/road/asphalt.shd
    terrain_shader_count = 1
    terrain_shader0 = /shaders/terrain/grass.shd
    ter_trans_count = 1
    tt0 = grass
})");
    seg_server_t server;
    ASSERT_GT(server.load(), 0);
    EXPECT_EQ(path_of(server.defs().road_shaders[1]), "/specials/notfound.shd");
    EXPECT_EQ(path_of(server.defs().terrain_shaders[1 + 13]), "/specials/notfound.shd");
    EXPECT_TRUE(engine_log_has("road_segs.def has no \"road_shader1\"; the fallback shader stands for it"));
    EXPECT_TRUE(engine_log_has("road_segs.def: \"tt0\" does not name two terrains; the fallback shader stands for "
                               "its blend"));
}

// load() on a loaded server logs a notice and returns the same byte count without rebuilding, so
// the terrain array pointer is unchanged.
TEST_F(seg_server_test, a_second_load_keeps_what_the_first_loaded)
{
    write_sample_road_segs();
    seg_server_t server;
    const int bytes = server.load();
    const seg_shader_t* const shaders = server.defs().terrain_shaders;
    EXPECT_EQ(server.load(), bytes);
    EXPECT_EQ(server.defs().terrain_shaders, shaders);
    EXPECT_TRUE(engine_log_has("The segment server is loaded already; it is not loaded again"));
}

}  // namespace

namespace {

// Init phases -10 and 0 load the controller's server and register the controller as its light
// source; destroy(0) clears that registration again.
TEST_F(seg_server_test, a_map_controller_lights_the_models_of_the_server_it_loaded_until_its_destroy)
{
    seg_counted_shaders_t shaders;
    write_sample_road_segs();
    base_ctrl_e ctrl;
    ctrl.seg_server = new seg_server_t;
    ASSERT_EQ(ctrl.init(-10), 0);
    ASSERT_EQ(ctrl.init(0), 0);
    ASSERT_TRUE(ctrl.seg_server->loaded());
    EXPECT_EQ(ctrl.seg_server->lighting().light_source(), &ctrl);
    // Outside a world there are no lights to answer.
    EXPECT_EQ(ctrl.static_model_lights(), nullptr);
    ctrl.destroy(0);
    EXPECT_EQ(ctrl.seg_server->lighting().light_source(), nullptr);
    ctrl.destroy(10);
}

}  // namespace
