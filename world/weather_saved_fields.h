#pragma once
#include "common/saved_fields.h"
#include "world/weather.h"

// The weather's numbers and switches as the environment's save section holds them, in file order,
// described once for the writer and the reader (common/saved_fields.h). The timers and the state are
// not saved: a loaded weather rolls a full period on. `weather_t`, or a const one for the writer.
template <typename io_t, saved_record_of<weather_t> weather_like_t> void describe(io_t& io, weather_like_t& w)
{
    io.field(w.cloudiness);
    io.field(w.cloud_drift);
    io.field(w.p_rain);
    io.field(w.p_snow);
    io.field(w.p_storm);
    io.field(w.rain_fading);
    io.field(w.snow_fading);
    io.field(w.snow_fade_level);
    io.field(w.rain_fade_level);
    io.field(w.snow_level);
    io.field(w.rain_level);
    io.field(w.rain_on);
    io.field(w.snow_on);
    io.field(w.storm_on);
}
