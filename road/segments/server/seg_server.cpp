#include "road/segments/server/seg_server.h"

#include <climits>
#include <cstring>

#include "engine/check.h"
#include "engine/def_pool.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/loading_screen.h"
#include "road/segments/server/seg_block.h"
#include "road/segments/server/seg_def_file.h"
#include "road/segments/server/seg_memory.h"

namespace {

// The definition file that sizes the server's tables, and its object.
constexpr const char* road_segs_path = "/defs/seg_server/road_segs.def";
constexpr const char* road_segs_object = "road_segs";

// Stages of the counting pass over the definition files beside road_segs.def: one per reader.
constexpr int count_pass_stages = 11;

// The lane-arrow shaders, by kind.
constexpr const char* arrow_shader_paths[seg_arrow_kinds] = {
    "/shaders/signs/arrow_l.shd",
    "/shaders/signs/arrow_s.shd",
    "/shaders/signs/arrow_sr.shd",
    "/shaders/signs/arrow_r.shd",
};

// Vertices of all quads of one lane-arrow packet.
constexpr size_t arrow_vertices = static_cast<size_t>(seg_arrow_quad_capacity) * seg_arrow_quad_vertices;

// Reads one table count of road_segs.def into `out_count`; false (reported) when it is negative or
// larger than any table may be.
bool read_count(const def_obj_t& road_segs, const char* key, int32_t& out_count)
{
    const int count = road_segs.get_int(key);
    if (count < 0 || count > seg_max_table_count) {
        api::error("%s: \"%s\" is %d, not a count from 0 to %d", road_segs_path, key, count, seg_max_table_count);
        return false;
    }
    out_count = count;
    return true;
}

}  // namespace

seg_server_t::seg_server_t()
{
    live_.light_colours[0] = vec3_t(1.0f, 1.0f, 1.0f);
    live_.light_colours[1] = vec3_t(0.65f, 0.65f, 0.65f);
    live_.light_colours[2] = vec3_t(0.45f, 0.45f, 0.45f);
}

seg_server_t::~seg_server_t() { unload(); }

int seg_server_t::load()
{
    if (!begin_load())
        return memory_total_;
    c_item_t* const item = api::mm_precache(road_segs_path);
    const auto* const pool = item ? static_cast<const def_pool_t*>(item->object) : nullptr;
    const def_obj_t* const road_segs = pool ? pool->find(road_segs_object) : nullptr;
    // The files beside road_segs.def are opened only when its counts can be used.
    const int loaded = accept_road_segs(road_segs) ? load_tables(*road_segs, seg_def_files_t()) : 0;
    if (item)
        api::ci_dec_refs(item);
    return loaded;
}

int seg_server_t::load(const def_obj_t* road_segs, const seg_def_files_t& files)
{
    if (!begin_load())
        return memory_total_;
    return accept_road_segs(road_segs) ? load_tables(*road_segs, files) : 0;
}

bool seg_server_t::begin_load()
{
    if (block_) {
        api::warning("The segment server is loaded already; it is not loaded again");
        return false;
    }
    loading_screen_refresh("@@ui_loading@@");
    api::message("Loading segment server data ....");
    return true;
}

bool seg_server_t::accept_road_segs(const def_obj_t* road_segs)
{
    if (!road_segs)
        api::error("%s: cannot be read or has no object \"%s\"; the segment server stays empty", road_segs_path,
                   road_segs_object);
    if (road_segs && read_counts(*road_segs))
        return true;
    clear_tables();
    seg_memory_report(0);
    return false;
}

