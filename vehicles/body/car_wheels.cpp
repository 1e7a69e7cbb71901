// The wheel and force model of car_phys_e: what the rigid body calls at every physics step.
#include <algorithm>
#include <cmath>

#include "common/game_settings.h"
#include "common/bridge_parts.h"
#include "physics/cd_geo.h"
#include "physics/cd_geo_box.h"
#include "physics/cd_item.h"
#include "physics/phys_body.h"
#include "physics/phys_contact.h"
#include "physics/physproc.h"
#include "physics/prefetch_lines.h"
#include "vehicles/body/car_phys.h"
#include "vehicles/body/steep_face.h"
#include "vehicles/links/vehicle_links.h"

namespace {

constexpr float ray_above = 300.0f;
constexpr float ray_below = 100.0f;
constexpr float no_ground = 100.0f;
constexpr float bottomed = 20.0f;
constexpr float spring_rate = 1600.0f;
// A surface more than 60 degrees off the vehicle's up (a wall, a kerb's face) is no ground a wheel stands
// on: its spring would lift the vehicle up the wall and the wheels would steer along it.
constexpr float standing_cosine = 0.5f;
// How many steep faces a wheel's ray looks past, and how far beyond each it looks on from.
constexpr int steep_looks = 3;
constexpr float past_steep = 1.0f;
constexpr float gravity = 981.0f;
// Each of the four force points of a vehicle that is not a trailer takes 0.4 g: 1.6 g in all.
constexpr float corner_gravity = 392.4f;

// Moves `value` towards 0 by at most `step`, never across it.
float towards_zero(float value, float step)
{
    if (value > 0.0f)
        return std::max(value - step, 0.0f);
    return std::min(value + step, 0.0f);
}

// The unit normal of the surface a ray hit, in the world, on the side of `up` (a triangle's winding
// says nothing about which side a wheel meets it from); `up` itself when the geometry gives no plane.
vec3_t hit_normal(const phys_contact_t& hit, const vec3_t& up)
{
    cd_geo_t* const surface = hit.second;
    if (!surface || hit.second_item == cd_item_none)
        return up;
    cd_item_t item;
    item.id = hit.second_item;
    item.request = cd_item_t::request_plane;
    surface->get_item(item, 1);
    if (!(item.request & cd_item_t::request_plane))
        return up;
    const vec3_t local = item.plane.xyz();
    if (local.length_sq() <= 0.0f)
        return up;
    const cd_geo_t* top = surface;
    while (top->parent)
        top = top->parent;
    const vec3_t normal = top->pose.orientation.rotate(local).normalized();
    return normal.dot(up) < 0.0f ? -normal : normal;
}

// Whether a wheel ray from `from` meets the surface at `point` (unit normal `normal`, either way) on its
// side that faces the sky. A vehicle on its roof casts its rays from under the ground it lies on: they
// meet the ground's underside, on which no wheel stands.
bool meets_from_above(const vec3_t& from, const vec3_t& point, const vec3_t& normal)
{
    const vec3_t skyward = normal.y < 0.0f ? -normal : normal;
    return (from - point).dot(skyward) > 0.0f;
}

}  // namespace

int32_t car_phys_e::ground_kind_of(const phys_contact_t& hit)
{
    if (!hit.second || hit.second_item == cd_item_none)
        return 0;
    cd_item_t item;
    item.id = hit.second_item;
    item.request = cd_item_t::request_material;
    hit.second->get_item(item, 1);
    if (!(item.request & cd_item_t::request_material) || item.material == 0xFFFFFFFFu)
        return 0;
    return static_cast<int32_t>(std::min<uint32_t>(item.material, 0x7FFFFFFF));
}

void car_phys_e::wheel_ray(const vec3_t& ray_point, vec3_t* from, vec3_t* to) const
{
    *from = to_world(ray_point + vec3_t{0.0f, ray_above, 0.0f});
    *to = to_world(ray_point - vec3_t{0.0f, ray_below, 0.0f});
}

