#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "engine/win32_record.h"
#include "editor/editor_camera_free.h"
#include "editor/editor_camera_top.h"
#include "editor_fixture.h"

namespace {

// The home's maps folder exists, as the game's start makes it.
class edit_files : public editor_test_t {
protected:
    void SetUp() override
    {
        editor_test_t::SetUp();
        std::filesystem::create_directories(home_ / "maps");
    }
};

std::vector<char> file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(edit_files, a_saved_map_is_its_data_and_a_28_byte_trailer_beside_its_ai_data_and_route_table)
{
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    ctrl.set_modified(true);
    ASSERT_TRUE(ctrl.save("town.mbd", true));
    EXPECT_FALSE(ctrl.modified());
    EXPECT_STREQ(ctrl.files().map_path(), "/maps/town.mbd");
    const std::vector<char> map = file_bytes(home_ / "maps" / "town.mbd");
    ASSERT_GT(map.size(), 28u);
    EXPECT_EQ(std::string(map.end() - 28, map.end() - 16), "3d1t0rh34d3r");
    // A map without loading docks: AI data of 8 bytes, a route table of 8 bytes.
    EXPECT_EQ(file_bytes(home_ / "maps" / "town.aid").size(), 8u);
    EXPECT_EQ(file_bytes(home_ / "maps" / "town.rte").size(), 8u);
    EXPECT_TRUE(engine_log_has("AI data successfuly saved ...."));

    // Loading it back gives the same network, unmodified, and the trailer is read past. A new map
    // empties every record array, not only the nodes and edges.
    ctrl.add_miscitem();
    ctrl.add_freeitem();
    ctrl.add_aux_node(vec3_t(1.0f, 2.0f, 3.0f));
    ctrl.set_modified(false);
    ctrl.new_map();
    EXPECT_EQ(ctrl.edges.count, 0);
    EXPECT_EQ(ctrl.miscitems.count, 0);
    EXPECT_EQ(ctrl.freeitems.count, 0);
    EXPECT_EQ(ctrl.aux_nodes.count, 0);
    EXPECT_EQ(ctrl.files().map_path()[0], '\0');
    ASSERT_TRUE(ctrl.load("town.mbd"));
    EXPECT_EQ(ctrl.edges.count, 1);
    EXPECT_EQ(ctrl.nodes.count, 2);
    EXPECT_FALSE(ctrl.modified());
    // A second load replaces the map instead of appending to it.
    ASSERT_TRUE(ctrl.load("town.mbd"));
    EXPECT_EQ(ctrl.edges.count, 1);
    EXPECT_EQ(ctrl.nodes.count, 2);
}

// The view a saved map keeps is where the top camera goes when the map is loaded again; a damaged view
// (not a number, or beyond any map) leaves the camera where it is, and the map loads all the same.
TEST_F(edit_files, a_maps_stored_view_places_the_top_camera_unless_it_is_damaged)
{
    // Made after the engine's reset, so that its handle lives.
    auto camera = std::make_unique<editor_camera_top_e>();
    camera->init(0);
    ctrl.register_camera(*camera);
    ctrl.set_view_mode(edit_view_top);
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    camera->zoom = 0.5f;
    camera->set_position(vec3_t(3000.0f, 0.0f, -4000.0f));
    ASSERT_TRUE(ctrl.save("town.mbd", false));
    const std::vector<char> saved = file_bytes(home_ / "maps" / "town.mbd");
    const size_t view_at = saved.size() - 16;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, z;
        bool placed;
    } cases[] = {{500.0f, 700.0f, true},
                 {nan, 700.0f, false},
                 {500.0f, 1.0e30f, false},
                 {-std::numeric_limits<float>::infinity(), 0.0f, false}};
    for (const auto& view : cases) {
        std::vector<char> bytes = saved;
        std::memcpy(&bytes[view_at], &view.x, 4);
        std::memcpy(&bytes[view_at + 8], &view.z, 4);
        std::ofstream(home_ / "maps" / "view.mbd", std::ios::binary).write(bytes.data(), bytes.size());
        camera->zoom = 0.1f;
        camera->set_position(vec3_t(-100.0f, 0.0f, 200.0f));
        ASSERT_TRUE(ctrl.load("view.mbd")) << view.x << " " << view.z;
        EXPECT_EQ(ctrl.edges.count, 1);
        const vec3_t at = camera->get_position();
        if (view.placed) {
            EXPECT_FLOAT_EQ(at.x, view.x);
            EXPECT_FLOAT_EQ(at.z, view.z);
            EXPECT_FLOAT_EQ(camera->zoom, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(at.x, -100.0f) << view.x << " " << view.z;
            EXPECT_FLOAT_EQ(at.z, 200.0f) << view.x << " " << view.z;
            EXPECT_FALSE(engine_log_matching("the editor's view stored in /maps/view.mbd is damaged").empty());
        }
    }
    ctrl.set_view_mode(edit_view_none);
}

// Saved while the map maker flies the free camera, a map keeps the top camera's view: loaded again, the
// top camera stands where it stood, at its zoom.
TEST_F(edit_files, a_map_saved_from_the_free_camera_keeps_the_top_cameras_view)
{
    auto top = std::make_unique<editor_camera_top_e>();
    top->init(0);
    auto free = std::make_unique<editor_camera_free_e>();
    free->init(0);
    ctrl.register_camera(*top);
    ctrl.register_camera(*free);
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    top->zoom = 0.5f;
    top->set_position(vec3_t(3000.0f, 0.0f, -4000.0f));
    ctrl.set_view_mode(edit_view_free);
    free->set_position(vec3_t(9000.0f, 500.0f, 9000.0f));
    ASSERT_TRUE(ctrl.save("town.mbd", false));
    ctrl.set_view_mode(edit_view_top);
    top->zoom = 0.1f;
    top->set_position(vec3_t(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(ctrl.load("town.mbd"));
    EXPECT_FLOAT_EQ(top->get_position().x, 3000.0f);
    EXPECT_FLOAT_EQ(top->get_position().z, -4000.0f);
    EXPECT_FLOAT_EQ(top->zoom, 0.5f);
    ctrl.set_view_mode(edit_view_none);
}

TEST_F(edit_files, a_failed_save_keeps_the_map_marked_and_new_and_quit_do_not_go_on)
{
    // "maps" is a file: nothing can be written below it.
    std::filesystem::remove(home_ / "maps");
    std::ofstream(home_ / "maps") << "in the way";
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    ctrl.set_modified(true);
    ctrl.files().set_map_path("/maps/town.mbd");
    EXPECT_FALSE(ctrl.save(nullptr, false));
    EXPECT_TRUE(ctrl.modified());
    ctrl.new_map();
    EXPECT_EQ(ctrl.edges.count, 1);
    EXPECT_TRUE(ctrl.modified());
    EXPECT_TRUE(engine_log_has("<edit_ctrl_e> the map was not saved; the command is not carried out"));
}

TEST_F(edit_files, a_cancelled_save_dialog_saves_nothing_and_a_typed_name_is_taken_bare)
{
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    ctrl.set_modified(true);
    win32_queue_file_dialog_answer("");
    EXPECT_FALSE(ctrl.save(nullptr, false));
    EXPECT_TRUE(ctrl.modified());
    win32_queue_file_dialog_answer("sub\\folder\\town");
    EXPECT_TRUE(ctrl.save(nullptr, false));
    EXPECT_STREQ(ctrl.files().map_path(), "/maps/town.mbd");
    ASSERT_EQ(win32_file_dialogs().size(), 2u);
    EXPECT_FALSE(win32_file_dialogs()[1].open);
    EXPECT_EQ(win32_file_dialogs()[1].answer, "town.mbd");
    EXPECT_EQ(win32_file_dialogs()[1].default_extension, "mbd");
    EXPECT_EQ(win32_file_dialogs()[1].flags, 0xCu);
}

TEST_F(edit_files, a_missing_map_leaves_an_empty_map_without_a_path)
{
    road(node(0.0f, 0.0f), node(1000.0f, 0.0f));
    EXPECT_FALSE(ctrl.load("nowhere.mbd"));
    EXPECT_EQ(ctrl.edges.count, 0);
    EXPECT_EQ(ctrl.files().map_path()[0], '\0');
}

TEST_F(edit_files, g_info_counts_the_records_and_the_memory_of_the_capacities)
{
    ctrl.print_map_info();
    EXPECT_TRUE(engine_log_has("Edge count : 0"));
    EXPECT_TRUE(engine_log_has("Miscitem count : 0"));
    // 64 nodes and 64 aux nodes are allocated from the start.
    EXPECT_TRUE(engine_log_has("Memory usage : 5 kB"));
}

}  // namespace
