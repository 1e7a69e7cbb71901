#pragma once
#include "world/weather.h"

// How far the cloud cover drifts in a second, either way: the drift the weather rolls, as the float it
// keeps, so that the end of the range is a value a float holds.
constexpr double weather_drift_limit = static_cast<double>(0.05f);

// The ranges of the weather's saved numbers, described once and run by the environment's save section
// both ways: the writer brings each number into its range before it writes, the reader brings what it
// read into the same range (common/saved_limits.h: a number outside takes the nearer end, one that is
// no number the end nearest nought). `weather_t` or a const one for a walk over the ranges.
template <typename limits_t, typename weather_like_t> void describe_weather_limits(limits_t& io, weather_like_t& w)
{
    for (auto* unit : {&w.cloudiness, &w.p_rain, &w.p_snow, &w.p_storm, &w.snow_fade_level, &w.rain_fade_level,
                       &w.snow_level, &w.rain_level})
        io.limit(*unit, 0.0, 1.0);
    io.limit(w.cloud_drift, -weather_drift_limit, weather_drift_limit);
}
