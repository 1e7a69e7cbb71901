#pragma once
#include <cstdint>

#include "engine/entity_handle.h"
#include "engine/vec.h"
#include "road/segments/slots/base_ctrl.h"
#include "editor/edit_aux_network.h"
#include "editor/edit_city_blocks.h"
#include "editor/edit_dialogs.h"
#include "editor/edit_drawing.h"
#include "editor/edit_files.h"
#include "editor/edit_items.h"
#include "editor/edit_picking.h"
#include "editor/edit_pointer_editing.h"
#include "editor/edit_prefabs.h"
#include "editor/edit_road_edges.h"
#include "editor/edit_road_nodes.h"
#include "editor/edit_sign_runs.h"
#include "editor/edit_settings.h"
#include "editor/edit_modes.h"

class editor_camera_e;
struct r_light_t;

// Render slots the editor streams its map into.
constexpr int32_t edit_ctrl_segment_slots = 128;
constexpr int32_t edit_ctrl_aux_segment_slots = 128;
// The magic that opens the editor trailer behind a map's data.
constexpr char editor_trailer_magic[] = "3d1t0rh34d3r";
constexpr int32_t editor_trailer_magic_size = 12;
// Bytes of the editor trailer: magic, camera position and zoom.
constexpr int32_t editor_trailer_size = 28;

// The map editor's controller, registered as "editor.ctrl": the map controller of the editor world.
// On top of the road network it keeps the edit mode and sub-mode, the settings of new items, the two
// cameras, a light and the HUD, runs the commands new, load, save, quit and preview, and prints map
// statistics for "g_info". The editing itself is done by its parts (files, picking, pointer editing,
// road edges, aux network, road nodes, prefabs, sign runs, city blocks, items, drawing, dialogs), each
// with its own state.
class edit_ctrl_e : public base_ctrl_e {
public:
    edit_ctrl_e();
    ~edit_ctrl_e() override;

    const char* get_default_name() const override { return "edit_ctrl"; }
    // The registered type name.
    virtual const char* get_type_name() const { return "editor.ctrl"; }
    // Phase -10: slots, segment server, background map, registration in the bridge; phase 0: the
    // marker shader, the cameras; phase 10: the HUD, modes, the bridge's map, the light, "/edit.ini",
    // "g_info".
    int init(int phase) override;
    // Phase 0: "/edit.ini", the cameras, the editor's slots, the light and "g_info" go.
    int destroy(int phase) override;
    // The background, the city under the camera, the network in view, the guides and the pins.
    void draw() override { drawing_.draw(); }
    // The shown item (a headquarters in range) becomes the current item.
    void show_target(map_miscitem_t& record) override;
    // The target marker goes, and with it the current item.
    void hide_target() override;
    // The edges' sign runs and city blocks, edited by their parts.
    int32_t add_edge_signs(int32_t edge) override { return sign_runs_.add_edge_signs(edge); }
    void remove_signs(int32_t edge, int32_t index) override { sign_runs_.remove_signs(edge, index); }
    int32_t add_city_block(int32_t edge, int32_t side) override { return city_blocks_.add_city_block(edge, side); }
    void remove_city_block(int32_t edge, int32_t side) override { city_blocks_.remove_city_block(edge, side); }

    // Mode and sub-mode (edit_mode_t, edit_sub_mode_t): shown in the HUD; each clears the pick.
    int32_t mode() const { return mode_; }
    int32_t sub_mode() const { return sub_mode_; }
    void set_mode(int32_t value);
    void set_sub_mode(int32_t value);
    // 0 no camera, 1 the top camera, 2 the free camera; the current camera becomes the world's avatar.
    int32_t view_mode() const { return view_mode_; }
    void set_view_mode(int32_t view);
    // The current camera, null when none; the top camera, null before it registered.
    editor_camera_e* current_camera() const;
    editor_camera_e* top_camera() const;
    // A camera registers itself at its init phase 10 (a use of it is held until destroy).
    void register_camera(editor_camera_e& camera);

