#include "physics/contact_separation.h"

#include <algorithm>
#include <cmath>

#include "engine/check.h"
#include "engine/matrix.h"
#include "engine/quat.h"
#include "physics/cd_geo.h"
#include "physics/cd_geo_box.h"
#include "physics/cd_geo_compound.h"
#include "physics/cd_item.h"

namespace {

// An axis shorter than this squared (two nearly parallel edges) separates nothing worth a slide.
constexpr float shortest_axis_sq = 1e-6f;
// A box axis wins over the triangle's own normal only when it leaves by this much less travel (cm): a
// face met square keeps its plane, as it always did, against rounding in the depths.
constexpr float face_preference = 0.5f;

// A box placed in the world: its centre, unit axes and half extents.
struct placed_box_t {
    vec3_t centre;
    vec3_t axes[3];
    vec3_t half;
};

// The travel along the unit `axis` that takes the box clear of the triangle `corner`, and the way it goes
// (+1 along the axis, -1 against it). A negative travel: the two are apart along the axis.
float travel_out(const placed_box_t& box, const vec3_t (&corner)[3], const vec3_t& axis, float& way)
{
    const float centre = box.centre.dot(axis);
    const float radius = box.half.x * std::fabs(box.axes[0].dot(axis)) + box.half.y * std::fabs(box.axes[1].dot(axis)) +
                         box.half.z * std::fabs(box.axes[2].dot(axis));
    const float p0 = corner[0].dot(axis), p1 = corner[1].dot(axis), p2 = corner[2].dot(axis);
    const float low = std::min({p0, p1, p2}), high = std::max({p0, p1, p2});
    const float forwards = high - (centre - radius);
    const float backwards = (centre + radius) - low;
    way = forwards <= backwards ? 1.0f : -1.0f;
    return std::min(forwards, backwards);
}

// The way the box leaves the triangle by the least travel, or false when they do not overlap. The
// triangle's normal `face` (facing the mover) is kept unless another axis is face_preference shorter.
bool least_travel(const placed_box_t& box, const vec3_t (&corner)[3], const vec3_t& face, vec3_t& out)
{
    float way = 1.0f;
    const float face_travel = travel_out(box, corner, face, way);
    if (face_travel < 0.0f)
        return false;
    float best = face_travel - face_preference;
    out = face;
    const auto consider = [&](vec3_t axis) {
        if (axis.length_sq() <= shortest_axis_sq)
            return true;
        axis = axis.normalized();
        const float travel = travel_out(box, corner, axis, way);
        if (travel < 0.0f)
            return false;
        if (travel < best) {
            best = travel;
            out = axis * way;
        }
        return true;
    };
    const vec3_t edges[3] = {corner[1] - corner[0], corner[2] - corner[1], corner[0] - corner[2]};
    for (const vec3_t& axis : box.axes) {
        if (!consider(axis))
            return false;
        for (const vec3_t& edge : edges)
            if (!consider(axis.cross(edge)))
                return false;
    }
    return true;
}

// `part` placed at the contact's pose, when it is a box.
bool place_box(cd_geo_t* part, const quat_t& turn, const vec3_t& position, placed_box_t& out)
{
    const auto* const box = dynamic_cast<const cd_geo_box_t*>(part);
    if (!box)
        return false;
    const mat4_t& rotation = box->rotated() ? box->rotation() : mat4_t::identity();
    out.centre = position + turn.rotate(mult_point_matrix_fast(rotation, vec3_t()));
    const vec3_t units[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (int axis = 0; axis < 3; ++axis)
        out.axes[axis] = turn.rotate(mult_normal_matrix_fast(rotation, units[axis])).normalized();
    out.half = box->dimensions() * 0.5f;
    return true;
}

}  // namespace

int contact_separations(const phys_contact_t& contact, vec3_t* out, int capacity)
{
    kv_assert(capacity <= most_separations);
    if (!contact.first || !contact.second || contact.second_item == cd_item_none)
        return 0;
    cd_item_t item;
    item.id = contact.second_item;
    item.request = cd_item_t::request_vertices | cd_item_t::request_plane;
    contact.second->get_item(item, 1);
    if (item.vertex_count < 3 || !item.vertex[0] || !item.vertex[1] || !item.vertex[2])
        return 0;
    const vec3_t& offset = contact.second->pose.position;
    const vec3_t corner[3] = {*item.vertex[0] + offset, *item.vertex[1] + offset, *item.vertex[2] + offset};
    const vec3_t face = item.plane.xyz();
    if (!(face.length_sq() > 0.0f))
        return 0;

    // The boxes' corners carry the orientation the geometry has now; the contact's may differ.
    cd_geo_t* const moving = contact.first;
    quat_t turn = quat_t::get_delta(moving->pose.orientation, contact.orientation);
    turn.normalize();
    const auto* const compound = dynamic_cast<const cd_geo_compound_t*>(moving);
    const uint32_t parts = compound ? compound->part_count() : 1;
    int count = 0;
    for (uint32_t number = 1; number <= parts && count < capacity; ++number) {
        cd_geo_t* const part = compound ? compound->part_of(number << cd_geo_compound_t::part_shift) : moving;
        placed_box_t box;
        if (!place_box(part, turn, contact.position, box))
            return 0;
        if (least_travel(box, corner, face.normalized(), out[count]))
            ++count;
    }
    return count;
}
