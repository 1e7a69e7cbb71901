/*
 * Common body of the rain and snow entities. A one-phase init sets the camera-following box and
 * the fall vector, then lets the kind build its particles; phase 0 of destroy releases them. The
 * draw captures the main camera for the box, and the next handler moves the box there and updates
 * the kind. The properties every kind shares and the count check every kind uses live here too.
 */
#include "world/weather_fall.h"

#include <algorithm>

#include "engine/cache.h"
#include "engine/entity_proc.h"
#include "engine/geometry.h"
#include "common/engine_api.h"
#include "common/world_view.h"

namespace {

// Only phase 0 runs, both for init and for destroy.
const level_list_t fall_phases(&entity_t::init_list, {0});
const level_list_t fall_destroy_phases(&entity_t::destroy_list, {0});

}  // namespace

weather_fall_e::weather_fall_e(const vec3_t& range, const float speed) : bounding_range(range), falling_speed(speed)
{
    type_flags |= 2u;
}

// During destruction the derived kind's part is already gone, so only this class's release runs
// here.
weather_fall_e::~weather_fall_e() { weather_fall_e::release(); }

const level_list_t* weather_fall_e::get_init_list() const { return &fall_phases; }
const level_list_t* weather_fall_e::get_destroy_list() const { return &fall_destroy_phases; }

int weather_fall_e::init(const int phase)
{
    const int base = entity_t::init(phase);
    // A failed base init is passed on, and phases other than 0 do nothing more.
    if (base < 0 || phase != 0)
        return base;
    box_.set_range(bounding_range);
    fall_ = ypr_2_cartes(direction);
    build();
    return base;
}

int weather_fall_e::destroy(const int phase)
{
    if (phase == 0)
        release();
    return entity_t::destroy(phase);
}

void weather_fall_e::release()
{
    if (shader_)
        api::ci_dec_refs(shader_);
    shader_ = nullptr;
    hidden_.clear();
}

void weather_fall_e::handler()
{
    entity_t::handler();
    // There is no camera until the first draw, so the particles do not move before then.
    if (!box_.has_camera())
        return;
    const float dt = process() ? static_cast<float>(process()->frame_seconds()) : 0.0f;
    follow(dt, box_.camera_centre());
}

void weather_fall_e::draw()
{
    // The box follows the player's camera, never a mirror's: a mirror drawn after the main view would
    // otherwise move the box behind the truck, out of the view ahead.
    if (drawing_secondary_view())
        return;
    // Taken before the active check, so the box keeps up with the camera while the fall is
    // switched off.
    box_.take_camera();
    if (!active_ || !has_drawing())
        return;
    api::gfx_push();
    const vec3_t& centre = box_.centre();
    const float at[3] = {centre.x, centre.y, centre.z};
    api::gfx_translate(at);
    draw_particles();
    api::gfx_pop();
}

vec3_t weather_fall_e::spawn_point(const vec3_t& range, const float rx, const float ry, const float rz)
{
    // Each random 0..1 value spans -1..1 of the range across and along, but -0.6..1.4 of it
    // upward, so 70 % of the height lies above the centre.
    return vec3_t((2 * rx - 1) * range.x, (2 * ry - 0.6f) * range.y, (2 * rz - 1) * range.z);
}

std::array<evalue_def_t, 4> weather_fall_e::fall_properties(const char* range_default, const char* speed_default)
{
    return {
        evalue_member("shader_name", evalue_text, 64, evalue_bind<&weather_fall_e::shader_name>, nullptr, ""),
        evalue_member("bounding_range", evalue_point, sizeof(vec3_t), evalue_bind<&weather_fall_e::bounding_range>,
                      nullptr, range_default),
        evalue_member("falling_speed", evalue_real, sizeof(float), evalue_bind<&weather_fall_e::falling_speed>, nullptr,
                      speed_default),
        evalue_member("direction", evalue_point, sizeof(vec3_t), evalue_bind<&weather_fall_e::direction>, nullptr,
                      "-90 0 0"),
    };
}

void weather_fall_e::keep_count(int32_t& count, const int32_t most, const char* particles) const
{
    // A negative count makes no particles; more than the kind can draw are never shown.
    if (count >= 0 && count <= most)
        return;
    // Asking for 5000 with 2000 the most keeps 2000; asking for -3 keeps none.
    const int32_t kept = std::clamp(count, 0, most);
    api::warning("%s: %d %s asked, %d kept", get_default_name(), count, particles, kept);
    count = kept;
}
