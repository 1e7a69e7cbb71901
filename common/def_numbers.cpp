/*
 * Reads the numbers of one definition object through the engine's getters and checks each before
 * use. An absent key quietly gives the caller's fallback; a present but unusable value is reported
 * with file and key, then replaced. Reals share read_real, whole numbers add a text check to the
 * engine's reading, and places must lie within the world's coordinate limit.
 */
#include "common/def_numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/engine_api.h"
#include "common/world_extent.h"

namespace {

// Longest part of a value quoted in a message: a runaway value does not flood the log.
constexpr int quoted_length = 40;

// True when `text` starts, after blanks and a sign, with a digit (or a point and a digit).
bool starts_with_number(const char* text)
{
    // Example: "  -.5" skips the blanks, the sign and the point and finds the digit 5; "x1" and an
    // empty text give false.
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    if (*text == '.')
        ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

}  // namespace

void def_numbers_t::report(const char* key, const char* value, const double low, const double high,
                           const double taken) const
{
    api::warning("%s: \"%s\" = \"%.*s\" is not a number within %g..%g; %g is taken", file_, key, quoted_length, value,
                 low, high, taken);
}

float def_numbers_t::read_real(const char* key, const double low, const double high, const float fallback,
                               const bool clamp) const
{
    const char* const text = object_.get_value(key);
    if (!text)
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // An end pointer left at the start means nothing was read; nan and inf are read by strtod but
    // rejected here.
    const bool number = end != text && std::isfinite(value);
    if (number && value >= low && value <= high)
        return static_cast<float>(value);
    // Example with 0..10: 15 gives 10 when clamping and the fallback otherwise; nan gives the
    // fallback either way.
    const double taken = number && clamp ? (value < low ? low : high) : fallback;
    report(key, text, low, high, taken);
    return static_cast<float>(taken);
}

float def_numbers_t::real(const char* key, const double low, const double high, const float fallback) const
{
    return read_real(key, low, high, fallback, false);
}

float def_numbers_t::real_clamped(const char* key, const double low, const double high, const float fallback) const
{
    return read_real(key, low, high, fallback, true);
}

int32_t def_numbers_t::whole(const char* key, const int32_t low, const int32_t high, const int32_t fallback) const
{
    const char* const text = object_.get_value(key);
    if (!text)
        return fallback;
    // The engine's reading stops at the ends of the 32-bit range, so a longer number lands outside any
    // range narrower than that; only the full range cannot tell a 20-digit value from its end.
    const int value = object_.get_int(key, fallback);
    // The text check rejects a value with no leading number, such as "abc", whatever the engine's
    // reading gave; the fallback is reported as taken.
    if (!starts_with_number(text) || value < low || value > high) {
        report(key, text, low, high, fallback);
        return fallback;
    }
    return value;
}

vec3_t def_numbers_t::place(const char* key, const vec3_t& fallback) const
{
    const char* const text = object_.get_value(key);
    if (!text)
        return fallback;
    vec3_t point{};
    if (!object_.get_point(key, point) || !world_point_ok(point)) {
        api::warning("%s: \"%s\" = \"%.*s\" is not a place within the world (each axis within %g); (%g, %g, %g) is "
                     "taken",
                     file_, key, quoted_length, text, static_cast<double>(world_coordinate_limit),
                     static_cast<double>(fallback.x), static_cast<double>(fallback.y), static_cast<double>(fallback.z));
        return fallback;
    }
    return point;
}

std::vector<vec3_t> def_numbers_t::places(const char* key) const
{
    std::vector<vec3_t> out;
    const char* text = object_.get_value(key);
    while (text) {
        while (*text == ' ' || *text == '\t')
            ++text;
        // Trailing blanks end the list without a warning.
        if (!*text)
            break;
        vec3_t point{};
        int used = 0;
        // Blanks in the format match any run of white space, so "1, 2 ,3" reads; %n counts the
        // characters the entry used.
        if (std::sscanf(text, "%f , %f , %f%n", &point.x, &point.y, &point.z, &used) != 3 || used <= 0 ||
            !world_point_ok(point)) {
            api::warning("%s: \"%s\" holds \"%.*s\", not a place within the world (each axis within %g); the list "
                         "ends before it",
                         file_, key, quoted_length, text, static_cast<double>(world_coordinate_limit));
            break;
        }
        out.push_back(point);
        // Example: in "1,2,3 4,5,6" the first entry uses 5 characters, leaving " 4,5,6" for the
        // next pass.
        text += used;
    }
    return out;
}