float car_phys_e::spring_length_of(const vec3_t& from, const phys_contact_t& hit)
{
    const float distance = std::sqrt((hit.position - from).length_sq());
    return std::clamp(distance - ray_above, 0.0f, no_ground);
}

float car_phys_e::cast_wheel(const vec3_t& ray_point, const phys_contact_t** hit) const
{
    *hit = nullptr;
    physproc_t* const world = physics();
    if (!world)
        return no_ground;
    vec3_t from, to;
    wheel_ray(ray_point, &from, &to);
    const phys_pair_t pair{wheel_ground_pair, reinterpret_cast<uintptr_t>(this)};
    const phys_contact_t* const found = world->ray_cast(from, to, &pair, nullptr, 0, 0);
    if (!found)
        return no_ground;
    *hit = found;
    return spring_length_of(from, *found);
}

void car_phys_e::sense_ground(const phys_contact_t** last_hit)
{
    body_state_.wheels_in_contact = 0;
    const vec3_t up_world = vector_to_world({0.0f, 1.0f, 0.0f});
    // The four wheels' rays lie close together: they are cast as one group.
    vec3_t from[4], to[4];
    bool found[4] = {};
    for (int i = 0; i < 4; ++i)
        wheel_ray(body_state_.wheels[i].ray_point, &from[i], &to[i]);
    if (physproc_t* const world = physics()) {
        const phys_pair_t pair{wheel_ground_pair, reinterpret_cast<uintptr_t>(this)};
        world->ray_cast_group(from, to, 4, &pair, 0, ground_hits_, found);
    }
    // What each wheel's ray found, before a steep hit is ruled out.
    float cast_lengths[4];
    for (int i = 0; i < 4; ++i) {
        car_wheel_t& wheel = body_state_.wheels[i];
        const phys_contact_t* hit = found[i] ? &ground_hits_[i] : nullptr;
        vec3_t normal = hit ? hit_normal(*hit, up_world) : up_world;
        // A steep face the ray meets first leans over the wheel (a wall's top over a truck scraping along
        // it): the wheel stands on what lies under it, else the wheels on that side would lose the ground
        // and the truck its drive for good.
        for (int look = 0; hit && normal.dot(up_world) < standing_cosine && look < steep_looks; ++look) {
            hit = ground_under_steep(*hit, normal, up_world, to[i], i);
            if (hit)
                normal = hit_normal(*hit, up_world);
        }
        wheel.spring_length = cast_lengths[i] = hit ? spring_length_of(from[i], *hit) : no_ground;
        wheel.in_contact = 0;
        if (!hit)
            continue;
        if (normal.dot(up_world) < standing_cosine || !meets_from_above(from[i], hit->position, normal)) {
            wheel.spring_length = no_ground;
            continue;
        }
        wheel.in_contact = 1;
        ++body_state_.wheels_in_contact;
        wheel.ground_kind = std::max(ground_kind_of(*hit), 0);
        wheel.contact_point = vector_to_local(hit->position - get_position());
        *last_hit = hit;
        if (i < 2 && !body_make_.is_trailer) {
            const vec3_t forward = vector_to_world({0.0f, 0.0f, -1.0f});
            vec3_t laid = forward - normal * forward.dot(normal);
            body_state_.heading = laid.length_sq() > 0.0f ? laid.normalized() : forward;
            quat_t steer;
            steer.set(normal, body_state_.controls.steering);
            body_state_.wheel_direction = steer.rotate(body_state_.heading).normalized();
            body_state_.third_direction = body_state_.heading.cross(normal).normalized();
        }
    }
    if (body_make_.is_trailer) {
        body_state_.heading = vector_to_world({0.0f, 0.0f, -1.0f});
        body_state_.wheel_direction = body_state_.heading;
        body_state_.third_direction = body_state_.heading.cross(up_world).normalized();
        body_state_.rear_visual[0] = body_state_.wheels[2].spring_length;
        body_state_.rear_visual[1] = body_state_.wheels[3].spring_length;
    } else {
        for (int i = 0; i < 2; ++i) {
            // A rear ray from a wheel's own ray point finds what that wheel's ray found.
            if (body_make_.rear_ray_points[i] == body_state_.wheels[i + 2].ray_point) {
                body_state_.rear_visual[i] = cast_lengths[i + 2];
                continue;
            }
            const phys_contact_t* hit = nullptr;
            body_state_.rear_visual[i] = cast_wheel(body_make_.rear_ray_points[i], &hit);
        }
    }
    body_state_.front_visual[0] = body_state_.wheels[1].spring_length;
    body_state_.front_visual[1] = body_state_.wheels[0].spring_length;
    for (int i = 2; i < rear_visual_limit; i += 2) {
        body_state_.rear_visual[i] = body_state_.wheels[2].spring_length;
        body_state_.rear_visual[i + 1] = body_state_.wheels[3].spring_length;
    }
}

