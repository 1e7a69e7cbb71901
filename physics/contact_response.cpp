// The contact response of dynamic objects: what a body that moved into something does to itself and
// to the body it met.
#include <algorithm>
#include <cmath>

#include "common/bridge_parts.h"
#include "common/game_bridge.h"
#include "physics/cd_geo.h"
#include "physics/contact_filters.h"
#include "physics/contact_math.h"
#include "physics/cd_item.h"
#include "physics/contact_owner.h"
#include "physics/dynamic_object.h"
#include "physics/phys_body.h"
#include "physics/phys_contact.h"
#include "physics/shared_triangle.h"
#include "physics/vclip.h"

namespace {

// The offence of running into the police truck.
constexpr int32_t offence_hit_police = 120;
// Share of its speed a vehicle keeps when it runs into another.
constexpr float vehicle_speed_kept = 0.9f;
// A body that was hit is pushed this much harder than the stopping impulse.
constexpr float push_factor = 1.5f;
// A kicked box is pushed this much harder, and lifted by this much per second of frame.
constexpr float kick_factor = 3.0f;
constexpr float kick_lift = 300000.0f;
// A contact normal pushes level when less than this much of it points up or down.
constexpr float level_push_most_vertical = 0.5f;

// The impulse along `normal` that cancels the approach `speed` of two points whose combined inverse
// mass along it is `inverse_mass`; zero when nothing can move.
vec3_t stopping_impulse(float speed, float inverse_mass, const vec3_t& normal)
{
    return inverse_mass > 0.0f ? normal * (-speed / inverse_mass) : vec3_t();
}

// The impulse raised to the smallest push when shorter; a zero impulse has no direction and stays zero.
vec3_t at_least_smallest_push(const vec3_t& impulse)
{
    const float length = impulse.length();
    if (length > 0.0f && length < dynamic_object_e::smallest_push)
        return impulse * (dynamic_object_e::smallest_push / length);
    return impulse;
}

// A world vector turned into the body frame of `state`.
vec3_t vector_to_body(const phys_state_t& state, const vec3_t& world)
{
    return mult_normal_matrix_fast(state.inverse_rotation, world);
}

}  // namespace

dynamic_object_e::side_t dynamic_object_e::own_side() const
{
    side_t side;
    side.geometry = geometry;
    side.polyhedron = geometry->get_polyhedron();
    if (side.polyhedron) {
        side.shapes[side.shape_count++] = side.polyhedron;
    } else if (const auto* const compound = dynamic_cast<const cd_geo_compound_t*>(geometry)) {
        for (uint32_t number = 1; number <= compound->part_count(); ++number)
            if (cd_geo_t* const part = compound->part_of(number << cd_geo_compound_t::part_shift))
                if (const cd_polyhedron_t* const shape = part->get_polyhedron())
                    side.shapes[side.shape_count++] = shape;
        side.polyhedron = side.shape_count > 0 ? side.shapes[0] : nullptr;
    }
    side.body = body;
    side.state = &body->next;
    side.frame = frame_at(body->next.position, body->next.orientation);
    return side;
}

dynamic_object_e::side_t dynamic_object_e::other_side(const phys_contact_t& contact)
{
    side_t side;
    side.geometry = contact.second->parent ? contact.second->parent : contact.second;
    side.body = movable_body(side.geometry);
    side.state = &side.geometry->pose;
    side.polyhedron = side.geometry->get_polyhedron();
    // A compound (a parked trailer's deck and nose) has no shape of its own: the part met is the solid
    // shape, lying in the compound's frame as this body's parts do in its own.
    if (!side.polyhedron)
        if (const auto* const compound = dynamic_cast<const cd_geo_compound_t*>(side.geometry)) {
            cd_geo_t* const part =
                contact.second != side.geometry ? contact.second : compound->part_of(contact.second_item);
            side.polyhedron = part ? part->get_polyhedron() : nullptr;
        }
    if (side.polyhedron) {
        side.frame = frame_at(side.geometry->pose.position, side.geometry->pose.orientation);
        return side;
    }
    // Items come already turned by the geometry's orientation: only the position places them.
    side.frame = frame_at(side.geometry->pose.position, quat_t());
    cd_item_t item;
    item.id = contact.second_item;
    item.request = cd_item_t::request_vertices;
    contact.second->get_item(item, 0);
    if (contact.second_item != cd_item_none && item.vertex_count >= 3 && item.vertex[0] && item.vertex[1] &&
        item.vertex[2]) {
        side.polyhedron = shared_triangle_set(*item.vertex[0], *item.vertex[1], *item.vertex[2]);
        side.two_sided = true;
    }
    return side;
}

