#pragma once
#include <cstdint>

#include "engine/vec.h"

class edit_ctrl_e;

// The editor's files: the map it edits (load, save with the pre-save passes, import), the AI data
// written beside it, the editor trailer behind the map's data and the settings file "/edit.ini".
class edit_files_t {
public:
    explicit edit_files_t(edit_ctrl_e& ctrl) : ctrl_(ctrl) {}

    // Loads "/maps/NAME" (NAME from the open dialog when null) into an emptied map; false when
    // cancelled or the map cannot be read (the map is then empty).
    bool load(const char* name);
    // Saves to "/maps/NAME" (the current map's name, else the save dialog's, when null): the pre-save
    // passes, the map, the AI data (and with `with_checks` the route table and the dock check), the
    // trailer. False when cancelled or the map was not written (the map stays marked modified).
    bool save(const char* name, bool with_checks);
    // Imports a map of the prefab folder, chosen in the file dialog, with its origin at `point`.
    void import_map(const vec3_t& point);
    // "/maps/NAME" of the map being edited, empty for a new map.
    const char* map_path() const { return map_path_; }
    // Names the map's file (empty: a new map has none yet).
    void set_map_path(const char* path);

    // The settings file "/edit.ini".
    void read_ini();
    void write_ini();

    // Pre-save passes (edit_presave.cpp).
    void prepare_save();
    void number_edge_data();
    void prepare_misc_items();
    void clean_free_item_flags();
    // Gives every node reachable from `node` through edges that are not a Cross its road name.
    void spread_node_value(int32_t node);

private:
    // The editor trailer behind the map's `map_size` bytes of data at `path`.
    bool write_trailer(const char* path, int32_t map_size);
    bool read_trailer(const char* path, int32_t map_size);
    // The editor's use of the AI data writers: the prefab of a dock edge from the segment server.
    void save_ai_data(const char* map_path);
    void check_routes(const char* map_path);
    void check_docks_traders();

    edit_ctrl_e& ctrl_;
    char map_path_[128] = "";
};
