/*
 * The editor's map controller: it comes up over three init phases (-10 segment server and
 * background, 0 resources and camera scripts, 10 HUD, modes, map, light, settings and "g_info")
 * and tears the editor down in destroy phase 0 before handing every phase to the base controller.
 * Cameras created by the phase 0 scripts register themselves later, and set_view_mode makes the
 * current one the bridge's avatar. g_info_target is shared file state: each init call points it at
 * this controller and the destructor clears it. The map commands new, quit and preview all pass
 * through saving first.
 */
#include "editor/edit_ctrl.h"

#include <cstdio>
#include <cstring>

#include "engine/text.h"
#include "engine/entity_proc.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/view_params.h"
#include "common/world_services.h"
#include "world/owning_process.h"
#include "editor/editor_camera.h"
#include "editor/editor_camera_free.h"
#include "editor/ui_handler_editor_hud.h"

namespace {

// The controller "g_info" reports on.
entity_handle_t g_info_target;

// A use is held for the whole report so the controller cannot go away while it prints. When no use
// can be taken nothing happens. A resolved entity that is not an edit_ctrl_e prints nothing, but
// its use is still released.
void g_info()
{
    const bool held = g_info_target.add_use();
    if (!held)
        return;
    if (auto* ctrl = dynamic_cast<edit_ctrl_e*>(g_info_target.resolve()))
        ctrl->print_map_info();
    g_info_target.release();
}

// Null when the process owning the entity does not offer world services; every caller then skips
// its step.
world_services_t* services_of(const entity_t& entity)
{
    return dynamic_cast<world_services_t*>(owning_process(entity));
}

// Light words of the editor's light: a grey ambient, a brighter diffuse, no specular, from above.
void set_up_light(r_light_t& light)
{
    for (int i = 0; i < 3; ++i) {
        light.ambient[i] = 0.45f;
        light.diffuse[i] = 0.65f;
        light.specular[i] = 0.0f;
        light.direction[i] = 1.0f;
    }
    light.ambient[3] = light.diffuse[3] = 1.0f;
    light.specular[3] = 0.0f;
    light.direction[3] = 0.0f;
}

}  // namespace

edit_ctrl_e::edit_ctrl_e() = default;

// Only cleared when it still names this controller, so a newer controller's target is left alone.
edit_ctrl_e::~edit_ctrl_e()
{
    if (g_info_target == handle())
        g_info_target = entity_handle_t{};
}

// Phase -10 prepares the segment server before the base controller's init and returns 1 on failure
// without calling it. A nonzero base result ends the phase. Phase -10 then returns init_early's
// result, and every other phase returns 0.
int edit_ctrl_e::init(const int phase)
{
    g_info_target = handle();
    if (phase == -10 && !prepare_segment_server(edit_ctrl_segment_slots, edit_ctrl_aux_segment_slots))
        return 1;
    const int base = base_ctrl_e::init(phase);
    if (base != 0)
        return base;
    if (phase == -10)
        return init_early();
    if (phase == 0)
        init_cameras();
    else if (phase == 10)
        init_late();
    return 0;
}

int edit_ctrl_e::init_early()
{
    drawing_.load_background_map();
    game_bridge_t* const bridge = get_game_bridge();
    // registered_ keeps a second phase -10 call from registering the controller twice.
    if (bridge && !registered_)
        registered_ = bridge->register_base_ctrl(handle());
    return 0;
}

void edit_ctrl_e::init_cameras()
{
    drawing_.load_resources();
    ui_pshow(0);
    if (world_services_t* services = services_of(*this)) {
        services->instantiate_block("/scripts/editor/top_camera.esc");
        services->instantiate_block("/scripts/editor/free_camera.esc");
    }
}

