// The view and camera helpers the segment server's drawing shares.
#include "road/segments/instances/seg_server_view.h"

#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "common/engine_api.h"

// Copies the current view with a farther near plane and pushes it; the destructor pops it, so
// nested guards must end in reverse order.
seg_raised_view_t::seg_raised_view_t(const float raise)
{
    gfx_view_t view;
    api::gfx_view_get(&view);
    view.near_plane += raise;
    api::gfx_view_push(&view);
}

seg_raised_view_t::~seg_raised_view_t() { api::gfx_view_pop(); }

vec3_t seg_camera_here()
{
    gfx_camera_t camera{};
    api::gfx_get_camera(&camera);
    return vec3_t(camera.position[0], camera.position[1], camera.position[2]);
}

// The matrix is pushed first, then translated and then rotated, so the model turns about its own
// origin before it is moved; the destructor's pop undoes both.
seg_placed_t::seg_placed_t(const vec3_t& position, const quat_t& rotation)
{
    api::gfx_push();
    const float offset[3] = {position.x, position.y, position.z};
    const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    api::gfx_translate(offset);
    api::gfx_qrotate(turn);
}

seg_placed_t::~seg_placed_t() { api::gfx_pop(); }
