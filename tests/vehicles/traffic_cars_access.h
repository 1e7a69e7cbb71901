#pragma once

#include <cstdint>
#include <vector>

#include "vehicles/traffic/traffic.h"

// The tests' seam into the traffic's car records: writable, so that a test can place a car, give it a
// speed or a status where its case starts (the game changes them only through the traffic's parts).
struct traffic_cars_access {
    static traffic_car_t& car(traffic_e& traffic, int32_t car) { return traffic.slots().car(car); }
    static std::vector<traffic_car_t>& cars(traffic_e& traffic) { return traffic.slots().cars(); }
};
