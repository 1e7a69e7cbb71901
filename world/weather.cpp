/*
 * Weather state machine driven by update each frame. Every roll_period seconds, roll picks new
 * falls from the current state's odds. Every level_period seconds, the active falls' levels move
 * toward the drifting cloud cover. A fall that ends keeps fading before it is switched off.
 * Results leave only through the sink as rain and snow activity, their levels, and a windshield
 * value that is positive for rain and negative for snow.
 */
#include "world/weather.h"

#include <algorithm>

#include "common/engine_api.h"

namespace {

// The roll probabilities of each weather state.
struct weather_odds_t {
    float rain;
    float snow;
    float storm;
};
// Indexed by state 0..3; set_state copies the chosen row into p_rain, p_snow and p_storm.
constexpr weather_odds_t odds_by_state[4] = {
    {0.05f, 0.0f, 0.1f},
    {0.0f, 0.5f, 0.7f},
    {0.15f, 0.0f, 0.5f},
    {0.15f, 0.0f, 0.5f},
};

// A level as the windshields take it: nothing unless above 0.
float positive_or_zero(float level) { return level > 0.0f ? level : 0.0f; }

// One step of a fall fading out: its fade level drops; once below zero the fall has ended (no longer
// fading, both levels zero) and the answer is true.
bool fade_out_step(uint8_t& fading, float& fade_level, float& level)
{
    fade_level -= 0.001f;
    if (!(fade_level < 0.0f))
        return false;
    fading = 0;
    fade_level = 0.0f;
    level = 0.0f;
    return true;
}

}  // namespace

void weather_t::set_state(int32_t new_state)
{
    if (new_state < 0 || new_state > 3 || new_state == state)
        return;
    // Leaving state 1 pushes the roll timer past its period, so the next update rolls at once with
    // the new odds.
    if (state == 1)
        roll_timer = roll_period + 1.0f;
    state = new_state;
    p_rain = odds_by_state[new_state].rain;
    p_snow = odds_by_state[new_state].snow;
    p_storm = odds_by_state[new_state].storm;
}

int32_t weather_t::level_class(uint8_t on, uint8_t fading, float level, float fade_level)
{
    if (!on && !fading)
        return 0;
    // A fading fall is judged by its fade level: 0.5 gives 1, 0.8 gives 2, and 0.05 gives 0.
    const float l = on ? level : fade_level;
    if (l > 0.7f)
        return 2;
    return l > 0.1f ? 1 : 0;
}

void weather_t::update(float dt, weather_sink_t& sink)
{
    roll_timer += dt;
    level_timer += dt;
    if (roll_timer > roll_period)
        roll(sink);
    cloudiness = std::clamp(cloudiness + cloud_drift * dt, 0.0f, 1.0f);
    if (level_timer > level_period)
        step_levels(dt, sink);
    tell_windshields(sink);
    fade(sink);
}

void weather_t::roll(weather_sink_t& sink)
{
    roll_timer = 0.0f;
    // Each roll also sets the cloud drift to move the cover up or down by 0.05 a second.
    cloud_drift = api::sys_rand() <= 0.5f ? -0.05f : 0.05f;
    // A fall running before the roll starts fading from its current level, whatever the roll then
    // picks.
    if (rain_on) {
        rain_fading = 1;
        rain_fade_level = rain_level;
    }
    if (snow_on) {
        snow_fading = 1;
        snow_fade_level = snow_level;
    }
    rain_on = snow_on = storm_on = 0;
    if (api::sys_rand() < p_rain) {
        rain_on = 1;
        rain_fading = 0;
        sink.set_rain_active(true);
    } else if (api::sys_rand() < p_snow) {
        snow_on = 1;
        snow_fading = 0;
        sink.set_snow_active(true);
    }
    if (api::sys_rand() < p_storm)
        storm_on = 1;
}

void weather_t::step_levels(float dt, weather_sink_t& sink)
{
    level_timer = 0.0f;
    if (rain_on) {
        // Rain moves 0.05 per step toward the cloud cover: from 0.3 with a cover of 0.42 it reads
        // 0.35, then 0.4, then 0.45, and back to 0.4.
        if (rain_level > cloudiness)
            rain_level -= 0.05f;
        else if (rain_level < cloudiness)
            rain_level += 0.05f;
        rain_level = std::clamp(rain_level, 0.0f, 1.0f);
        sink.apply_rain_level(rain_level);
    }
    if (snow_on) {
        // The snow level moves by this frame's time, not by a fixed step.
        if (snow_level > cloudiness)
            snow_level -= dt;
        else if (snow_level < cloudiness)
            snow_level += dt;
        snow_level = std::clamp(snow_level, 0.0f, 1.0f);
        sink.apply_snow_level(snow_level);
    }
}

void weather_t::tell_windshields(weather_sink_t& sink) const
{
    if (rain_on)
        sink.windshield(positive_or_zero(rain_level));
    if (rain_fading)
        sink.windshield(positive_or_zero(rain_fade_level));
    if (snow_on)
        sink.windshield(-positive_or_zero(snow_level));
    if (snow_fading)
        sink.windshield(-positive_or_zero(snow_fade_level));
}

void weather_t::fade(weather_sink_t& sink)
{
    if (rain_fading) {
        // The fade drops 0.001 per update, not per second, so a fade from 0.6 lasts about 600
        // frames.
        if (fade_out_step(rain_fading, rain_fade_level, rain_level)) {
            sink.set_rain_active(false);
            sink.windshield(0.0f);
        }
        // Still sent on the final frame, now as zero, after the deactivation.
        sink.apply_rain_level(rain_fade_level);
        sink.windshield(rain_fade_level);
    }
    if (snow_fading) {
        if (fade_out_step(snow_fading, snow_fade_level, snow_level)) {
            sink.set_snow_active(false);
            sink.windshield(0.0f);
        }
        sink.apply_snow_level(snow_fade_level);
        sink.windshield(-snow_fade_level);
    }
}
