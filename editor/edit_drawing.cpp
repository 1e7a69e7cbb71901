/*
 * Draws the editor's overlays each frame, mostly as plain engine lines, from the controller's
 * current state. draw() runs the passes in a fixed order: background; then, when an item tree
 * exists, the city outline, and the pins and roads inside a box around the camera's view; then the
 * creation guide and junction preview, the objects, the misc items' shapes and, last and so on
 * top, the brush's stamp cells. The junction preview is cached across frames in preview_segment_,
 * keyed by the ground point and a byte copy of the default edge. release_preview() frees that
 * cache whenever the preview no longer applies.
 */
#include <cmath>
#include <cstring>

#include "engine/geometry.h"
#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/matrix.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"
#include "editor/editor_camera.h"

namespace {

// Colours of the guides (0xAARRGGBB as the line call takes them).
constexpr uint32_t city_outline_colour = 0xFF0000FF;
constexpr uint32_t create_line_colour = 0xFF6464FF;
constexpr uint32_t two_point_colour = 0xFFFF0000;
constexpr uint32_t line_item_colour = 0xFFFFFFFF;
constexpr uint32_t area_colour = 0xFFFF2F2F;
constexpr uint32_t mover_colour = 0xFFF7777F;
// The brush's cell under the pointer, and the cells of that road's stamps.
constexpr uint32_t stamp_cell_colour = 0xFFFFFFFF;
constexpr uint32_t stamp_colour = 0xFF2010FF;
// The top camera's zoom from which the editor objects are left out.
constexpr float objects_zoom_limit = 0.35f;
// Node markers of the previewed edge: a node, a node where an edge begins, the node under the pointer.
constexpr uint32_t marker_colour = 0xFFE010E0;
constexpr uint32_t marker_begin_colour = 0xFFF05050;
constexpr uint32_t marker_picked_colour = 0xFF6464FF;
// Markers stand this far above their node: a cross of twice the half size and a direction line.
constexpr float marker_raise = 15.0f;
constexpr float marker_half_size = 10.0f;
constexpr float marker_direction_length = 300.0f;

// Hands the engine each end point as the address of its x member.
void line(const uint32_t colour, const vec3_t& from, const vec3_t& to) { api::gfx_line_plain(colour, &from.x, &to.x); }

// The colour of a single-point misc item's cross by its type.
uint32_t station_colour(const int32_t type)
{
    // Types without a case of their own get a white cross.
    switch (type) {
    case 2:
        return 0xFF00FF00;
    case 3:
        return 0xFF00FFFF;
    case 4:
        return 0xFFFF00FF;
    case 5:
        return 0xFFFFFF00;
    case 10:
        return 0xFF3F3FFF;
    default:
        return 0xFFFFFFFF;
    }
}

}  // namespace

// Must run before pins are used: pins_ stays null until here, and draw() checks it before
// resetting.
void edit_drawing_t::load_resources()
{
    start_shader_ = api::gfx_shader_precache("/shaders/editor/startpos.shd");
    pins_ = std::make_unique<pml_buffer_t>(0x8000);
}

// The preview slot goes first; with pins_ null afterwards, draw() skips its pin reset.
void edit_drawing_t::release()
{
    release_preview();
    pins_.reset();
}

void edit_drawing_t::toggle_background()
{
    // The background grid is reloaded after every flip, whichever way it goes.
    background_visible_ = !background_visible_;
    load_background_map();
}

void edit_drawing_t::draw()
{
    draw_background();
    // Records whether the pins were drawn this frame, which happens only when a view box could be
    // computed.
    bool pinned = false;
    if (ctrl_.item_tree()) {
        draw_city_outline();
        cd_bounds_t volume;
        // Pins and roads need the box; without the engine's camera calls neither is drawn, and the
        // pins are cleared below.
        if (view_volume(volume)) {
            draw_pins();
            pinned = true;
            ctrl_.draw_roads(volume);
        }
    }
    // The HUD shows the pins until they are drawn again: those of a map that New emptied, or that a
    // failed load left empty, must go with it.
    if (!pinned && pins_)
        pins_->reset();
    draw_create_guides();
    draw_create_preview();
    editor_camera_e* const camera = ctrl_.current_camera();
    // Objects are left out only in the top view when that camera's zoom is at or past the limit,
    // e.g. 0.35 or 0.5; with no current camera they are still drawn.
    if (!(ctrl_.view_mode() == edit_view_top && camera && camera->zoom_field() >= objects_zoom_limit))
        draw_objects();
    draw_misc_shapes();
    draw_stamp_cells();
}

