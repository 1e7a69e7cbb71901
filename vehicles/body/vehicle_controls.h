#pragma once

#include <cstdint>

// What whoever drives a vehicle sets for it: the player's input, the police truck's pursuit, a test's
// driver. The vehicle's engine and wheel model read the steering, pedals and lamps each physics step;
// the player's cruise control sets the throttle itself. The truck takes the gearbox, engine and cruise
// requests once, at the start of its next frame, and clears them.
struct vehicle_controls_t {
    // A gear change made before any shift: the gear left for neutral at once, or the end of a turn of
    // direction (from reverse a change with the clutch up into first, from first one down into reverse).
    enum class gear_move_t : uint8_t { none, neutral, reverse_to_first, first_to_reverse };
    // The engine key as read this frame; `unread` while nobody looked at it.
    enum class engine_key_t : uint8_t { unread, released, pressed };
    // The cruise control let go, or set to hold the speed the truck has.
    enum class cruise_t : uint8_t { unchanged, cancel, hold };

    // Wheel angle in degrees, positive to the left.
    float steering = 0.0f;
    // The pedals, 0 to 1 (a stop of the police truck brakes harder).
    float throttle = 0.0f;
    float brake = 0.0f;
    // The parking brake: 1 set, 0 released.
    float hold_brake = 0.0f;
    // The lamps switched on: 1 headlights, 2 brake lights, 4 reversing lights, 8 and 16 the blinkers
    // (a trailer shows its towing truck's).
    uint8_t lights = 0;

    // The requests, taken in this order: the engine started from off, the gear move, a change with the
    // clutch one gear up, one gear down (refused while the engine is not running, and up past the top
    // gear; a change under way lets no second one begin), the cruise control, the engine key.
    bool start_engine = false;
    gear_move_t gear_move = gear_move_t::none;
    bool shift_up = false;
    bool shift_down = false;
    cruise_t cruise = cruise_t::unchanged;
    engine_key_t engine_key = engine_key_t::unread;
};
