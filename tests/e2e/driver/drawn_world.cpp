/*
 * Turns the engine's records of what it drew into facts about the world: trailers and vehicles
 * from the model library's draw records, world boxes from the last frame's recorded model
 * geometry, job labels from the 3-D window draws and the markup items drawn inside them, and text,
 * money and gear from the markup items. Most functions first find the newest frame number as the
 * largest `frame` in their record list and keep only records of that frame; with no records the
 * newest is -1 and they return nothing. World matrices are read as 16 floats row by row, with the
 * translation in elements 3, 7 and 11. `screen_point` and `inside_view` do the projection that
 * `trailer_seen` and the job labels' character heights rely on.
 */
#include "drawn_world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/gfx_record.h"
#include "engine/matrix.h"
#include "engine/pml_draw.h"
#include "engine/psm.h"
#include "engine/psm_record.h"
#include "engine/ui.h"
#include "engine/ui_draw3d.h"

// The main view is told apart only by its viewport: outside the UI and at least 600 pixels wide,
// so any narrower view, such as a mirror's, is left out.
bool in_main_view(const gfx_recorded_place_t& place)
{
    return !place.in_ui && place.view.rect[2] - place.view.rect[0] >= 600.0f;
}

bool main_view_camera(mat4_t& out_camera_to_world)
{
    // The first recorded proto drawn in the main view gives the camera; its matrix is world to
    // camera, so the inverse is returned, and false comes back too when that inverse cannot be
    // taken.
    for (const gfx_recorded_proto_t& proto : gfx_record_last().protos) {
        if (in_main_view(proto.place)) {
            mat4_t camera;
            std::memcpy(camera.m, proto.place.camera, sizeof(camera.m));
            return matrix_inverse(out_camera_to_world, camera);
        }
    }
    return false;
}

std::vector<drawn_trailer_t> drawn_trailers()
{
    const std::vector<psm_draw_record_t>& records = psm_draw_records();
    int newest = -1;
    for (const psm_draw_record_t& record : records)
        newest = std::max(newest, record.frame);
    // Each view draws the trailer part by part: one entry per model and view's matrix.
    std::vector<std::pair<const psm_draw_record_t*, drawn_trailer_t>> found;
    // Older frames' records are skipped so that a trailer drawn several frames in a row is counted
    // once.
    for (const psm_draw_record_t& record : records) {
        if (record.frame != newest)
            continue;
        const std::string_view path = record.model_path;
        // Only a trailer make's base accessory carries the hook bone; its other parts and every
        // truck's parts are skipped.
        if (!path.starts_with("/makes/trailer/") || path.find("/acc/base/") == std::string_view::npos)
            continue;
        // The trailer's base model is still loaded: its bones are read from the instance.
        const psm_info_t* const info = psm_get_info(const_cast<psm_t*>(record.model));
        if (!info)
            continue;
        // A record with the same model and an identical world matrix is another part of a trailer
        // already found: it can only add the legs, since the part "feet" may come after the first
        // part.
        const auto same = std::find_if(found.begin(), found.end(), [&](const auto& entry) {
            return entry.first->model == record.model &&
                   std::equal(record.world, record.world + 16, entry.first->world);
        });
        if (same != found.end()) {
            same->second.legs = same->second.legs || record.part_name == "feet";
            continue;
        }
        // A base model with no bone named "hook" adds no trailer; each bone so named adds one
        // entry.
        for (int b = 0; b < info->bone_count; ++b) {
            if (std::string(info->bones[b].name) != "hook")
                continue;
            // Column vectors stored row by row.
            const mat4_t& hook = info->bones[b].global;
            const float* w = record.world;
            // The hook's position in the model is the translation column of its global matrix,
            // which the world matrix then carries into the world.
            const vec3_t local{hook[0][3], hook[1][3], hook[2][3]};
            // Forward is the negated third column of the world matrix: with an identity matrix the
            // trailer faces (0, 0, -1). `forward` drops the y part to stay on the ground; `axis`
            // keeps it and so tilts with the trailer's pitch.
            found.push_back({&record,
                             {{w[0] * local.x + w[1] * local.y + w[2] * local.z + w[3],
                               w[4] * local.x + w[5] * local.y + w[6] * local.z + w[7],
                               w[8] * local.x + w[9] * local.y + w[10] * local.z + w[11]},
                              vec3_t{-w[2], 0.0f, -w[10]}.normalized(),
                              vec3_t{-w[2], -w[6], -w[10]}.normalized(),
                              record.part_name == "feet"}});
        }
    }
    // `found` points into the records only to compare matrices; the trailers themselves are copied
    // out.
    std::vector<drawn_trailer_t> trailers;
    for (const auto& entry : found)
        trailers.push_back(entry.second);
    return trailers;
}