void edit_drawing_t::draw_stamp_cells()
{
    // Nothing is drawn outside brush mode, or when picking found no cell under the pointer.
    if (ctrl_.mode() != edit_mode_brush || !ctrl_.picking().stamp_cell().found)
        return;
    // Every outline is lifted 20 units up the y axis.
    const vec3_t raise(0.0f, 20.0f, 0.0f);
    const auto outline = [&](const vec3_t(&quad)[4], const uint32_t colour) {
        // The modulo closes each quad by joining corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            line(colour, quad[i] + raise, quad[(i + 1) % 4] + raise);
    };
    outline(ctrl_.picking().stamp_cell().quad, stamp_cell_colour);
    // Only stamps marked as drawn get an outline.
    for (const edit_stamp_outline_t& stamp : ctrl_.picking().stamp_outlines())
        if (stamp.drawn)
            outline(stamp.quad, stamp_colour);
}

// Builds a world-space axis-aligned box holding the camera's origin and the four corners of its
// far plane. Returns false, leaving out_box untouched, when any of the three engine calls is
// absent.
bool edit_drawing_t::view_volume(cd_bounds_t& out_box) const
{
    if (!api::gfx_get_camera || !api::gfx_get_params || !api::gfx_camera_inverse)
        return false;
    gfx_camera_t camera{};
    api::gfx_get_camera(&camera);
    gfx_params_t params{};
    api::gfx_get_params(&params);
    float far_plane = camera.far_plane;
    // The top view's far plane is pushed 20% further out, which widens the box.
    if (ctrl_.view_mode() == edit_view_top)
        far_plane *= 1.2f;
    // Half the vertical field of view, turned from degrees into radians; the half height at the
    // far plane is the far distance times its tangent.
    const float tangent = std::tan(params.fov * 0.5f * 0.017453292f);
    // A zero or negative height falls back to a 4:3 aspect, so there is no division by zero.
    const float aspect =
        params.height > 0 ? static_cast<float>(params.width) / static_cast<float>(params.height) : 4.0f / 3.0f;
    // E.g. a fov of 90 and a far plane of 1000 give half_y 1000; at 800 x 600, half_x comes to
    // about 1333.
    const float half_y = far_plane * tangent;
    const float half_x = half_y * aspect;
    mat4_t frame;
    const float* inverse = api::gfx_camera_inverse();
    // Copies the 16 floats row by row: float i goes to row i / 4, column i % 4.
    for (int i = 0; i < 16; ++i)
        frame.m[i / 4][i % 4] = inverse[i];
    out_box.set_empty();
    // The origin plus the far corners, in camera space looking down -z. Any point nearer the
    // camera than the far plane lies inside this pyramid, so the near plane needs no corners of
    // its own.
    const vec3_t corners[5] = {{0.0f, 0.0f, 0.0f},
                               {-half_x, -half_y, -far_plane},
                               {half_x, -half_y, -far_plane},
                               {half_x, half_y, -far_plane},
                               {-half_x, half_y, -far_plane}};
    for (const vec3_t& corner : corners) {
        const vec3_t p = mult_point_matrix(frame, corner);
        out_box.add_point(p.x, p.y, p.z);
    }
    return true;
}

void edit_drawing_t::draw_city_outline()
{
    gfx_camera_t camera{};
    // Nothing is drawn without a segment server or the engine's camera call.
    if (!ctrl_.seg_server || !api::gfx_get_camera)
        return;
    api::gfx_get_camera(&camera);
    const int32_t city =
        ctrl_.seg_server->defs().find_city_at(vec3_t(camera.position[0], camera.position[1], camera.position[2]));
    // A negative index, or one at or past city_count, means the camera stands over no city in the
    // list.
    if (city < 0 || city >= ctrl_.seg_server->defs().city_count)
        return;
    const city_area_t& area = ctrl_.seg_server->defs().cities[city];
    const float y = area.y;
    // The corners run round the rectangle at the city's height; the last two lines are its
    // diagonals, so the outline is a crossed box.
    const vec3_t a(area.x_min, y, area.z_min), b(area.x_max, y, area.z_min), c(area.x_max, y, area.z_max),
        d(area.x_min, y, area.z_max);
    line(city_outline_colour, a, b);
    line(city_outline_colour, b, c);
    line(city_outline_colour, c, d);
    line(city_outline_colour, d, a);
    line(city_outline_colour, a, c);
    line(city_outline_colour, b, d);
}

