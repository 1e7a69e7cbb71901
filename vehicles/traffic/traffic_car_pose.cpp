// The cars' collision boxes near the viewer, and where a car is: its body's place once it is knocked.
#include <algorithm>
#include <cmath>

#include "physics/phys_body.h"
#include "vehicles/traffic/traffic.h"

namespace {

// Mass of a car's body.
constexpr float car_mass = 700.0f;
// The AI truck's box: its height, how far up it stands and how far back, in shares of its body offset.
constexpr float ai_truck_box_height = 190.0f;
constexpr float ai_truck_box_lift = 100.0f;
constexpr float ai_truck_box_back = 1.25f;

}  // namespace

void traffic_e::load_car_model(const int32_t car)
{
    traffic_car_t& c = slots_.car(car);
    if (c.has(traffic_car_t::status_body))
        return;
    // The AI truck's box comes from its own model's bounds, not from the catalogue (whose entry its
    // model number may not even name).
    const bool is_truck = car == 0;
    const ai_truck_t& truck = ai_truck_.record();
    const ai_car_def_t* const def = catalogue_.find(c.model);
    if (!is_truck && !def)
        return;
    const float height = is_truck ? 0.0f : def->half_height;
    const vec3_t extents =
        is_truck ? vec3_t{std::max(std::fabs(truck.bounds_max.x - truck.bounds_min.x), 10.0f), ai_truck_box_height,
                          std::max(std::fabs(truck.bounds_max.z - truck.bounds_min.z) * 0.7f, 10.0f)}
                 : vec3_t{std::max(def->width, 10.0f), std::max(height * 2.0f, 10.0f), std::max(def->length, 10.0f)};
    car_bodies_.make(car, extents, car_mass, c.route.position + box_offset(car, c.route.rotation), c.route.rotation,
                     handle().word(), this, physics());
    c.status |= traffic_car_t::status_body;
}

vec3_t traffic_e::box_offset(const int32_t car, const quat_t& rotation) const
{
    if (car == 0)
        return rotation.rotate({0.0f, ai_truck_box_lift, ai_truck_box_back * ai_truck_.record().body_offset});
    const ai_car_def_t* const def = catalogue_.find(slots_.car(car).model);
    return {0.0f, (def ? def->half_height : 0.0f) + 20.0f, 0.0f};
}

vec3_t traffic_e::road_point(const int32_t car) const
{
    const traffic_car_t& c = slots_.car(car);
    const phys_body_t* const body = car_bodies_.body(car);
    if (c.has(traffic_car_t::status_knocked) && body && body->current)
        return body->current->position - box_offset(car, body->current->orientation);
    return c.route.position;
}

void traffic_e::unload_car_model(const int32_t car)
{
    if (car < 0 || car >= car_capacity)
        return;
    if (slots_.valid(car))
        slots_.car(car).status &= static_cast<uint8_t>(~traffic_car_t::status_body);
    car_bodies_.remove(car, physics());
}

vec3_t traffic_e::car_point(const int32_t car) const
{
    const traffic_car_t& c = slots_.car(car);
    const phys_body_t* const body = car_bodies_.body(car);
    if (c.has(traffic_car_t::status_knocked) && body && body->current)
        return body->current->position;
    return c.route.position;
}

quat_t traffic_e::car_rotation(const int32_t car) const
{
    const traffic_car_t& c = slots_.car(car);
    const phys_body_t* const body = car_bodies_.body(car);
    if (c.has(traffic_car_t::status_knocked) && body && body->current)
        return body->current->orientation;
    return c.route.rotation;
}
