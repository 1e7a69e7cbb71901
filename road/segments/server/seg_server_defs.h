#pragma once
#include <cstdint>
#include <vector>

#include "engine/quat.h"
#include "road/segments/server/prefab.h"
#include "road/segments/server/road_def.h"
#include "road/segments/server/seg_server_block_table.h"
#include "road/segments/server/scenery_def.h"
#include "road/segments/server/seg_server_fallback_array.h"
#include "road/segments/server/seg_server_instances.h"
#include "road/segments/server/seg_server_records.h"

class road_network_t;
struct psm_t;

// Shaders of each step of a terrain-to-terrain blend entry ("tt%d"): steps 1 to 14 of 16.
constexpr int32_t seg_blend_steps = 14;

// Whether `index` names an entry of `table`.
template <typename T> bool in_table(const int32_t index, const std::vector<T>& table)
{
    return index >= 0 && static_cast<size_t>(index) < table.size();
}

// The three prefab tables, by the kind of edge they are placed on.
enum seg_prefab_table_t { seg_forks = 0, seg_crosses = 1, seg_prefabs = 2, seg_prefab_tables = 3 };

// A vegetation model (its instances placed beside the built roads are the placements').
struct veg_model_t {
    psm_t* model = nullptr;
};

// The definition tables of the segment server: what its load reads once from the definition files
// and the road builders look up by index. Each shader array keeps at index -1 the fallback shader.
struct seg_defs_t {
    // Table sizes. The terrain shader table holds, in order, the terrain shaders, the road-to-terrain
    // transition shaders and the blend shaders (14 per "tt" entry).
    int32_t road_shader_count = 0;
    int32_t sidewalk_count = 0;
    int32_t terrain_shader_count = 0;
    int32_t trans_shader_count = 0;
    int32_t blend_shader_count = 0;
    int32_t trader_count = 0;
    int32_t city_count = 0;

    // Shader arrays; index -1 of each is the fallback.
    seg_block_table_t<seg_shader_t> road_shaders;
    seg_block_table_t<seg_shader_t> sidewalk_shaders;
    seg_block_table_t<seg_shader_t> terrain_shaders;
    // For road shader i and terrain j, entry i * terrain_shader_count + j: the transition shader's index
    // within the transition group, or -1.
    seg_block_table_t<int32_t> trans_table;
    // For terrains a, b and blend step k (1 to 14), entry (a * terrain_shader_count + b) * 14 + k - 1:
    // the blend shader's index within the blend group, or -1.
    seg_block_table_t<int32_t> blend_table;
    // Traders by id and cities in directory order.
    seg_block_table_t<seg_trader_t> traders;
    seg_block_table_t<city_area_t> cities;
    // Headings about the vertical axis that repeated instances pick from.
    seg_block_table_t<quat_t> rotations;

    // Road and city-road definitions, road profiles and road properties.
    std::vector<road_def_t> road_defs;
    std::vector<city_road_def_t> city_road_defs;
    std::vector<road_profile_t> profiles;
    std::vector<road_prop_t> road_props;
    // Railings and the models laid along roads, with their shader arrays (index -1 the fallback).
    std::vector<railing_def_t> railings;
    seg_fallback_array_t<seg_flagged_shader_t> railing_shaders;
    std::vector<aux_model_t> aux_models;
    seg_fallback_array_t<seg_flagged_shader_t> aux_shaders;
    // Vegetation models and looks.
    std::vector<veg_model_t> veg_models;
    std::vector<veg_look_t> veg_looks;
    // The fork, cross and prefab tables, the prefab looks and shaders (index -1 the fallback), the
    // traffic-light models and the shaders of their red, yellow and green states.
    std::vector<prefab_t> prefab_table[seg_prefab_tables];
    std::vector<prefab_look_t> prefab_looks;
    seg_fallback_array_t<seg_flagged_shader_t> prefab_shaders;
    std::vector<tr_lights_model_t> tr_lights;
    seg_shader_t tr_light_states[tr_lights_lamps];
    // City-block buildings, shader pairs, looks and street lamps.
    std::vector<cityblock_model_t> cityblock_models;
    std::vector<seg_shader_pair_t> cityblock_shaders;
    std::vector<cityblock_look_t> cityblock_looks;
    std::vector<cityblock_lamp_t> cityblock_lamps;
    // Free-item models, shader pairs and looks.
    std::vector<freeitem_model_t> freeitem_models;
    std::vector<seg_shader_pair_t> freeitem_shaders;
    std::vector<freeitem_look_t> freeitem_looks;
    // Sign models, sign boards and sign texts.
    std::vector<sign_model_t> sign_models;
    std::vector<sign_board_def_t> sign_boards;
    std::vector<sign_text_t> sign_texts;
    // Sky shaders.
    std::vector<seg_shader_t> sky_shaders;
    // Terrain brushes and the store of their cells.
    std::vector<brush_t> brushes;
    std::vector<int32_t> brush_cells;
    // The direction boards' arrow and road background shaders, and the headquarters models.
    seg_shader_t board_arrows[3];
    seg_shader_t board_backgrounds[2];
    psm_t* hq_models[3] = {};
    // The place names a node's name index and the sign boards name: the cities' names, in the order
    // of the city table.
    std::vector<place_name_t> place_names;

    // The index in the terrain shader table of the shader drawn where road surface `road_shader` meets
    // terrain `terrain`: its transition shader when there is one, else the terrain's own. Indices out
    // of range answer -1, the fallback.
    int32_t terrain_trans_shader(int32_t road_shader, int32_t terrain) const;
    // The index in the terrain shader table of step `step` (0 to 15) of the blend from terrain `from`
    // to terrain `to`: `from` at step 0, `to` at step 15, a blend shader between when one matches,
    // else `from`. Indices out of range answer -1, the fallback.
    int32_t terrain_blend_shader(int32_t from, int32_t to, int32_t step) const;
    // The shader a prefab part with look slot `slot` is drawn with under prefab look `look`: the prefab
    // shader the look names for that slot, or the fallback (index -1) when the slot is -1 (a part shader
    // no look slot matches), or the look, slot or shader does not exist.
    const seg_flagged_shader_t& prefab_part_shader(int32_t look, int32_t slot) const;
    // Index of the first city whose rectangle holds `point` in x and z (edges included), -1 when none.
    int32_t find_city_at(const vec3_t& point) const;
    // Reports (naming the map `path`) every edge, sign, city block and free item of `network` whose
    // definition these tables do not hold; the builders leave those out. Answers how many there are.
    int32_t check_map_indices(const road_network_t& network, const char* path) const;
};