void edit_drawing_t::draw_create_guides()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    // Drawn only while an edge is being made (create_state 1) and a start node is held.
    if (ctrl_.mode() != edit_mode_new_item || pointer.create_state != 1 || pointer.held < 0)
        return;
    const vec3_t raise(0.0f, 17.0f, 0.0f);
    vec3_t from;
    // In the aux sub-mode the held index names an aux node, otherwise a road node; an index that
    // is not valid for its list draws nothing.
    if (ctrl_.sub_mode() == edit_sub_aux_item) {
        if (!ctrl_.aux_nodes.valid(pointer.held))
            return;
        from = ctrl_.aux_nodes[pointer.held].position;
    } else {
        if (!ctrl_.nodes.valid(pointer.held))
            return;
        from = ctrl_.nodes[pointer.held].position;
    }
    // Joins the held node to the ground point under the pointer, both lifted 17 units.
    line(create_line_colour, from + raise, pointer.ground + raise);
}

void edit_drawing_t::draw_misc_shapes()
{
    // Each active list holds indexes into miscitems, and invalid ones are skipped. A sky swap gets
    // an X 6000 units across at each of its two points.
    for (const int32_t index : ctrl_.active_list(base_ctrl_sky_swaps)) {
        if (!ctrl_.miscitems.valid(index))
            continue;
        for (int p = 0; p < 2; ++p) {
            const vec3_t& c = ctrl_.miscitems[index].points[p];
            line(two_point_colour, vec3_t(c.x - 3000.0f, c.y, c.z + 3000.0f),
                 vec3_t(c.x + 3000.0f, c.y, c.z - 3000.0f));
            line(two_point_colour, vec3_t(c.x + 3000.0f, c.y, c.z + 3000.0f),
                 vec3_t(c.x - 3000.0f, c.y, c.z - 3000.0f));
        }
    }
    // A cut plane is a single line between its two points.
    for (const int32_t index : ctrl_.active_list(base_ctrl_cut_planes))
        if (ctrl_.miscitems.valid(index))
            line(line_item_colour, ctrl_.miscitems[index].points[0], ctrl_.miscitems[index].points[1]);
    // The no-weather area is a rectangle centred on the first point; model_words 0 and 1 are its
    // half sizes along x and z. E.g. words 100 and 50 give a rectangle 200 by 100.
    for (const int32_t index : ctrl_.active_list(base_ctrl_no_weather)) {
        if (!ctrl_.miscitems.valid(index))
            continue;
        const map_miscitem_t& item = ctrl_.miscitems[index];
        const vec3_t& c = item.points[0];
        const auto w = static_cast<float>(item.model_words[0]);
        const auto h = static_cast<float>(item.model_words[1]);
        const vec3_t a(c.x - w, c.y, c.z - h), b(c.x + w, c.y, c.z - h), d(c.x + w, c.y, c.z + h),
            e(c.x - w, c.y, c.z + h);
        line(area_colour, a, b);
        line(area_colour, b, d);
        line(area_colour, d, e);
        line(area_colour, e, a);
    }
    for (const int32_t index : ctrl_.active_list(base_ctrl_movers)) {
        if (!ctrl_.miscitems.valid(index))
            continue;
        const map_miscitem_t& item = ctrl_.miscitems[index];
        // The low two bits of flags give 0 to 3 segments, using points 0 through segments; bit 5
        // draws them as curves instead of straight lines.
        const int32_t segments = static_cast<int32_t>(item.flags & 3u);
        const bool curve = (item.flags & (1u << 5)) != 0;
        for (int32_t k = 0; k < segments; ++k) {
            const vec3_t& p0 = item.points[k];
            const vec3_t& p1 = item.points[k + 1];
            if (!curve) {
                line(mover_colour, p0, p1);
                continue;
            }
            // Each end tangent is scaled by a third of its param before the curve is sampled.
            const vec3_t t0 = item.tangents[k] * (static_cast<float>(item.params[k]) / 3.0f);
            const vec3_t t1 = item.tangents[k + 1] * (static_cast<float>(item.params[k + 1]) / 3.0f);
            vec3_t previous = p0;
            // A curved segment is drawn as 16 chords, at t = 1/16, 2/16, up to 1.
            for (int i = 1; i <= 16; ++i) {
                vec3_t point;
                smooth_curve(p0, t0, p1, t1, static_cast<float>(i) / 16.0f, point, nullptr);
                line(mover_colour, previous, point);
                previous = point;
            }
        }
        // For a curve, each point also gets a 300-unit line along its unscaled tangent.
        if (curve)
            for (int32_t k = 0; k <= segments; ++k)
                line(line_item_colour, item.points[k], item.points[k] + item.tangents[k] * 300.0f);
    }
    // A station is an X 600 units across, coloured by its type.
    for (const int32_t index : ctrl_.active_list(base_ctrl_stations)) {
        if (!ctrl_.miscitems.valid(index))
            continue;
        const map_miscitem_t& item = ctrl_.miscitems[index];
        const vec3_t& c = item.points[0];
        const uint32_t colour = station_colour(item.type);
        line(colour, vec3_t(c.x - 300.0f, c.y, c.z - 300.0f), vec3_t(c.x + 300.0f, c.y, c.z + 300.0f));
        line(colour, vec3_t(c.x + 300.0f, c.y, c.z - 300.0f), vec3_t(c.x - 300.0f, c.y, c.z + 300.0f));
    }
}

