#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/cache.h"
#include "engine/gfx_packet_holder.h"
#include "engine/gfx_record.h"
#include "engine/gfx_render.h"
#include "engine/shader_resource.h"
#include "engine/vfs.h"
#include "engine/log.h"
#include "engine/reset.h"
#include "render_state.h"

// A render path: a name and the lighting mode it applies.
struct gfx_path_t {
    const char* name;
    int mode;
};

// A pool of a path: its order and the queue record it was given.
struct gfx_pool_t {
    gfx_path_t* path;
    gfx_sort_t sort;
    gfx_pool_queue_t* queue;
};

namespace {

constexpr const char* notfound_shader = "/specials/notfound.shd";

gfx_path_t vert_path{"vert", 1};
gfx_path_t* selected_path = nullptr;
std::vector<std::unique_ptr<gfx_pool_t>> pools;
// Shaders by path; the records never move once made, so handles stay valid until the reset.
std::map<std::string, std::unique_ptr<gfx_shader_t>> shaders;
// The path of each shader record, so that every queued packet finds its shader's path in one look-up
// (the map's keys never move while their records live).
std::unordered_map<const void*, std::string_view> shader_paths;
// The name each packet declaration queued had, and its kept text.
struct declaration_name_t {
    const char* name = nullptr;
    std::string_view text;
};
std::unordered_map<const r_packet_decl_t*, declaration_name_t> declaration_names;
// The declarations whose packets' arrays are read in place, with their holders: kept over resets, as
// the declarations are their owners' for the life of the process.
std::unordered_map<const r_packet_decl_t*, r_packet_holder_t>& packet_holders()
{
    static std::unordered_map<const r_packet_decl_t*, r_packet_holder_t> holders;
    return holders;
}
// Prototypes queued since the last flush, each holding the use the queue took.
std::vector<r_proto_t*> queued;
gfx_frame_record_t frame;
// Values of one colour already in the frame's store: a model part in that colour reads the first of
// them rather than filling its own (records only read their arrays). Emptied with the frame.
struct colour_run_t {
    uint32_t colour;
    const uint32_t* values;
    size_t count;
};
std::vector<colour_run_t> colour_runs;
// The sprite lists of the frame that went, emptied, for the next frame's sprites to fill (the sky and
// the lamps draw sprites every frame).
std::vector<std::vector<gfx_sprite_t>> spare_sprite_lists;
// Colours looked for at most (models are drawn in few).
constexpr size_t max_colour_runs = 16;

void release_queued()
{
    for (r_proto_t* proto : queued)
        if (proto->dec_refs() == 0)
            gfx_free_proto(proto);
    queued.clear();
}

void reset_queue()
{
    release_queued();
    selected_path = nullptr;
    pools.clear();
    shader_paths.clear();
    declaration_names.clear();
    shaders.clear();
    frame = gfx_frame_record_t{};
    colour_runs.clear();
    spare_sprite_lists.clear();
}

engine_reset_registrar_t queue_reset_registrar(reset_order_devices, reset_queue);

const gfx_shader_t* make_shader(const std::string& path)
{
    const auto [at, made] = shaders.try_emplace(path);
    auto& slot = at->second;
    if (made) {
        slot = std::make_unique<gfx_shader_t>();
        shader_paths.emplace(slot.get(), gfx_record_text(at->first));
        snprintf(slot->path, sizeof slot->path, "%s", path.c_str());
        slot->width = 256;
        slot->height = 256;
        slot->has_texture = false;
        slot->clamped_v = false;
        slot->additive = false;
        slot->has_paint = false;
        // A missing file is no fault (most shaders name no size); a bad one is reported by the reader.
        std::string text;
        shader_resource_t file;
        vfs_stat_t stat{};
        if (vfs_stat(path.c_str(), &stat) == 0 && vfs_read_whole(path.c_str(), text) &&
            shader_resource_parse(text, path, file)) {
            slot->has_texture = file.has_texture;
            if (file.has_texture) {
                slot->width = file.width;
                slot->height = file.height;
            }
            slot->clamped_v = file.clamped_v;
            slot->additive = file.additive;
            slot->has_paint = file.has_paint_rect;
            for (int k = 0; k < 4 && file.has_paint_rect; ++k)
                slot->paint_uv[k] =
                    static_cast<float>(file.paint_rect[k]) / static_cast<float>(k % 2 == 0 ? file.width : file.height);
        }
    }
    return slot.get();
}

// The store of the frame being recorded, made on its first array.
gfx_record_store_t& frame_store()
{
    if (!frame.store)
        frame.store = std::make_shared<gfx_record_store_t>();
    return *frame.store;
}

// Starts a record's geometry in the frame's store.
void start_geometry(gfx_recorded_geometry_t& geometry)
{
    frame_store();
    geometry.store = frame.store;
}

// Fills `out` with a copy of `count` elements of `width` values from a caller's array, or empties it when
// there is none.
template <typename T> void copy_array(gfx_recorded_array_t<T>& out, const T* values, int count, int width)
{
    const size_t size = values && count > 0 ? static_cast<size_t>(count) * static_cast<size_t>(width) : 0;
    if (size == 0) {
        out = {};
        return;
    }
    T* const copy = frame_store().take<T>(size);
    std::memcpy(copy, values, size * sizeof(T));
    out = {copy, size};
}

// `count` values of `colour` in the frame's store, shared with the records before that asked for as many
// or fewer.
gfx_recorded_array_t<uint32_t> colour_run(const uint32_t colour, const size_t count)
{
    colour_run_t* same = nullptr;
    for (colour_run_t& run : colour_runs)
        if (run.colour == colour) {
            if (run.count >= count)
                return {run.values, count};
            same = &run;
        }
    uint32_t* const values = frame_store().take<uint32_t>(count);
    std::fill(values, values + count, colour);
    if (same)
        *same = {colour, values, count};
    else if (colour_runs.size() < max_colour_runs)
        colour_runs.push_back({colour, values, count});
    return {values, count};
}

// Empties `records` into `kept`, which keeps the list's room.
template <typename record_t> void keep_room(std::vector<record_t>& kept, std::vector<record_t>& records)
{
    kept.swap(records);
    kept.clear();
}

// The name of `packet`'s declaration, "" without a packet or a name.
std::string_view declaration_name(const r_packet_t* packet)
{
    if (!packet)
        return {};
    const r_packet_decl_t* const declaration = packet->declaration();
    declaration_name_t& known = declaration_names[declaration];
    if (known.name != declaration->name || known.text.empty()) {
        known.name = declaration->name;
        known.text = gfx_record_text(declaration->name ? declaration->name : "");
    }
    return known.text;
}

// Points `out` at `count` elements of `width` values a packet's owner holds in place, or empties it when
// there are none.
template <typename T> void hold_array(gfx_recorded_array_t<T>& out, const T* values, const int count, const int width)
{
    out = values && count > 0 ? gfx_recorded_array_t<T>(values, static_cast<size_t>(count) * static_cast<size_t>(width))
                              : gfx_recorded_array_t<T>();
}

// The use a packet's owner gives of what keeps its arrays, or null when it gives none.
std::shared_ptr<const void> packet_holder(const r_packet_t* packet)
{
    const auto& holders = packet_holders();
    if (holders.empty())
        return nullptr;
    const auto found = holders.find(packet->declaration());
    return found == holders.end() ? nullptr : found->second(packet->owner(), packet->element());
}

// Reads a packet's arrays through its declaration: in place when its owner holds them for the record,
// else copied.
void read_vertices(const r_packet_t* packet, gfx_recorded_geometry_t& out)
{
    if (!packet)
        return;
    const r_packet_decl_t* d = packet->declaration();
    void* owner = packet->owner();
    const int element = packet->element();
    const int count = d->vertex_count ? d->vertex_count(owner, element) : 0;
    if (count <= 0)
        return;
    const float* positions = d->positions ? d->positions(owner, element) : nullptr;
    const float* normals = d->normals ? d->normals(owner, element) : nullptr;
    const float* texcoords = d->texcoords ? d->texcoords(owner, element) : nullptr;
    const uint32_t* colours = d->colours ? d->colours(owner, element) : nullptr;
    if (std::shared_ptr<const void> holder = packet_holder(packet)) {
        hold_array(out.positions, positions, count, 3);
        hold_array(out.normals, normals, count, 3);
        hold_array(out.texcoords, texcoords, count, 2);
        hold_array(out.colours, colours, count, 1);
        out.source = std::move(holder);
        return;
    }
    copy_array(out.positions, positions, count, 3);
    copy_array(out.normals, normals, count, 3);
    copy_array(out.texcoords, texcoords, count, 2);
    copy_array(out.colours, colours, count, 1);
}

// Reads a packet's indices: in place when its owner holds them and the vertices were read from the same
// holder or copied (a record keeps one holder), else copied.
void read_indices(const r_packet_t* packet, gfx_recorded_geometry_t& out)
{
    if (!packet)
        return;
    const r_packet_decl_t* d = packet->declaration();
    const int count = d->index_count ? d->index_count(packet->owner(), packet->element()) : 0;
    const uint16_t* indices = d->indices ? d->indices(packet->owner(), packet->element()) : nullptr;
    std::shared_ptr<const void> holder = packet_holder(packet);
    if (holder && (!out.source || out.source == holder)) {
        hold_array(out.indices, indices, count, 1);
        out.source = std::move(holder);
        return;
    }
    copy_array(out.indices, indices, count, 1);
}

// The first light of an engine light list (items holding an r_light_t each), or null.
const r_light_t* first_light(const void* lights)
{
    const auto* list = static_cast<const std::vector<c_item_t*>*>(lights);
    if (!list)
        return nullptr;
    for (const c_item_t* item : *list)
        if (item && item->object)
            return static_cast<const r_light_t*>(item->object);
    return nullptr;
}

void record_proto(r_proto_t* proto, const r_light_t* light)
{
    if (!light)
        light = first_light(proto->lights());
    // Made in place: the frame's list keeps its room from frame to frame.
    gfx_recorded_proto_t& record = frame.protos.emplace_back();
    record.proto = proto;
    const r_packet_t* vertices = proto->vertex_packet(0);
    const r_packet_t* indices = proto->index_packet();
    record.vertex_declaration = declaration_name(vertices);
    record.index_declaration = declaration_name(indices);
    record.shader = proto->shader();
    record.shader_path = render_shader_path(proto->shader());
    record.flags = proto->flags;
    std::memcpy(record.frame, proto->frame(), sizeof record.frame);
    record.lit_by_light = light != nullptr;
    if (light)
        record.light = *light;
    start_geometry(record.geometry);
    read_vertices(vertices, record.geometry);
    read_indices(indices, record.geometry);
    record.flush = frame.flushes;
    record.place = gfx_record_place();
    proto->inc_refs();
    queued.push_back(proto);
}

}  // namespace

