// How a segment server loads: road_segs.def's counts, the block they size, the counting and reading
// passes over the files beside it.
#include "road/segments/server/seg_server_loader.h"

#include <climits>
#include <cstring>

#include "engine/check.h"
#include "engine/def_pool.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/loading_screen.h"
#include "road/segments/server/seg_server_block.h"
#include "road/segments/server/seg_server_def_file.h"
#include "road/segments/server/seg_server_memory.h"
#include "road/segments/server/seg_server.h"

namespace {

// The definition file that sizes the server's tables, and its object.
constexpr const char* road_segs_path = "/defs/seg_server/road_segs.def";
// Names the object inside road_segs.def that holds the table counts; a file without it leaves the
// server empty.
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
    // On failure the count is reported and `out_count` is left untouched, so the caller's earlier
    // value stays in place.
    const int count = road_segs.get_int(key);
    if (count < 0 || count > seg_max_table_count) {
        api::error("%s: \"%s\" is %d, not a count from 0 to %d", road_segs_path, key, count, seg_max_table_count);
        return false;
    }
    out_count = count;
    return true;
}

}  // namespace
// Precaches road_segs.def and looks up its object. It runs the loader on it and then drops the
// precache reference. If the server is loaded already, it answers the current memory total without
// reading anything.
int seg_server_t::load()
{
    if (!begin_load())
        return memory_total_;
    c_item_t* const item = api::mm_precache(road_segs_path);
    // Each step of this chain may yield null: no cached item, no pool object, or no object of that
    // name. A null `road_segs` then reaches the loader, which reports it and clears the tables.
    const auto* const pool = item ? static_cast<const def_pool_t*>(item->object) : nullptr;
    const def_obj_t* const road_segs = pool ? pool->find(road_segs_object) : nullptr;
    // The files beside road_segs.def are opened only when its counts can be used.
    const int loaded = seg_loader_t(*this).load(road_segs, seg_def_files_t());
    // The reference is given back only after the loader has finished with `road_segs`.
    if (item)
        api::ci_dec_refs(item);
    return loaded;
}

// Works like the other load, but the caller supplies the counts object (which may be null) and the
// files beside it.
int seg_server_t::load(const def_obj_t* road_segs, const seg_def_files_t& files)
{
    if (!begin_load())
        return memory_total_;
    return seg_loader_t(*this).load(road_segs, files);
}

// A non-null block marks a loaded server; loading twice would allocate a second block over the
// first, so the call is refused with a warning.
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

seg_loader_t::seg_loader_t(seg_server_t& server) : server_(server), defs_(server.defs_), placements_(server.placements_)
{}

// Answers 0 when the counts are rejected; otherwise it answers the total memory of the block plus
// the definitions read into it.
int seg_loader_t::load(const def_obj_t* road_segs, const seg_def_files_t& files)
{
    return accept_road_segs(road_segs) ? load_tables(*road_segs, files) : 0;
}

// Needs a loaded server. Each trader's label shader is given back and the record reset before the
// traders are read again, so no label is held twice. The cities are read again over their existing
// records without being cleared first.
void seg_loader_t::reread_places(const seg_def_file_t* stand_in)
{
    kv_assert(server_.block_);
    for (int32_t i = 0; i < defs_.trader_count; ++i) {
        seg_shader_give_back(defs_.traders[i].label);
        defs_.traders[i] = seg_trader_t{};
    }
    read_traders(false, stand_in);
    read_cities(false, stand_in);
}

bool seg_loader_t::accept_road_segs(const def_obj_t* road_segs)
{
    // A missing object is reported here. Bad counts are reported by `read_count`, so each failure
    // gives exactly one error.
    if (!road_segs)
        api::error("%s: cannot be read or has no object \"%s\"; the segment server stays empty", road_segs_path,
                   road_segs_object);
    if (road_segs && read_counts(*road_segs))
        return true;
    // On either failure the tables are cleared and a memory total of 0 is reported, leaving the
    // server empty but consistent.
    server_.clear_tables();
    seg_memory_report(0);
    return false;
}

