/*
 * Drives the world's environment entity. In init phase -10 it registers with the game bridge,
 * becomes the world's background and loads thunder; in phase 0 it loads skies, sun keys, the view,
 * a world light and the rain and snow effects, and destroy phase 0 gives these back. handler
 * refreshes the light on a timer, updates the weather and plays pending thunder. The clock lives
 * in the game controller, held only for each read or write, and the effects are reached through
 * handles and skipped when gone.
 */
#include "world/environment.h"
#include "world/environment_colour.h"

#include <cstdio>
#include <cstdlib>

#include "engine/cache.h"
#include "engine/cvar.h"
#include "engine/def_pool.h"
#include "engine/entity_proc.h"
#include "engine/evalue.h"
#include "common/cached_cast.h"
#include "common/cvar_value.h"
#include "common/def_count.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/sound_tags.h"
#include "common/view_params.h"
#include "common/world_services.h"
#include "world/owning_process.h"

namespace {

// start_hour_def points on to def_name_def, so the root lists both properties.
constexpr evalue_def_t def_name_def =
    evalue_member("def_name", evalue_text, 64, evalue_bind<&environment_e::def_name>, nullptr, "/defs/sun.def");
constexpr evalue_def_t start_hour_def = evalue_member("start_hour", evalue_int, sizeof(int32_t),
                                                      evalue_bind<&environment_e::start_hour>, &def_name_def, "8");

// init acts only on phases -10 and 0 and destroy only on 0; phase 10 reaches entity_t alone.
const level_list_t environment_init_list(&entity_t::init_list, {-10, 0, 10});

// The world services of the process an entity lives in, or null.
world_services_t* services_of(const entity_t& entity) { return cached_cast<world_services_t>(owning_process(entity)); }

// The game controller of the world as the environment reads it, held for the caller's use.
held_part_t<environment_ctrl_t> held_ctrl()
{
    // Without a bridge the hold gets an empty handle, so callers test get() first.
    const game_bridge_t* bridge = get_game_bridge();
    return held_part_t<environment_ctrl_t>(bridge ? bridge->base_ctrl() : entity_handle_t{});
}

// Switches the rain or snow effect of `effect` on or off, when it is still there.
void set_effect_active(const entity_handle_t& effect, const bool active)
{
    // The cast gives null both when the handle no longer resolves and when the entity is no
    // weather effect; either way the call is skipped.
    if (auto* fall = dynamic_cast<weather_effect_t*>(effect.resolve()))
        fall->set_active(active);
}

// Sets the strength (0 to 1) of the rain or snow effect of `effect`, when it is still there.
void set_effect_intensity(const entity_handle_t& effect, const float level)
{
    if (auto* fall = dynamic_cast<weather_effect_t*>(effect.resolve()))
        fall->set_intensity(level);
}

}  // namespace

uint32_t environment_e::current_sky_colour = 0xFFFFFFFFu;
float environment_e::view_distance = 50000.0f;

environment_e::environment_e()
{
    sun_sprite_.colour = 0xFFFFFFFFu;
    sun_sprite_.scale = 1.0f;
    sun_sprite_.uv1[0] = 1.0f;
    sun_sprite_.uv1[1] = 1.0f;
}

// free_skies nulls what it frees and zeroes sky_count_, so a second run after destroy frees
// nothing again.
environment_e::~environment_e() { free_skies(); }

const evalue_def_t* environment_e::get_evalue_root() const { return &start_hour_def; }

const level_list_t* environment_e::get_init_list() const { return &environment_init_list; }

int environment_e::init(int phase)
{
    // A nonzero result from entity_t::init is passed up at once, and none of this phase's own
    // steps run.
    if (const int base = entity_t::init(phase))
        return base;
    if (phase == -10) {
        game_bridge_t* bridge = get_game_bridge();
        if (bridge)
            registered_ = bridge->register_environment(handle());
        if (world_services_t* services = services_of(*this)) {
            services->set_background(this);
            background_set_ = true;
        }
        precache_thunder();
    } else if (phase == 0) {
        load_skies();
        {
            // The clock is set to start_hour hours (8 gives 28800 s) and update_light later gets
            // the same value, after the sun keys and world light are in place; the hold ends with
            // this block.
            const held_part_t<environment_ctrl_t> ctrl = held_ctrl();
            if (ctrl.get())
                ctrl.get()->set_game_time(static_cast<float>(start_hour) * 3600.0f);
        }
        load_sun_data();
        set_view();
        if (world_services_t* services = services_of(*this))
            world_light_ = services->new_light();
        sun_shader_ = api::mm_precache("/shaders/skies/sun.shd");
        update_light(static_cast<float>(start_hour) * 3600.0f);
        load_effects();
    }
    return 0;
}