ENGINE_API const gfx_shader_t* gfx_shader_precache(const char* path)
{
    if (!path)
        return nullptr;
    return make_shader(*path ? path : notfound_shader);
}

ENGINE_API void gfx_texel_offset(float* du, float* dv)
{
    // The "gl" device samples texel centres at pixel centres already.
    if (du)
        *du = 0.0f;
    if (dv)
        *dv = 0.0f;
}

ENGINE_API gfx_path_t* gfx_path_get(const char* name)
{
    if (name && strcmp(name, vert_path.name) == 0)
        return &vert_path;
    error("gfx_path_get: no render path \"%s\"", name ? name : "");
    return nullptr;
}

ENGINE_API void gfx_path_select(gfx_path_t* path)
{
    if (path)
        selected_path = path;
}

ENGINE_API int gfx_path_get_current() { return selected_path ? selected_path->mode : 0; }

ENGINE_API void gfx_path_flush()
{
    release_queued();
    ++frame.flushes;
}

ENGINE_API gfx_pool_t* gfx_path_pool_insert(gfx_path_t* path, gfx_sort_t sort)
{
    if (!path)
        return nullptr;
    pools.push_back(std::make_unique<gfx_pool_t>(gfx_pool_t{path, sort, nullptr}));
    return pools.back().get();
}