int seg_server_t::load_tables(const def_obj_t& road_segs, const seg_def_files_t& files)
{
    count_tables(files);

    seg_block_plan_t plan;
    plan_tables(plan);
    if (plan.ok())
        block_ = api::mem_sys_alloc(plan.total());
    if (!block_) {
        api::error("Not enough memory for the segment server's tables (%zu bytes); it stays empty", plan.total());
        clear_tables();
        seg_memory_report(0);
        return 0;
    }
    std::memset(block_, 0, plan.total());
    point_tables();
    memory_total_ = static_cast<int>(plan.total());

    build_rotations();
    api::message("   - Loading brush templates ....");
    read_brushes(files[seg_def_kind::brushes], 1);
    set_up_arrow_packets();
    read_brushes(files[seg_def_kind::brushes], 2);
    size_t definitions = read_road_defs(road_segs);
    loading_screen_refresh("@@ui_loading_aux@@");
    api::message("   - Loading aux models ....");
    definitions += read_aux_models(files[seg_def_kind::aux_models], false);
    loading_screen_refresh("@@ui_loading_railings@@");
    api::message("   - Loading railings ....");
    definitions += read_railings(files[seg_def_kind::railings], false);
    loading_screen_refresh("@@ui_loading_signs@@");
    api::message("   - Loading signs ....");
    definitions += read_signs(files[seg_def_kind::signs], false);
    loading_screen_refresh("@@ui_loading_prefabs@@");
    api::message("   - Loading prefabs ....");
    definitions += read_prefabs(files[seg_def_kind::prefabs], false);
    read_profiles(road_segs);
    load_shaders(road_segs);
    loading_screen_refresh("@@ui_loading_vegetation@@");
    read_vegetation(road_segs);

    loading_screen_refresh("@@ui_loading_roads@@");
    read_road_props(files[seg_def_kind::road_props], false);
    loading_screen_refresh("@@ui_loading_buildings@@");
    read_cityblocks(files[seg_def_kind::cityblocks], false);
    loading_screen_refresh("@@ui_loading_free_items@@");
    read_freeitems(files[seg_def_kind::freeitems], false);
    loading_screen_refresh("@@ui_loading_traders@@");
    read_traders(false);
    read_cities(false);
    read_skies(files[seg_def_kind::skies], false);
    read_misc(files[seg_def_kind::misc]);
    make_board_windows();

    const size_t total = plan.total() + definitions;
    memory_total_ = total > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(total);
    seg_memory_report(memory_total_);
    return memory_total_;
}

void seg_server_t::read_file(const seg_def_kind kind, const seg_def_file_t& file)
{
    kv_assert(!block_);
    if (kind == seg_def_kind::misc) {
        read_misc(file);
        return;
    }
    read_counted(kind, file, true);
    if (kind == seg_def_kind::brushes)
        read_brushes(file, 1);
    read_counted(kind, file, false);
}

void seg_server_t::read_counted(const seg_def_kind kind, const seg_def_file_t& file, const bool counting)
{
    switch (kind) {
    case seg_def_kind::prefabs:
        read_prefabs(file, counting);
        break;
    case seg_def_kind::road_props:
        read_road_props(file, counting);
        break;
    case seg_def_kind::cityblocks:
        read_cityblocks(file, counting);
        break;
    case seg_def_kind::freeitems:
        read_freeitems(file, counting);
        break;
    case seg_def_kind::aux_models:
        read_aux_models(file, counting);
        break;
    case seg_def_kind::railings:
        read_railings(file, counting);
        break;
    case seg_def_kind::signs:
        read_signs(file, counting);
        break;
    case seg_def_kind::skies:
        read_skies(file, counting);
        break;
    case seg_def_kind::brushes:
        // Brushes are counted in mode 0, named and sized in mode 1 and filled in mode 2.
        read_brushes(file, counting ? 0 : 2);
        break;
    case seg_def_kind::misc:
        break;
    }
}