int environment_e::destroy(int phase)
{
    if (phase == 0) {
        world_services_t* services = services_of(*this);
        // The light is removed only when services are found, but the pointer is cleared either way
        // and the module light colour returns to white.
        if (world_light_ && services)
            services->remove_light(world_light_);
        world_light_ = nullptr;
        reset_environment_light_colour();
        if (sun_shader_)
            api::ci_dec_refs(sun_shader_);
        sun_shader_ = nullptr;
        if (background_set_ && services)
            services->clear_background(this);
        background_set_ = false;
        free_skies();
        for (snd_sound_t*& thunder : thunder_) {
            if (thunder)
                api::snd_delete(thunder);
            thunder = nullptr;
        }
    }
    // entity_t::destroy runs for every phase, after this class's phase-0 clean-up.
    return entity_t::destroy(phase);
}

void environment_e::handler()
{
    const float dt = process() ? static_cast<float>(process()->frame_seconds()) : 0.0f;
    light_timer_ -= dt;
    if (light_timer_ <= 0.0f) {
        // Adding the period keeps the overshoot: a 0.05 s timer and a 0.1 s frame give -0.05, then
        // 0.15. At most one light update runs per frame, however long the frame.
        light_timer_ += light_period;
        update_light(game_time());
    }
    weather_.update(dt, *this);
    const double now = process() ? process()->process_time() : 0.0;
    // The flag is cleared before playing, so one flash gives one thunder; sys_rand() above 0.5
    // picks the first sound, and a null sound is skipped.
    if (thunder_pending_ && now - lightning_time_ > thunder_delay) {
        thunder_pending_ = false;
        snd_sound_t* thunder = api::sys_rand() > 0.5f ? thunder_[0] : thunder_[1];
        if (thunder)
            api::snd_play(thunder);
    }
}

float environment_e::game_time() const
{
    const held_part_t<environment_ctrl_t> ctrl = held_ctrl();
    return ctrl.get() ? ctrl.get()->game_time() : 0.0f;
}

// -3600 gives -3600 % 86400 + 86400 = 82800, which is 23:00, and -86400 gives 86400; positive
// values pass unchanged, even past a day.
void environment_e::set_time(int32_t seconds)
{
    // A time before midnight counts back from the end of the day.
    if (seconds < 0)
        seconds = seconds % 86400 + 86400;
    {
        const held_part_t<environment_ctrl_t> ctrl = held_ctrl();
        if (ctrl.get())
            ctrl.get()->set_game_time(static_cast<float>(seconds));
    }
    update_light(static_cast<float>(seconds));
    // Minutes are taken within a day for the message: 90061 s is 1501 minutes, 1501 % 1440 = 61,
    // shown as 01:01.
    const int32_t minutes = ((seconds / 60) % 1440 + 1440) % 1440;
    api::message("environment: the time of day is %02d:%02d, the sky colour %08x", minutes / 60, minutes % 60,
                 sky_colour_);
}

void environment_e::set_fov(int32_t degrees)
{
    gfx_view_t view;
    if (!get_view_params(&view))
        return;
    view.fov = static_cast<float>(degrees);
    set_view_params(&view);
}

void environment_e::set_view()
{
    const char* text = cvar_string_value(api::cvar_get("g_view_dist"));
    // A missing or empty cvar counts as 1, giving 50000; 0.5 gives 35000, and text atof cannot
    // read gives 0 and so 20000. view_distance changes even when the view cannot be read.
    const float v = text && *text ? static_cast<float>(std::atof(text)) : 1.0f;
    view_distance = 20000.0f + 30000.0f * v;
    gfx_view_t view;
    if (!get_view_params(&view))
        return;
    // The near plane and a 70-degree field of view are forced, replacing any earlier set_fov.
    view.near_plane = 64.0f;
    view.far_plane = view_distance;
    view.fov = 70.0f;
    set_view_params(&view);
}

