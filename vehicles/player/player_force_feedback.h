#pragma once
#include <cstdint>

class car_player_e;

// The force feedback of the player's truck on the joystick the control settings name: the engine's
// four effects (a constant pull, the road's rumble, the crash's jolt and the friction that follows
// the speed), made afresh whenever the settings are applied.
class player_force_feedback_t {
public:
    // The effects' kinds (the letters I, A, C and F) in the order of the effect table.
    static constexpr int kinds[4] = {73, 65, 67, 70};
    // The effects by their place in that table.
    enum effect_t : int { effect_pull, effect_rumble, effect_jolt, effect_friction };
    // Words of the friction effect's record.
    static constexpr int friction_words = 10;

    explicit player_force_feedback_t(car_player_e& truck) : truck_(truck) {}
    player_force_feedback_t(const player_force_feedback_t&) = delete;
    player_force_feedback_t& operator=(const player_force_feedback_t&) = delete;

    // Destroys the effects in play, then reads the force-feedback switch and the joystick (kept when
    // the settings name none).
    void read_settings();
    // Makes the four effects with the gain setting and starts the pull and the friction.
    void start();
    // Destroys the effects; the force feedback stays off until the settings are read again.
    void release();
    bool on() const { return on_ != 0; }
    // The joystick the settings name, -1 none.
    int32_t joystick() const { return joystick_; }

    // Plays effect `effect` once.
    void shake(effect_t effect) const;
    // The rumble of a truck moving off the road with either front wheel.
    void play_road_rumble() const;
    // Every 2 s the friction follows the truck's speed.
    void refresh_friction(float dt);
    // The friction effect's record as last sent.
    const int32_t* friction() const { return friction_; }

private:
    // The engine's device code of the joystick.
    uint32_t device() const { return static_cast<uint32_t>(joystick_ + 323); }

    car_player_e& truck_;
    uint8_t on_ = 0;
    int32_t joystick_ = -1;
    uint8_t effects_[4] = {};
    int32_t friction_[friction_words] = {};
    float timer_ = 0.0f;
};
