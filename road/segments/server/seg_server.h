#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx_render.h"
#include "engine/quat.h"
#include "engine/vec.h"
#include "road/network/map_array.h"
#include "road/network/map_cityblock.h"
#include "road/network/map_freeitem.h"
#include "road/segments/server/prefab.h"
#include "road/segments/server/road_def.h"
#include "road/segments/server/scenery_def.h"
#include "road/segments/server/seg_server_city_blocks.h"
#include "road/segments/server/seg_server_collision.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_defs.h"
#include "road/segments/server/seg_server_fallback_array.h"
#include "road/segments/server/seg_server_free_items.h"
#include "road/segments/server/seg_server_instances.h"
#include "road/segments/server/seg_server_lighting.h"
#include "road/segments/server/seg_server_placements.h"
#include "road/segments/server/seg_server_records.h"
#include "road/segments/server/seg_server_scratch.h"

class def_obj_t;
class physproc_t;
struct contact_owner_t;

// The engine light callback others give their models to be lit as the server's are: `server` is the
// seg_server_t whose light source answers, none while it has none.
const void* seg_server_light_callback(psm_t* model, void* server);

// Number of random rotations the server keeps for varying the heading of repeated instances, and
// the seed they are drawn from (the same every load, so every run places the same rotations).
constexpr int32_t seg_rotation_count = 64;
constexpr uint32_t seg_rotation_seed = 666666;
// Largest count a definition file may give one table.
constexpr int32_t seg_max_table_count = 65536;

// The asset store of the road network: every definition the road builders need, loaded once per map
// controller into flat tables addressed by index, which the road network's records refer to. All
// tables live in one block the load sizes in advance. Each shader array keeps at index -1 the
// fallback shader. Once loaded the definitions are read only; what changes while the game runs
// belongs to the server's parts (the placed instances, the city blocks, the free items, the lighting),
// each reached through its accessor and changed through its own operations.
class seg_server_t {
public:
    // An empty server: every count zero, no block.
    seg_server_t() = default;
    // Gives back whatever is still loaded.
    ~seg_server_t();
    seg_server_t(const seg_server_t&) = delete;
    seg_server_t& operator=(const seg_server_t&) = delete;

    // Loads every definition from "/defs/seg_server/road_segs.def" and the files beside it, the
    // traders and the cities. Answers the memory the server holds in bytes (also reported in kB); 0,
    // with every table empty, when road_segs.def or its counts cannot be used or memory runs out. A
    // server already loaded is left as it is.
    int load();
    // The same with road_segs.def's object `road_segs` (null: it cannot be read) and the files beside
    // it read already; the cities, traders and board windows are read from the file system.
    int load(const def_obj_t* road_segs, const seg_def_files_t& files);
    // Gives back every handle and frees the block; the server is empty again and may be loaded anew.
    void unload();
    // True while the block is held.
    bool loaded() const { return block_ != nullptr; }

    // The definition tables the load fills, and the lookups into them.
    const seg_defs_t& defs() const { return defs_; }
    // The run-time instances the segment builds place and take away.
    seg_placements_t& instances() { return placements_; }
    const seg_placements_t& instances() const { return placements_; }
    // The built city blocks.
    seg_city_blocks_t& city_blocks() { return city_blocks_; }
    const seg_city_blocks_t& city_blocks() const { return city_blocks_; }
    // The free items shown and sounding.
    seg_free_items_t& free_items() { return free_items_; }
    const seg_free_items_t& free_items() const { return free_items_; }
    // The sun, the light source, the traffic-light lamps, the flares and the street lights' pools.
    seg_lighting_t& lighting() { return lighting_; }
    const seg_lighting_t& lighting() const { return lighting_; }
    // The scratch block the road builds share, valid while one build runs.
    seg_scratch_t& build_scratch() { return scratch_; }

    // Stores the sun direction and colours and relights every model instance.
    void set_lighting(const vec3_t& sun, const vec3_t& diffuse, const vec3_t& ambient);
    // Gives the built city blocks and the target marker collision meshes in `physics` (owned by
    // `owner`) from now on, those built already included; null takes every mesh out again (before the
    // physics goes).
    void set_physics(physproc_t* physics, contact_owner_t* owner);
    physproc_t* physics() const { return collision_.physics(); }

    // Shows the target marker at `position`, turned by quarter turn `rotation` (0 to 3), with
    // headquarters model `model` and colour `colour` (both clamped to what exists).
    void show_target(const vec3_t& position, int32_t rotation, int32_t model, int32_t colour);
    void hide_target();
    // The target marker over the player's headquarters.
    const target_marker_t& target() const { return target_; }

    // Empties the shown free items and the placed instances' sign boards, lamps and movers (on a map change).
    void reset_instances();
    // Every index above `removed` stored in `list` is decreased by one.
    static void renumber_after_remove(std::vector<int32_t>& list, int32_t removed);

    // Draws the instances for this frame: static models, sign boards, traffic lights, street lights
    // (with their flares and light pools at `night`), movers, the target marker and the lane arrows.
    void draw_objects(bool night);

private:
    friend struct seg_server_access;
    // The loader fills the definitions, the block and its layout while the server loads.
    friend class seg_loader_t;

    // Says the load begins; false (reported) when the server is loaded already.
    bool begin_load();
    // Gives back every shader handle the tables hold.
    void give_back_shaders();
    // Draws a sign board: its model with its sign's shaders, its arrows, road backgrounds and windows.
    void draw_board(const board_instance_t& board);
    // Gives back the scenery's models, sounds, shaders and board windows and empties its tables.
    void unload_scenery();
    // Sets every count and table pointer back to empty.
    void clear_tables();

    seg_defs_t defs_;
    seg_placements_t placements_{*this};
    seg_collision_t collision_;
    seg_city_blocks_t city_blocks_{defs_, collision_};
    seg_free_items_t free_items_{defs_};
    seg_lighting_t lighting_{defs_};
    seg_scratch_t scratch_;
    target_marker_t target_;
    // The one block holding every table, and the memory total the last load reported.
    void* block_ = nullptr;
    int memory_total_ = 0;
    // Offsets of the tables in the block, filled by plan_tables.
    struct layout_t {
        size_t road_shaders, sidewalk_shaders, terrain_shaders, trans_table, blend_table;
        size_t traders, cities, rotations, arrow_packets, arrow_positions, arrow_texture_coords;
    } layout_{};
};
