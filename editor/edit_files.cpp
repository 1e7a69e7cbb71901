#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/text.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/vfs_le.h"
#include "editor/ai_data_writer.h"
#include "editor/edit_ctrl.h"
#include "editor/edit_ini.h"
#include "editor/editor_camera_top.h"
#include "editor/map_file_dialog.h"

namespace {

// Permission word of the files the editor creates.
constexpr unsigned file_mode = 0x1B6;
// Open flags: read, create or truncate, write without truncating.
constexpr unsigned open_read = 0;
constexpr unsigned open_create = 0x101;
constexpr unsigned open_update = 0x109;
// Longest file name the dialogs give.
constexpr size_t file_name_bytes = 128;
// Farthest a camera place in a map file may lie from the origin on each axis (10000 km): beyond it,
// or not a number, the trailer is damaged and would leave the map maker looking at nothing.
constexpr float farthest_trailer_place = 1.0e9f;

// Reads the whole file at `path`; false when it cannot be opened.
bool read_file(const char* path, std::vector<uint8_t>& out)
{
    const int file = api::vfs_open(path, open_read, file_mode);
    if (file < 0)
        return false;
    out.clear();
    uint8_t chunk[1024];
    long got;
    while ((got = api::vfs_read(file, chunk, sizeof chunk)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    api::vfs_close(file);
    return got == 0;
}

// The prefab of a dock edge as the AI data writers take it: its node positions and spawn points.
class dock_prefabs_t {
public:
    explicit dock_prefabs_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    const dock_prefab_t* operator()(const map_edge_t& edge)
    {
        const prefab_t* prefab = ctrl_.get_prefab_def(const_cast<map_edge_t&>(edge), nullptr);
        if (!prefab)
            return nullptr;
        dock_prefab_t& out = cache_.emplace_back();
        for (const prefab_node_t& node : prefab->nodes)
            out.nodes.push_back(node.position);
        for (const auto& words : prefab->docks) {
            // Seven words: the position (three floats), then the rotation quaternion (x, y, z, w).
            float values[7];
            std::memcpy(values, words.data(), sizeof values);
            dock_spawn_point_t point;
            point.position = vec3_t(values[0], values[1], values[2]);
            point.rotation = quat_t(values[3], values[4], values[5], values[6]);
            out.spawn_points.push_back(point);
        }
        return &out;
    }

private:
    edit_ctrl_e& ctrl_;
    std::deque<dock_prefab_t> cache_;
};

}  // namespace

void edit_files_t::read_ini()
{
    std::vector<uint8_t> bytes;
    if (!read_file("/edit.ini", bytes))
        return;
    edit_ini_t ini;
    std::string error;
    if (!edit_ini_read(bytes, ini, error)) {
        api::warning("<edit_ctrl_e> /edit.ini is not used: %s", error.c_str());
        return;
    }
    edit_settings_t kept = ctrl_.settings();
    kept.defaults = ini.defaults;
    kept.stamp_definition = ini.stamp_definition;
    kept.stamp_shader = ini.stamp_shader;
    kept.node_height = ini.node_height;
    kept.aux_node_height = ini.aux_node_height;
    kept.item_height = ini.item_height;
    ctrl_.restore_settings(kept);
    ctrl_.set_mode(ini.mode);
    ctrl_.set_sub_mode(ini.sub_mode);
}

void edit_files_t::write_ini()
{
    edit_ini_t ini;
    ini.defaults = ctrl_.settings().defaults;
    ini.mode = ctrl_.mode();
    ini.sub_mode = ctrl_.sub_mode();
    ini.stamp_definition = ctrl_.settings().stamp_definition;
    ini.stamp_shader = ctrl_.settings().stamp_shader;
    ini.node_height = ctrl_.settings().node_height;
    ini.aux_node_height = ctrl_.settings().aux_node_height;
    ini.item_height = ctrl_.settings().item_height;
    const std::vector<uint8_t> bytes = edit_ini_write(ini);
    const int file = api::vfs_open("/edit.ini", open_create, file_mode);
    if (file < 0)
        return;
    if (api::vfs_write(file, bytes.data(), static_cast<long>(bytes.size())) != static_cast<long>(bytes.size()))
        api::warning("<edit_ctrl_e> /edit.ini was not written whole");
    api::vfs_close(file);
}

bool edit_files_t::write_trailer(const char* path, const int32_t map_size)
{
    const int file = api::vfs_open(path, open_update, file_mode);
    if (file < 0)
        return false;
    // The stored view is the top camera's place and zoom, also while the map maker flies the free
    // camera (which has no zoom): the next load places the top camera with it.
    vec3_t camera_position{};
    float zoom = 0.0f;
    auto* const top = dynamic_cast<editor_camera_top_e*>(ctrl_.top_camera());
    if (editor_camera_e* const camera = top ? top : ctrl_.current_camera())
        camera_position = camera->get_position();
    if (top)
        zoom = top->zoom;
    bool written = api::vfs_seek(file, map_size, 0) == map_size &&
                   api::vfs_write(file, editor_trailer_magic, editor_trailer_magic_size) == editor_trailer_magic_size;
    for (const float value : {camera_position.x, camera_position.y, camera_position.z, zoom})
        written = written && vfs_write_f32(file, value);
    api::vfs_close(file);
    return written;
}

bool edit_files_t::read_trailer(const char* path, const int32_t map_size)
{
    const int file = api::vfs_open(path, open_read, file_mode);
    if (file < 0)
        return false;
    char magic[editor_trailer_magic_size];
    float values[4];
    bool found = api::vfs_seek(file, map_size, 0) == map_size &&
                 api::vfs_read(file, magic, sizeof magic) == static_cast<long>(sizeof magic) &&
                 std::memcmp(magic, editor_trailer_magic, sizeof magic) == 0;
    for (float& value : values)
        found = found && vfs_read_f32(file, &value);
    api::vfs_close(file);
    if (!found)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(values[axis]) <= farthest_trailer_place)) {
            api::warning("<edit_ctrl_e> the editor's view stored in %s is damaged; the camera stays where it is", path);
            return false;
        }
    // The trailer's place and zoom belong to the top camera.
    auto* top = dynamic_cast<editor_camera_top_e*>(ctrl_.top_camera());
    if (top) {
        if (values[3] >= 0.0f && values[3] <= 1.0f)
            top->zoom = values[3];
        top->set_position(vec3_t(values[0], values[1], values[2]));
    }
    return true;
}

