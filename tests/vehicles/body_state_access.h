#pragma once

#include "vehicles/body/car_phys.h"

// The tests' seam into a vehicle's running state: writable, so that a test can stand its speed, gear,
// wheels, air or dents where its case starts (the game only changes them by driving and by impacts).
struct body_state_access {
    static car_phys_e::body_state_t& state(car_phys_e& body) { return body.body_state_; }
};