const phys_contact_t* car_phys_e::ground_under_steep(const phys_contact_t& steep, const vec3_t& normal,
                                                     const vec3_t& up, const vec3_t& to, const int wheel)
{
    physproc_t* const world = physics();
    if (!world || (to - steep.position).length_sq() <= past_steep * past_steep)
        return nullptr;
    vec3_t from, end;
    look_past_steep(steep.position, normal, up, to, past_steep, from, end);
    const phys_pair_t pair{wheel_ground_pair, reinterpret_cast<uintptr_t>(this)};
    const phys_contact_t* const found = world->ray_cast(from, end, &pair, nullptr, 0, 0);
    if (!found)
        return nullptr;
    ground_hits_[wheel] = *found;
    return &ground_hits_[wheel];
}

void car_phys_e::sense_ground_where_placed()
{
    if (!body || !geometry || !physics())
        return;
    const phys_contact_t* last_hit = nullptr;
    sense_ground(&last_hit);
}

void car_phys_e::sense_road(const phys_contact_t* hit)
{
    held_part_t<vehicle_roads_t> roads(links_.controller_link);
    if (!roads.get())
        return;
    int32_t edge = roads.get()->edge_of_contact(hit->second, hit->second_item);
    if (edge >= vehicle_roads_t::no_edge || edge < 0)
        edge = -1;
    body_state_.road_edge = edge;
    if (edge == body_state_.last_road_edge)
        return;
    body_state_.last_road_edge = edge;
    if (edge >= 0) {
        const int32_t surface = roads.get()->edge_surface_class(edge);
        if (surface != -1) {
            body_state_.grip = surface == 1 ? 0.6f : 1.0f;
            held_part_t<vehicle_weather_t> weather(links_.environment_link);
            if (weather.get())
                weather.get()->set_weather_state(surface);
        }
    }
    held_part_t<vehicle_economy_t> economy(links_.economy_link);
    if (economy.get())
        economy.get()->set_current_road(edge);
}

void car_phys_e::wheel_contacts()
{
    if (!body || !geometry || !physics())
        return;
    const phys_contact_t* last_hit = nullptr;
    sense_ground(&last_hit);

    for (int i = 0; i < 4; ++i)
        if (body_state_.corners[i].amount >= 1.0f)
            body_state_.wrecked = 1;
    if (!body_state_.wrecked) {
        const long step = physics()->step_count();
        for (const car_wheel_t& wheel : body_state_.wheels) {
            if (!wheel.in_contact)
                continue;
            if (wheel.spring_length < bottomed && lifted_step_ != step) {
                lifted_step_ = step;
                body->extra_translation.y += bottomed;
            }
            const vec3_t force{0.0f, body->mass * (1.0f - wheel.spring_length / no_ground) * spring_rate, 0.0f};
            body->add_force_at(force, nullptr, wheel.force_point, geometry);
        }
    }
    if (last_hit)
        sense_road(last_hit);
}

