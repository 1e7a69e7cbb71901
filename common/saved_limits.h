#pragma once
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "engine/quat.h"
#include "engine/vec.h"
#include "common/saved_fields.h"
#include "common/world_extent.h"

// The ranges a save section's numbers may hold, described once by the section and run two ways: the
// reader checks them and refuses a section with a value outside, the writer brings every value into its
// range before it writes. So the game never writes a save it would refuse to read.
//
// A section describes its ranges with a function template `describe(limits, holder)` calling
// `limits.limit(value, low, high)`, `limits.place(point)` and `limits.orientation(turn)`;
// `saved_reals_t` adds the range every real number of a described record keeps.

// Every real number a save holds lies within this, unless its own range is narrower: far beyond any
// clock, distance, amount or score of a career, and far below where single precision stops counting.
constexpr double saved_real_limit = 1.0e9;

// Checks: `ok` turns false at the first value outside its range.
class saved_limit_check_t {
public:
    template <typename number_t> void limit(const number_t& value, const double low, const double high)
    {
        const auto wide = static_cast<double>(value);
        ok = ok && !std::isnan(wide) && wide >= low && wide <= high;
    }
    void place(const vec3_t& point) { ok = ok && world_point_ok(point); }
    // A turn is kept normalised; one too far from unit length (or not a number) is no turn.
    void orientation(const quat_t& turn) { ok = ok && orientation_usable(turn); }
    static bool orientation_usable(const quat_t& q)
    {
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return std::isfinite(length) && length > 0.5f && length < 2.0f;
    }
    bool ok = true;
};

// Brings each value into its range: the nearest end, or the end nearest zero for a value that is no
// number; a turn that is none becomes the identity. `brought` counts the values changed.
class saved_limit_bring_t {
public:
    template <typename number_t> void limit(number_t& value, const double low, const double high)
    {
        const auto wide = static_cast<double>(value);
        if (!std::isnan(wide) && wide >= low && wide <= high)
            return;
        const double kept = std::isnan(wide) ? std::clamp(0.0, low, high) : std::clamp(wide, low, high);
        value = static_cast<number_t>(kept);
        ++brought;
    }
    void place(vec3_t& point)
    {
        limit(point.x, -world_coordinate_limit, world_coordinate_limit);
        limit(point.y, -world_coordinate_limit, world_coordinate_limit);
        limit(point.z, -world_coordinate_limit, world_coordinate_limit);
    }
    void orientation(quat_t& turn)
    {
        if (saved_limit_check_t::orientation_usable(turn))
            return;
        turn = quat_t{0.0f, 0.0f, 0.0f, 1.0f};
        ++brought;
    }
    int brought = 0;
};

// Runs `limits` over every real number (float, double, and the axes of vectors and turns) that a save
// of `version` holds of the fields described, with the range -saved_real_limit..saved_real_limit.
template <typename limits_t> class saved_reals_t {
public:
    saved_reals_t(limits_t& limits, const int version) : limits_(limits), version_(version) {}
    template <typename value_t>
    void field(value_t& value, const int first = every_save_version, const int last = every_save_version)
    {
        if (save_version_holds(version_, first, last))
            visit(value);
    }
    template <typename record_t> void records(record_t& values, size_t)
    {
        for (auto& value : values)
            field(value);
    }

private:
    template <typename value_t> void visit(value_t& value)
    {
        using plain_t = std::remove_const_t<value_t>;
        if constexpr (std::is_floating_point_v<plain_t>)
            limits_.limit(value, -saved_real_limit, saved_real_limit);
        else if constexpr (std::is_same_v<plain_t, vec3_t>) {
            visit(value.x);
            visit(value.y);
            visit(value.z);
        } else if constexpr (std::is_same_v<plain_t, quat_t>) {
            visit(value.x);
            visit(value.y);
            visit(value.z);
            visit(value.w);
        } else if constexpr (std::is_array_v<plain_t>) {
            for (auto& element : value)
                visit(element);
        } else if constexpr (std::is_class_v<plain_t>)
            describe(*this, value);
    }
    limits_t& limits_;
    int version_;
};
