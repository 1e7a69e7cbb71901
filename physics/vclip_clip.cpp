/*
 * Clips an edge, given as a segment in another polyhedron's frame, against the Voronoi region of a
 * vertex or an edge, and finds nearest points between an edge and a line. Each clip keeps the part
 * [lower, upper] of the segment, starting at [0, 1], and turns a plane crossing into the fraction
 * t / (t - h). Cone planes count as outside on their positive side, while an edge region's planes
 * count as outside on their negative side. vclip_clip_edge narrows the range by the edge's end
 * planes, then by its face planes. It remembers which vertex or face lies beyond each bound, and
 * from that decides on a move, a touch or a pass.
 */
#include "physics/vclip_clip.h"

#include <cmath>

#include "engine/check.h"

namespace {

// One of the two planes that close an edge's region against its faces, with the face beyond it.
struct side_plane_t {
    // Points at the region edge's own stored plane; `face` is null when the edge has no face on
    // that side, and the clipping then skips that side.
    const vec4_t* plane;
    const cd_poly_face_t* face;
};

// A neighbour found beyond one end of the clipped part: a vertex or a face of the region's edge. Its
// kind is kept as the clipping learns it, so telling a vertex from a face reads no record.
struct neighbour_t {
    // At most one of the two is set, because a face overwrites the whole record; both null means
    // no plane has moved that bound yet.
    const cd_poly_vertex_t* vertex = nullptr;
    const cd_poly_face_t* face = nullptr;

    const cd_feature_t* feature() const
    {
        // Null when neither is set.
        return vertex ? static_cast<const cd_feature_t*>(vertex) : static_cast<const cd_feature_t*>(face);
    }
};

// The region's edge gives way to `feature`.
vclip_edge_clip_t moved_to(const cd_feature_t* feature)
{
    vclip_edge_clip_t out;
    out.kind = vclip_edge_clip_t::moved;
    out.feature = feature;
    return out;
}

// A touch at `point`: the walk's touching point, or the contact step's "apart".
vclip_edge_clip_t touch_at(const vec3_t& point, const vclip_touch_rule_t& rule)
{
    vclip_edge_clip_t out;
    // The same near-touch ends the walk with a point, but the contact rule reports it as apart.
    out.kind = rule.walk ? vclip_edge_clip_t::touching : vclip_edge_clip_t::apart;
    out.point = point;
    return out;
}

// True, with the answer in `out`, when `point` lies within the touch distance of `vertex`.
bool touches_vertex(const vec3_t& point, const cd_poly_vertex_t& vertex, const vclip_touch_rule_t& rule,
                    vclip_edge_clip_t& out)
{
    // The bound is on the squared distance, so the distance itself may be up to 1e-3.
    if ((point - vertex.prepared_position).length_sq() > vclip_touch_epsilon)
        return false;
    // Answers the vertex's own position, not the segment point, so the touch lies exactly on the
    // vertex.
    out = touch_at(vertex.prepared_position, rule);
    return true;
}

// Whether a face neighbour at plane value `d` counts as touched: within 1e-6 for the walk; the contact
// step compares with its tolerance where the caller says so.
bool walk_touches_face(float d, const vclip_touch_rule_t& rule)
{
    // The contact rule never counts a face here; its callers test the tolerance only after the
    // direction check.
    return rule.walk && std::fabs(d) <= vclip_touch_epsilon;
}

// The clipped part of the segment is empty after a face plane moved a bound: picks the neighbour the
// closest points lie toward.
vclip_edge_clip_t choose_neighbour(const vclip_segment_t& s, float lower, float upper,
                                   const neighbour_t& lower_neighbour, const neighbour_t& upper_neighbour,
                                   const vclip_touch_rule_t& rule)
{
    // Every fraction lies in (0, 1], so an empty range needs both bounds to have moved, and each
    // then has a neighbour.
    kv_assert(lower_neighbour.feature() && upper_neighbour.feature());
    vclip_edge_clip_t out;
    if (const cd_poly_vertex_t* const vertex = lower_neighbour.vertex) {
        const vec3_t point = s.at(lower);
        if (touches_vertex(point, *vertex, rule, out))
            return out;
        // 2(point - vertex)·vector is the slope of the squared distance to the vertex along the
        // segment. When it is negative, the segment keeps approaching the vertex past the lower
        // bound, onto the upper neighbour's side, so that neighbour takes over; otherwise the
        // vertex does.
        return moved_to((point - vertex->prepared_position).dot(s.vector) < 0.0f ? upper_neighbour.feature()
                                                                                 : lower_neighbour.feature());
    }
    if (const cd_poly_vertex_t* const vertex = upper_neighbour.vertex) {
        const vec3_t point = s.at(upper);
        if (touches_vertex(point, *vertex, rule, out))
            return out;
        // Mirror of the lower case: a positive slope at the upper bound means the distance shrinks
        // going back toward the tail.
        return moved_to((point - vertex->prepared_position).dot(s.vector) > 0.0f ? lower_neighbour.feature()
                                                                                 : upper_neighbour.feature());
    }
    // Here both bounds are faces, and only the lower face's plane is tested at the lower bound;
    // under the contact rule any value below the tolerance, negative ones included, counts as a
    // touch.
    const vec4_t& plane = lower_neighbour.face->plane;
    const float d = vclip_plane_value(plane, s.at(lower));
    if (rule.walk ? std::fabs(d) <= vclip_touch_epsilon : d < rule.tolerance)
        return touch_at(s.at(lower), rule);
    const float dt = vclip_plane_value(plane, s.tail);
    const float dh = vclip_plane_value(plane, s.head);
    // Keeps the lower face when moving toward the tail brings the plane value toward zero: for
    // example, d = 0.5, dt = 0.2 and dh = 0.8 choose the lower face.
    if (d > 0.0f)
        return moved_to(dt < dh ? lower_neighbour.feature() : upper_neighbour.feature());
    return moved_to(dt > dh ? lower_neighbour.feature() : upper_neighbour.feature());
}

}  // namespace