    // The commands. new and quit save a modified map first and stop when that save fails or is
    // cancelled; load and save are the files' (see edit_files.h).
    void new_map();
    bool load(const char* name) { return files_.load(name); }
    bool save(const char* name, bool with_checks) { return files_.save(name, with_checks); }
    void quit();
    void preview();
    // The map statistics of "g_info".
    void print_map_info();
    // Shows `text` on the HUD's quick-help line, when there is a HUD.
    void quick_help(const char* text);
    // Set by every edit; cleared by a successful save.
    bool modified() const { return modified_; }
    void set_modified(bool modified) { modified_ = modified; }
    // Drops the built city blocks, the sounds and the whole road network.
    void empty_map();
    // Saves a modified map first; false when that save failed or was cancelled.
    bool save_if_modified();

    // What the editor remembers between edits (kept in "/edit.ini"), changed only by the operations below.
    const edit_settings_t& settings() const { return settings_; }
    // The settings read back from "/edit.ini".
    void restore_settings(const edit_settings_t& kept) { settings_ = kept; }
    // The heights the next node, aux node and item are given: those of the last one raised or edited.
    void remember_node_height(int32_t height) { settings_.node_height = height; }
    void remember_aux_node_height(int32_t height) { settings_.aux_node_height = height; }
    void remember_item_height(int32_t height) { settings_.item_height = height; }
    // What the free-item dialog starts from next: the definition, look, rotation and flags of `item`.
    void remember_free_item(const map_freeitem_t& item);
    // The stamp the brush places.
    void choose_stamp(int32_t definition, int32_t shader);
    // The default edge of `record`'s kind becomes `record` without its place (nodes, slot, sign,
    // semaphore, a City Road's blocks), and the default stamps those of its stamp group.
    void remember_default_edge(const map_edge_t& record);
    // The default edge of the current sub-mode becomes `edge` (as its dialog or a look change left it);
    // nothing when the sub-mode has none.
    void replace_default_edge(const map_edge_t& edge);
    // The default aux edge becomes `edge` without its nodes.
    void remember_default_aux_edge(const map_aux_edge_t& edge);
    // The parts.
    edit_files_t& files() { return files_; }
    edit_picking_t& picking() { return picking_; }
    edit_pointer_editing_t& pointer_editing() { return pointer_editing_; }
    edit_road_edges_t& road_edges() { return road_edges_; }
    edit_aux_network_t& aux_network() { return aux_network_; }
    edit_road_nodes_t& road_nodes() { return road_nodes_; }
    edit_prefabs_t& prefabs() { return prefabs_; }
    edit_sign_runs_t& sign_runs() { return sign_runs_; }
    edit_city_blocks_t& city_blocks() { return city_blocks_; }
    edit_items_t& items() { return items_; }
    edit_drawing_t& drawing() { return drawing_; }
    edit_dialogs_t& dialogs() { return dialogs_; }

private:
    // The tests stand remembered settings up through this seam.
    friend struct edit_settings_access;

    // Phases of init.
    int init_early();
    void init_cameras();
    void init_late();

    int32_t mode_ = edit_mode_none;
    int32_t sub_mode_ = edit_sub_road;
    int32_t view_mode_ = edit_view_none;
    bool modified_ = false;
    edit_settings_t settings_;
    entity_handle_t top_camera_;
    entity_handle_t free_camera_;
    bool registered_ = false;
    bool command_registered_ = false;
    c_item_t* hud_ = nullptr;
    r_light_t* light_ = nullptr;
    edit_files_t files_{*this};
    edit_picking_t picking_{*this};
    edit_pointer_editing_t pointer_editing_{*this};
    edit_road_edges_t road_edges_{*this};
    edit_aux_network_t aux_network_{*this};
    edit_road_nodes_t road_nodes_{*this};
    edit_prefabs_t prefabs_{*this};
    edit_sign_runs_t sign_runs_{*this};
    edit_city_blocks_t city_blocks_{*this};
    edit_items_t items_{*this};
    edit_drawing_t drawing_{*this};
    edit_dialogs_t dialogs_{*this};
};