void seg_server_t::count_tables(const seg_def_files_t& files)
{
    // Each reader sizes its tables from its file's counts, in this order; the loading screen moves one
    // stage after each.
    constexpr seg_def_kind before_traders[] = {seg_def_kind::road_props, seg_def_kind::cityblocks,
                                               seg_def_kind::freeitems,  seg_def_kind::prefabs,
                                               seg_def_kind::railings,   seg_def_kind::signs};
    int stage = 0;
    const auto counted = [&stage] { loading_screen_progress(stage++, count_pass_stages); };
    for (const seg_def_kind kind : before_traders) {
        read_counted(kind, files[kind], true);
        counted();
    }
    read_traders(true);
    counted();
    for (const seg_def_kind kind : {seg_def_kind::brushes, seg_def_kind::aux_models}) {
        read_counted(kind, files[kind], true);
        counted();
    }
    read_cities(true);
    counted();
    read_counted(seg_def_kind::skies, files[seg_def_kind::skies], true);
    counted();
}

size_t seg_server_t::read_road_defs(const def_obj_t& road_segs)
{
    size_t bytes = 0;
    for (size_t i = 0; i < defs_.city_road_defs.size(); ++i)
        bytes += read_city_road_def(defs_.city_road_defs[i],
                                    seg_numbered_value(road_segs, "city_road", static_cast<int32_t>(i)));
    for (size_t i = 0; i < defs_.road_defs.size(); ++i)
        bytes += read_road_def(defs_.road_defs[i], seg_numbered_value(road_segs, "road", static_cast<int32_t>(i)));
    return bytes;
}

bool seg_server_t::read_counts(const def_obj_t& road_segs)
{
    int32_t blend_entries = 0;
    int32_t city_roads = 0, roads = 0, profile_count = 0, veg_model_count = 0, veg_look_count = 0;
    const bool ok = read_count(road_segs, "city_road_count", city_roads) &&
                    read_count(road_segs, "road_count", roads) &&
                    read_count(road_segs, "profile_count", profile_count) &&
                    read_count(road_segs, "veg_model_count", veg_model_count) &&
                    read_count(road_segs, "veg_look_count", veg_look_count) &&
                    read_count(road_segs, "road_shader_count", defs_.road_shader_count) &&
                    read_count(road_segs, "sidewalk_count", defs_.sidewalk_count) &&
                    read_count(road_segs, "terrain_shader_count", defs_.terrain_shader_count) &&
                    read_count(road_segs, "trans_shader_count", defs_.trans_shader_count) &&
                    read_count(road_segs, "ter_trans_count", blend_entries);
    defs_.blend_shader_count = blend_entries * seg_blend_steps;
    if (!ok)
        return false;
    defs_.city_road_defs.resize(static_cast<size_t>(city_roads));
    defs_.road_defs.resize(static_cast<size_t>(roads));
    defs_.profiles.resize(static_cast<size_t>(profile_count));
    defs_.veg_models.resize(static_cast<size_t>(veg_model_count));
    defs_.veg_looks.resize(static_cast<size_t>(veg_look_count));
    return true;
}