void dynamic_object_e::on_contact(const phys_contact_t& contact, bool mover)
{
    if (!mover || !body || !body->current || !geometry || !contact.second)
        return;
    const side_t own = own_side();
    const side_t other = other_side(contact);
    if (const contact_owner_t* const record = other.geometry->owner_record) {
        if (record->tag == contact_kind_vehicle) {
            body->next.linear_velocity *= vehicle_speed_kept;
            apply_impact(nullptr, nullptr, 0);
            return;
        }
        if (record->tag == contact_kind_kicked_box) {
            kick(own, other);
            apply_impact(nullptr, nullptr, 0);
            return;
        }
    }
    const float speed_into = respond(own, other, contact);
    // Only driving into the police truck is an offence: met while this body stood or drove away, the
    // police truck ran into it.
    const contact_owner_t* const record = other.geometry->owner_record;
    if (record && record->tag == contact_kind_police && speed_into >= least_speed_into_body)
        show_player_ticket();
}

void dynamic_object_e::show_player_ticket()
{
    const game_bridge_t* const bridge = get_game_bridge();
    if (!bridge)
        return;
    const held_part_t<ticket_owner_t> truck(bridge->avatar());
    if (truck.get())
        truck.get()->show_ticket(offence_hit_police, -1);
}

int dynamic_object_e::closest_point(const side_t& own, const side_t& other, const phys_contact_t& contact,
                                    vclip_contact_t& out)
{
    if (!other.polyhedron || contact.second_item == cd_item_none)
        return 0;
    float nearest = point_tolerance;
    for (int shape = 0; shape < own.shape_count; ++shape) {
        const cd_feature_t* own_feature = nullptr;
        const cd_feature_t* other_feature = nullptr;
        vec3_t own_point, other_point;
        const float distance = vclip_run(*own.shapes[shape], own.frame, *other.polyhedron, other.frame, own_feature,
                                         other_feature, own_point, other_point);
        if (distance == vclip_failed || distance <= -point_tolerance || distance >= nearest)
            continue;
        nearest = distance;
        out.point_on_first = own_point;
        out.point_on_second = other_point;
    }
    if (nearest >= point_tolerance)
        return 0;
    // The plane the sweep met, already turned with the geometry it belongs to, faces the mover.
    cd_item_t item;
    item.id = contact.second_item;
    item.request = cd_item_t::request_plane;
    contact.second->get_item(item, 1);
    const vec3_t normal = item.plane.xyz();
    if (!(item.request & cd_item_t::request_plane) || !(normal.length_sq() > 0.0f))
        return 0;
    out.normal = normal.normalized();
    out.from_first = 0;
    return 1;
}

void dynamic_object_e::face_front_normal(const side_t& own, const side_t& other, uint32_t item_id,
                                         vclip_contact_t* points, int count)
{
    // A one-sided face (a road's wall) holds only what is in front of it, so a level push from it is
    // taken out of the face, never along one of its upright edges (the wall's end, the joint between two
    // of its steps). A truck stopped with its cab's corner a hand's width past the end of such a wall met
    // that end with its side: pushed back along the wall, against its own heading, it could never drive
    // on forward, though nothing stood before it. A push with much of it up or down (a nose riding up
    // over the diagonal between the wall's triangles or over its top) stays as the edge gives it: the
    // face's normal leans down with the wall and, put in its place, pressed the nose of a rig scraping
    // along the wall down instead of letting it ride up, and changed where the rig left the wall.
    cd_item_t item;
    item.id = item_id;
    item.request = cd_item_t::request_vertices | cd_item_t::request_plane;
    other.geometry->get_item(item, 1);
    if (!item.one_sided || !(item.request & cd_item_t::request_plane) || !item.vertex[0])
        return;
    const vec3_t corner = mult_point_matrix_fast(other.frame.matrix, *item.vertex[0]);
    const vec3_t normal = mult_point_matrix_fast(other.frame.matrix, *item.vertex[0] + item.plane.xyz()) - corner;
    if (!(normal.length_sq() > 0.0f) || normal.dot(own.state->position - corner) <= 0.0f)
        return;
    const vec3_t face = normal.normalized();
    for (int i = 0; i < count; ++i) {
        vec3_t& push = points[i].normal;
        if (std::fabs(push.y) < level_push_most_vertical)
            push = face;
    }
}

