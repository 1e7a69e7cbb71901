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
#include "road/segments/server/seg_def_file.h"
#include "road/segments/server/seg_defs.h"
#include "road/segments/server/seg_fallback_array.h"
#include "road/segments/server/seg_instances.h"
#include "road/segments/server/seg_live.h"
#include "road/segments/server/seg_placements.h"
#include "road/segments/server/seg_records.h"

class def_obj_t;
class physproc_t;
class road_network_t;
struct contact_owner_t;
struct psm_info_t;

// The object whose lights the server's static models are drawn with (the map controller's).
class seg_light_source_t {
public:
    virtual ~seg_light_source_t() = default;
    // The engine's light list for a static model drawn now.
    virtual const void* static_model_lights() = 0;
};

// The engine light callback of the server's models: `server` is the seg_server_t that registered it;
// answers its light source's lights, null when it has none.
const void* seg_server_light_callback(psm_t* model, void* server);

// Number of random rotations the server keeps for varying the heading of repeated instances, and
// the seed they are drawn from (the same every load, so every run places the same rotations).
constexpr int32_t seg_rotation_count = 64;
constexpr uint32_t seg_rotation_seed = 666666;
// Shaders of each step of a terrain-to-terrain blend entry ("tt%d"): steps 1 to 14 of 16.
constexpr int32_t seg_blend_steps = 14;
// Largest count a definition file may give one table.
constexpr int32_t seg_max_table_count = 65536;

// The asset store of the road network: every definition the road builders need, loaded once per map
// controller into flat tables addressed by index, which the road network's records refer to. All
// tables live in one block the load sizes in advance. Each shader array keeps at index -1 the
// fallback shader.
class seg_server_t {
public:
    // An empty server: every count zero, no block, lighting colours and marker frame preset.
    seg_server_t();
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

    // The definition tables the load fills.
    const seg_defs_t& defs() const { return defs_; }
    // What changes while the game runs: built city blocks, shown free items, lighting, the marker.
    const seg_live_t& live() const { return live_; }
    // The run-time instances the segment builds place and take away.
    seg_placements_t& instances() { return placements_; }
    const seg_placements_t& instances() const { return placements_; }
    // The scratch block the road builds share, valid while one build runs.
    seg_scratch_t& build_scratch() { return live_.scratch; }
    // Lays the street lights' pools on `ground` from now on (null: none, until there is ground again).
    void set_pool_ground(cd_geo_t* ground) { live_.pool_ground = ground; }

    // The index in the terrain shader table of the shader drawn where road surface `road_shader` meets
    // terrain `terrain`: its transition shader when there is one, else the terrain's own. Indices out
    // of range answer -1, the fallback.
    int32_t terrain_trans_shader(int32_t road_shader, int32_t terrain) const;
    // The index in the terrain shader table of step `step` (0 to 15) of the blend from terrain `from`
    // to terrain `to`: `from` at step 0, `to` at step 15, a blend shader between when one matches,
    // else `from`. Indices out of range answer -1, the fallback.
    int32_t terrain_blend_shader(int32_t from, int32_t to, int32_t step) const;

    // Index of the first city whose rectangle holds `point` in x and z (edges included), -1 when none.
    int32_t find_city_at(const vec3_t& point) const;

    // --- Prefabs, run-time instances and lighting ----------------------------------------------

    // Reports (naming the map `path`) every edge, sign, city block and free item of `network` whose
    // definition this server does not hold; the builders leave those out. Answers how many there are.
    int32_t check_map_indices(const road_network_t& network, const char* path) const;

    // Advances every animated free-item model by `dt` seconds.
    void animate(float dt);

    // The buildings of city block `block` (its record `record`): built on first use, shared by count.
    city_block_instance_t* acquire_city_block(int32_t block, map_cityblock_t& record);
    // One user fewer of the block's buildings; the last frees them and clears the record's handle.
    void release_city_block(map_cityblock_t& record);
    // Lines the sides of the block's outline with buildings of its look, chosen by its seed.
    void build_city_blocks(city_block_instance_t& built, const map_cityblock_t& record);
    // Gives the built city blocks collision meshes in `physics` (owned by `owner`) from now on, the
    // blocks already built included; null takes every block's mesh out again (before the physics goes).
    void set_physics(physproc_t* physics, contact_owner_t* owner);
    physproc_t* physics() const { return physics_; }
    // Draws the built city blocks of `blocks`: each ground polygon, then its buildings stretched along
    // their sides, with the day or the `night` shaders of their look.
    void draw_lights(const map_array_t<map_cityblock_t>& blocks, bool night);

    // The shader a prefab part with look slot `slot` is drawn with under prefab look `look`: the prefab
    // shader the look names for that slot, or the fallback (index -1) when the slot is -1 (a part shader
    // no look slot matches), or the look, slot or shader does not exist.
    const seg_flagged_shader_t& prefab_part_shader(int32_t look, int32_t slot) const;

    // Sets, for every model the server keeps, the engine light callback (seg_server_light_callback)
    // and keeps `source`, whose lights the callback answers from then on.
    void set_light_source(seg_light_source_t* source);
    // Forgets the light source (the controller's destroy, before the server is unloaded): the models'
    // callbacks answer none from then on.
    void clear_light_source() { light_source_ = nullptr; }
    seg_light_source_t* light_source() const { return light_source_; }

