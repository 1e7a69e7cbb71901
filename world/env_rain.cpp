/*
 * Simulates rain as a set of thin triangles that move through a box following a centre point.
 * build creates the sounds, fills each drop's three vertices, and points the packet at them;
 * set_intensity decides how many drops are drawn and what volume to fade to. follow moves the
 * drops each frame and steps the fade. Drops that leave the box are wrapped back in. Drops under a
 * dry area are moved down by weather_hidden_drop and flagged, then raised again when the area no
 * longer covers them.
 */
#include "world/env_rain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/cache.h"
#include "engine/entity_proc.h"
#include "engine/geometry.h"
#include "engine/gfx_view.h"
#include "common/engine_api.h"
#include "common/sound_tags.h"
#include "common/world_view.h"
#include "world/decal_generic.h"

namespace {

constexpr evalue_def_t thunder_sounds_def =
    evalue_array("thunder_sounds", evalue_text, 64, evalue_bind<&env_rain_e::thunder_sounds>, nullptr, "");
constexpr evalue_def_t rain_sound_def =
    evalue_member("rain_sound", evalue_text, 64, evalue_bind<&env_rain_e::rain_sound>, nullptr, "");
constexpr evalue_def_t rain_volume_def =
    evalue_member("rain_volume", evalue_int, sizeof(int32_t), evalue_bind<&env_rain_e::rain_volume>, nullptr, "100");
constexpr evalue_def_t drop_size_def =
    evalue_member("drop_size", evalue_point, sizeof(vec3_t), evalue_bind<&env_rain_e::drop_size>, nullptr, "0.2 0.2 2");
constexpr evalue_def_t item_count_def =
    evalue_member("item_count", evalue_int, sizeof(int32_t), evalue_bind<&env_rain_e::item_count>, nullptr, "1000");

}  // namespace

// Deletes the rain and thunder sounds and empties the drop arrays.
env_rain_e::~env_rain_e() { release(); }

const evalue_def_t* env_rain_e::get_evalue_root() const
{
    static std::array defs =
        kind_properties(item_count_def, "1000 500 2000", "180",
                        std::array{drop_size_def, rain_volume_def, rain_sound_def, thunder_sounds_def});
    static const evalue_def_t* const root = decal_property_chain(defs, entity_t::get_evalue_root());
    return root;
}

void env_rain_e::build()
{
    // The rain sound starts at volume 0, and only fade_sound raises it toward the target.
    shader_ = api::mm_precache(shader_name);
    if (rain_sound[0]) {
        sound_ = api::snd_new(rain_sound, 4, game_sound_tag);
        if (sound_)
            api::snd_volume(sound_, 0.0f);
    }
    const auto* names = static_cast<const char(*)[64]>(thunder_sounds.data);
    for (int i = 0; i < thunder_sounds.count; ++i)
        if (names[i][0])
            if (snd_sound_t* thunder = api::snd_new(names[i], 0, game_sound_tag)) {
                api::snd_volume(thunder, 1.0f);
                thunder_.push_back(thunder);
            }
    fade_progress_ = 1.0f;
    volume_ = 0.0f;
    keep_count(item_count, max_drops, "drops");
    // The drops are built before the packet takes their addresses. Rebuilding them later would
    // move the vectors out from under the packet.
    build_drops();
    if (sound_)
        api::snd_play(sound_);
    packet_.flags = 0x109;
    packet_.primitive = gfx_triangle_list;
    packet_.shader = shader_ ? shader_->object : nullptr;
    packet_.positions = positions_.empty() ? nullptr : &positions_[0].x;
    packet_.texcoords = texcoords_.empty() ? nullptr : texcoords_.data();
    // Starts the rain inactive, with no vertices drawn, until the first set_intensity above 0.01.
    set_intensity(0.0f);
}

