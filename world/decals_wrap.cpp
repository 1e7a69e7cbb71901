/*
 * Cuts decals out of the drawn triangles near a hit point and draws them in batches. A placement
 * starts an instance, clips each triangle that passes the facing and distance tests into a
 * polygon, and appends it as a fan of points relative to the geometry. It then finishes the
 * instance, which joins the last batch on the same geometry or opens a new one. Removing the
 * oldest instance takes it out of the first batch, and draw rebuilds any batch left stale. Emptied
 * instances, batches and held batch points keep their storage in spare lists, so later placements
 * reuse it.
 */
#include "world/decals_wrap.h"

#include <algorithm>
#include <cmath>

#include "engine/cache.h"
#include "engine/gfx_packet_holder.h"
#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "common/engine_api.h"
#include "physics/cd_geo.h"
#include "physics/tri_query.h"

namespace {

// Each definition binds one member and gives its default as text. Each one links to the definition
// before it, so shader_def ends the chain.
constexpr evalue_def_t shader_def =
    evalue_member("shader", evalue_text, 64, evalue_bind<&decals_wrap_e::shader>, nullptr, "");
constexpr evalue_def_t color_def =
    evalue_array("color", evalue_real, sizeof(float), evalue_bind<&decals_wrap_e::color>, &shader_def, "255");
constexpr evalue_def_t x_scale_def =
    evalue_member("x_scale", evalue_real, sizeof(float), evalue_bind<&decals_wrap_e::x_scale>, &color_def, "1.0");
constexpr evalue_def_t y_scale_def =
    evalue_member("y_scale", evalue_real, sizeof(float), evalue_bind<&decals_wrap_e::y_scale>, &x_scale_def, "1.0");
constexpr evalue_def_t alpha_def =
    evalue_member("alpha", evalue_real, sizeof(float), evalue_bind<&decals_wrap_e::alpha>, &y_scale_def, "1.0");
constexpr evalue_def_t angle_def =
    evalue_member("angle", evalue_real, sizeof(float), evalue_bind<&decals_wrap_e::angle>, &alpha_def, "0");
constexpr evalue_def_t max_points_def =
    evalue_member("max_points", evalue_int, sizeof(int32_t), evalue_bind<&decals_wrap_e::max_points>, &angle_def, "72");
constexpr evalue_def_t wrap_type_def = evalue_member("wrap_type", evalue_int, sizeof(int32_t),
                                                     evalue_bind<&decals_wrap_e::wrap_type>, &max_points_def, "1");

// Bytes of one point and of an instance's head, as the instance blocks are sized.
constexpr int point_bytes = 30;
constexpr int instance_head_bytes = 36;

// Instances drawn together at most: one packet stands for many small decals (a truck's tracks lay two a
// frame), and a batch an instance left is rebuilt from few.
constexpr int32_t batch_instances = 32;
// Points one packet can number with its 16-bit indices.
constexpr size_t batch_points = 65536;
// Emptied instances and batches whose room is kept at most: a frame's shadows, not a clear's thousands.
constexpr size_t spare_rooms = 64;

// Trades the point and triangle lists of two instances.
void swap_room(wrap_instance_t& a, wrap_instance_t& b)
{
    a.positions.swap(b.positions);
    a.texcoords.swap(b.texcoords);
    a.colours.swap(b.colours);
    a.indices.swap(b.indices);
}

// The value is clamped to 0..255 and then truncated, so 127.5 gives 127 and -3 gives 0.
uint8_t colour_byte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

// Gives back the geometry use that each remaining instance holds, and the shader item's reference
// taken in init.
decals_wrap_e::~decals_wrap_e()
{
    for (wrap_instance_t& instance : instances_)
        release_instance(instance);
    if (shader_item_)
        api::ci_dec_refs(shader_item_);
}

const evalue_def_t* decals_wrap_e::get_evalue_root() const
{
    // Both statics are built on the first call only, so every later call returns the same chained
    // root. That root ends in decal_generic_e's properties.
    static std::array<evalue_def_t, 8> defs{wrap_type_def, max_points_def, angle_def, alpha_def,
                                            y_scale_def,   x_scale_def,    color_def, shader_def};
    static const evalue_def_t* const root = decal_property_chain(defs, decal_generic_e::get_evalue_root());
    return root;
}

int decals_wrap_e::init(int phase)
{
    // Only phase 0 does work here; the other phases go straight to the base class. The shader is
    // precached once, and only when a name is set.
    if (phase == 0) {
        update_block_size();
        if (shader[0] && !shader_item_) {
            shader_item_ = api::mm_precache(shader);
            shader_handle_ = api::gfx_shader_precache(shader);
        }
    }
    return decal_generic_e::init(phase);
}

int decals_wrap_e::destroy(int phase)
{
    // Phase 0 drops the shader reference and every instance's geometry use, then empties both
    // lists. The spare lists keep their storage.
    if (phase == 0) {
        if (shader_item_)
            api::ci_dec_refs(shader_item_);
        shader_item_ = nullptr;
        for (wrap_instance_t& instance : instances_)
            release_instance(instance);
        instances_.clear();
        batches_.clear();
    }
    return decal_generic_e::destroy(phase);
}

void decals_wrap_e::update_block_size()
{
    // An instance's points are numbered by 16-bit indices.
    if (max_points > max_point_count) {
        api::warning("decals.wrap: max_points %d is more than the %d points an instance can number", max_points,
                     max_point_count);
        // max_points ends up in 0..max_point_count. With the default of 72, the block size is 72 *
        // 30 + 36 = 2196.
        max_points = max_point_count;
    }
    max_points = std::max(max_points, 0);
    block_size_ = max_points * point_bytes + instance_head_bytes;
}

wrap_instance_t& decals_wrap_e::new_instance()
{
    // The room of an instance removed before is used again: a shadow is placed every frame.
    wrap_instance_t& instance = instances_.emplace_back();
    // The spare's vectors are empty but keep their capacity. Swapping them in gives the new
    // instance that storage without allocating.
    if (!spare_instances_.empty()) {
        swap_room(instance, spare_instances_.back());
        spare_instances_.pop_back();
    }
    return instance;
}

decals_wrap_e::half_sizes_t decals_wrap_e::half_sizes(const decal_params_t* params, bool depth_from_size) const
{
    // With x_scale 2, y_scale 1 and no params, the scale is (1, 1, -1). That gives a width of 1, a
    // height of 0.5, and a depth of max(1, 0.5) = 1, because scale.z is not positive.
    half_sizes_t half{x_scale * 0.5f, y_scale * 0.5f, 0.0f};
    const vec3_t scale = params ? params->scale() : vec3_t{1.0f, 1.0f, -1.0f};
    half.width *= scale.x;
    half.height *= scale.y;
    half.depth = !depth_from_size && scale.z > 0.0f ? scale.z * 0.5f : std::max(half.width, half.height);
    return half;
}

uint32_t decals_wrap_e::packed_colour() const
{
    const float* values = static_cast<const float*>(color.data);
    // Colour components that are not given default to 255. Alpha is scaled from 0..1, so an alpha
    // of 0.5 puts 127 in byte 3.
    const float red = color.count > 0 ? values[0] : 255.0f;
    const float green = color.count > 1 ? values[1] : 255.0f;
    const float blue = color.count > 2 ? values[2] : 255.0f;
    return colour_byte(red) | colour_byte(green) << 8 | colour_byte(blue) << 16 | colour_byte(alpha * 255.0f) << 24;
}

bool decals_wrap_e::append_polygon(wrap_instance_t& instance, const std::vector<decal_corner_t>& polygon,
                                   const half_sizes_t& half, const decal_params_t* params)
{
    const int first = static_cast<int>(instance.positions.size());
    // The whole polygon must fit within max_points, or nothing is added. The false result makes
    // the placement loops stop cutting.
    if (first + static_cast<int>(polygon.size()) > max_points)
        return false;
    const float u_scale = params ? params->texture_u() : 1.0f;
    const float v_scale = params ? params->texture_v() : 1.0f;
    const uint32_t colour = packed_colour();
    for (const decal_corner_t& corner : polygon) {
        instance.positions.push_back(corner.position);
        // The corner's position in the frame, -half.width..half.width, maps to 0..1 before the
        // parameter scale. A corner at x = half.width gets u = u_scale.
        instance.texcoords.push_back((corner.x / half.width * 0.5f + 0.5f) * u_scale);
        instance.texcoords.push_back((corner.y / half.height * 0.5f + 0.5f) * v_scale);
        instance.colours.push_back(colour);
    }
    // A polygon of n corners becomes n - 2 triangles that share its first corner. A pentagon at
    // first = 10 gives (10,11,12), (10,12,13) and (10,13,14).
    for (int i = 2; i < static_cast<int>(polygon.size()); ++i) {
        instance.indices.push_back(static_cast<uint16_t>(first));
        instance.indices.push_back(static_cast<uint16_t>(first + i - 1));
        instance.indices.push_back(static_cast<uint16_t>(first + i));
    }
    // The instance's points are counted until release_instance takes them off again.
    points_in_use_ += static_cast<int>(polygon.size());
    return true;
}

bool decals_wrap_e::finish_instance(cd_geo_t* geometry, bool keep)
{
    wrap_instance_t& instance = instances_.back();
    // A placement that cut nothing is taken off the list again, so it never holds a geometry or
    // joins a batch.
    if (instance.positions.empty()) {
        instances_.pop_back();
        return false;
    }
    vec3_t low = instance.positions.front(), high = low;
    for (const vec3_t& p : instance.positions)
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    // The origin is the centre of the points' box, and the radius is the farthest point from it.
    instance.origin = (low + high) * 0.5f;
    for (const vec3_t& p : instance.positions)
        instance.radius = std::max(instance.radius, (p - instance.origin).length());
    instance.keep = keep;
    instance.geometry = geometry;
    hold_geometry(geometry);
    batch_instance(instance);
    return true;
}

wrap_batch_points_t& decals_wrap_e::changeable_points(wrap_batch_t& batch)
{
    // A use count of 1 means only this batch holds the points, so they can be changed in place.
    if (batch.points && batch.points.use_count() == 1)
        return *batch.points;
    // A new batch, or the records hold the batch's points: it takes the room of points the records have
    // let go (a shadow's batch is emptied and filled every frame), and its held points wait among them.
    const auto unheld =
        std::find_if(spare_points_.begin(), spare_points_.end(),
                     [](const std::shared_ptr<wrap_batch_points_t>& points) { return points.use_count() == 1; });
    std::shared_ptr<wrap_batch_points_t> room;
    if (unheld != spare_points_.end()) {
        room = std::move(*unheld);
        spare_points_.erase(unheld);
    } else {
        room = std::make_shared<wrap_batch_points_t>();
    }
    // The held points are parked in the spare list only while it has room. Otherwise this batch's
    // reference just ends, and the frame records keep the points alive.
    if (batch.points && spare_points_.size() < spare_rooms)
        spare_points_.push_back(std::move(batch.points));
    batch.points = std::move(room);
    return *batch.points;
}

void decals_wrap_e::clear_points(wrap_batch_t& batch)
{
    wrap_batch_points_t& points = changeable_points(batch);
    points.positions.clear();
    points.texcoords.clear();
    points.colours.clear();
    points.indices.clear();
}

void decals_wrap_e::append_to_batch(wrap_batch_t& batch, const wrap_instance_t& instance)
{
    // The records still read the current points, so they are copied into room of the batch's own
    // before anything is appended. Clearing instead (clear_points) skips this copy.
    if (batch.points.use_count() > 1) {
        const std::shared_ptr<const wrap_batch_points_t> held = batch.points;
        changeable_points(batch) = *held;
    }
    wrap_batch_points_t& points = *batch.points;
    // The offset fits 16 bits, because batch_instance never lets a batch grow past batch_points
    // points.
    const auto first = static_cast<uint16_t>(points.positions.size());
    if (points.positions.empty()) {
        batch.low = batch.high = instance.positions.front();
    }
    for (const vec3_t& p : instance.positions)
        for (int axis = 0; axis < 3; ++axis) {
            batch.low[axis] = std::min(batch.low[axis], p[axis]);
            batch.high[axis] = std::max(batch.high[axis], p[axis]);
        }
    points.positions.insert(points.positions.end(), instance.positions.begin(), instance.positions.end());
    points.texcoords.insert(points.texcoords.end(), instance.texcoords.begin(), instance.texcoords.end());
    points.colours.insert(points.colours.end(), instance.colours.begin(), instance.colours.end());
    for (const uint16_t index : instance.indices)
        points.indices.push_back(static_cast<uint16_t>(first + index));
    ++batch.instance_count;
}

void decals_wrap_e::batch_instance(const wrap_instance_t& instance)
{
    // A new batch starts on four conditions: there are no batches, the geometry differs, 32
    // instances are already batched, or the points would pass 65536. Keeping a batch on one
    // geometry is what lets draw translate it once.
    if (batches_.empty() || batches_.back().geometry != instance.geometry ||
        batches_.back().instance_count >= batch_instances ||
        batches_.back().points->positions.size() + instance.positions.size() > batch_points) {
        // The room of a batch emptied before is used again.
        wrap_batch_t& fresh = batches_.emplace_back();
        if (!spare_batches_.empty()) {
            fresh = std::move(spare_batches_.back());
            spare_batches_.pop_back();
        }
        fresh.geometry = instance.geometry;
        fresh.instance_count = 0;
        fresh.stale = false;
        clear_points(fresh);
    }
    wrap_batch_t& batch = batches_.back();
    // A stale batch is made again whole before it is drawn.
    if (batch.stale)
        ++batch.instance_count;
    else
        append_to_batch(batch, instance);
}

void decals_wrap_e::unbatch_first_instance()
{
    if (batches_.empty())
        return;
    wrap_batch_t& first = batches_.front();
    // The first instance always belongs to the first batch, because batches follow the instances
    // in order. A batch that empties goes to the spares with its points. Otherwise its points
    // still include the departed instance until rebuild_stale_batches runs.
    if (--first.instance_count <= 0) {
        if (spare_batches_.size() < spare_rooms)
            spare_batches_.push_back(std::move(first));
        batches_.pop_front();
    } else
        first.stale = true;
}

void decals_wrap_e::rebuild_stale_batches()
{
    // This relies on the batches covering the instance list in order. Each batch's instance_count
    // says how many instances it spans, so a running sum gives the first index of every batch.
    size_t first_instance = 0;
    for (wrap_batch_t& batch : batches_) {
        const auto count = static_cast<size_t>(batch.instance_count);
        if (batch.stale) {
            clear_points(batch);
            batch.instance_count = 0;
            batch.stale = false;
            for (size_t i = first_instance; i < first_instance + count && i < instances_.size(); ++i)
                append_to_batch(batch, instances_[i]);
        }
        first_instance += count;
    }
}

bool decals_wrap_e::place(const decal_hit_t& hit, const decal_params_t* params, bool keep)
{
    if (!hit.geometry || max_points < 3)
        return false;
    const half_sizes_t half = half_sizes(params, false);
    const vec3_t reach{half.width, half.height, half.depth};
    const float extent = reach.length();
    const vec3_t local_hit = hit.point - hit.geometry->pose.position;
    // An angle limit of 180 degrees or more turns the facing test off. Otherwise the limit in
    // degrees becomes a cosine, so 90 gives a cosine of about 0 and drops faces that turn away
    // from `wanted`.
    const float limit = params ? params->angle_limit() : 180.0f;
    const float min_cos = limit >= 180.0f ? -1.0f : std::cos(limit * 0.017453292f);
    const vec3_t wanted = (params ? params->normal() : vec3_t{0.0f, 1.0f, 0.0f}).normalized();
    // With a spread of 1, the distance test below allows a full half depth. With 0, it only takes
    // triangles whose plane passes through the hit point.
    const float spread = std::clamp(params ? params->spread() : 1.0f, 0.0f, 1.0f);
    const float rotation = (params ? params->rotation() : 0.0f) + angle;
    const decal_frame_t hit_frame = projection_frame(-hit.direction, rotation);

    query_.begin(hit.geometry, hit.point - vec3_t{extent, extent, extent}, hit.point + vec3_t{extent, extent, extent});
    wrap_instance_t& instance = new_instance();
    cd_item_t item;
    while (max_points - static_cast<int>(instance.positions.size()) >= 2) {
        item.request = cd_item_t::request_vertices | cd_item_t::request_plane;
        if (!query_.next(item))
            break;
        // Only triangles give a surface to draw on.
        if (item.kind != cd_item_t::kind_triangle || item.vertex_count != 3 || !item.drawn ||
            (params && params->excludes(item.id)))
            continue;
        // The limit and the frame take the side of the face the decal is shot at, whichever way it is wound.
        const vec3_t normal =
            normal_facing_shot(vec3_t{item.plane.x, item.plane.y, item.plane.z}.normalized(), hit.direction);
        // Both vectors are unit length, so the dot product is the cosine of the angle between the
        // face and the wanted normal.
        if (min_cos > -1.0f && normal.dot(wanted) < min_cos)
            continue;
        // The normal is unit length, so this is the hit point's signed distance from the
        // triangle's plane. With a half depth of 1 and a spread of 0.5, a triangle 0.6 away is
        // skipped.
        const float distance = normal.dot(local_hit - *item.vertex[0]);
        if (distance * distance > spread * spread * half.depth * half.depth)
            continue;
        const vec3_t corners[3] = {*item.vertex[0], *item.vertex[1], *item.vertex[2]};
        // With wrap_type 0, every triangle is projected along the shot. Any other value projects
        // each triangle along its own normal, so the texture follows steep faces without
        // stretching.
        const decal_frame_t frame = wrap_type == 0 ? hit_frame : projection_frame(normal, rotation);
        clip_triangle(frame, local_hit, corners, half.width, half.height, polygon_, clip_work_);
        if (!polygon_.empty() && !append_polygon(instance, polygon_, half, params))
            break;
    }
    query_.clear();
    return finish_instance(hit.geometry, keep);
}

bool decals_wrap_e::remove_oldest(int count)
{
    int removed = 0;
    bool moved_any = false;
    const wrap_instance_t* first_moved = nullptr;
    // Kept instances are moved to the back and batched again instead of being removed. The walk
    // stops when it comes back to the first one it moved, so each kept instance is passed over at
    // most once per call.
    while (removed < count && !instances_.empty()) {
        wrap_instance_t& front = instances_.front();
        if (moved_any && &front == first_moved)
            break;
        unbatch_first_instance();
        if (front.keep) {
            instances_.push_back(std::move(front));
            instances_.pop_front();
            batch_instance(instances_.back());
            if (!moved_any)
                first_moved = &instances_.back();
            moved_any = true;
            continue;
        }
        // The freed vectors are swapped into a spare, while the spare list has room, so a later
        // new_instance can reuse their capacity.
        release_instance(front);
        if (spare_instances_.size() < spare_rooms)
            swap_room(spare_instances_.emplace_back(), front);
        instances_.pop_front();
        ++removed;
    }
    // When the last instance goes, everything is cleared, including the base class's state and all
    // batches.
    if (instances_.empty())
        clear();
    // The result is true only when the full count was removed. Kept instances can leave it short.
    return removed >= count;
}

void decals_wrap_e::clear()
{
    decal_generic_e::clear();
    for (wrap_instance_t& instance : instances_)
        release_instance(instance);
    instances_.clear();
    batches_.clear();
}

void decals_wrap_e::release_instance(wrap_instance_t& instance)
{
    // The instance's vectors are cleared, not freed, so swap_room can pass their capacity on.
    points_in_use_ -= static_cast<int>(instance.positions.size());
    instance.positions.clear();
    instance.texcoords.clear();
    instance.colours.clear();
    instance.indices.clear();
    release_geometry(instance.geometry);
    instance.geometry = nullptr;
}

// Draws with the view's near plane raised by 0.5, and each batch translated to its geometry.
void decals_wrap_e::draw() { draw_instances(0.5f, false); }

void decals_wrap_e::draw_instances(float depth_raise, bool world_position)
{
    if (instances_.empty())
        return;
    gfx_view_t view;
    api::gfx_view_get(&view);
    gfx_view_t raised = view;
    // The raised view is pushed for the whole draw and popped at the end, so the view is left as
    // it was.
    raised.near_plane += depth_raise;
    api::gfx_view_push(&raised);
    gfx_data_t packet;
    packet.flags = gfx_data_positions | gfx_data_texcoords | gfx_data_colours | gfx_data_indices | gfx_data_world;
    packet.primitive = gfx_triangle_list;
    packet.shader = shader_handle_;
    // Bit 0 is also the mark of packets placed in world coordinates.
    rebuild_stale_batches();
    // The records read each batch's points in place: most batches are full and drawn unchanged frame
    // after frame (a truck's tracks), and a batch that changes takes points of its own (changeable_points).
    for (const wrap_batch_t& batch : batches_) {
        const vec3_t& at = batch.geometry->pose.position;
        const vec3_t centre = at + (batch.low + batch.high) * 0.5f;
        const wrap_batch_points_t& points = *batch.points;
        // Culling uses a sphere around the batch's box in world space: the box centre plus the
        // geometry's position, with half the box diagonal as the radius.
        if (points.positions.empty() || !api::gfx_sphere_visible(&centre.x, (batch.high - batch.low).length() * 0.5f))
            continue;
        packet.vertex_count = static_cast<int32_t>(points.positions.size());
        packet.index_count = static_cast<int32_t>(points.indices.size());
        packet.positions = &points.positions.front().x;
        packet.texcoords = points.texcoords.data();
        packet.colours = points.colours.data();
        packet.indices = points.indices.data();
        if (world_position) {
            // Points stay relative to the geometry; the packet's position carries them into the world.
            packet.position[0] = at.x;
            packet.position[1] = at.y;
            packet.position[2] = at.z;
            // The batch's shared points are handed over with the packet, so the record holds them
            // after this frame. This is why changeable_points checks the use count.
            gfx_cache_held_data(&packet, batch.points);
            continue;
        }
        api::gfx_push();
        api::gfx_translate(&at.x);
        gfx_cache_held_data(&packet, batch.points);
        api::gfx_pop();
    }
    api::gfx_view_pop();
}
