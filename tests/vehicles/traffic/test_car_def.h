#pragma once
#include "vehicles/traffic/ai_car_def.h"

// The car model the traffic tests fill their catalogues with: 4 m long, 1.8 m wide and 1.4 m high, of
// speed class 0 and never chosen by the spawner until a test gives it probabilities.
inline ai_car_def_t test_car_def()
{
    ai_car_def_t car;
    car.length = 400.0f;
    car.width = 180.0f;
    car.half_height = 70.0f;
    return car;
}