void environment_e::precache_thunder()
{
    for (int i = 1; i <= 2; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "%s/am_thunder0%d.ogg", "/sounds/environment", i);
        thunder_[i - 1] = api::snd_new(path, 0, game_sound_tag);
    }
}

void environment_e::load_skies()
{
    // Freeing first makes a reload drop the previous load's references.
    free_skies();
    c_item_t* item = api::mm_precache("/defs/seg_server/skies.def");
    const auto* pool = item ? static_cast<const def_pool_t*>(item->object) : nullptr;
    const def_obj_t* skies = pool ? pool->find("skies") : nullptr;
    const int count = skies ? def_count(*skies, "sky_shader_count", "/defs/seg_server/skies.def") : 0;
    if (count > 0) {
        // The trailing () zero-fills the array, so a slot whose shader is missing stays null and
        // free_skies skips it.
        horizon_shaders_ = new c_item_t*[static_cast<size_t>(count)]();
        for (int i = 0; i < count; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "sky_shader%d", i);
            const char* name = skies->get_value(key);
            horizon_shaders_[i] = name ? api::mm_precache(name) : nullptr;
            // A missing shader is reported, but the loop goes on and sky_count_ still counts its
            // slot.
            if (!horizon_shaders_[i])
                api::error("sky %d: no shader", i);
        }
        sky_count_ = count;
    }
    // The def's own reference is dropped once the names are read.
    if (item)
        api::ci_dec_refs(item);
    const char* folder = "/shaders/skies/";
    char name[96];
    std::snprintf(name, sizeof name, "%sup.shd", folder);
    up_shader_ = api::mm_precache(name);
    std::snprintf(name, sizeof name, "%sscll.shd", folder);
    low_cloud_shader_ = api::mm_precache(name);
    std::snprintf(name, sizeof name, "%ssclh.shd", folder);
    high_cloud_shader_ = api::mm_precache(name);
}

void environment_e::free_skies()
{
    for (c_item_t** shader : {&up_shader_, &low_cloud_shader_, &high_cloud_shader_}) {
        if (*shader)
            api::ci_dec_refs(*shader);
        *shader = nullptr;
    }
    for (int32_t i = 0; i < sky_count_; ++i)
        if (horizon_shaders_[i])
            api::ci_dec_refs(horizon_shaders_[i]);
    delete[] horizon_shaders_;
    horizon_shaders_ = nullptr;
    sky_count_ = 0;
}

void environment_e::set_sky(int32_t index)
{
    // Only a sky the environment holds can be shown; -1 shows none.
    if (index < -1 || index >= sky_count_) {
        // With 3 skies, -1 to 2 are accepted; 3 is reported and the shown sky stays as it was.
        api::error("environment: no sky %d (of %d)", index, sky_count_);
        return;
    }
    sky_index_ = index;
}

void environment_e::set_sky_blend(float blend)
{
    // Values outside 0..1, NaN included since both tests fail, become 1; 0.25 gives a drop of (1 -
    // 0.25) x 64 = 48.
    sky_blend_ = blend >= 0.0f && blend <= 1.0f ? blend : 1.0f;
    dome_.set_drop(sky_drop());
}

void environment_e::set_weather_state(int32_t surface_class) { weather_.set_state(surface_class); }

void environment_e::load_effects()
{
    world_services_t* services = services_of(*this);
    // Either block leaves an empty handle when there are no services or it cannot be made.
    entity_t* rain = services ? services->instantiate_block("/scripts/game/rain.esc") : nullptr;
    entity_t* snow = services ? services->instantiate_block("/scripts/game/snow.esc") : nullptr;
    rain_ = rain ? rain->handle() : entity_handle_t{};
    snow_ = snow ? snow->handle() : entity_handle_t{};
    set_rain_active(false);
    set_snow_active(false);
}

void environment_e::set_rain_active(bool active) { set_effect_active(rain_, active); }

void environment_e::set_snow_active(bool active) { set_effect_active(snow_, active); }

void environment_e::apply_rain_level(float level) { set_effect_intensity(rain_, level); }

void environment_e::apply_snow_level(float level) { set_effect_intensity(snow_, level); }

void environment_e::windshield(float level)
{
    const game_bridge_t* bridge = get_game_bridge();
    // The windshield is set only when the avatar resolves to an environment truck.
    const held_part_t<environment_truck_t> truck(bridge ? bridge->avatar() : entity_handle_t{});
    if (truck.get())
        truck.get()->set_windshield_rain(level);
}