void env_rain_e::build_drops()
{
    // Each drop takes three vertices and six texture coordinates, which stay zero here.
    const auto drops = static_cast<size_t>(item_count);
    positions_.assign(drops * 3, vec3_t());
    texcoords_.assign(drops * 6, 0.0f);
    hidden_.assign(drops, 0);
    mat4_t turn;
    matrix_set_rotate(turn, direction);
    const vec3_t& s = drop_size;
    for (size_t d = 0; d < drops; ++d) {
        const float r1 = api::sys_rand();
        const float r2 = api::sys_rand();
        const float r3 = api::sys_rand();
        const float r4 = api::sys_rand();
        const vec3_t v0 = spawn_point(bounding_range, r1, r3, r4);
        vec3_t a(s.x, -s.y, s.z);
        vec3_t b(-s.x, s.y, s.z);
        // r2 picks one of three placements for the two side corners: above 0.65, above 0.35, or
        // 0.35 and below. The drops therefore do not all lean the same way.
        if (r2 > 0.65f) {
            a = vec3_t(-s.x, s.y, s.z);
            b = vec3_t(s.x, -s.y, s.z);
        } else if (r2 > 0.35f) {
            a = vec3_t(s.x, s.y, s.z);
            b = vec3_t(-s.x, -s.y, s.z);
        }
        positions_[d * 3] = v0;
        // The side corners are turned by the rain's direction, and their offsets are taken from
        // the drop's first vertex.
        positions_[d * 3 + 1] = v0 + mult_point_matrix_fast(turn, a);
        positions_[d * 3 + 2] = v0 + mult_point_matrix_fast(turn, b);
    }
}

void env_rain_e::release()
{
    weather_fall_e::release();
    if (sound_)
        api::snd_delete(sound_);
    sound_ = nullptr;
    for (snd_sound_t* thunder : thunder_)
        api::snd_delete(thunder);
    thunder_.clear();
    positions_.clear();
    texcoords_.clear();
}

bool env_rain_e::set_intensity(float level)
{
    bool started = false;
    intensity_ = level;
    fade_progress_ = 0.0f;
    // Levels of 0.01 or less turn the rain off and set the intensity to 0. That fades the volume
    // out.
    if (level > 0.01f) {
        if (!active_) {
            active_ = started = true;
            box_.restart();
            volume_ = 0.0f;
            // Only the first activation picks a new fall direction: straight down, tilted by up to
            // 0.1 on x and z, then normalized.
            const float r = api::sys_rand();
            const float r2 = api::sys_rand();
            fall_ = vec3_t(r * 0.2f - 0.1f, -1.0f, r2 * 0.2f - 0.1f);
            fall_.normalize();
            if (sound_) {
                api::snd_volume(sound_, 0.0f);
                api::snd_play(sound_);
            }
        }
    } else {
        active_ = false;
        intensity_ = 0.0f;
    }
    // The volume reaches its full rain_volume at an intensity of 0.5. For example, a rain_volume
    // of 100 at a level of 0.25 gives a target of 0.5.
    const float f = std::clamp(2.0f * intensity_, 0.0f, 1.0f);
    volume_start_ = volume_;
    volume_target_ = static_cast<float>(std::clamp(rain_volume, 0, 100)) * f * 0.01f;
    const float wanted = static_cast<float>(item_count) * intensity_;
    // With an item_count of 1000 and an intensity of 0.5, 500 drops are drawn, which is 1500
    // vertices. The drop count is capped at max_drops and the vertices at max_vertices.
    drawn_vertices_ = 3 * static_cast<int32_t>(std::clamp(wanted, 0.0f, static_cast<float>(max_drops)));
    packet_.vertex_count = std::clamp(drawn_vertices_, 0, max_vertices);
    return started;
}

void env_rain_e::follow(float dt, const vec3_t& centre)
{
    update(dt, centre);
    fade_sound(dt);
}