void edit_files_t::set_map_path(const char* path) { v_snprintf0(map_path_, sizeof map_path_, "%s", path); }

bool edit_files_t::load(const char* name)
{
    char chosen[file_name_bytes];
    if (!name) {
        if (!map_file_dialog(chosen, sizeof chosen, true, false))
            return false;
        name = chosen;
    }
    if (!ctrl_.save_if_modified())
        return false;
    char path[sizeof map_path_];
    v_snprintf0(path, sizeof path, "/maps/%s", name);
    ctrl_.empty_map();
    ctrl_.set_modified(false);
    const int32_t read = ctrl_.load_map(path, nullptr);
    if (read < 1) {
        map_path_[0] = '\0';
        ctrl_.drawing().build_start_marker();
        return false;
    }
    v_strncpy(map_path_, path, sizeof map_path_ - 1);
    ctrl_.build_item_tree();
    read_trailer(path, read);
    ctrl_.drawing().build_start_marker();
    ctrl_.sign_runs().check_sign_runs();
    return true;
}

bool edit_files_t::save(const char* name, const bool with_checks)
{
    ctrl_.quick_help("Saving ....");
    char chosen[file_name_bytes];
    if (!name) {
        const char* const slash = std::strrchr(map_path_, '/');
        if (map_path_[0] && slash && slash[1]) {
            v_strncpy(chosen, slash + 1, sizeof chosen - 1);
        } else if (!map_file_dialog(chosen, sizeof chosen, false, false)) {
            ctrl_.quick_help(" ");
            return false;
        }
        name = chosen;
    }
    prepare_save();
    number_edge_data();
    prepare_misc_items();
    clean_free_item_flags();
    char path[sizeof map_path_];
    v_snprintf0(path, sizeof path, "/maps/%s", name);
    // A fresh home has no maps folder yet (an existing one is fine).
    api::vfs_mkdir("/maps", 0777);
    const int32_t size = ctrl_.save_map(path);
    if (with_checks) {
        check_routes(path);
        check_docks_traders();
    }
    save_ai_data(path);
    // A map that was not written stays marked modified, so that new and quit do not lose it.
    if (size < 1) {
        api::error("<edit_ctrl_e> the map was not saved to %s", path);
        ctrl_.quick_help("Not saved.");
        return false;
    }
    v_strncpy(map_path_, path, sizeof map_path_ - 1);
    ctrl_.set_modified(false);
    if (!write_trailer(path, size))
        api::warning("<edit_ctrl_e> the editor's camera was not written behind %s", path);
    ctrl_.quick_help("Saved.");
    return true;
}

void edit_files_t::save_ai_data(const char* map_path_)
{
    dock_prefabs_t prefabs(ctrl_);
    ai_data_save(map_path_, ctrl_, [&prefabs](const map_edge_t& edge) { return prefabs(edge); });
}

void edit_files_t::check_routes(const char* map_path_)
{
    dock_prefabs_t prefabs(ctrl_);
    route_table_save(map_path_, ctrl_, [&prefabs](const map_edge_t& edge) { return prefabs(edge); });
}

void edit_files_t::check_docks_traders() { ::check_docks_traders(ctrl_); }

void edit_files_t::import_map(const vec3_t& point)
{
    char name[256];
    if (!map_file_dialog(name, sizeof name, true, true))
        return;
    char path[300];
    std::snprintf(path, sizeof path, "prefabs/%s", name);
    // A file the reader refused was reported there and changed nothing: no success to log.
    if (ctrl_.load_map(path, &point) < 1) {
        api::error("map %s was not imported", name);
        return;
    }
    ctrl_.build_item_tree();
    api::message("map %s was imported with <%g %g %g> offset", name, static_cast<double>(point.x),
                 static_cast<double>(point.y), static_cast<double>(point.z));
}
