#pragma once

#include "vehicles/traffic/car_police.h"

// The tests' seam into a police truck's state: writable, so that a test can hand it a bridge and a player,
// count it built or put its pursuit behind where its case starts (the game changes it only through the
// truck's own steps).
struct police_state_access {
    static car_police_e::police_state_t& state(car_police_e& police) { return police.police_state_; }
};