    // Stores the sun direction and colours and relights every model instance.
    void set_lighting(const vec3_t& sun, const vec3_t& diffuse, const vec3_t& ambient);
    // The lit colour (0xAABBGGRR, alpha 0xFF) of a model with `normal` under the current lighting.
    uint32_t lit_colour(const vec3_t& normal) const;
    // Sets the traffic-light lamp words from a one-hot mask (16 to 128 the first pair, 1 to 8 the
    // second); any other mask leaves all off.
    void set_lamp_state(uint8_t mask);
    // Shows the target marker at `position`, turned by quarter turn `rotation` (0 to 3), with
    // headquarters model `model` and colour `colour` (both clamped to what exists).
    void show_target(const vec3_t& position, int32_t rotation, int32_t model, int32_t colour);
    void hide_target();
    // Empties the shown free items and the placed instances' sign boards, lamps and movers (on a map change).
    void reset_instances();
    // Every index above `removed` stored in `list` is decreased by one.
    static void renumber_after_remove(std::vector<int32_t>& list, int32_t removed);

    // Draws one flare at `point` seen from `camera` (both in the frame of the object being drawn):
    // faded from 15000 to 25000 units, none beyond; a directional one (a traffic-light lamp) only
    // towards the object's +z side. Answers whether it was drawn.
    bool draw_flare(const vec3_t& point, const vec3_t& camera, const gfx_shader_t* shader, bool directional);
    // Draws the instances for this frame: static models, sign boards, traffic lights, street lights
    // (with their flares and light pools at `night`), movers, the target marker and the lane arrows.
    void draw_objects(bool night);
    // Draws the shown free items of `items` with their looks' day or `night` shaders.
    void draw_free_items(const map_array_t<map_freeitem_t>& items, bool night);
    // Draws the parts of free-item model `model` with the shaders of look `look` (the whole model in
    // white when the look does not fit it), in the current world frame.
    void draw_free_item_parts(int32_t model, int32_t look, bool night);

    // Shows free item `index` of `items`: listed, its shown byte set, its sound moved there and started.
    void show_free_item(map_array_t<map_freeitem_t>& items, int32_t index);
    // Hides it: its sound stopped, its shown byte cleared, off the list.
    void hide_free_item(map_array_t<map_freeitem_t>& items, int32_t index);
    // Hides it before it is taken out of `items`: the shown items above it move down a number with
    // the items that follow it.
    void forget_free_item(map_array_t<map_freeitem_t>& items, int32_t index);
    // Each frame before the tree walk: a shown item whose bounds left `query` is no longer drawn; it
    // stays listed while its sound is within 35000 units of the camera, else it leaves the list and
    // its sound stops.
    void update_sounds(map_array_t<map_freeitem_t>& items, const cd_bounds_t& query);

private:
    friend struct seg_server_access;
    // The placements check a mover's look as a shown free item's is checked.
    friend class seg_placements_t;
    // The loader fills the definitions, the block and its layout while the server loads.
    friend class seg_loader_t;

    // Whether part `part` of a free-item or headquarters model is drawn (all but its collision part
    // "zcoll").
    static bool scenery_part_drawn(const psm_info_t& info, int32_t part);
    // Builds the pool of `light` on the pool ground around `centre`.
    void build_light_pool(const light_instance_t& light, const vec3_t& centre);
    // Draws the pool of `light` with `shader`, faded from 15000 to 25000 units by the squared
    // distance `distance_sq` from the camera.
    void draw_light_pool(const light_instance_t& light, const gfx_shader_t* shader, float distance_sq);

    // Says the load begins; false (reported) when the server is loaded already.
    bool begin_load();
    // Gives back every shader handle the tables hold.
    void give_back_shaders();
    // The ambient sound of a free item's model, null none.
    snd_sound_t* freeitem_sound(const map_freeitem_t& item) const;
    // Whether free-item look `look` names one shader for each drawn part of free-item model `model`;
    // reported when it does not (the parts are then drawn white).
    bool check_freeitem_look(int32_t model, int32_t look) const;
    // Draws a sign board: its model with its sign's shaders, its arrows, road backgrounds and windows.
    void draw_board(const board_instance_t& board);
    // Gives back the scenery's models, sounds, shaders and board windows and empties its tables.
    void unload_scenery();
    // Sets every count and table pointer back to empty.
    void clear_tables();

    // Builds and inserts the collision mesh of `built` (a world with physics only).
    void insert_block_collision(city_block_instance_t& built);
    // Takes `built`'s collision mesh out of the physics and frees it.
    void remove_block_collision(city_block_instance_t& built);
    // Builds and inserts the shown target marker's collision mesh (a world with physics and a model
    // with a collision part only); takes it out of the physics and frees it.
    void insert_target_collision();
    void remove_target_collision();
    // A mesh over `vertices`, `index_count` `indices` and one of `materials` per triangle (arrays the
    // caller keeps while the mesh lives), owned by the server's collision owner and inserted into the
    // physics; null, nothing inserted, when it cannot be built.
    cd_geo_mesh_t* insert_collision_mesh(const std::vector<vec3_t>& vertices, const uint16_t* indices,
                                         size_t index_count, const std::vector<uint8_t>& materials);
    // Takes `mesh` out of the physics and frees it; `mesh` becomes null.
    void remove_collision_mesh(cd_geo_mesh_t*& mesh);

    seg_defs_t defs_;
    seg_live_t live_;
    seg_placements_t placements_{*this};
    // The object the static models are lit for, null none.
    seg_light_source_t* light_source_ = nullptr;
    // The physics the city blocks and the target marker collide in and the owner record of their
    // meshes, null none.
    physproc_t* physics_ = nullptr;
    contact_owner_t* collision_owner_ = nullptr;
    // The one block holding every table, and the memory total the last load reported.
    void* block_ = nullptr;
    int memory_total_ = 0;
    // Offsets of the tables in the block, filled by plan_tables.
    struct layout_t {
        size_t road_shaders, sidewalk_shaders, terrain_shaders, trans_table, blend_table;
        size_t traders, cities, rotations, arrow_packets, arrow_positions, arrow_texture_coords;
    } layout_{};
};