void car_phys_e::apply_damping_and_grip(float dt)
{
    phys_state_t& state = *body->current;
    const float mass = body->mass;

    // Vertical damping, as an impulse at the centre.
    const vec3_t up = vector_to_world({0.0f, 1.0f, 0.0f});
    const float rising = state.linear_velocity.dot(up);
    const float change = towards_zero(rising, 250.0f * dt) - rising;
    if (change != 0.0f)
        body->apply_impulse_at(up * (mass * change), nullptr, vec3_t(), geometry);

    // Tyre grip: the momentum is steered along the wheels.
    const float yaw_before = vector_to_world(state.angular_velocity).dot(up);
    const float velocity_length = std::sqrt(state.linear_velocity.length_sq());
    if (velocity_length > 0.0f) {
        const vec3_t u = state.linear_velocity / velocity_length;
        const float most = body_make_.is_player ? (body_state_.gear == 0 ? 20e6f : 2e6f) : 6e8f;
        const float limit = std::min(mass * velocity_length, most) * dt;
        vec3_t drive;
        drive_point(drive);
        if (u.dot(body_state_.heading) > 0.0f) {
            const vec3_t impulse = (body_state_.wheel_direction - u) * limit;
            if (body_make_.is_player) {
                vec3_t point = body_state_.wheels[body_state_.controls.steering < 0.0f ? 0 : 1].force_point;
                point.y += 0.3f * body_make_.size.y;
                body->apply_impulse_at(impulse, nullptr, point, geometry);
            } else {
                body->apply_impulse_at(impulse, nullptr, drive, nullptr);
            }
        } else {
            body->apply_impulse_at((-body_state_.wheel_direction - u) * limit, nullptr, drive, nullptr);
        }
    }

    const int kind = std::clamp(body_state_.wheels[2].ground_kind, 0, ground_kind_count - 1);
    const float side = body_make_.is_player ? 1000.0f : 10000.0f;
    const float side_rate = body_make_.ground_friction[kind] * side / mass * body_state_.grip * 1200.0f;
    // The hitched trailer only follows the hitch and puts no force on the truck, so the truck turns on its
    // wheels' circle whether it tows or not.
    const physproc_t* const world = physics();
    const bool pressed_on_fixed = world && met_fixed_step_ >= world->step_count() - 1;
    if (body_make_.is_player)
        hold_grip_yaw(yaw_before, side_rate, pressed_on_fixed);

    // Brakes and side friction on the local velocity.
    vec3_t local = vector_to_local(state.linear_velocity);
    const float forward = -local.z;
    float braked = forward;
    if (body_state_.air_pressure > 1.0f &&
        (body_state_.controls.brake > 0.0f || body_state_.controls.hold_brake > 0.0f)) {
        const float factor = gravity * body_make_.brake_strength * dt / mass * body_state_.grip;
        if (forward > 0.0f)
            braked = towards_zero(forward, (body_state_.controls.brake + body_state_.controls.hold_brake) * factor);
        else
            braked =
                towards_zero(forward, (body_state_.controls.brake * 0.5f + body_state_.controls.hold_brake) * factor);
    }
    if (body_state_.wrecked)
        braked = 0.0f;
    local.z = -braked;
    local.x = towards_zero(local.x, side_rate * dt);
    state.linear_velocity = vector_to_world(local);
}

