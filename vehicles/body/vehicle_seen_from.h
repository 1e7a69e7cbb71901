#pragma once

#include <cstdint>

// How the camera sees a vehicle: from outside, from outside with the trailer it tows out of sight, from
// its cabin, or not at all. The player's cameras answer it from their mode; any other vehicle is seen
// from outside.
enum class vehicle_seen_from_t : uint8_t { outside, trailer_hidden, cabin, hidden };