std::vector<drawn_vehicle_t> drawn_vehicles()
{
    // How far each kind of model reaches ahead of its origin and behind it (cm): a car about its middle,
    // a truck's cab ahead of its coupling, a trailer's box about its middle.
    struct reach_t {
        std::string_view prefix;
        std::string_view file;
        float ahead;
        float behind;
    };
    // The first entry whose prefix and file fragment both match a path gives the model's reach; a
    // path none matches is no vehicle.
    static const reach_t reaches[] = {{"/models/ai/", "/car.psm", 230.0f, 230.0f},
                                      {"/makes/truck/", "/acc/base/", 420.0f, 250.0f},
                                      {"/makes/trailer/", "/acc/base/", 680.0f, 680.0f}};
    const std::vector<psm_draw_record_t>& records = psm_draw_records();
    int newest = -1;
    for (const psm_draw_record_t& record : records)
        newest = std::max(newest, record.frame);
    std::vector<const float*> seen;
    std::vector<drawn_vehicle_t> vehicles;
    for (const psm_draw_record_t& record : records) {
        if (record.frame != newest)
            continue;
        const std::string_view path = record.model_path;
        const reach_t* const reach = std::find_if(std::begin(reaches), std::end(reaches), [&](const reach_t& r) {
            return path.starts_with(r.prefix) && path.find(r.file) != std::string_view::npos;
        });
        if (reach == std::end(reaches))
            continue;
        // Each part of a model is drawn with the model's own matrix: one vehicle per matrix.
        const float* const w = record.world;
        // `seen` holds pointers into the records, but matrices are compared by value, so parts
        // sharing one matrix give one vehicle.
        if (std::any_of(seen.begin(), seen.end(), [&](const float* other) { return std::equal(w, w + 16, other); }))
            continue;
        seen.push_back(w);
        const vec3_t origin{w[3], w[7], w[11]};
        // Forward is taken as for trailers: the matrix's negated third column, flattened onto the
        // ground.
        drawn_vehicle_t vehicle{{}, vec3_t{-w[2], 0.0f, -w[10]}.normalized()};
        // Points run from `behind` back to ahead every 2 m, and a step landing within 1 m past
        // `ahead` is pulled back onto it; for a trailer (680, 680) the steps are -680, -480, ...,
        // 520 and 720, the last placed at 680, while for a truck (420, 250) they stop at 350.
        for (float along = -reach->behind; along < reach->ahead + 100.0f; along += 200.0f)
            vehicle.points.push_back(origin + vehicle.forward * std::min(along, reach->ahead));
        vehicles.push_back(std::move(vehicle));
    }
    return vehicles;
}

namespace {

// Where the camera of a draw stood: the world point its world-to-camera matrix (rows of a rigid
// transform, column vectors) takes to the origin.
vec3_t camera_position(const float (&m)[16])
{
    // For a rigid transform the camera's position is the transposed rotation applied to the
    // translation, negated.
    const vec3_t t(m[3], m[7], m[11]);
    return {-(m[0] * t.x + m[4] * t.y + m[8] * t.z), -(m[1] * t.x + m[5] * t.y + m[9] * t.z),
            -(m[2] * t.x + m[6] * t.y + m[10] * t.z)};
}

}  // namespace

const drawn_trailer_t* nearest_trailer(const std::vector<drawn_trailer_t>& trailers, const vec3_t& point)
{
    // On equal distances the earlier trailer is kept; an empty list gives null.
    const drawn_trailer_t* nearest = nullptr;
    float best = 0.0f;
    for (const drawn_trailer_t& trailer : trailers) {
        const float distance = std::hypot(trailer.kingpin.x - point.x, trailer.kingpin.z - point.z);
        if (!nearest || distance < best) {
            nearest = &trailer;
            best = distance;
        }
    }
    return nearest;
}

