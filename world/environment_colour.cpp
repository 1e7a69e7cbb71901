/*
 * Keeps one module-wide packed light colour, opaque 0xFFRRGGBB, which set_environment_light
 * computes, environment_light_colour reads and the reset returns to white.
 */
#include "world/environment_colour.h"

#include <algorithm>

namespace {

uint32_t light_colour = 0xFFFFFFFFu;

// A channel 0..1 as a byte, truncated.
uint32_t colour_channel(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

}  // namespace

uint32_t environment_light_colour() { return light_colour; }

void set_environment_light(const vec3_t& direction, const vec3_t& diffuse, const vec3_t& ambient)
{
    const float length = direction.length();
    // Ambient 0.2, diffuse 0.6 and a straight-up direction give up = 1 and channel 0.8 x 255 =
    // 204; a zero or downward direction leaves ambient alone.
    const float up = length > 0.0f ? std::max(direction.y / length, 0.0f) : 0.0f;
    light_colour = 0xFF000000u | colour_channel(ambient.x + diffuse.x * up) << 16 |
                   colour_channel(ambient.y + diffuse.y * up) << 8 | colour_channel(ambient.z + diffuse.z * up);
}

void reset_environment_light_colour() { light_colour = 0xFFFFFFFFu; }