// A plane with both ends outside sets both edges to its edge and stops, leaving the bounds
// unchanged. Otherwise each crossing narrows the range, and the loop stops as soon as the range is
// empty, so the recorded edges are those that emptied it.
vclip_cone_clip_t vclip_clip_cone(const cd_polyhedron_t& polyhedron, const cd_poly_vertex_t& vertex,
                                  const vclip_segment_t& segment)
{
    vclip_cone_clip_t clip;
    for (const cd_cone_entry_t& entry : polyhedron.cone(vertex)) {
        const cd_poly_edge_t* const edge = &polyhedron.edge(entry.edge);
        const float t = vclip_plane_value(entry.plane, segment.tail);
        const float h = vclip_plane_value(entry.plane, segment.head);
        if (t > 0.0f && h > 0.0f) {
            clip.lower_edge = clip.upper_edge = edge;
            break;
        }
        if (t > 0.0f) {
            // The tail is outside, so the inside part starts at the crossing: t = 0.3 and h = -0.1
            // give 0.75.
            const float fraction = t / (t - h);
            if (fraction > clip.lower) {
                clip.lower = fraction;
                clip.lower_edge = edge;
                if (clip.lower > clip.upper)
                    break;
            }
        } else if (h > 0.0f) {
            const float fraction = t / (t - h);
            if (fraction < clip.upper) {
                clip.upper = fraction;
                clip.upper_edge = edge;
                if (clip.upper < clip.lower)
                    break;
            }
        }
    }
    return clip;
}

