#include <cmath>

#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/entity_proc.h"
#include "physics/cd_geo_box.h"
#include "physics/phys_body.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"

namespace {

// Seconds between two road steps.
constexpr float road_step_seconds = 1.0f;
// Body velocities beyond these squares are cut back (a body thrown out of the world).
constexpr float wild_linear_square = 1e22f;
constexpr float tamed_linear = 1e11f;
constexpr float wild_angular_square = 90000.0f;
constexpr float tamed_angular = 100.0f;
// Degrees the wheels turn per centimetre.
constexpr float wheel_turn_rate = 1.9108279f;
// A knocked body comes to rest after this many seconds, and below this speed (squared).
constexpr float knocked_rest_seconds = 6.0f;
constexpr float resting_speed_square = 2500.0f;
constexpr float traffic_gravity = 981.0f;

// `v` scaled to `length` when its square exceeds `limit`.
vec3_t tamed(const vec3_t& v, float limit, float length)
{
    const float square = v.x * v.x + v.y * v.y + v.z * v.z;
    return square > limit ? v * (length / std::sqrt(square)) : v;
}

}  // namespace

void traffic_e::release_car(const int32_t car, const bool free_body)
{
    if (!slots_.valid(car))
        return;
    traffic_car_t& record = slots_.car(car);
    if (record.has(traffic_car_t::status_body))
        unload_car_model(car);
    if (car == smoking_car_)
        stop_smoke();
    // A slot that goes back to the free stack lets go of its motor channel.
    drawing_.motor_sounds().stop(car);
    if (car == 0)
        ai_truck_.leave();
    if (free_body)
        driving_.give_back_semaphore(record);
    police_.offences().forget_car(car);
    slots_.give_back(car);
}

void traffic_e::remove_car(const int32_t car)
{
    unload_car_model(car);
    release_car(car, true);
    lanes_.unlink_car(car);
}

void traffic_e::reset()
{
    spawner_.restart_burst();
    message("Reseting traffic");
    while (!slots_.spawned().empty())
        remove_car(slots_.spawned().front());
    lanes_.clear_lanes();
    police_.offences().forget_hits();
    slots_.clear_knocked();
}

void traffic_e::update()
{
    const double now = process() ? process()->process_time() : 0.0;
    const float dt = process() ? static_cast<float>(process()->frame_seconds()) : 0.0f;
    step(now, dt);
}

void traffic_e::update_hour()
{
    const held_part_t<game_ctrl_e> controller(controller_link_);
    if (!controller.get())
        return;
    const auto seconds = static_cast<int64_t>(controller.get()->get_game_time());
    catalogue_.follow_hour(static_cast<uint8_t>((seconds / 3600) % 24));
}

void traffic_e::step(const double now, const float dt)
{
    frame_.start(now, dt);
    if (!traffic_switched_on() || !slots_.is_open())
        return;
    if (ai_truck_.present())
        ai_truck_.drive();
    drawing_.turn_sirens(dt);
    if (bridge_)
        frame_.read(*bridge_);
    update_hour();
    driving_.tick_horn(dt);

    ai_truck_.begin_pass();
    lanes_.walk([this](int32_t car) { return step_car(car); });
    ai_truck_.move_off_lanes();

    spawner_.step(dt);
    police_.police_chance();

    if (step_timer_ <= road_step_seconds) {
        step_timer_ += dt;
    } else {
        lanes_.purge_road_step();
        step_timer_ = 0.0f;
    }
    drawing_.tick_blinkers(dt);
}

