/*
 * Cuts a convex polygon by one axis-aligned plane: each edge is tested at both ends with
 * axis_plane_side, kept vertices are copied, and where an edge changes side segment_axis_cross
 * adds the crossing point. Points lying on the plane count as kept.
 */
#include "road/segments/instances/polygon_clip.h"

int axis_plane_side(const vec3_t& point, const int axis, const float value, const bool keep_below)
{
    const float coordinate = point[axis];
    return (keep_below ? coordinate <= value : coordinate >= value) ? 1 : 0;
}

vec3_t segment_axis_cross(const vec3_t& a, const vec3_t& b, const int axis, const float value)
{
    const float span = b[axis] - a[axis];
    // A zero span means both ends share the coordinate and lie on one side, so no crossing is
    // wanted; t 0 just avoids dividing by zero.
    const float t = span != 0.0f ? (value - a[axis]) / span : 0.0f;
    vec3_t cross = a + (b - a) * t;
    // Exactly on the plane, whatever the rounding of t.
    cross[axis] = value;
    return cross;
}

std::vector<vec3_t> clip_polygon_axis(const std::vector<vec3_t>& polygon, const int axis, const float value,
                                      const bool keep_below)
{
    std::vector<vec3_t> clipped;
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const vec3_t& from = polygon[i];
        // The modulo closes the polygon with the edge from the last vertex back to the first.
        const vec3_t& to = polygon[(i + 1) % count];
        const int from_side = axis_plane_side(from, axis, value, keep_below);
        const int to_side = axis_plane_side(to, axis, value, keep_below);
        if (from_side)
            clipped.push_back(from);
        if (from_side != to_side)
            clipped.push_back(segment_axis_cross(from, to, axis, value));
    }
    // For example, a polygon touching the plane only at one vertex keeps one point, too few for an
    // area.
    return clipped.size() >= 3 ? clipped : std::vector<vec3_t>{};
}