ENGINE_API void gfx_path_pool_remove(gfx_pool_t* pool)
{
    for (auto it = pools.begin(); it != pools.end(); ++it)
        if (it->get() == pool) {
            pools.erase(it);
            return;
        }
}

ENGINE_API void gfx_pool_queue_insert(gfx_pool_t* pool, gfx_pool_queue_t* queue)
{
    if (pool)
        pool->queue = queue;
}

ENGINE_API int gfx_common_hash_sort(const r_proto_t* a, const r_proto_t* b)
{
    const auto sa = reinterpret_cast<uintptr_t>(a->shader());
    const auto sb = reinterpret_cast<uintptr_t>(b->shader());
    return sa < sb ? -1 : sa > sb ? 1 : 0;
}

ENGINE_API int gfx_priority_sort(const r_proto_t* a, const r_proto_t* b)
{
    return a->flags < b->flags ? -1 : a->flags > b->flags ? 1 : 0;
}

ENGINE_API void gfx_queue_proto(r_proto_t* proto)
{
    if (proto)
        record_proto(proto, nullptr);
}

ENGINE_API void gfx_queue_light_proto(r_proto_t* proto, const r_light_t* light)
{
    if (proto && light)
        record_proto(proto, light);
}

namespace {

// Records an immediate data record: its arrays read in place when `holder` keeps them, else copied.
void record_data(const gfx_data_t* data, std::shared_ptr<const void> holder)
{
    if (!data)
        return;
    if (data->vertex_count < 0 || data->index_count < 0) {
        error("gfx_cache_data: negative count (%d vertices, %d indices)", data->vertex_count, data->index_count);
        return;
    }
    // Made in place: the frame's list keeps its room from frame to frame.
    gfx_recorded_data_t& record = frame.data.emplace_back();
    record.flags = data->flags;
    record.primitive = data->primitive;
    std::memcpy(record.position, data->position, sizeof record.position);
    record.shader = data->shader;
    record.shader_path = render_shader_path(data->shader);
    std::memcpy(record.world, render_world().m, sizeof record.world);
    const int count = data->vertex_count;
    gfx_recorded_geometry_t& g = record.geometry;
    start_geometry(g);
    // Held arrays are read in place; the others are copied, as their caller may change them once queued.
    const auto take = [&holder](auto& out, const auto* values, const int n, const int width) {
        if (holder)
            hold_array(out, values, n, width);
        else
            copy_array(out, values, n, width);
    };
    if (data->flags & gfx_data_positions)
        take(g.positions, data->positions, count, 3);
    if (data->flags & gfx_data_normals)
        take(g.normals, data->normals, count, 3);
    if (data->flags & gfx_data_texcoords)
        take(g.texcoords, data->texcoords, count, 2);
    if (data->flags & gfx_data_colours)
        take(g.colours, data->colours, count, 1);
    if (data->flags & gfx_data_indices)
        take(g.indices, data->indices, data->index_count, 1);
    g.source = std::move(holder);
    record.flush = frame.flushes;
    record.place = gfx_record_place();
}

}  // namespace

