#pragma once

#include "vehicles/body/car_truck.h"

// The tests' seam into a truck's make: writable, so that a test can give a truck the gears, power,
// tank, wheels or cameras its case needs (the game only fills the make from the definition files).
struct truck_make_access {
    static car_truck_e::truck_make_t& make(car_truck_e& truck) { return truck.truck_make_; }
};
