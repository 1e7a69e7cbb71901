/*
 * Keeps up to capacity trailers in a packed array keyed by owner word: set overwrites an owner's
 * points or appends a new entry, clear moves the last entry into the gap, and covers tests a point
 * against each segment between neighbouring points of every entry in the x-z plane.
 */
#include "vehicles/traffic/trailer_obstacles.h"

#include <algorithm>

#include "engine/check.h"

namespace {

// The squared distance in the ground plane from `p` to the segment from `a` to `b`.
float flat_square_distance_to_segment(const vec3_t& p, const vec3_t& a, const vec3_t& b)
{
    const float ax = b.x - a.x;
    const float az = b.z - a.z;
    const float length_sq = ax * ax + az * az;
    // t projects p onto the segment, clamped to its ends, and a segment of zero length measures
    // from a; e.g. a (0,0), b (100,0), p (150,50) gives t 1.5, clamped to 1, so the square is
    // 5000.
    const float t = length_sq > 0.0f ? std::clamp(((p.x - a.x) * ax + (p.z - a.z) * az) / length_sq, 0.0f, 1.0f) : 0.0f;
    const float dx = p.x - (a.x + ax * t);
    const float dz = p.z - (a.z + az * t);
    return dx * dx + dz * dz;
}

}  // namespace

void trailer_obstacles_t::set(const uint32_t owner, const points_t& points)
{
    kv_assert(owner != 0);
    for (int i = 0; i < count_; ++i) {
        if (entries_[static_cast<size_t>(i)].owner == owner) {
            entries_[static_cast<size_t>(i)].points = points;
            return;
        }
    }
    // A new owner arriving when all entries are taken is dropped without notice.
    if (count_ == capacity)
        return;
    entries_[static_cast<size_t>(count_++)] = {owner, points};
}

void trailer_obstacles_t::clear(const uint32_t owner)
{
    for (int i = 0; i < count_; ++i) {
        if (entries_[static_cast<size_t>(i)].owner != owner)
            continue;
        // The entry order is not kept; when i is the last entry it copies onto itself.
        entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(count_ - 1)];
        --count_;
        return;
    }
}

bool trailer_obstacles_t::covers(const vec3_t& point) const
{
    for (int i = 0; i < count_; ++i) {
        const points_t& along = entries_[static_cast<size_t>(i)].points;
        for (size_t p = 0; p + 1 < along.size(); ++p)
            if (flat_square_distance_to_segment(point, along[p], along[p + 1]) < half_width * half_width)
                return true;
    }
    return false;
}
