/*
 * Drives the joystick's force-feedback effects for the player's truck. read_settings() has to run
 * before start(), which makes the effects and starts two of them. shake() and play_road_rumble()
 * fire one-off effects, and refresh_friction() resends the friction record scaled by speed.
 * release() destroys the effects and turns everything off until the settings are read again.
 */
#include "vehicles/player/player_force_feedback.h"

#include <algorithm>
#include <cstring>

#include "common/engine_api.h"
#include "vehicles/player/car_player.h"
#include "vehicles/player/console_settings.h"

void player_force_feedback_t::read_settings()
{
    release();
    // Without an i_joystick1 setting on_ stays 0 after release(), so every other call does
    // nothing.
    if (setting_text("i_joystick1")) {
        read_flag_setting("g_joy_axis_ff", on_);
        read_setting("i_joystick1", joystick_);
    }
}

void player_force_feedback_t::start()
{
    if (!on_)
        return;
    // The gain scales word 3 of the rumble and jolt records; for example 0.5 gives 2500 and 11000.
    float gain = 1.0f;
    read_setting("g_joy_ff_gain", gain);
    // The engine's effect records, word by word; words 3 of I and F are left at 0.
    const int32_t records[4][friction_words] = {
        {3000, 3000, 0, 0, 0, 8000, 8000, 10000, 10000, 0},
        {3000, 3000, 200000, static_cast<int32_t>(gain * 5000.0f), 0, 70000, 0, 10000, 10000, 0},
        {15000, 15000, 200000, static_cast<int32_t>(gain * 22000.0f), 0, 70000, 0, 10000, 10000, 0},
        {1000, 1000, 0, 0, 0, 2000, 2000, 10000, 10000, 0},
    };
    for (int i = 0; i < 4; ++i) {
        effects_[i] = api::inp_force_create(device(), kinds[i]);
        api::inp_force_change(device(), effects_[i], records[i]);
        if (kinds[i] == 73 || kinds[i] == 70)
            api::inp_force_play(device(), effects_[i], 1, 0);
    }
    // The friction record is kept so refresh_friction() can change words 5 and 6 and resend it.
    std::memcpy(friction_, records[effect_friction], sizeof friction_);
}

void player_force_feedback_t::release()
{
    if (on_) {
        // Destroyed in the order I, A, F, C.
        for (const effect_t effect : {effect_pull, effect_rumble, effect_friction, effect_jolt})
            api::inp_force_destroy(device(), effects_[effect]);
    }
    on_ = 0;
}

void player_force_feedback_t::shake(effect_t effect) const
{
    if (on_)
        api::inp_force_play(device(), effects_[effect], 1, 0);
}

void player_force_feedback_t::play_road_rumble() const
{
    const car_player_e& truck = truck_;
    const auto& body = truck.body_state();
    if (body.wheels[0].ground_kind == 4 && body.wheels[1].ground_kind == 4)
        return;
    if (truck.metres_per_second() > 2.0f)
        shake(effect_rumble);
}

void player_force_feedback_t::refresh_friction(float dt)
{
    if (!on_)
        return;
    timer_ += dt;
    if (timer_ <= 2.0f)
        return;
    // Miles per hour (the speed field is metres per second), so the friction follows the speed.
    const car_player_e& truck = truck_;
    // Example: 25 mph gives 6250; speeds below 10 or above 40 mph give 2500 or 10000.
    const float v = std::clamp(truck.get_speed_mph(), 10.0f, 40.0f);
    friction_[5] = friction_[6] = static_cast<int32_t>(v * 250.0f);
    api::inp_force_change(device(), effects_[effect_friction], friction_);
    timer_ = 0.0f;
}