void edit_ctrl_e::init_late()
{
    game_bridge_t* const bridge = get_game_bridge();
    if (bridge) {
        hud_ = bridge->insert_window("editorui_hud", "hud", 4, "/ui/editorhud.esc");
        if (hud_)
            ui_wshow(hud_, 0);
    }
    set_mode(edit_mode_none);
    set_sub_mode(edit_sub_road);
    set_view_mode(edit_view_top);
    // Without a bridge the name is empty, so no map is loaded. "/maps/NAME.mbd" is loaded as
    // "NAME.mbd", and a name with no slash is passed as it is.
    const char* const map_name = bridge ? bridge->get_map_name() : "";
    if (map_name[0]) {
        // The bridge names "/maps/NAME.mbd"; the editor loads by the file's name.
        const char* const slash = std::strrchr(map_name, '/');
        files_.load(slash ? slash + 1 : map_name);
    }
    drawing_.build_start_marker();
    if (world_services_t* services = services_of(*this)) {
        light_ = services->new_light();
        if (light_)
            set_up_light(*light_);
    }
    files_.read_ini();
    // Remembered so destroy unregisters "g_info" only when this registration succeeded.
    command_registered_ = api::cmd_register_command("g_info", g_info);
}

// Only phase 0 does editor teardown; every phase still reaches the base controller. Settings are
// written before anything is released.
int edit_ctrl_e::destroy(const int phase)
{
    if (phase == 0) {
        files_.write_ini();
        for (entity_handle_t* camera : {&free_camera_, &top_camera_})
            if (!camera->is_null()) {
                // Gives back the use register_camera took; the handle is then nulled so a later
                // destroy does not release it again.
                camera->release();
                *camera = entity_handle_t{};
            }
        road_edges_.release_slot();
        aux_network_.release_slot();
        drawing_.release();
        // The light is removed only when world services can be found, but the pointer is dropped
        // either way.
        if (light_) {
            if (world_services_t* services = services_of(*this))
                services->remove_light(light_);
            light_ = nullptr;
        }
        if (command_registered_)
            api::cmd_unregister_command("g_info");
        command_registered_ = false;
        hud_ = nullptr;
    }
    return base_ctrl_e::destroy(phase);
}

void edit_ctrl_e::show_target(map_miscitem_t& record)
{
    // The item's index is its offset in miscitems.data, so `record` must be an element of that
    // table.
    items_.set_current_item(static_cast<int32_t>(&record - miscitems.data));
    if (seg_server)
        seg_server->show_target(record.points[0], 0, 0, 3);
}

void edit_ctrl_e::hide_target()
{
    items_.set_current_item(-1);
    if (seg_server)
        seg_server->hide_target();
}

void edit_ctrl_e::register_camera(editor_camera_e& camera)
{
    entity_handle_t& slot = camera.kind == edit_view_top ? top_camera_ : free_camera_;
    // A slot that already holds a camera keeps its first one, and a camera whose use cannot be
    // taken is not stored.
    if (!slot.is_null() || !camera.handle().add_use())
        return;
    slot = camera.handle();
    // A camera that registers after the view was chosen becomes current now.
    if (view_mode_ == camera.kind)
        set_view_mode(view_mode_);
}

editor_camera_e* edit_ctrl_e::current_camera() const
{
    // Any view mode other than top reads the free slot. It can still give null when the slot is
    // empty or resolves to no editor camera.
    const entity_handle_t& slot = view_mode_ == edit_view_top ? top_camera_ : free_camera_;
    return view_mode_ == edit_view_none ? nullptr : dynamic_cast<editor_camera_e*>(slot.resolve());
}

editor_camera_e* edit_ctrl_e::top_camera() const { return dynamic_cast<editor_camera_e*>(top_camera_.resolve()); }

void edit_ctrl_e::set_mode(const int32_t value)
{
    mode_ = value;
    if (auto* hud = ui_handler_editor_hud_t::of_bridge())
        hud->select_mode(110, value);
    // Entering brush mode opens the stamp choice at once. Every mode change, even to the same
    // mode, drops the pick and the height target.
    if (value == edit_mode_brush)
        dialogs_.select_stamp();
    pointer_editing_.clear_pick();
    pointer_editing_.height_target() = edit_height_target_t{};
}

void edit_ctrl_e::set_sub_mode(const int32_t value)
{
    pointer_editing_.clear_pick();
    sub_mode_ = value;
    if (auto* hud = ui_handler_editor_hud_t::of_bridge())
        hud->select_mode(120, value);
}