ENGINE_API void gfx_cache_data(const gfx_data_t* data) { record_data(data, nullptr); }

void gfx_cache_held_data(const gfx_data_t* data, std::shared_ptr<const void> holder)
{
    record_data(data, std::move(holder));
}

ENGINE_API void gfx_sprite(const void* shader, const float* position, float size, int count,
                           const gfx_sprite_t* sprites, float x_scale, float y_scale, int mode, float depth)
{
    if (!position || count <= 0 || !sprites)
        return;
    gfx_recorded_sprites_t record{};
    record.shader = shader;
    record.shader_path = render_shader_path(shader);
    std::memcpy(record.position, position, sizeof record.position);
    record.size = size;
    if (!spare_sprite_lists.empty()) {
        record.sprites.swap(spare_sprite_lists.back());
        spare_sprite_lists.pop_back();
    }
    record.sprites.assign(sprites, sprites + count);
    record.x_scale = x_scale;
    record.y_scale = y_scale;
    record.mode = mode;
    record.depth = depth;
    std::memcpy(record.world, render_world().m, sizeof record.world);
    record.flush = frame.flushes;
    record.place = gfx_record_place();
    frame.sprites.push_back(std::move(record));
}

bool gfx_record_model(const gfx_model_part_t& part)
{
    if (!part.positions || part.vertex_count <= 0 || !part.indices || part.index_count < 3)
        return false;
    // Made in place: the frame's list keeps its room from frame to frame.
    gfx_recorded_model_t& record = frame.models.emplace_back();
    start_geometry(record.geometry);
    const auto vertices = static_cast<size_t>(part.vertex_count);
    if (part.arrays_owner) {
        record.geometry.positions = {part.positions, vertices * 3};
        record.geometry.normals =
            part.normals ? gfx_recorded_array_t<float>(part.normals, vertices * 3) : gfx_recorded_array_t<float>();
        record.geometry.texcoords =
            part.uvs ? gfx_recorded_array_t<float>(part.uvs, vertices * 2) : gfx_recorded_array_t<float>();
        record.geometry.indices = {part.indices, static_cast<size_t>(part.index_count)};
        record.geometry.source = part.arrays_owner;
    } else {
        copy_array(record.geometry.positions, part.positions, part.vertex_count, 3);
        copy_array(record.geometry.normals, part.normals, part.vertex_count, 3);
        copy_array(record.geometry.texcoords, part.uvs, part.vertex_count, 2);
        copy_array(record.geometry.indices, part.indices, part.index_count, 1);
    }
    record.shader_path = part.call.shader ? render_shader_path(part.call.shader) : part.shader_name;
    record.geometry.colours = colour_run(part.call.colour, vertices);
    if (const r_light_t* light = first_light(part.call.lights)) {
        record.lit_by_light = true;
        record.light = *light;
    }
    std::memcpy(record.world, render_world().m, sizeof record.world);
    record.place = gfx_record_place();
    record.call = part.call;
    return true;
}

