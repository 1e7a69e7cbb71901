#pragma once

#include "world/environment.h"

// The tests' seam into an environment's weather: writable, so that a test can stand a sky up where its
// case starts (the game changes it only through the environment's own weather steps and its load).
struct environment_weather_access {
    static weather_t& weather(environment_e& environment) { return environment.weather_; }
};