void env_rain_e::fade_sound(float dt)
{
    if (!sound_ || fade_progress_ >= 1.0f)
        return;
    // The fade is linear and lasts one second of dt. Going from 0 to a target of 0.5, a dt of 0.25
    // gives 0.125.
    fade_progress_ = std::min(fade_progress_ + dt, 1.0f);
    volume_ = volume_target_ * fade_progress_ + (1.0f - fade_progress_) * volume_start_;
    // A volume of exactly zero stops the sound rather than playing it silently.
    if (volume_ == 0.0f) {
        if (api::snd_playing(sound_))
            api::snd_stop(sound_);
    } else {
        api::snd_volume(sound_, volume_);
    }
}

void env_rain_e::move_drop(int32_t drop, const vec3_t& offset)
{
    for (int k = 0; k < 3; ++k)
        positions_[static_cast<size_t>(drop) * 3 + k] += offset;
}

void env_rain_e::update(float dt, const vec3_t& centre)
{
    const vec3_t offset = box_.move_to(centre);
    dry_box_t dry;
    const bool has_dry = weather_box_t::dry_area(centre, dry);
    // The box's movement is added to every drop, so the drops keep their place while the box
    // follows the centre.
    const vec3_t d = offset + fall_ * (falling_speed * dt);
    // Even drops move by d scaled by 0.9..1.1, chosen once per frame, so neighbouring drops fall
    // at slightly different speeds.
    const float r = 0.9f + 0.2f * api::sys_rand();
    const int32_t drops = drop_count();
    const vec3_t even = d * r;
    // Even drops fall by `even`, odd ones by `d`: taken two drops at a time, the adds have no choice to
    // make and run as vector adds.
    vec3_t* const vertices = positions_.data();
    for (int32_t drop = 0; drop + 1 < drops; drop += 2) {
        vec3_t* const pair = vertices + static_cast<size_t>(drop) * 3;
        for (int k = 0; k < 3; ++k)
            pair[k] += even;
        for (int k = 3; k < 6; ++k)
            pair[k] += d;
    }
    // An odd drop count leaves the last drop, which is even, to be moved alone.
    if (drops % 2 == 1)
        move_drop(drops - 1, even);
    const vec3_t& inverse = box_.inverse();
    // A drop counts as outside when its first vertex, multiplied by box_.inverse(), reaches 1 or
    // more on any axis. Hidden drops always go through the wrap, with their lowering added back
    // first.
    for (int32_t drop = 0; drop < drops; ++drop) {
        vec3_t first = vertex(drop, 0);
        // Most drops are still inside the box, which the wrap would leave as they are.
        const bool wrapped =
            hidden(drop) || !(std::fabs(first.x * inverse.x) < 1.0f && std::fabs(first.y * inverse.y) < 1.0f &&
                              std::fabs(first.z * inverse.z) < 1.0f);
        if (wrapped) {
            if (hidden(drop))
                first.y += weather_hidden_drop;
            vec3_t shift;
            box_.wrap(first, shift);
            move_drop(drop, shift);
        }
        if (!has_dry)
            continue;
        // The dry test uses the drop's second vertex in world space, at its true height even when
        // the drop is hidden.
        vec3_t world = vertex(drop, 1) + centre;
        if (hidden(drop))
            world.y += weather_hidden_drop;
        const bool dry_here = weather_box_t::inside(dry, world);
        // Drops are moved down or up only when their state changes, so hidden_ always matches the
        // offset each drop carries.
        if (dry_here && !hidden(drop)) {
            move_drop(drop, vec3_t(0.0f, -weather_hidden_drop, 0.0f));
            hidden_[static_cast<size_t>(drop)] = 1;
        } else if (!dry_here && hidden(drop)) {
            move_drop(drop, vec3_t(0.0f, weather_hidden_drop, 0.0f));
            hidden_[static_cast<size_t>(drop)] = 0;
        }
    }
}

// Hands the packet to the cache. Its vertex count, set by set_intensity, limits how many drops are
// drawn.
void env_rain_e::draw_particles() { api::gfx_cache_data(&packet_); }