void drawn_box_t::add(const vec3_t& p)
{
    // A fresh box starts inverted (low 1e30, high -1e30), so its first point sets both corners.
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

void drawn_box_t::add(const drawn_box_t& other)
{
    // An empty box is skipped: adding its inverted corners would stretch this box to the
    // sentinels.
    if (!other.empty()) {
        add(other.low);
        add(other.high);
    }
}

float drawn_box_t::ground_overlap(const drawn_box_t& other) const
{
    // Far below any real overlap, so an empty box never counts as reaching into another.
    if (empty() || other.empty())
        return -1e30f;
    // Negative when the boxes are apart along either x or z, since that axis's overlap goes below
    // zero.
    return std::min(std::min(high.x, other.high.x) - std::max(low.x, other.low.x),
                    std::min(high.z, other.high.z) - std::max(low.z, other.low.z));
}

std::vector<drawn_box_t> drawn_boxes(const std::string& path_prefix)
{
    std::vector<drawn_box_t> boxes;
    // Only the last frame shown is read, through the graphics record rather than the model
    // library's draw records.
    for (const gfx_recorded_model_t& model : gfx_record_last().models) {
        if (model.place.in_ui || !model.call.model_path.starts_with(path_prefix))
            continue;
        drawn_box_t box;
        const float* w = model.world;
        const auto& p = model.geometry.positions;
        // Positions are x, y, z triples; the loop stops at the last whole triple, and a part with
        // no positions adds an empty box to the list.
        for (size_t i = 0; i + 2 < p.size(); i += 3)
            box.add({w[0] * p[i] + w[1] * p[i + 1] + w[2] * p[i + 2] + w[3],
                     w[4] * p[i] + w[5] * p[i + 1] + w[6] * p[i + 2] + w[7],
                     w[8] * p[i] + w[9] * p[i + 1] + w[10] * p[i + 2] + w[11]});
        boxes.push_back(box);
    }
    return boxes;
}

drawn_box_t drawn_box_near(const std::string& path_prefix, const vec3_t& near, const float reach)
{
    drawn_box_t around;
    for (const drawn_box_t& box : drawn_boxes(path_prefix)) {
        const vec3_t middle = (box.low + box.high) * 0.5f;
        // Nearness is judged by each part's middle in the ground plane, not by its nearest point,
        // so a long part may reach well past `reach`.
        if (!box.empty() && std::hypot(middle.x - near.x, middle.z - near.z) < reach)
            around.add(box);
    }
    return around;
}

bool screen_point(const gfx_recorded_place_t& place, const vec3_t& world, float& out_x, float& out_y)
{
    const float* const m = place.camera;
    // The camera's rows give the point's distance to the right, upward, and, negated because the
    // camera looks down its -z, ahead.
    const float right = m[0] * world.x + m[1] * world.y + m[2] * world.z + m[3];
    const float up = m[4] * world.x + m[5] * world.y + m[6] * world.z + m[7];
    const float ahead = -(m[8] * world.x + m[9] * world.y + m[10] * world.z + m[11]);
    if (ahead < place.view.near_plane)
        return false;
    const float* const rect = place.view.rect;
    const float half_width = 0.5f * (rect[2] - rect[0]);
    const float half_height = 0.5f * (rect[3] - rect[1]);
    // The field of view is vertical and in degrees; the horizontal tangent follows from the
    // viewport's aspect. With a 1024 x 768 viewport from 0 and 90 degrees, ty = 1 and tx = 1.333,
    // so a point as far right as ahead lands at x = 512 + 384 = 896.
    const float ty = std::tan(place.view.fov * 0.5f * 0.017453292519943295f);
    // A viewport with no height keeps the vertical tangent rather than dividing by zero.
    const float tx = half_height > 0.0f ? ty * half_width / half_height : ty;
    out_x = rect[0] + half_width + right / ahead / tx * half_width;
    // Pixels grow downward, so height above the view's middle is subtracted.
    out_y = rect[1] + half_height - up / ahead / ty * half_height;
    return true;
}

bool inside_view(const gfx_recorded_place_t& place, const float x, const float y)
{
    const float* const rect = place.view.rect;
    // Edges count as inside.
    return x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3];
}

