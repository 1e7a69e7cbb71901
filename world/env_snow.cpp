/*
 * Runs the snow effect. build scatters flakes_count sprites through the box at random and makes a
 * ten-step wobble cycle. set_intensity picks how many of them are drawn and switches the effect
 * on. Each frame, update moves every flake by the box's shift, the fall and a wobble step, and
 * hides the flakes that lie in a dry area; draw_particles then hands the leading sprites to the
 * renderer. Positions are kept relative to the centre passed to update, and hidden_ runs parallel
 * to flakes_, index by index.
 */
#include "world/env_snow.h"

#include <algorithm>
#include <cmath>

#include "engine/cache.h"
#include "engine/entity_proc.h"
#include "engine/geometry.h"
#include "engine/gfx_view.h"
#include "common/engine_api.h"
#include "common/world_view.h"
#include "world/decal_generic.h"

namespace {

constexpr evalue_def_t wind_sounds_def =
    evalue_array("wind_sounds", evalue_text, 64, evalue_bind<&env_snow_e::wind_sounds>, nullptr, "");
constexpr evalue_def_t scale_y_def =
    evalue_member("scale_y", evalue_real, sizeof(float), evalue_bind<&env_snow_e::scale_y>, nullptr, "1.0");
constexpr evalue_def_t scale_x_def =
    evalue_member("scale_x", evalue_real, sizeof(float), evalue_bind<&env_snow_e::scale_x>, nullptr, "1.0");
constexpr evalue_def_t jitter_size_def =
    evalue_member("jitter_size", evalue_real, sizeof(float), evalue_bind<&env_snow_e::jitter_size>, nullptr, "10");
constexpr evalue_def_t flakes_count_def =
    evalue_member("flakes_count", evalue_int, sizeof(int32_t), evalue_bind<&env_snow_e::flakes_count>, nullptr, "100");

}  // namespace

const evalue_def_t* env_snow_e::get_evalue_root() const
{
    // The table and chain are built on the first call and then shared; the strings "900 400 900"
    // and "60" are the same box and speed the constructor passes.
    static std::array defs = kind_properties(flakes_count_def, "900 400 900", "60",
                                             std::array{jitter_size_def, scale_x_def, scale_y_def, wind_sounds_def});
    static const evalue_def_t* const root = decal_property_chain(defs, entity_t::get_evalue_root());
    return root;
}

void env_snow_e::build()
{
    // An empty shader_name loads the not-found shader instead.
    shader_ = api::mm_precache(shader_name[0] ? shader_name : "specials/notfound.shd");
    keep_count(flakes_count, max_flakes, "flakes");
    // hidden_ is sized with flakes_ so update can index both by the same flake.
    flakes_.assign(static_cast<size_t>(flakes_count), gfx_sprite_t{});
    hidden_.assign(static_cast<size_t>(flakes_count), 0);
    for (gfx_sprite_t& flake : flakes_) {
        const float r = api::sys_rand();
        const float r2 = api::sys_rand();
        const float r3 = api::sys_rand();
        const vec3_t at = spawn_point(bounding_range, r, r2, r3);
        flake.position[0] = at.x;
        flake.position[1] = at.y;
        flake.position[2] = at.z;
        flake.colour = 0xFFFFFFFFu;
        flake.scale = 0.2f;
        flake.rotation = api::sys_rand() * 360.0f;
        flake.uv1[0] = flake.uv1[1] = 1.0f;
    }
    // Ten steps that add up to nothing, so a flake's wobble never carries it away.
    vec3_t previous;
    // Each step is the difference of two random points: points (4,2,9) then (7,1,3) give steps
    // (4,2,9) and (3,-1,-6), and the last step returns from the ninth point to vec3_t().
    for (int k = 0; k < 9; ++k) {
        const vec3_t q(api::sys_rand() * jitter_size, api::sys_rand() * jitter_size, api::sys_rand() * jitter_size);
        wobble_[static_cast<size_t>(k)] = q - previous;
        previous = q;
    }
    wobble_[9] = vec3_t() - previous;
    // The box's diagonal is the size draw_particles passes to the sprite call.
    sprite_size_ = bounding_range.length();
}

void env_snow_e::release()
{
    weather_fall_e::release();
    flakes_.clear();
}

bool env_snow_e::set_intensity(float level)
{
    const float wanted = static_cast<float>(flakes_count) * level;
    // flakes_count 100 at level 0.35 draws 35 flakes, and level 1.5 asks for 150 but is held to
    // the 100 built; before build, flake_count() is 0, so nothing is drawn.
    drawn_flakes_ = static_cast<int32_t>(std::clamp(wanted, 0.0f, static_cast<float>(flake_count())));
    // box_.restart() runs only on the switch to active, not on later level changes.
    if (active_)
        return false;
    active_ = true;
    box_.restart();
    return true;
}

void env_snow_e::update(float dt, const vec3_t& centre)
{
    const vec3_t offset = box_.move_to(centre);
    dry_box_t dry;
    const bool has_dry = weather_box_t::dry_area(centre, dry);
    const vec3_t d = offset + fall_ * (falling_speed * dt);
    // One wobble index serves the whole pass and starts at 0 each frame; each flake has a 1-in-100
    // chance to advance it, so neighbouring flakes tend to share a step.
    size_t wobble = 0;
    for (size_t i = 0; i < flakes_.size(); ++i) {
        if (api::sys_rand() < 0.01f)
            wobble = (wobble + 1) % wobble_.size();
        vec3_t p(flakes_[i].position[0], flakes_[i].position[1], flakes_[i].position[2]);
        p += d + wobble_[wobble] * dt;
        // Hidden flakes are stored weather_hidden_drop lower; adding it back lets the wrap and the
        // dry test see the true height, and it is taken off again below for a flake that is hidden
        // after the test.
        if (hidden_[i])
            p.y += weather_hidden_drop;
        vec3_t shift;
        box_.wrap(p, shift);
        // Without a dry area, each flake keeps its last hidden state.
        if (has_dry) {
            const bool dry_here = weather_box_t::inside(dry, p + centre);
            hidden_[i] = dry_here ? 1 : 0;
        }
        if (hidden_[i])
            p.y -= weather_hidden_drop;
        flakes_[i].position[0] = p.x;
        flakes_[i].position[1] = p.y;
        flakes_[i].position[2] = p.z;
    }
}

void env_snow_e::draw_particles()
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // Only the first drawn_flakes_ sprites are drawn, so a lower intensity drops flakes from the
    // end of the array.
    api::gfx_sprite(shader_->object, origin, sprite_size_, drawn_flakes_, flakes_.data(), 0.2f, 0.2f, 0, -1.0f);
}