// The counting pass must run first: it sets counts such as `trader_count` and `city_count`, which
// `plan_tables` sizes the block from. Everything later writes into that block, so a failed
// allocation stops the load before any reader runs.
int seg_loader_t::load_tables(const def_obj_t& road_segs, const seg_def_files_t& files)
{
    count_tables(files);

    seg_block_plan_t plan;
    plan_tables(plan);
    // When the plan is not ok, no allocation is tried and `block_` stays null, so the same error
    // path below handles it.
    if (plan.ok())
        server_.block_ = api::mem_sys_alloc(plan.total());
    if (!server_.block_) {
        api::error("Not enough memory for the segment server's tables (%zu bytes); it stays empty", plan.total());
        server_.clear_tables();
        seg_memory_report(0);
        return 0;
    }
    // The block is zeroed so every table starts from zero bytes before the readers fill it.
    std::memset(server_.block_, 0, plan.total());
    point_tables();
    // This is set to the block size here; it is raised once the definitions' own memory is known.
    server_.memory_total_ = static_cast<int>(plan.total());

    build_rotations();
    api::message("   - Loading brush templates ....");
    // Brushes are named and sized (mode 1) before the arrow packets are set up, and filled (mode
    // 2) after.
    read_brushes(files[seg_def_kind::brushes], 1);
    set_up_arrow_packets();
    read_brushes(files[seg_def_kind::brushes], 2);
    // Each reader answers the bytes its definitions take outside the block; they are summed into
    // `definitions`.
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
    // The sum is clamped to fit the int the callers receive: a total of 3000000000 bytes is
    // reported as INT32_MAX.
    server_.memory_total_ = total > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(total);
    seg_memory_report(server_.memory_total_);
    return server_.memory_total_;
}

// Reads one file on its own, before any block exists. Misc has no counting pass, so it is read
// directly. Every other kind is counted and then read, and brushes also get their naming and
// sizing pass in between.
void seg_loader_t::read_file(const seg_def_kind kind, const seg_def_file_t& file)
{
    kv_assert(!server_.block_);
    if (kind == seg_def_kind::misc) {
        read_misc(file);
        return;
    }
    read_counted(kind, file, true);
    if (kind == seg_def_kind::brushes)
        read_brushes(file, 1);
    read_counted(kind, file, false);
}

void seg_loader_t::read_counted(const seg_def_kind kind, const seg_def_file_t& file, const bool counting)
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
        // Misc has no counted tables, so it is skipped here; callers read it with `read_misc`.
        break;
    }
}