bool trailer_seen(const drawn_trailer_t& trailer)
{
    const std::vector<gfx_recorded_model_t>& models = gfx_record_last().models;
    // The first model recorded in the main view gives the place (camera and viewport) that all
    // projections below use.
    const auto main = std::find_if(models.begin(), models.end(),
                                   [](const gfx_recorded_model_t& model) { return in_main_view(model.place); });
    // The trailer's parts reach about 14 m back from its kingpin: those within 10 m of a point 6 m behind it.
    const drawn_box_t box = drawn_box_near("/makes/trailer/", trailer.kingpin - trailer.forward * 600.0f, 1000.0f);
    if (main == models.end() || box.empty())
        return false;
    const gfx_recorded_place_t& place = main->place;
    float x = 0.0f, y = 0.0f;
    // The middle of the trailer's box must land on the window; corners alone could straddle it
    // while the trailer stands behind.
    if (!screen_point(place, (box.low + box.high) * 0.5f, x, y) || !inside_view(place, x, y))
        return false;
    float top = 1e30f, bottom = -1e30f;
    // The eight corners come from the three bits of `corner`; a corner behind the near plane is
    // skipped, and the rest are clamped to the viewport before the span is taken.
    for (int corner = 0; corner < 8; ++corner) {
        const vec3_t point{(corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                           (corner & 4) ? box.high.z : box.low.z};
        if (screen_point(place, point, x, y)) {
            top = std::min(top, std::max(y, place.view.rect[1]));
            bottom = std::max(bottom, std::min(y, place.view.rect[3]));
        }
    }
    // With a 768-pixel-high view the drawn span must be at least 38.4 pixels.
    return bottom - top >= (place.view.rect[3] - place.view.rect[1]) / 20.0f;
}

namespace {

// Where a character's corner (x, y on the reference screen) of a window drawn in the world lands in the
// world: a window facing the camera stands upright before it, its axes along the camera's right and up
// and its origin the middle of its bottom edge.
vec3_t window_point(const ui_draw3d_t& draw, const float x, const float y)
{
    int width = 0, height = 0;
    // Markup coordinates are on the reference screen, so they are first turned into fractions of
    // its size.
    ui_get_reference_mode(&width, &height);
    float u = x / static_cast<float>(width);
    const float v = y / static_cast<float>(height);
    vec3_t x_axis = draw.x_axis;
    vec3_t y_axis = draw.y_axis;
    // For a window that faces the camera, its stored axes give only their lengths; their
    // directions come from the camera's right and up rows, and u is moved by a half so the origin
    // sits at the middle of the bottom edge.
    if (draw.facing) {
        const float* const camera = draw.place.camera;
        x_axis = vec3_t(camera[0], camera[1], camera[2]) * draw.x_axis.length();
        y_axis = vec3_t(camera[4], camera[5], camera[6]) * draw.y_axis.length();
        u -= 0.5f;
    }
    return draw.origin + x_axis * u + y_axis * v;
}

// The height on the window, in pixels, of the character `item` of a window that `draw` drew; 0 when a
// corner of it lies behind the camera or off the view.
float character_pixels(const ui_draw3d_t& draw, const pml_item_t& item)
{
    float heights[2] = {0.0f, 0.0f};
    // Both the left and right edges of the character are measured, and the smaller height is kept,
    // so a character slanted across the window is not counted taller than it shows.
    for (const float x : {item.box.left, item.box.right}) {
        float top_x = 0.0f, top_y = 0.0f, bottom_x = 0.0f, bottom_y = 0.0f;
        if (!screen_point(draw.place, window_point(draw, x, item.box.top), top_x, top_y) ||
            !screen_point(draw.place, window_point(draw, x, item.box.bottom), bottom_x, bottom_y) ||
            !inside_view(draw.place, top_x, top_y) || !inside_view(draw.place, bottom_x, bottom_y))
            return 0.0f;
        heights[x == item.box.left ? 0 : 1] = std::fabs(bottom_y - top_y);
    }
    return std::min(heights[0], heights[1]);
}

}  // namespace

std::vector<drawn_job_label_t> drawn_job_labels()
{
    const std::vector<ui_draw3d_t>& draws = ui_draw3d_record();
    int newest = -1;
    for (const ui_draw3d_t& draw : draws)
        newest = std::max(newest, draw.frame);
    std::vector<drawn_job_label_t> labels;
    for (const ui_draw3d_t& draw : draws) {
        if (draw.frame != newest)
            continue;
        // The distance is from the draw's own camera, which may be a mirror's.
        const float distance = (draw.origin - camera_position(draw.place.camera)).length();
        drawn_job_label_t label{
            draw.origin, {}, distance, distance > 0.0f ? draw.y_axis.length() / distance : 0.0f, draw.end_order};
        label.in_main_view = in_main_view(draw.place);
        label.on_screen = label.in_main_view;
        label.view_height = draw.place.view.rect[3] - draw.place.view.rect[1];
        std::vector<float> heights;
        for (const pml_drawn_t& drawn : pml_drawn())
            if (drawn.frame == newest && drawn.order > draw.place.order && drawn.order < draw.end_order) {
                label.text += drawn.item.id == pml_item_image ? '#' : static_cast<char>(drawn.item.id);
                // Pictures and spaces add to the text but not to the heights, as they have no
                // character line to measure.
                if (drawn.item.id != pml_item_image && drawn.item.id != ' ')
                    heights.push_back(character_pixels(draw, drawn.item));
            }
        // One character off the window or behind the camera, a height of 0, takes the whole label
        // off the screen.
        label.on_screen = label.on_screen && std::find(heights.begin(), heights.end(), 0.0f) == heights.end();
        if (!heights.empty()) {
            // The median is taken with `nth_element`; for an even count it is the upper of the two
            // middles, and heights {4, 12, 12} give 12.
            std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
            label.text_pixels = heights[heights.size() / 2];
        }
        // Windows drawn in the world whose text holds no '$' are left out.
        if (label.text.find('$') != std::string::npos)
            labels.push_back(label);
    }
    return labels;
}

std::vector<drawn_job_label_t> readable_job_labels()
{
    std::vector<drawn_job_label_t> readable;
    for (const drawn_job_label_t& label : drawn_job_labels())
        if (label.on_screen && label.text_pixels >= readable_text_share * label.view_height)
            readable.push_back(label);
    return readable;
}

bool drawn_in_the_world(const pml_drawn_t& drawn)
{
    const std::vector<ui_draw3d_t>& draws = ui_draw3d_record();
    return std::any_of(draws.begin(), draws.end(), [&](const ui_draw3d_t& draw) {
        // The same order span as in `drawn_job_labels` decides whether an item lies inside a
        // window drawn in the world, taken over every recorded window draw of the item's frame.
        return draw.frame == drawn.frame && drawn.order > draw.place.order && drawn.order < draw.end_order;
    });
}

std::string screen_text()
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    std::string text;
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest && !drawn_in_the_world(drawn))
            text += drawn.item.id == pml_item_image ? '#' : static_cast<char>(drawn.item.id);
    return text;
}

