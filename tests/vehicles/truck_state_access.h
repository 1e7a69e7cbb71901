#pragma once

#include "vehicles/body/car_truck.h"

// The tests' seam into the truck's running state: writable, so that a test can stand the engine, the
// gearbox or the tank where its case starts (the game only changes them by driving), and engage a gear
// as a finished change leaves it: the engaged gear and that gear's ratio.
struct truck_state_access {
    static car_truck_e::truck_state_t& state(car_truck_e& truck) { return truck.truck_state_; }
    static void engage_gear(car_truck_e& truck, int32_t gear)
    {
        truck.body_state_.gear = gear;
        truck.truck_state_.current_ratio = truck.truck_make_.ratios[gear];
    }
};