void seg_loader_t::count_tables(const seg_def_files_t& files)
{
    // Each reader sizes its tables from its file's counts, in this order; the loading screen moves one
    // stage after each.
    constexpr seg_def_kind before_traders[] = {seg_def_kind::road_props, seg_def_kind::cityblocks,
                                               seg_def_kind::freeitems,  seg_def_kind::prefabs,
                                               seg_def_kind::railings,   seg_def_kind::signs};
    // The stages run 0 to 10: six kinds, the traders, brushes and aux models, the cities, then the
    // skies. That makes 11, which matches `count_pass_stages`.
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

// The city roads are read first, then the roads. Each definition i is read from the value numbered
// i under "city_road" or "road", so the vectors' sizes from `read_counts` decide how many are
// looked up.
size_t seg_loader_t::read_road_defs(const def_obj_t& road_segs)
{
    size_t bytes = 0;
    for (size_t i = 0; i < defs_.city_road_defs.size(); ++i)
        bytes += read_city_road_def(defs_.city_road_defs[i],
                                    seg_numbered_value(road_segs, "city_road", static_cast<int32_t>(i)));
    for (size_t i = 0; i < defs_.road_defs.size(); ++i)
        bytes += read_road_def(defs_.road_defs[i], seg_numbered_value(road_segs, "road", static_cast<int32_t>(i)));
    return bytes;
}

bool seg_loader_t::read_counts(const def_obj_t& road_segs)
{
    int32_t blend_entries = 0;
    int32_t city_roads = 0, roads = 0, profile_count = 0, veg_model_count = 0, veg_look_count = 0;
    // The `&&` chain stops at the first bad count, so the counts after it are not read. Counts
    // stored straight into `defs_` may be partly written when this fails.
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
    // This is written even on failure, when `blend_entries` may still be 0. For example, a
    // ter_trans_count of 3 gives 3 * seg_blend_steps blend shaders.
    defs_.blend_shader_count = blend_entries * seg_blend_steps;
    if (!ok)
        return false;
    // The vectors are resized only when every count was accepted.
    defs_.city_road_defs.resize(static_cast<size_t>(city_roads));
    defs_.road_defs.resize(static_cast<size_t>(roads));
    defs_.profiles.resize(static_cast<size_t>(profile_count));
    defs_.veg_models.resize(static_cast<size_t>(veg_model_count));
    defs_.veg_looks.resize(static_cast<size_t>(veg_look_count));
    return true;
}

// Reserves each table's place in one block; `layout_` keeps the offsets for `point_tables`. Each
// shader table gets one entry more than its count, for the spare at index -1.
void seg_loader_t::plan_tables(seg_block_plan_t& plan)
{
    const auto count = [](const int32_t value) { return static_cast<size_t>(value); };
    // The terrain, transition and blend shaders share one table. With 4 terrain, 2 transition and
    // 6 blend shaders, that is 12 entries plus the spare, so 13.
    const size_t terrain_group =
        count(defs_.terrain_shader_count) + count(defs_.trans_shader_count) + count(defs_.blend_shader_count);
    server_.layout_.road_shaders =
        plan.reserve(count(defs_.road_shader_count) + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    server_.layout_.sidewalk_shaders =
        plan.reserve(count(defs_.sidewalk_count) + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    server_.layout_.terrain_shaders = plan.reserve(terrain_group + 1, sizeof(seg_shader_t), alignof(seg_shader_t));
    // This is one entry per pair of road shader and terrain shader. The blend table below has
    // seg_blend_steps entries per pair of terrain shaders.
    server_.layout_.trans_table = plan.reserve(count(defs_.road_shader_count) * count(defs_.terrain_shader_count),
                                               sizeof(int32_t), alignof(int32_t));
    server_.layout_.blend_table =
        plan.reserve(count(defs_.terrain_shader_count) * count(defs_.terrain_shader_count) * seg_blend_steps,
                     sizeof(int32_t), alignof(int32_t));
    server_.layout_.traders = plan.reserve(count(defs_.trader_count), sizeof(seg_trader_t), alignof(seg_trader_t));
    server_.layout_.cities = plan.reserve(count(defs_.city_count), sizeof(city_area_t), alignof(city_area_t));
    server_.layout_.rotations = plan.reserve(seg_rotation_count, sizeof(quat_t), alignof(quat_t));
    server_.layout_.arrow_packets =
        plan.reserve(seg_arrow_kinds, sizeof(seg_arrow_packet_t), alignof(seg_arrow_packet_t));
    server_.layout_.arrow_positions = plan.reserve(seg_arrow_kinds * arrow_vertices, sizeof(vec3_t), alignof(vec3_t));
    server_.layout_.arrow_texture_coords =
        plan.reserve(seg_arrow_kinds * arrow_vertices * 2, sizeof(float), alignof(float));
}

// Must follow the allocation and `plan_tables`. The `+ 1` makes index -1 of each shader table
// address its reserved spare entry.
void seg_loader_t::point_tables()
{
    defs_.road_shaders = seg_block_at<seg_shader_t>(server_.block_, server_.layout_.road_shaders) + 1;
    defs_.sidewalk_shaders = seg_block_at<seg_shader_t>(server_.block_, server_.layout_.sidewalk_shaders) + 1;
    defs_.terrain_shaders = seg_block_at<seg_shader_t>(server_.block_, server_.layout_.terrain_shaders) + 1;
    defs_.trans_table = seg_block_at<int32_t>(server_.block_, server_.layout_.trans_table);
    defs_.blend_table = seg_block_at<int32_t>(server_.block_, server_.layout_.blend_table);
    defs_.traders = seg_block_at<seg_trader_t>(server_.block_, server_.layout_.traders);
    defs_.cities = seg_block_at<city_area_t>(server_.block_, server_.layout_.cities);
    defs_.rotations = seg_block_at<quat_t>(server_.block_, server_.layout_.rotations);
    placements_.use_arrow_packets(seg_block_at<seg_arrow_packet_t>(server_.block_, server_.layout_.arrow_packets));
}

// A fixed seed gives the same rotation table on every load, so a rotation index stored with an
// instance always means the same turn about the y axis.
void seg_loader_t::build_rotations()
{
    randomizer_t random(seg_rotation_seed);
    for (int32_t i = 0; i < seg_rotation_count; ++i)
        defs_.rotations[i].set(vec3_t(0.0f, 1.0f, 0.0f), 720.0f * random.rand());
}

// Each arrow kind gets its own slice: kind k starts at k * arrow_vertices positions and k *
// arrow_vertices * 2 texture coordinates. Its quad count starts at 0, so the packet holds no quads
// until it is filled.
void seg_loader_t::set_up_arrow_packets()
{
    vec3_t* const positions = seg_block_at<vec3_t>(server_.block_, server_.layout_.arrow_positions);
    float* const texture_coords = seg_block_at<float>(server_.block_, server_.layout_.arrow_texture_coords);
    seg_arrow_packet_t* const packets = seg_block_at<seg_arrow_packet_t>(server_.block_, server_.layout_.arrow_packets);
    for (int32_t kind = 0; kind < seg_arrow_kinds; ++kind) {
        seg_arrow_packet_t& packet = packets[kind];
        packet.shader = seg_shader_take(arrow_shader_paths[kind]);
        packet.packet = seg_arrow_packet_word;
        packet.quad_count = 0;
        packet.positions = positions + static_cast<size_t>(kind) * arrow_vertices;
        packet.texture_coords = texture_coords + static_cast<size_t>(kind) * arrow_vertices * 2;
    }
}
