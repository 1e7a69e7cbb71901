#pragma once
#include <cstdint>

// The timing of the player's truck's impacts: a crash counts once in 2 s, however many contacts the
// collision has, and a scratch keeps its sound playing only for the frames the truck still grazes.
class player_impacts_t {
public:
    // Seconds after a crash before another counts.
    static constexpr float crash_interval = 2.0f;

    // Time passes: `dt` seconds nearer the next crash that counts.
    void advance(float dt) { since_crash_ += dt; }
    // Whether a crash counts now.
    bool crash_due() const { return since_crash_ > crash_interval; }
    // A crash counted: the next waits its interval.
    void crashed() { since_crash_ = 0.0f; }
    // The truck grazed something this frame.
    void scratched() { scratched_ = 1; }
    bool scratching() const { return scratched_ != 0; }
    // Ends the frame's scratch; true when there was one.
    bool end_scratch()
    {
        const bool was = scratched_ != 0;
        scratched_ = 0;
        return was;
    }

private:
    float since_crash_ = 0.0f;
    uint8_t scratched_ = 0;
};