void edit_drawing_t::release_preview()
{
    preview_segment_.release(ctrl_);
    // The next draw_create_preview builds again from scratch.
    preview_built_ = false;
}

void edit_drawing_t::draw_node_marker(const vec3_t& position, const vec3_t& direction, const uint32_t colour)
{
    const vec3_t at = position + vec3_t(0.0f, marker_raise, 0.0f);
    line(colour, at + vec3_t(-marker_half_size, 0.0f, -marker_half_size),
         at + vec3_t(marker_half_size, 0.0f, marker_half_size));
    line(colour, at + vec3_t(marker_half_size, 0.0f, -marker_half_size),
         at + vec3_t(-marker_half_size, 0.0f, marker_half_size));
    // A zero direction draws the cross alone. The direction is scaled but not normalised, so a
    // unit direction gives a 300-unit line.
    if (direction.length() > 0.0f)
        line(colour, at, at + direction * marker_direction_length);
}

void edit_drawing_t::draw_create_preview()
{
    edit_pointer_t& pointer = ctrl_.pointer_editing().pointer();
    // A default edge is looked up only in New Item mode before any edge is begun; otherwise source
    // stays null.
    const map_edge_t* const source = ctrl_.mode() == edit_mode_new_item && pointer.create_state == 0
                                         ? ctrl_.road_edges().get_default_edge(nullptr)
                                         : nullptr;
    const bool junction = source && map_edge_kind_is_prefab(source->kind);
    // A cached junction build is dropped as soon as the default is no prefab, or there is no
    // default at all.
    if (!junction && preview_built_)
        release_preview();
    if (!source)
        return;
    // The edge begins at the node under the pointer when one is picked (the ground point sits on it).
    const bool on_picked_node = pointer.picked_type == edit_pick_node && ctrl_.nodes.valid(pointer.picked_item) &&
                                ctrl_.nodes[pointer.picked_item].position == pointer.ground;
    if (!junction) {
        // A road's preview is its first node, where the next press begins it.
        draw_node_marker(pointer.ground, vec3_t{}, on_picked_node ? marker_picked_colour : marker_colour);
        return;
    }
    // The cached build is reused only while the ground point is unchanged and the default edge is
    // byte for byte the one it was built from.
    const bool same = preview_built_ && preview_at_ == pointer.ground &&
                      std::memcmp(&preview_edge_, source, sizeof preview_edge_) == 0;
    if (!same) {
        release_preview();
        // The junction begins at a node of its own at the ground point, taken away again after the
        // build: the built pieces keep their geometry, not the node.
        const int32_t origin = ctrl_.nodes.append(map_node_step);
        // If the node cannot be appended, nothing more is drawn this frame and the preview stays
        // released.
        if (origin < 0)
            return;
        ctrl_.nodes[origin] = map_node_make(pointer.ground);
        // Marks the temporary node as a road start, the same bit link_edge sets.
        ctrl_.nodes[origin].flags |= 1u;
        preview_edge_ = *source;
        map_edge_t edge = *source;
        edge.nodes[0] = origin;
        // Only the origin is set; the other node slots are -1 for the build.
        edge.nodes[1] = edge.nodes[2] = edge.nodes[3] = -1;
        preview_built_ = preview_segment_.build(ctrl_, edge, true);
        // Shrinking the count undoes the append, so the node list is as it was before the preview.
        --ctrl_.nodes.count;
        preview_at_ = pointer.ground;
    }
    // A junction whose pieces cannot be built still shows where its nodes would stand.
    if (preview_built_)
        preview_segment_.draw(nullptr, ctrl_.static_model_lights());
    vec3_t positions[4];
    vec3_t directions[4];
    // prefab_layout fills in the node positions and directions for the junction at the ground
    // point; its returned count, at most four here, bounds the loop.
    const int32_t count = ctrl_.prefabs().prefab_layout(preview_edge_, pointer.ground, positions, directions);
    // The origin node begins the junction's edge; the arms are plain nodes.
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t colour = i == 0 ? (on_picked_node ? marker_picked_colour : marker_begin_colour) : marker_colour;
        draw_node_marker(positions[i], directions[i], colour);
    }
}
