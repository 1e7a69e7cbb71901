#pragma once

#include "vehicles/body/car_phys.h"

// The tests' seam into a vehicle's make: writable, so that a test can give a body the size, drag,
// models or lamps its case needs (the game only fills the make from the definition files).
struct body_make_access {
    static car_phys_e::body_make_t& make(car_phys_e& body) { return body.body_make_; }
};
