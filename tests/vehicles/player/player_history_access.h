#pragma once

#include "vehicles/player/player_history.h"

// The tests' seam into the position history: a case stands the ring at an index with entries far
// from where the truck is (the game only fills it by driving 35 m a step).
struct player_history_access {
    static void set_index(player_history_t& history, int32_t index) { history.index_ = index; }
    static void set_in_world(player_history_t& history) { history.in_world_ = 1; }
    static player_history_t::entry_t& entry(player_history_t& history, int i) { return history.entries_[i]; }
};
