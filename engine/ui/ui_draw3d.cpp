/*
 * Records requests to show a UI window as a quad placed in the 3D world. Each request draws the
 * window's compiled layers at once under a color tint, then keeps the quad in world space, the
 * count of markup draws that produced, and the recording frame, place and order. Records stay in
 * one list until they are cleared, reset or dropped by frame.
 */
#include "engine/ui_draw3d.h"

#include "engine/gfx_view.h"
#include "engine/pml.h"
#include "engine/pml_draw.h"
#include "engine/reset.h"
#include "engine/ui.h"
#include "ui_items.h"

namespace {

std::vector<ui_draw3d_t> draws;

engine_reset_registrar_t draw3d_reset_registrar(reset_order_devices + 40, [] { draws.clear(); });

}  // namespace

void ui_wdraw3d(c_item_t* item, const vec_t<float, 3>& origin, const vec_t<float, 3>& x_axis,
                const vec_t<float, 3>& y_axis, bool facing, unsigned color)
{
    ui_window_t* window = ui_item_window(item);
    if (!window || !window->visible)
        return;
    // The quad is given in the space the world matrix places, as a model's parts are: a sign's board
    // names its point in the sign model's own frame.
    const float* const world = gfx_world_matrix();
    // Applies the top three rows of the world matrix. A w of 1 adds the translation column
    // (entries 3, 7 and 11), and a w of 0 leaves it out, so the origin is moved while the axes are
    // only turned.
    const auto placed = [world](const vec_t<float, 3>& v, const float w) {
        return vec_t<float, 3>(world[0] * v[0] + world[1] * v[1] + world[2] * v[2] + world[3] * w,
                               world[4] * v[0] + world[5] * v[1] + world[6] * v[2] + world[7] * w,
                               world[8] * v[0] + world[9] * v[1] + world[10] * v[2] + world[11] * w);
    };
    // Set so that ui_process skips this window's flat drawing.
    window->drawn_in_3d = true;
    // The count stored is the markup drawn in between: 120 draws before and 135 after store 15.
    const size_t before = pml_drawn().size();
    const gfx_recorded_place_t place = gfx_record_place();
    pml_colormod(color);
    window->draw_layers();
    pml_colormod(0xFFFFFFFF);
    draws.push_back({window, placed(origin, 1.0f), placed(x_axis, 0.0f), placed(y_axis, 0.0f), facing, color,
                     static_cast<int>(pml_drawn().size() - before), gfx_record_frames(), place,
                     gfx_record_next_order()});
}

const std::vector<ui_draw3d_t>& ui_draw3d_record() { return draws; }
void ui_draw3d_clear() { draws.clear(); }

void ui_draw3d_drop_before(const int frame)
{
    std::erase_if(draws, [frame](const ui_draw3d_t& draw) { return draw.frame < frame; });
}
