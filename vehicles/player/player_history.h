#pragma once
#include <cstdint>

#include "engine/quat.h"
#include "engine/vec.h"
#include "vehicles/links/police_player.h"

class car_player_e;

// The position history of the player's truck: a ring of the places the truck and its trailer passed,
// one entry every 35 m, which the police pursuit follows and the rescue puts the truck back to. It
// keeps only places in the world: a place the world does not have (a save of a truck that fell off it)
// is never kept, for a put-back would go to it.
class player_history_t {
public:
    static constexpr int size = police_player_t::history_entries;

    // One entry: where the truck and its trailer stood. Without a trailer the trailer's place is the
    // truck's at the last reset.
    struct entry_t {
        vec3_t position;
        quat_t orientation;
        vec3_t trailer_position;
        quat_t trailer_orientation;
    };

    explicit player_history_t(car_player_e& truck) : truck_(truck) {}
    player_history_t(const player_history_t&) = delete;
    player_history_t& operator=(const player_history_t&) = delete;

    // Every entry becomes the place the truck and its trailer stand now, when that lies in the world;
    // else the history holds no place until the truck is back in it.
    void reset();
    // A new entry once the truck is more than 35 m from the newest one (and in the world).
    void update();
    // Entry `i` (0 to size - 1); nothing for any other `i`.
    void get(int i, vec3_t& out_position, quat_t& out_orientation) const;
    // The newest entry's index.
    int32_t index() const { return index_; }
    // The entry `steps` before the newest.
    entry_t back(int steps) const;
    // Whether the entries hold places in the world.
    bool in_world() const { return in_world_ != 0; }

private:
    friend struct player_history_access;

    car_player_e& truck_;
    entry_t entries_[size];
    int32_t index_ = 0;
    uint8_t in_world_ = 0;
};
