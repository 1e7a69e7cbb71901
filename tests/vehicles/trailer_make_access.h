#pragma once

#include "vehicles/body/car_trailor.h"

// The tests' seam into a trailer's make: writable, so that a rig can have its kingpin where its case
// needs it (the game only fills the make from the definition files).
struct trailer_make_access {
    static car_trailor_e::trailer_make_t& make(car_trailor_e& trailer) { return trailer.trailer_make_; }
};