float dynamic_object_e::respond(const side_t& own, const side_t& other, const phys_contact_t& contact)
{
    const uint32_t other_item = contact.second_item;
    vclip_contact_t points[most_points];
    int count = 0;
    for (int shape = 0; other.polyhedron && shape < own.shape_count && count < most_points; ++shape)
        count += vclip_test(*own.shapes[shape], own.frame, *other.polyhedron, other.frame, point_tolerance,
                            points + count, most_points - count);
    // The sweep stopped this body at the other, yet no vertex lies at the other's surface and no edge of
    // this body's shape crosses it: two edges crossing (a cab's corner across a parked trailer deck's
    // lower edge) or the other's edge lying across this body's face. Unanswered, the body kept its speed
    // into what held it, growing under the engine's push every step while it stood still. The shapes'
    // closest points stand in, pushed apart along the plane the sweep met.
    if (count == 0)
        count = closest_point(own, other, contact, points[0]);
    flagged_points = 0;
    if (count == 0) {
        apply_impact(nullptr, nullptr, 0);
        solid_contact = 1;
        return 0.0f;
    }
    face_front_normal(own, other, other_item, points, count);
    const contact_owner_t* const record = other.geometry->owner_record;
    const bool passes_on = record && record->tag != contact_kind_resting_box && record->tag != 0;
    float speed_into = 0.0f;
    for (int i = count - 1; i >= 0; --i) {
        const vclip_contact_t& point = points[i];
        apply_impact(&point, other.geometry, other_item);
        if (point.from_first)
            ++flagged_points;
        const vec3_t own_world = mult_point_matrix_fast(own.frame.matrix, point.point_on_first);
        const vec3_t other_world = mult_point_matrix_fast(other.frame.matrix, point.point_on_second);
        const vec3_t own_arm = own_world - own.state->position;
        const vec3_t other_arm = other_world - other.state->position;
        const vec3_t& normal = point.normal;
        // The other's point comes in its item frame, which need not turn with its body: its velocity is
        // taken at the arm turned into the body's frame.
        const vec3_t other_velocity =
            other.body ? other.body->point_velocity(vector_to_body(*other.state, other_arm)) : vec3_t();
        const vec3_t own_velocity = own.body->point_velocity(point.point_on_first);
        const float speed = normal.dot(own_velocity - other_velocity);
        // A fixed thing (a wall, a post, the ground) never pulls: a point already leaving it takes no
        // impulse, else a truck backing off a wall it stands nose-on against is held to it for good.
        // A face met from either side (the shared triangle) may give the normal either way: leaving is
        // judged along the normal turned towards this body's centre. A solid shape's normal already
        // points at this body, whose centre may lie beyond the contact (a truck backed under a parked
        // trailer's deck meets its nose with the cab): turned by the centre, pressing on was taken for
        // leaving and went unstopped, and leaving for pressing and pushed the truck on into it.
        const float towards_own =
            other.two_sided && normal.dot(own.state->position - other_world) < 0.0f ? -1.0f : 1.0f;
        speed_into = std::max(speed_into, -towards_own * normal.dot(own_velocity));
        if (!other.body && speed * towards_own > 0.0f)
            continue;
        float inverse_mass = inverse_mass_along(*own.body, *own.state, own_arm, normal);
        if (other.body)
            inverse_mass += inverse_mass_along(*other.body, *other.state, other_arm, normal);
        vec3_t impulse = stopping_impulse(speed, inverse_mass, normal);
        own.body->apply_impulse_at(impulse * own_share, nullptr, own_world, nullptr);
        if (!other.body)
            continue;
        impulse = at_least_smallest_push(impulse);
        if (passes_on) {
            impulse *= push_factor;
            other.body->body_flags &= ~phys_body_t::body_held;
            other.body->apply_impulse_at(-impulse, nullptr, other_world, nullptr);
        }
    }
    solid_contact = 1;
    return speed_into;
}

void dynamic_object_e::kick(const side_t& own, const side_t& other)
{
    // Only a box with a body can be kicked.
    if (!own.polyhedron || !other.polyhedron || !other.body)
        return;
    const cd_feature_t* own_feature = nullptr;
    const cd_feature_t* other_feature = nullptr;
    vec3_t own_point, other_point;
    // Without closest points there is no direction to push in: the kick is skipped.
    if (vclip_run(*own.polyhedron, own.frame, *other.polyhedron, other.frame, own_feature, other_feature, own_point,
                  other_point) == vclip_failed)
        return;
    const vec3_t own_world = mult_point_matrix_fast(own.frame.matrix, own_point);
    const vec3_t other_world = mult_point_matrix_fast(other.frame.matrix, other_point);
    const vec3_t normal = (own_world - other_world).normalized();
    const float speed =
        response_factor * normal.dot(own.body->point_velocity(own_point) - other.body->point_velocity(other_point));
    const float inverse_mass =
        inverse_mass_along(*own.body, *own.state, own_world - own.state->position, normal) +
        inverse_mass_along(*other.body, *other.state, other_world - other.state->position, normal);
    vec3_t impulse = at_least_smallest_push(stopping_impulse(speed, inverse_mass, normal));
    impulse.y -= kick_lift * frame_seconds();
    other.geometry->owner_record->kick_time = process_seconds();
    other.body->body_flags &= ~phys_body_t::body_held;
    other.body->apply_impulse_at(impulse * -kick_factor, nullptr, other_world, nullptr);
}