void seg_server_t::plan_tables(seg_block_plan_t& plan)
{
    const auto count = [](const int32_t value) { return static_cast<size_t>(value); };
    const size_t terrain_group =
        count(defs_.terrain_shader_count) + count(defs_.trans_shader_count) + count(defs_.blend_shader_count);
    layout_.road_shaders =
        plan.reserve(count(defs_.road_shader_count) + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    layout_.sidewalk_shaders =
        plan.reserve(count(defs_.sidewalk_count) + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    layout_.terrain_shaders = plan.reserve(terrain_group + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    layout_.trans_table = plan.reserve(count(defs_.road_shader_count) * count(defs_.terrain_shader_count),
                                       sizeof(int32_t), alignof(int32_t));
    layout_.blend_table =
        plan.reserve(count(defs_.terrain_shader_count) * count(defs_.terrain_shader_count) * seg_blend_steps,
                     sizeof(int32_t), alignof(int32_t));
    layout_.traders = plan.reserve(count(defs_.trader_count), sizeof(seg_trader_t), alignof(seg_trader_t));
    layout_.cities = plan.reserve(count(defs_.city_count), sizeof(city_area_t), alignof(city_area_t));
    layout_.rotations = plan.reserve(seg_rotation_count, sizeof(quat_t), alignof(quat_t));
    layout_.arrow_packets = plan.reserve(seg_arrow_kinds, sizeof(seg_arrow_packet_t), alignof(seg_arrow_packet_t));
    layout_.arrow_positions = plan.reserve(seg_arrow_kinds * arrow_vertices, sizeof(vec3_t), alignof(vec3_t));
    layout_.arrow_texture_coords = plan.reserve(seg_arrow_kinds * arrow_vertices * 2, sizeof(float), alignof(float));
}

void seg_server_t::point_tables()
{
    defs_.road_shaders = seg_block_at<seg_shader_t>(block_, layout_.road_shaders) + 1;
    defs_.sidewalk_shaders = seg_block_at<seg_shader_t>(block_, layout_.sidewalk_shaders) + 1;
    defs_.terrain_shaders = seg_block_at<seg_shader_t>(block_, layout_.terrain_shaders) + 1;
    defs_.trans_table = seg_block_at<int32_t>(block_, layout_.trans_table);
    defs_.blend_table = seg_block_at<int32_t>(block_, layout_.blend_table);
    defs_.traders = seg_block_at<seg_trader_t>(block_, layout_.traders);
    defs_.cities = seg_block_at<city_area_t>(block_, layout_.cities);
    defs_.rotations = seg_block_at<quat_t>(block_, layout_.rotations);
    placements_.use_arrow_packets(seg_block_at<seg_arrow_packet_t>(block_, layout_.arrow_packets));
}

void seg_server_t::build_rotations()
{
    randomizer_t random(seg_rotation_seed);
    for (int32_t i = 0; i < seg_rotation_count; ++i)
        defs_.rotations[i].set(vec3_t(0.0f, 1.0f, 0.0f), 720.0f * random.rand());
}

void seg_server_t::set_up_arrow_packets()
{
    vec3_t* const positions = seg_block_at<vec3_t>(block_, layout_.arrow_positions);
    float* const texture_coords = seg_block_at<float>(block_, layout_.arrow_texture_coords);
    seg_arrow_packet_t* const packets = seg_block_at<seg_arrow_packet_t>(block_, layout_.arrow_packets);
    for (int32_t kind = 0; kind < seg_arrow_kinds; ++kind) {
        seg_arrow_packet_t& packet = packets[kind];
        packet.shader = seg_shader_take(arrow_shader_paths[kind]);
        packet.packet = seg_arrow_packet_word;
        packet.quad_count = 0;
        packet.positions = positions + static_cast<size_t>(kind) * arrow_vertices;
        packet.texture_coords = texture_coords + static_cast<size_t>(kind) * arrow_vertices * 2;
    }
}

void seg_server_t::unload()
{
    if (block_) {
        give_back_shaders();
        for (int32_t i = 0; i < defs_.trader_count; ++i)
            seg_shader_give_back(defs_.traders[i].label);
        // The packets live in the block: their shaders go back before it is freed.
        for (int32_t kind = 0; kind < seg_arrow_kinds; ++kind)
            seg_shader_give_back(seg_block_at<seg_arrow_packet_t>(block_, layout_.arrow_packets)[kind].shader);
        api::mem_sys_free(block_);
        block_ = nullptr;
    }
    for (seg_flagged_shader_t& shader : defs_.railing_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    for (seg_flagged_shader_t& shader : defs_.aux_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    for (seg_flagged_shader_t& shader : defs_.prefab_shaders.with_spare())
        seg_shader_give_back(shader.shader);
    for (seg_shader_t& shader : defs_.tr_light_states)
        seg_shader_give_back(shader);
    for (tr_lights_model_t& lights : defs_.tr_lights)
        api::psm_free(lights.model);
    live_.shown_freeitems.clear();
    placements_.clear();
    for (const std::unique_ptr<city_block_instance_t>& built : live_.city_blocks)
        if (built)
            remove_block_collision(*built);
    live_.city_blocks.clear();
    unload_scenery();
    remove_target_collision();
    live_.target = target_marker_t{};
    for (veg_model_t& veg : defs_.veg_models) {
        veg.instances->remove_all();
        api::psm_free(veg.model);
    }
    clear_tables();
}

void seg_server_t::clear_tables()
{
    defs_.road_shader_count = defs_.sidewalk_count = defs_.terrain_shader_count = defs_.trans_shader_count =
        defs_.blend_shader_count = 0;
    defs_.trader_count = defs_.city_count = 0;
    defs_.place_names.clear();
    defs_.road_shaders = defs_.sidewalk_shaders = defs_.terrain_shaders = nullptr;
    defs_.trans_table = defs_.blend_table = nullptr;
    defs_.traders = nullptr;
    defs_.cities = nullptr;
    defs_.rotations = nullptr;
    placements_.use_arrow_packets(nullptr);
    memory_total_ = 0;
    defs_.road_defs.clear();
    defs_.city_road_defs.clear();
    defs_.profiles.clear();
    defs_.road_props.clear();
    defs_.railings.clear();
    defs_.railing_shaders.clear();
    defs_.aux_models.clear();
    defs_.aux_shaders.clear();
    defs_.veg_models.clear();
    defs_.veg_looks.clear();
    for (std::vector<prefab_t>& table : defs_.prefab_table)
        table.clear();
    defs_.prefab_looks.clear();
    defs_.prefab_shaders.clear();
    defs_.tr_lights.clear();
}

void seg_server_t::unload_scenery()
{
    for (const sign_model_t& sign : defs_.sign_models)
        api::psm_free(sign.model);
    for (sign_board_def_t& board : defs_.sign_boards)
        for (seg_shader_t& shader : board.shaders)
            seg_shader_give_back(shader);
    for (freeitem_model_t& item : defs_.freeitem_models) {
        if (item.sound)
            api::snd_delete(item.sound);
        api::psm_free(item.model);
    }
    for (seg_shader_pair_t& pair : defs_.freeitem_shaders) {
        seg_shader_give_back(pair.first);
        seg_shader_give_back(pair.second);
    }
    for (cityblock_lamp_t& lamp : defs_.cityblock_lamps) {
        api::psm_free(lamp.model);
        seg_shader_give_back(lamp.flare);
        seg_shader_give_back(lamp.decal);
    }
    for (const cityblock_model_t& building : defs_.cityblock_models)
        api::psm_free(building.model);
    for (seg_shader_pair_t& pair : defs_.cityblock_shaders) {
        seg_shader_give_back(pair.first);
        seg_shader_give_back(pair.second);
    }
    for (seg_shader_t& shader : defs_.sky_shaders)
        seg_shader_give_back(shader);
    for (seg_shader_t& shader : defs_.board_arrows)
        seg_shader_give_back(shader);
    for (seg_shader_t& shader : defs_.board_backgrounds)
        seg_shader_give_back(shader);
    for (psm_t*& model : defs_.hq_models) {
        api::psm_free(model);
        model = nullptr;
    }
    placements_.give_back_board_windows();
    defs_.sign_models.clear();
    defs_.sign_boards.clear();
    defs_.sign_texts.clear();
    defs_.freeitem_models.clear();
    defs_.freeitem_shaders.clear();
    defs_.freeitem_looks.clear();
    defs_.cityblock_lamps.clear();
    defs_.cityblock_models.clear();
    defs_.cityblock_shaders.clear();
    defs_.cityblock_looks.clear();
    defs_.sky_shaders.clear();
    defs_.brushes.clear();
    defs_.brush_cells.clear();
}