void car_phys_e::hold_grip_yaw(float yaw_before, float side_rate, bool pressed_on_fixed)
{
    phys_state_t& state = *body->current;
    const vec3_t up = vector_to_world({0.0f, 1.0f, 0.0f});
    vec3_t spin = vector_to_world(state.angular_velocity);
    const float yaw = spin.dot(up);
    const float wheelbase = std::fabs(body_state_.wheels[0].force_point.z - body_state_.wheels[2].force_point.z);
    const float rolling = -vector_to_local(state.linear_velocity).z;
    if (wheelbase <= 0.0f || std::fabs(rolling) <= 1.0f)
        return;
    // With the wheel straight and the truck pressed on a fixed thing (nose-on at a wall at an angle), the
    // push and the tyres' grip turn it along what it met. Held to its straight circle there, it lost that
    // turn every step while its side friction took the sideways slide, and it crawled along the wall at a
    // few centimetres a second with Up held.
    if (pressed_on_fixed && body_state_.controls.steering == 0.0f)
        return;
    // The wheels roll the truck round a circle of wheelbase / tan(steering), turning the way they point
    // (the other way when it rolls backwards); faster, the tyres' side friction cannot hold a tighter
    // circle than speed² / side_rate.
    const float rolled = rolling * std::tan(body_state_.controls.steering * 3.14159265f / 180.0f) / wheelbase;
    const float held = side_rate / std::fabs(rolling);
    const float wanted = std::clamp(rolled, -held, held);
    // A spin the body already had (a knock) is left to the damping.
    if (std::fabs(yaw_before) > std::fabs(wanted) && std::fabs(yaw) <= std::fabs(yaw_before))
        return;
    const float target = std::fabs(yaw_before) > std::fabs(wanted) ? std::copysign(std::fabs(yaw_before), yaw) : wanted;
    spin += up * (target - yaw);
    state.angular_velocity = vector_to_local(spin);
}

void car_phys_e::apply_angular_damping(float dt)
{
    phys_state_t& state = *body->current;
    vec3_t spin = vector_to_world(state.angular_velocity);
    const float n = 800.0f * dt;
    const auto damp = [n](float base) { return std::pow(base, n); };
    const bool towing = !links_.hitched_trailer.is_null();
    if (body_state_.wheels_in_contact == 4) {
        spin.x *= damp(towing ? 0.985f : 0.991f);
    } else {
        spin.x *= damp(0.995f);
        spin.z *= damp(0.997f);
    }
    const float speed_sq = state.linear_velocity.length_sq();
    const bool player_or_trailer = body_make_.is_player || body_make_.is_trailer;
    if (speed_sq > 40000.0f) {
        spin.z *= damp(0.995f);
        spin.y *= damp(body_state_.grip < 0.9f && player_or_trailer ? 0.995f : 0.993f);
    } else {
        spin.z *= damp(0.994f);
        if (player_or_trailer && game_detail_level() != 0)
            spin.y *= damp(speed_sq > 4900.0f ? 0.995f : 0.993f);
        else
            spin.y *= damp(0.997f);
    }
    if (towing) {
        spin.z *= damp(0.995f);
        spin.y *= damp(0.996f);
    }
    state.angular_velocity = vector_to_local(spin);
}

void car_phys_e::apply_gravity()
{
    if (body_make_.is_trailer) {
        body->add_force(weight_not_carried({0.0f, -gravity * body->mass, 0.0f}), nullptr);
        return;
    }
    for (const car_wheel_t& wheel : body_state_.wheels)
        body->add_force_at(weight_not_carried({0.0f, -corner_gravity * body->mass, 0.0f}), nullptr, wheel.force_point,
                           geometry);
}

void car_phys_e::prefetch_step() const
{
    // The line of the tables' pointers, the body's fields, the figures after the build's models, the
    // state but its dents, and the links up to the last field of the vehicle's own. The compound is the
    // body's geometry, which the step asks for itself; its parts are the boxes create_body made.
    prefetch_lines(this, 1);
    prefetch_between(&body, &body_make_);
    prefetch_between(&body_make_.air_drag, &body_make_ + 1);
    prefetch_between(&body_state_, &body_state_.corners);
    prefetch_between(&body_state_.since_deform, &body_state_ + 1);
    prefetch_between(&links_, &inserted_into_ + 1);
    for (const cd_geo_t* const part : box_parts)
        if (part)
            static_cast<const cd_geo_box_t*>(part)->prefetch_turn();
}

void car_phys_e::apply_forces()
{
    if (!body || !body->current || !geometry)
        return;
    const float dt = step_seconds();
    if (body_state_.wheels_in_contact > 0) {
        apply_damping_and_grip(dt);
        apply_angular_damping(dt);
    }
    phys_state_t& state = *body->current;
    if (state.linear_velocity.length_sq() < 0.25f && body_state_.controls.throttle < 0.1f)
        state.linear_velocity = vec3_t();
    apply_gravity();
}