void edit_ctrl_e::set_view_mode(const int32_t view)
{
    // The mode is stored first so current_camera below follows the new view. The avatar changes
    // only when both a bridge and a camera exist; before the cameras register it stays as it was.
    view_mode_ = view;
    if (view == edit_view_top) {
        ui_pshow(0);
        api::inp_set_mouse_state(0);
    } else if (view == edit_view_free) {
        if (auto* camera = dynamic_cast<editor_camera_free_e*>(free_camera_.resolve()))
            camera->orientation = vec3_t(-60.0f, 0.0f, 0.0f);
        ui_pshow(-1);
        api::inp_set_mouse_state(1);
        gfx_view_t view_params;
        // The far plane is changed only when the current view parameters could be read.
        if (get_view_params(&view_params)) {
            view_params.far_plane = editor_free_far_view;
            set_view_params(&view_params);
        }
    } else {
        ui_pshow(-1);
    }
    game_bridge_t* const bridge = get_game_bridge();
    editor_camera_e* const camera = current_camera();
    if (bridge && camera)
        bridge->set_avatar(camera->handle());
}

void edit_ctrl_e::quick_help(const char* text)
{
    if (auto* hud = ui_handler_editor_hud_t::of_bridge())
        hud->set_quick_help(text);
}

bool edit_ctrl_e::save_if_modified()
{
    // True without saving when nothing changed. A failed or cancelled save warns and returns false
    // so the caller stops.
    if (!modified_)
        return true;
    if (files_.save(nullptr, false))
        return true;
    api::warning("<edit_ctrl_e> the map was not saved; the command is not carried out");
    return false;
}

// Besides the segments and slots, the pointer, height target and current item are reset, so no
// stale index into the emptied tables survives.
void edit_ctrl_e::empty_map()
{
    release_segments();
    road_edges_.release_slot();
    aux_network_.release_slot();
    drawing_.release_preview();
    pointer_editing_.pointer() = edit_pointer_t{};
    pointer_editing_.height_target() = edit_height_target_t{};
    items_.set_current_item(-1);
}

void edit_ctrl_e::new_map()
{
    if (!save_if_modified())
        return;
    empty_map();
    // The empty path and cleared flag make the fresh map count as new and unchanged.
    files_.set_map_path("");
    modified_ = false;
    drawing_.build_start_marker();
}

void edit_ctrl_e::quit()
{
    if (!save_if_modified())
        return;
    api::cmd_add("quit");
}

// Saves every time, not only when modified, and stops if the save fails. A path "/maps/town.mbd"
// gives the command "preview town".
void edit_ctrl_e::preview()
{
    if (!files_.save(nullptr, false))
        return;
    const char* const slash = std::strrchr(files_.map_path(), '/');
    // At most 128 bytes of the file name are kept, which the 160-byte command buffer holds
    // together with "preview ".
    char word[128];
    v_strncpy(word, slash ? slash + 1 : files_.map_path(), sizeof word);
    if (char* dot = std::strrchr(word, '.'))
        *dot = '\0';
    char command[160];
    std::snprintf(command, sizeof command, "preview %s", word);
    api::cmd_add(command);
}

void edit_ctrl_e::print_map_info()
{
    api::message("Edge count : %d", edges.count);
    api::message("Node count : %d", nodes.count);
    api::message("Aux Edge count : %d", aux_edges.count);
    api::message("Aux Node count : %d", aux_nodes.count);
    api::message("Freeitem count : %d", freeitems.count);
    api::message("Sign count : %d", signs.count);
    api::message("Stamp count : %d", stamps.count);
    api::message("Cityblock count : %d", cityblocks.count);
    api::message("Miscitem count : %d", miscitems.count);
    api::message("----");
    // Each table's capacity is multiplied by its own constant in 64 bits so the sum cannot
    // overflow int. For example 1000 edges give 168000 bytes, about 164 kB.
    const int64_t bytes =
        int64_t{nodes.capacity} * 48 + int64_t{miscitems.capacity} * 192 + int64_t{stamps.capacity} * 16 +
        int64_t{cityblocks.capacity} * 532 + int64_t{edges.capacity} * 168 + int64_t{aux_edges.capacity} * 152 +
        int64_t{freeitems.capacity} * 92 + int64_t{signs.capacity} * 44 + int64_t{aux_nodes.capacity} * 36;
    api::message("Memory usage : %d kB", static_cast<int>(bytes / 1024));
}