std::vector<long> amounts_in(const std::string& text)
{
    std::vector<long> amounts;
    // Each '$' starts one amount: digits and commas after it are read, commas dropped, and reading
    // stops at any other character; "-$1,200" gives -1200, and a '$' followed by no digit gives
    // nothing.
    for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
        std::string digits;
        for (size_t i = at + 1;
             i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i)
            if (text[i] != ',')
                digits += text[i];
        if (!digits.empty())
            amounts.push_back((at > 0 && text[at - 1] == '-' ? -1 : 1) * std::stol(digits));
    }
    return amounts;
}

long hud_money(const std::string& text)
{
    // Without "Prestige" in the text, `find` gives npos and the whole text is searched; with no
    // amount the result is 0.
    const std::vector<long> amounts = amounts_in(text.substr(0, text.find("Prestige")));
    return amounts.empty() ? 0 : amounts.back();
}

char gear_shown(const gear_box_t& box)
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    // The first item in drawing order whose box middle lies strictly inside `box` gives the gear;
    // boxes are in reference coordinates, y up, so `bottom` is the lower bound.
    for (const pml_drawn_t& drawn : pml_drawn()) {
        const pml_rect_t& at = drawn.item.box;
        const float x = (at.left + at.right) * 0.5f;
        const float y = (at.top + at.bottom) * 0.5f;
        if (drawn.frame == newest && drawn.item.id != pml_item_image && x > box.left && x < box.right &&
            y > box.bottom && y < box.top)
            return static_cast<char>(drawn.item.id);
    }
    return 0;
}