bool traffic_e::step_car(const int32_t car)
{
    traffic_car_t& c = slots_.car(car);
    drawing_.motor_sounds().step(car);
    if (c.route.speed > c.reference_speed) {
        c.status |= traffic_car_t::status_braking;
        c.decision_stamp = frame_.clock();
    }
    c.lights = frame_.dark() ? 1 : 0;
    phys_body_t* const body = car_bodies_.body(car);
    if (body && body->current) {
        body->current->linear_velocity = tamed(body->current->linear_velocity, wild_linear_square, tamed_linear);
        body->current->angular_velocity = tamed(body->current->angular_velocity, wild_angular_square, tamed_angular);
    }
    // The drawing keeps the viewer distances the motor pitch is read from.
    const float d2 = (c.route.position - frame_.viewer()).length_sq();

    const std::vector<int32_t>& spawned = slots_.spawned();
    if (!spawned.empty()) {
        const auto pick =
            std::min(static_cast<size_t>(api::sys_rand() * static_cast<float>(spawned.size())), spawned.size() - 1);
        const int32_t other = spawned[pick];
        if (other != car && (slots_.car(other).route.position - c.route.position).length_sq() < overlap_distance) {
            message("Removing car");
            remove_car(car);
            return false;
        }
    }
    const bool knocked_car = c.has(traffic_car_t::status_knocked);
    if (car == 0 && d2 > ai_truck_removal_distance) {
        release_car(0, true);
        lanes_.unlink_car(0);
        return false;
    }
    if ((knocked_car && car != 0 && d2 > knocked_removal_distance) || (car != 0 && d2 > removal_distance)) {
        remove_car(car);
        return false;
    }
    police_.stop_player(car, d2);

    if (!knocked_car) {
        driving_.car_step(car);
        if (car == 0)
            ai_truck_.mark_stepped();
        // A car that drives off the end of the network (a dead end, a dock's far arm) has no road left:
        // it is taken away rather than left standing there for good. So is the AI truck, whose release
        // sends its trailer away with it.
        bool left_the_roads = false;
        {
            const held_part_t<game_ctrl_e> controller(controller_link_);
            if (controller.get()) {
                const int32_t edge = c.route.edge;
                controller.get()->navigation().next_path_point(c.route, frame_.time_step());
                left_the_roads = edge != -1 && c.route.edge == -1;
            }
        }
        if (left_the_roads) {
            message("Removing car at the road's end");
            remove_car(car);
            return false;
        }
        // A car the navigation took off its lane list and put on no other (a junction with no curve for
        // its lane) is on no list the frame walks: it would stand where it is for good and keep its slot.
        if (car != 0 && c.road_slot == -1 && slots_.is_spawned(car)) {
            message("Removing car with no lane through the junction");
            remove_car(car);
            return false;
        }
        if (c.has(traffic_car_t::status_body) && body && body->current) {
            const vec3_t from = body->current->position;
            const vec3_t to = c.route.position + box_offset(car, c.route.rotation);
            const uint32_t towed_word = car == 0 ? ai_truck_.record().trailer.word() : 0;
            if (!car_bodies_.drive(car, to, c.route.rotation, physics(), towed_word)) {
                // The car ran into a vehicle: it goes on as a free body at its driving speed and meets
                // the vehicle in the physics.
                knock_car(car);
                if (frame_.time_step() > 0.0f)
                    body->current->linear_velocity = (to - from) / frame_.time_step();
            }
        }
    } else {
        follow_body(car);
    }

    snd_sound_t* const truck_horn = ai_truck_.record().horn;
    if (car == 0 && !(c.horn_bits & 1) && truck_horn &&
        (c.route.position - frame_.player_point(1)).length_sq() < ai_truck_horn_distance && api::sys_rand() > 0.95f) {
        api::snd_play(truck_horn);
        c.horn_bits |= 1;
    }
    if (d2 >= near_distance) {
        if (c.has(traffic_car_t::status_body) && (!knocked_car || d2 > far_knocked_distance))
            unload_car_model(car);
    } else if (!c.has(traffic_car_t::status_body)) {
        load_car_model(car);
    }
    c.wheel_angle = std::fmod(c.wheel_angle + c.route.speed * frame_.time_step() * wheel_turn_rate, 720.0f);
    if (frame_.clock() - c.decision_stamp > 2.0 * (api::sys_rand() + 1.0)) {
        if (c.route.speed <= c.reference_speed)
            c.status &= static_cast<uint8_t>(~traffic_car_t::status_braking);
        driving_.pick_cruise_speed(car);
        c.decision_stamp = frame_.clock();
    }
    return true;
}

void traffic_e::follow_body(const int32_t car)
{
    traffic_car_t& c = slots_.car(car);
    phys_body_t* const body = car_bodies_.body(car);
    if (!body || !body->current)
        return;
    c.route.position = body->current->position;
    c.route.rotation = body->current->orientation;
    if (!c.has(traffic_car_t::status_body))
        return;
    const float steps = 200.0f * frame_.time_step();
    body->current->linear_velocity = body->current->linear_velocity * std::pow(0.996f, steps);
    body->current->angular_velocity = body->current->angular_velocity * std::pow(0.99f, steps);
    // A slow drift along the ground stops; a fall does not: the gravity of one frame is slower than the
    // drift that stops, so a car knocked gently would otherwise hang in the air for good.
    vec3_t& v = body->current->linear_velocity;
    if (v.x * v.x + v.z * v.z < resting_speed_square)
        v.x = v.z = 0.0f;
    if (!(c.body_bits & 1) && frame_.clock() - c.knock_time > knocked_rest_seconds) {
        // Frozen, the body sleeps: the physics steps it no more until a contact wakes it.
        c.body_bits |= 1;
        body->body_flags |= phys_body_t::body_held;
    }
    if (!(c.body_bits & 1))
        body->add_force({0.0f, -traffic_gravity * body->mass, 0.0f}, nullptr);
}
