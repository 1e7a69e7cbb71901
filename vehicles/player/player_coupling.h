#pragma once
#include <cstdint>

#include "engine/quat.h"
#include "engine/vec.h"

class car_player_e;

// The player's side of coupling a trailer: hitching the trailer on offer, letting the hitched one go,
// the re-hitch window after a load (the trailer a save left hitched offers itself in the first frames)
// and what the hitched trailer's damage, place and turn are.
class player_coupling_t {
public:
    explicit player_coupling_t(car_player_e& truck) : truck_(truck) {}
    player_coupling_t(const player_coupling_t&) = delete;
    player_coupling_t& operator=(const player_coupling_t&) = delete;

    bool has_trailer() const;
    // Hitches the trailer on offer when it stands within reach and no AI truck tows it.
    void attach_trailer();
    void detach_trailer();
    // Opens the re-hitch window: for two seconds the trailer on offer is hitched as it comes.
    void begin_trailer_reattach();
    // The re-hitch window's clock runs while it is open.
    void advance(float dt);
    // Inside the window, hitches the trailer on offer; after it, closes the window.
    void reattach_step();

    // The hitched trailer's damage, place and turn; `out` is left as it is without one.
    void get_trailer_damage(float& out) const;
    void get_trailer_position(vec3_t& out) const;
    void get_trailer_orientation(quat_t& out) const;

private:
    car_player_e& truck_;
    uint8_t reattach_ = 0;
    float reattach_timer_ = 0.0f;
};