ENGINE_API void gfx_line_plain(uint32_t colour, const float* from, const float* to)
{
    if (!from || !to)
        return;
    gfx_recorded_line_t line{};
    line.colour = colour;
    render_point(render_world(), from, line.from);
    render_point(render_world(), to, line.to);
    line.place = gfx_record_place();
    frame.lines.push_back(line);
}

void gfx_packet_set_holder(const r_packet_decl_t* declaration, const r_packet_holder_t holder)
{
    if (!declaration)
        return;
    if (holder)
        packet_holders()[declaration] = holder;
    else
        packet_holders().erase(declaration);
}

gfx_frame_record_t& render_frame() { return frame; }

std::string_view render_shader_path(const void* shader)
{
    const auto at = shader_paths.find(shader);
    return at == shader_paths.end() ? std::string_view() : at->second;
}

// The frame record moves to "last" at a swap; queued prototypes are released as a flush would. The
// record "last" held gives its lists' room to the next frame, and its store too unless a copy of one of
// its records still holds it.
void render_end_of_frame(gfx_frame_record_t& last)
{
    release_queued();
    colour_runs.clear();
    spare_sprite_lists.clear();
    for (gfx_recorded_sprites_t& record : last.sprites) {
        record.sprites.clear();
        spare_sprite_lists.push_back(std::move(record.sprites));
    }
    gfx_frame_record_t next;
    keep_room(next.protos, last.protos);
    keep_room(next.data, last.data);
    keep_room(next.sprites, last.sprites);
    keep_room(next.models, last.models);
    keep_room(next.lines, last.lines);
    keep_room(next.clears, last.clears);
    keep_room(next.views, last.views);
    if (last.store && last.store.use_count() == 1) {
        last.store->empty();
        next.store = std::move(last.store);
    }
    last = std::move(frame);
    frame = std::move(next);
}

const gfx_frame_record_t& gfx_record_current() { return frame; }
int gfx_record_next_order() { return frame.orders++; }
int gfx_record_pool_count() { return static_cast<int>(pools.size()); }
