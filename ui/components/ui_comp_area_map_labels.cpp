/*
 * Builds the area map's overlay of city pins and names, the player's delivery pin, road-sign
 * numbers and marker icons. `rebuild_labels` drives it: it clears `icon_items_` and
 * `label_texts_`, copies `rect` into `label_rect_`, and sets the markup bounds. City and marker
 * labels then render markup into the shared PML state and insert icons into `icon_items_`. The
 * rendered text is gathered into `label_texts_`, and items not wholly inside `label_rect_` are
 * hidden. Each placement projects a world point into reference units measured from the label
 * rectangle's left and top edges, so `label_rect_` must be set before anything is placed.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/gfx_view.h"
#include "common/engine_api.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/links/ctrl_parts.h"
#include "road/segments/server/seg_server.h"
#include "ui/components/area_map_economy.h"
#include "ui/components/ui_comp_area_map.h"

namespace {

// The reference screen the markup is laid out in.
constexpr float reference_width = 1024.0f;
constexpr float reference_height = 768.0f;
// Pins and icons, in reference units.
constexpr float icon_side = 24.0f;
constexpr float trader_width = 40.0f;
constexpr float trader_height = 32.0f;
// A city name starts this far left of its point for each of its letters, never left of the view's
// edge, and one near the right edge is pulled back so that it stays inside.
constexpr float name_shift_per_letter = 3.0f;
constexpr float name_left_limit = 3.0f;
constexpr float name_right_check = 900.0f;
constexpr float name_right_limit = 1021.0f;
constexpr float name_width_share = 1.2f;
constexpr float name_rise = 25.0f;

const char* const city_pin = "/shaders/ui/map/city_pin.shd";
const char* const delivery_pin = "/shaders/ui/map/unload_point.shd";
// Icons by marker kind 0 to 7.
const char* const marker_icons[8] = {
    "/shaders/ui/map/road_sign_i.shd", "/shaders/ui/map/road_sign.shd",    "/shaders/ui/map/gas_ico.shd",
    "/shaders/ui/map/service_ico.shd", "/shaders/ui/map/unload_point.shd", "/shaders/ui/map/hazard_ico.shd",
    "/shaders/ui/map/dealer_ico.shd",  "/shaders/ui/map/weigh_ico.shd",
};

// Hides every item of `buffer` that does not lie wholly inside `area`: the map's pins and names are cut
// at its edge as its roads are, so that none spills onto the window's frame around it.
void hide_outside(pml_buffer_t& buffer, const pml_rect_t& area)
{
    for (size_t i = 0; i < buffer.count(); ++i) {
        pml_item_t& item = buffer.item(i);
        // Boxes here have y growing upward, with top above bottom. An item therefore spills out of
        // the top when its top is greater than the area's top, and out of the bottom when its
        // bottom is less than the area's bottom.
        if (item.box.left < area.left || item.box.right > area.right || item.box.top > area.top ||
            item.box.bottom < area.bottom)
            item.flags |= pml_item_hidden;
    }
}

// The label bit a marker kind's icon is shown by; 0 for kinds this view draws no icon for (the
// unload point and the road hazard, though the icon table holds theirs).
uint32_t icon_bit(const int32_t kind)
{
    switch (kind) {
    case area_marker_interstate_sign:
    case area_marker_road_sign:
        return area_label_road_signs;
    case area_marker_gas:
        return area_label_gas;
    case area_marker_service:
        return area_label_service;
    case area_marker_dealer:
        return area_label_dealers;
    case area_marker_weigh:
        return area_label_weigh;
    default:
        return 0;
    }
}

}  // namespace

// Projects the point through the camera matrix and then the view matrix, with row r of each matrix
// held in elements r*4 to r*4+3, and divides by w. The outputs are written once the screen check
// passes, even when the point then lies outside the view and false is returned.
bool ui_comp_area_map_t::project(const vec3_t& point, float& out_x, float& out_y) const
{
    const float* const camera = api::gfx_camera_matrix();
    const float* const view = api::gfx_view_matrix();
    // Without either matrix the outputs are left untouched.
    if (!camera || !view)
        return false;
    const float p[4] = {point.x, point.y, point.z, 1.0f};
    float eye[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = camera[r * 4] * p[0] + camera[r * 4 + 1] * p[1] + camera[r * 4 + 2] * p[2] + camera[r * 4 + 3] * p[3];
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = view[r * 4] * eye[0] + view[r * 4 + 1] * eye[1] + view[r * 4 + 2] * eye[2] + view[r * 4 + 3] * eye[3];
    // Behind the camera nothing is shown.
    if (!(clip[3] > 0.0f))
        return false;
    gfx_params_t screen{};
    api::gfx_get_params(&screen);
    // A zero-sized screen would divide by zero just below.
    if (screen.width <= 0 || screen.height <= 0)
        return false;
    // Screen pixels (y down) to reference units measured from the view's left and top edges.
    const float x = clip[0] / clip[3] * reference_width / static_cast<float>(screen.width);
    // Example: on a 2048-pixel-wide screen, pixel 512 becomes 256 reference units.
    const float y = clip[1] / clip[3] * reference_height / static_cast<float>(screen.height);
    out_x = x - label_rect_.left;
    // The label rectangle's top is measured upward, so its distance below the screen's top is 768
    // minus top. With top 700 and a screen y of 100, out_y is 100 - 68 = 32.
    out_y = y - (reference_height - label_rect_.top);
    return out_x >= 0.0f && out_x <= label_rect_.right - label_rect_.left && out_y >= 0.0f &&
           out_y <= label_rect_.top - label_rect_.bottom;
}

// Centres a `width` by `height` box on the projected point, turning project's y-down offsets back
// into y-up rectangle coordinates. Example: with label_rect_ left 100 and top 700, x 50, y 32 and
// side 24, the box spans left 138 to right 162 and top 680 to bottom 656. A failed insert adds
// nothing.
void ui_comp_area_map_t::add_icon(const char* shader, const float x, const float y, const float width,
                                  const float height)
{
    pml_item_t* const item = icon_items_.insert(shader);
    if (!item)
        return;
    const float left = label_rect_.left + x - width * 0.5f;
    const float top = label_rect_.top - y + height * 0.5f;
    item->box = {left, left + width, top, top - height};
}

void ui_comp_area_map_t::rebuild_labels(const base_ctrl_e* ctrl, const ctrl_economy_t* names,
                                        const area_map_economy_t* economy)
{
    dirty = 0;
    icon_items_.reset();
    label_texts_.reset();
    // `project` and `add_icon` read `label_rect_`, so it must hold this rebuild's rectangle before
    // any label is placed.
    label_rect_ = rect;
    pml_set_bounds(label_rect_, true);
    pml_reset();
    // Without `ctrl` no city is labelled, but markers are still processed, since
    // `add_marker_labels` accepts null.
    if (ctrl)
        add_city_labels(*ctrl, names);
    vec3_t target;
    float x = 0.0f;
    float y = 0.0f;
    if (economy && economy->player_target(target) && project(target, x, y))
        add_icon(delivery_pin, x, y, icon_side, icon_side);
    add_marker_labels(ctrl, economy);
    // Collects everything rendered since the reset above into `label_texts_`. The second reset
    // leaves the PML state empty for other users.
    pml_buffer_get(label_texts_, false);
    pml_reset();
    hide_outside(icon_items_, label_rect_);
    hide_outside(label_texts_, label_rect_);
}

// Each city is placed at the middle of its x and z extent, at its y. Its pin is added whenever
// that point projects inside the view, even when it has no display name or the cities bit of
// `label_mask` is off.
void ui_comp_area_map_t::add_city_labels(const base_ctrl_e& ctrl, const ctrl_economy_t* names)
{
    if (!ctrl.seg_server)
        return;
    char markup[512];
    for (int32_t c = 0; c < ctrl.seg_server->defs().city_count; ++c) {
        const city_area_t& city = ctrl.seg_server->defs().cities[c];
        const vec3_t middle((city.x_min + city.x_max) * 0.5f, city.y, (city.z_min + city.z_max) * 0.5f);
        float x = 0.0f;
        float y = 0.0f;
        if (!project(middle, x, y))
            continue;
        add_icon(city_pin, x, y, icon_side, icon_side);
        const char* const name = names ? names->city_display_name(c) : nullptr;
        if (!name || !(label_mask & area_label_cities))
            continue;
        // In city mode the name is printed twice in the big font under two different escape
        // letters, at a fixed offset of 2, 2 rather than at the city's point.
        if (city_mode) {
            std::snprintf(markup, sizeof markup,
                          "<offset hshift=%d vshift=%d><font @@__fnt_big@@>\\k%s</font><ret><font "
                          "@@__fnt_big@@>\\y%s</font><ret>",
                          2, 2, name, name);
        } else {
            // Example: x 200 and "Denver" (6 letters) give 200 - 18 = 182. At x 10 the result
            // would be -8, which is raised to 3.
            float left = std::max(x - name_shift_per_letter * static_cast<float>(std::strlen(name)), name_left_limit);
            if (left > name_right_check) {
                pml_rect_t box;
                if (pml_get_bounds(name, box)) {
                    const float width = box.right - box.left;
                    // Example: a left of 950 with a measured width of 100 is pulled back to 1021 -
                    // 120 = 901.
                    left = std::min(left, name_right_limit - name_width_share * width);
                }
            }
            // Because `project` measures y downward, subtracting 25 places the name that much
            // nearer the view's top than the point.
            const float top = y - name_rise;
            // The name is drawn twice: a black copy offset by 2 in each direction, then the name
            // in `label_colour` on top of it.
            std::snprintf(markup, sizeof markup,
                          "<offset hshift=%g vshift=%g><color value=ff000000><font @@__fnt_mid@@ "
                          "type=2>%s</font><ret><offset hshift=%g vshift=%g><color value=%x><font "
                          "@@__fnt_mid@@>%s</font><ret>",
                          static_cast<double>(left + 2.0f), static_cast<double>(top + 2.0f), name,
                          static_cast<double>(left), static_cast<double>(top), label_colour, name);
        }
        pml_render(markup);
    }
}

void ui_comp_area_map_t::add_marker_labels(const base_ctrl_e* ctrl, const area_map_economy_t* economy)
{
    char markup[256];
    // Markers are iterated by reference because a road sign whose name starts with 'I' is
    // rewritten to the interstate kind, and that change stays in `markers_` for later rebuilds.
    for (area_map_marker_t& marker : markers_) {
        float x = 0.0f;
        float y = 0.0f;
        if (!project(marker.position, x, y))
            continue;
        if (marker.kind == area_marker_interstate_sign || marker.kind == area_marker_road_sign) {
            const char* name = nullptr;
            // The index is bounds-checked against the place names, so an out-of-range index leaves
            // the sign without text.
            if (ctrl && ctrl->seg_server && marker.index >= 0 &&
                static_cast<size_t>(marker.index) < ctrl->seg_server->defs().place_names.size())
                name = ctrl->seg_server->defs().place_names[static_cast<size_t>(marker.index)].name;
            if (name) {
                // `strnlen` caps the count at the size of the name field, so a name filling the
                // whole field is still measured within it.
                const size_t length = strnlen(name, sizeof place_name_t::name);
                char colour = 'k';
                float left = x - 7.0f;
                // `length` was taken before the 'I' is skipped, so it still counts it. Example:
                // "I80" has length 3, so left = x - 7 - 0.2 - 3.9 = x - 11.1, and "80" is printed
                // in white. A one-letter name gives x - 2.5.
                if (name[0] == 'I') {
                    ++name;
                    colour = 'w';
                    marker.kind = area_marker_interstate_sign;
                    left -= 0.2f;
                }
                if (length == 1)
                    left += 4.5f;
                else if (length == 3)
                    left -= 3.9f;
                if (label_mask & area_label_road_signs) {
                    std::snprintf(markup, sizeof markup,
                                  "<offset hshift=%g vshift=%g><font @@__fnt_sml@@>\\%c%.*s</font><ret>",
                                  static_cast<double>(left), static_cast<double>(y - 5.5f), colour,
                                  static_cast<int>(strnlen(name, sizeof place_name_t::name)), name);
                    pml_render(markup);
                }
            }
        } else if (marker.kind == area_marker_trader) {
            const char* const icon = economy ? economy->trader_icon(marker.index) : nullptr;
            if (icon && icon[0])
                add_icon(icon, x, y, trader_width, trader_height);
            continue;
        }
        // The kind range guards the index into the 8-entry table. Road signs reach this point
        // after their text, so they also get a sign icon when `area_label_road_signs` is set.
        if (marker.kind >= 0 && marker.kind < 8 && (label_mask & icon_bit(marker.kind)))
            add_icon(marker_icons[marker.kind], x, y, icon_side, icon_side);
    }
}
