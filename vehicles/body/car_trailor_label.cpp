#include "common/cached_cast.h"
#include "engine/cache.h"
#include "engine/gfx_view.h"
#include "engine/ui.h"
#include "engine/ui_window.h"
#include "common/engine_api.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/links/job_label.h"
#include "vehicles/links/trailer_view.h"

namespace {

// The label window's flags: a window of the 3-D group, drawn in the world.
constexpr unsigned job_window_flags = 128;
// Radius (cm) of the sphere the trailer is drawn within when any of it is in view.
constexpr float drawn_radius = 2000.0f;
// Where the label stands in the trailer's own frame (7 m up, 10 m towards its front), and the quad it
// spans.
const vec3_t label_offset(0.0f, 700.0f, -1000.0f);
const vec3_t label_x_axis(1150.0f, 0.0f, 0.0f);
const vec3_t label_y_axis(0.0f, 1000.0f, 0.0f);
// The label's colour while the player's camera is the top view.
constexpr uint32_t top_view_colour = 0x60FFFFFFu;

}  // namespace

uint32_t job_label_colour(const float distance_sq)
{
    if (distance_sq > job_label_reach_sq)
        return 0;
    if (distance_sq <= job_label_opaque_sq)
        return 0xFFFFFFFFu;
    const auto alpha = static_cast<uint32_t>((job_label_reach_sq - distance_sq) * 3.125e-8f * 255.0f) & 0xFFu;
    return alpha << 24 | 0xFFFFFFu;
}

void car_trailor_e::open_job_window()
{
    if (trailer_state_.job_window)
        return;
    // Made hidden: shown only as it is first drawn in the world, which keeps it out of the screen's own
    // pass from then on.
    trailer_state_.job_window = ui_winsert("3d", "", job_window_flags, "/ui/job.esc", false);
    trailer_state_.job_label_shown = false;
    if (trailer_state_.job_window)
        api::ci_inc_refs(trailer_state_.job_window);
}

void car_trailor_e::close_job_window()
{
    if (!trailer_state_.job_window)
        return;
    c_item_t* const window = trailer_state_.job_window;
    trailer_state_.job_window = nullptr;
    api::ci_dec_refs(window);
    ui_wremove(window);
}

void car_trailor_e::write_job_label()
{
    const auto* const window = trailer_state_.job_window && (trailer_state_.job_window->class_flags & ui_class_window)
                                   ? static_cast<const ui_window_t*>(trailer_state_.job_window->object)
                                   : nullptr;
    c_item_t* const handler = window ? window->handler_item : nullptr;
    auto* const label = handler ? dynamic_cast<job_label_t*>(static_cast<entity_t*>(handler->object)) : nullptr;
    if (label && job_.job_index >= 0)
        label->show_job(job_.job_index);
}

void car_trailor_e::draw()
{
    if (!body || trailer_state_.destroy_requested)
        return;
    if (links_.towing_truck.add_use()) {
        const auto* const truck = cached_cast<const car_phys_e>(links_.towing_truck.resolve());
        // Seen from its cabin or beside it, or not at all, the towing truck hides its trailer.
        const bool hidden = truck && truck->seen_from() != seen_from_t::outside;
        links_.towing_truck.release();
        if (hidden)
            return;
    }
    const vec3_t where = get_position();
    if (api::gfx_sphere_visible(&where.x, drawn_radius))
        car_phys_e::draw();
    if (job_.towed_by_ai || !links_.towing_truck.is_null() || !trailer_state_.job_window ||
        trailer_state_.fade_state != 0)
        return;
    gfx_camera_t camera{};
    api::gfx_get_camera(&camera);
    const vec3_t eye(camera.position[0], camera.position[1], camera.position[2]);
    const uint32_t colour = job_label_colour((eye - where).length_sq());
    if (colour == 0)
        return;
    const vec3_t anchor = where + get_orientation().rotate(label_offset);
    if (!trailer_state_.job_label_shown) {
        ui_wshow(trailer_state_.job_window, 0);
        trailer_state_.job_label_shown = true;
    }
    if (trailer_view_flag()) {
        ui_wadvance3d(trailer_state_.job_window);
        ui_wdraw3d(trailer_state_.job_window, anchor, label_x_axis, label_y_axis, true, colour);
    } else {
        ui_wdraw3d(trailer_state_.job_window, anchor, label_x_axis, label_y_axis, true, top_view_colour);
    }
}