vclip_edge_clip_t vclip_clip_edge(const cd_polyhedron_t& polyhedron, const cd_poly_edge_t& region,
                                  const vclip_segment_t& s, const vclip_touch_rule_t& rule)
{
    float lower = 0.0f;
    float upper = 1.0f;
    neighbour_t lower_neighbour;
    neighbour_t upper_neighbour;

    // The planes at the region edge's ends: beyond them lie its vertices.
    const vclip_end_plane_t ends[2] = {{region.tail_plane(), &polyhedron.vertex(region.tail)},
                                       {region.head_plane(), &polyhedron.vertex(region.head)}};
    for (const vclip_end_plane_t& end : ends) {
        const float a = vclip_plane_value(end.plane, s.tail);
        const float b = vclip_plane_value(end.plane, s.head);
        // Wholly beyond an end plane, that end's vertex takes over before any face plane is tried.
        if (a < 0.0f && b < 0.0f)
            return moved_to(end.vertex);
        if (a < 0.0f) {
            // For example, a = -0.2 and b = 0.6 put the crossing at 0.25; a tail outside raises
            // the lower bound.
            const float fraction = a / (a - b);
            if (fraction > lower) {
                lower = fraction;
                lower_neighbour.vertex = end.vertex;
            }
        } else if (b < 0.0f) {
            const float fraction = a / (a - b);
            if (fraction < upper) {
                upper = fraction;
                upper_neighbour.vertex = end.vertex;
            }
        }
    }
    // Kept apart because the face planes may overwrite the neighbour records, yet a segment wholly
    // beyond a face plane still needs the end vertices.
    const float end_lower = lower;
    const float end_upper = upper;
    const cd_poly_vertex_t* const end_lower_vertex = lower_neighbour.vertex;
    const cd_poly_vertex_t* const end_upper_vertex = upper_neighbour.vertex;

    // The planes against its faces: beyond them lie the faces.
    vclip_edge_clip_t out;
    const side_plane_t sides[2] = {{&region.face0_plane, polyhedron.face_if_any(region.face0)},
                                   {&region.face1_plane, polyhedron.face_if_any(region.face1)}};
    for (const side_plane_t& side : sides) {
        if (!side.face)
            continue;
        const float a = vclip_plane_value(*side.plane, s.tail);
        const float b = vclip_plane_value(*side.plane, s.head);
        if (a < 0.0f && b < 0.0f) {
            // Wholly beyond the face plane: one of the end vertices may still lie nearer.
            if (end_lower_vertex) {
                const vec3_t point = s.at(end_lower);
                if (touches_vertex(point, *end_lower_vertex, rule, out))
                    return out;
                // Same slope test as in choose_neighbour: a distance that grows past the lower end
                // bound means the vertex is nearer than the face.
                if ((point - end_lower_vertex->prepared_position).dot(s.vector) > 0.0f)
                    return moved_to(end_lower_vertex);
            }
            if (end_upper_vertex) {
                const vec3_t point = s.at(end_upper);
                if (touches_vertex(point, *end_upper_vertex, rule, out))
                    return out;
                if ((point - end_upper_vertex->prepared_position).dot(s.vector) < 0.0f)
                    return moved_to(end_upper_vertex);
            }
            return moved_to(side.face);
        }
        bool moved = false;
        if (a < 0.0f) {
            const float fraction = a / (a - b);
            if (fraction > lower) {
                lower = fraction;
                lower_neighbour = {nullptr, side.face};
                moved = true;
            }
        } else if (b < 0.0f) {
            const float fraction = a / (a - b);
            if (fraction < upper) {
                upper = fraction;
                upper_neighbour = {nullptr, side.face};
                moved = true;
            }
        }
        // Tested only after this plane moved a bound, so choose_neighbour always finds a face at
        // the bound that emptied the range.
        if (moved && lower > upper)
            return choose_neighbour(s, lower, upper, lower_neighbour, upper_neighbour, rule);
    }

    // The clipped part is not empty: a neighbour the edge comes nearer to toward its end takes over.
    if (const cd_poly_vertex_t* const vertex = lower_neighbour.vertex) {
        const vec3_t point = s.at(lower);
        if (touches_vertex(point, *vertex, rule, out))
            return out;
        if ((point - vertex->prepared_position).dot(s.vector) > 0.0f)
            return moved_to(vertex);
    } else if (const cd_poly_face_t* const face = lower_neighbour.face) {
        const float d_low = vclip_plane_value(face->plane, s.at(lower));
        const float d_high = vclip_plane_value(face->plane, s.at(upper));
        if (walk_touches_face(d_low, rule))
            return touch_at(s.at(lower), rule);
        // When the plane value keeps its sign and grows in size from the lower bound to the upper,
        // the nearest part lies at the lower bound beside the face. The face then takes over,
        // unless the contact rule finds it within tolerance.
        if ((d_low > 0.0f && d_low < d_high) || (d_low < 0.0f && d_low > d_high)) {
            if (!rule.walk && std::fabs(d_low) < rule.tolerance)
                return touch_at(s.at(lower), rule);
            return moved_to(face);
        }
    }
    if (const cd_poly_vertex_t* const vertex = upper_neighbour.vertex) {
        const vec3_t point = s.at(upper);
        if (touches_vertex(point, *vertex, rule, out))
            return out;
        if ((point - vertex->prepared_position).dot(s.vector) < 0.0f)
            return moved_to(vertex);
    } else if (const cd_poly_face_t* const face = upper_neighbour.face) {
        const float d_low = vclip_plane_value(face->plane, s.at(lower));
        const float d_high = vclip_plane_value(face->plane, s.at(upper));
        if (walk_touches_face(d_high, rule))
            return touch_at(s.at(upper), rule);
        if ((d_high > 0.0f && d_high < d_low) || (d_high < 0.0f && d_high > d_low)) {
            if (!rule.walk && std::fabs(d_high) < rule.tolerance)
                return touch_at(s.at(upper), rule);
            return moved_to(face);
        }
    }
    // No neighbour takes over: the default kind, passed, says the segment meets the edge's region.
    return {};
}

vec3_t vclip_edge_point_near_line(const cd_polyhedron_t& polyhedron, const cd_poly_edge_t& edge,
                                  const vclip_segment_t& other, const vec3_t& other_direction)
{
    const vec3_t& tail = polyhedron.tail_position(edge);
    const vec3_t vector = polyhedron.edge_vector(edge);
    // m is perpendicular to the other line and to the common normal e × o. Requiring (tail +
    // vector·t - other.tail)·m = 0 therefore picks the edge point whose offset from the other line
    // runs along that normal.
    const vec3_t m = edge.direction.cross(other_direction).cross(other.vector);
    const float denominator = m.dot(vector);
    // Parallel lines make e × o, and with it m and the denominator, zero.
    if (denominator == 0.0f) {
        const float from_tail = (other.tail - tail).dot(edge.direction);
        const float from_head = (other.head - tail).dot(edge.direction);
        return from_tail * from_head > 0.0f ? polyhedron.head_position(edge) : tail;
    }
    // A t outside [0, 1] is clamped to the nearer end just below.
    const float t = (other.tail - tail).dot(m) / denominator;
    if (t < 0.0f)
        return tail;
    if (t > 1.0f)
        return polyhedron.head_position(edge);
    return tail + vector * t;
}

// Uses only the tail and the unit direction. For example, a direction of (1,0,0), a tail at
// (2,0,0) and a point at (5,3,0) give (5,0,0).
vec3_t vclip_project_on_line(const cd_polyhedron_t& polyhedron, const cd_poly_edge_t& edge, const vec3_t& point)
{
    const vec3_t& tail = polyhedron.tail_position(edge);
    return tail + edge.direction * (edge.direction.dot(point) - edge.direction.dot(tail));
}
