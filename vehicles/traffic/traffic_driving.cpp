/*
 * Runs each traffic car's driving state once per step and turns it into a speed. car_step first
 * tests the path against the player's points and the knocked cars, which can switch the car to
 * state 4, and then dispatches on the state: 1 cruise, 2 follow, 3 approach a semaphore, 4
 * blocked, 5 wait at a semaphore, 6 restart delay. Each state sets target_speed and calls
 * adjust_speed, which moves the speed and the lateral offset and passes the route to the
 * controller's navigation. Semaphore reservations go through the game controller: held_semaphore
 * records the car's own reservation, and writing semaphore_free gives it back.
 * last_obstacle_distance_ is shared: point_clear writes it and drive_blocked reads it.
 */
#include <algorithm>
#include <cmath>

#include "common/engine_api.h"
#include "engine/snd.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/traffic/traffic.h"
#include "vehicles/traffic/traffic_driving.h"

namespace {

// Cruise speed of the economy driver's truck in slot 0.
constexpr int32_t ai_truck_cruise = 300;
// Within this many seconds of a lane change a car keeps pace with the player.
constexpr float lane_change_pace_seconds = 5.0f;
// Squared distances of the driving states.
constexpr float ahead_range = 3.6e7f;          // 6000: a leader or a semaphore ahead matters
constexpr float follow_match_range = 3.42e7f;  // beyond it a follower takes its leader's target
constexpr float queue_gap = 2.88e6f;           // a queued follower closes up to here at 750
constexpr float stop_gap = 3.6e6f;             // a follower this close stops at once; a far held semaphore
constexpr float reserve_range = 1.8e8f;        // a crossing may be reserved from afar
constexpr float truck_stop = 600000.0f;        // the AI truck stops this far before a light
constexpr float car_stop = 30000.0f;           // any other car stops this far before a light
constexpr float creep_range = 200000.0f;       // within it a car slows with the distance to a light
constexpr float blocked_stand = 500000.0f;     // an obstacle this close makes a blocked car stand
// Clear and held values of a semaphore's reservation and light.
constexpr int32_t semaphore_free = -10;
constexpr int32_t light_open = -10;
// Speeds of the states.
constexpr float cruise_margin = 1000.0f;
constexpr float queue_speed = 750.0f;
constexpr float close_up_speed = 1200.0f;
constexpr float approach_speed = 1000.0f;
constexpr float creep_speed = 500.0f;
constexpr float player_gap_speed = 100.0f;
// Acceleration, braking in cruise and braking otherwise, in cm/s per second.
constexpr float accelerate = 200.0f;
constexpr float cruise_brake = 500.0f;
constexpr float hard_brake = 5000.0f;
// A leader slower than this counts as slow; after this many seconds the follower overtakes.
constexpr float slow_leader_speed = 10.0f;
constexpr double slow_leader_seconds = 2.0;
// The obstacle test: how near, and how far off the heading (cosine) an obstacle blocks.
constexpr float obstacle_range = 1e6f;
constexpr float obstacle_cone = 0.93f;

// The x-z part of `v`, normalised when it has a length.
vec3_t flat_direction(const vec3_t& v)
{
    const vec3_t flat{v.x, 0.0f, v.z};
    const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    return length > 0.0f ? flat * (1.0f / length) : flat;
}

}  // namespace

// The squared distance is stored before any early return, so it always describes the last point
// tested. A point blocks only within squared 1e6 (1000) and with a flat cosine to the heading
// above 0.93. For example, a point 800 straight ahead gives 640000 and cosine 1, so it blocks. A
// zero heading or a point at the car's position gives cosine 0, so it counts as clear.
bool traffic_driving_t::point_clear(const vec3_t& point, const vec3_t& position, const vec3_t& heading)
{
    last_obstacle_distance_ = (point - position).length_sq();
    if (last_obstacle_distance_ >= obstacle_range)
        return true;
    const vec3_t u = flat_direction(point - position);
    const vec3_t v = flat_direction(heading);
    return u.x * v.x + u.z * v.z <= obstacle_cone;
}

bool traffic_driving_t::path_clear(const int32_t car)
{
    const traffic_slots_t& slots = traffic_.slots();
    const traffic_frame_t& frame = traffic_.frame();
    traffic_car_t& c = traffic_.slots().car(car);
    // The player's points are tested in the order 1, 0, 2 and only when the player is placed. The
    // && stops at the first blocking point, so last_obstacle_distance_ keeps that point's
    // distance.
    bool clear = !frame.player_placed() || (point_clear(frame.player_point(1), c.route.position, c.route.tangent) &&
                                            point_clear(frame.player_point(0), c.route.position, c.route.tangent) &&
                                            point_clear(frame.player_point(2), c.route.position, c.route.tangent));
    // The loop stops at the first knocked car that blocks, and it skips the car itself.
    for (size_t i = 0; clear && i < slots.knocked().size(); ++i)
        if (slots.knocked()[i] != car)
            clear = point_clear(slots.car(slots.knocked()[i]).route.position, c.route.position, c.route.tangent);
    // Only the switch into state 4 happens here; a clear path leaves the state alone, and
    // drive_blocked leaves state 4 itself.
    if (!clear)
        c.state = 4;
    return clear;
}

void traffic_driving_t::car_step(const int32_t car)
{
    // path_clear must run before the state is read, because it can switch the car to state 4 in
    // this same step and it sets the obstacle distance that drive_blocked uses.
    const bool clear = path_clear(car);
    switch (traffic_.slots().car(car).state) {
    case 1:
        drive_cruise(car);
        break;
    case 2:
        drive_follow(car);
        break;
    case 3:
        drive_approach(car);
        break;
    case 4:
        drive_blocked(car, clear);
        break;
    case 5:
        drive_semaphore_wait(car);
        break;
    case 6:
        drive_restart_delay(car);
        break;
    // State 0 and unknown states leave the speed untouched.
    default:
        break;
    }
}

// Acceleration is 200 per second, so a 0.05 s step adds 10. Braking is 500 per second in cruise
// and 5000 per second in every other state. The speed never passes target_speed. The lateral
// offset then moves by dt*speed*0.005 toward lane_offset_target: at speed 1000 with a 0.1 s step
// that is 0.5.
void traffic_driving_t::adjust_speed(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    float& speed = c.route.speed;
    if (speed <= c.target_speed) {
        speed = std::min(speed + accelerate * traffic_.frame().time_step(), c.target_speed);
    } else {
        const float brake = c.state == 1 ? cruise_brake : hard_brake;
        speed = std::max(speed - brake * traffic_.frame().time_step(), c.target_speed);
    }
    // At speed 10 or below, the lateral offset and the navigation update are both skipped.
    if (speed <= 10.0f)
        return;
    const float step = traffic_.frame().time_step() * speed * 0.005f;
    const float offset = c.route.lateral_base;
    c.route.lateral_base = offset < c.lane_offset_target ? std::min(offset + step, c.lane_offset_target)
                                                         : std::max(offset - step, c.lane_offset_target);
    // Without a controller the offset still changes, but the route is not updated from it.
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    if (controller.get())
        controller.get()->navigation().update_lane_offset(c.route);
}

// Returns the semaphore's reservation, which is the holding car or semaphore_free. With no
// controller or a negative id it returns semaphore_free and writes neither output.
int32_t traffic_driving_t::semaphore_state(const int32_t id, vec3_t* out_position, int32_t* out_light) const
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    if (!controller.get() || id < 0)
        return semaphore_free;
    if (out_light)
        *out_light = controller.get()->get_semaphore_light(id);
    return controller.get()->get_semaphore(id, out_position);
}

// value is a car slot to reserve the semaphore or semaphore_free to clear it. The controller
// reports the wait; the result is 0 when there is no controller or the id is negative.
uint32_t traffic_driving_t::reserve_semaphore(const int32_t id, const int32_t value)
{
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    if (!controller.get() || id < 0)
        return 0;
    uint32_t wait = 0;
    controller.get()->set_semaphore(id, value, &wait);
    return wait;
}

// A held reservation is given back once the car is more than squared 3.6e6 (about 1897) from it.
void traffic_driving_t::release_far_semaphore(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    if (c.held_semaphore == -1)
        return;
    vec3_t where;
    semaphore_state(c.held_semaphore, &where, nullptr);
    if ((where - c.route.position).length_sq() > stop_gap) {
        last_reservation_ = reserve_semaphore(c.held_semaphore, semaphore_free);
        c.held_semaphore = -1;
    }
}

// The target is the cruise speed plus 1000, so a cruise of 450 aims at 1450.
void traffic_driving_t::cruise_on(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    c.target_speed = static_cast<float>(c.cruise_speed) + cruise_margin;
    adjust_speed(car);
}

void traffic_driving_t::drive_cruise(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    // A leader within 6000 switches the car to follow. The stamp starts the follow state's timer.
    if (c.leader != -1) {
        if ((traffic_.slots().car(c.leader).route.position - c.route.position).length_sq() < ahead_range) {
            c.slow_leader_stamp = static_cast<int32_t>(traffic_.frame().clock());
            c.state = 2;
            return;
        }
        release_far_semaphore(car);
        cruise_on(car);
    }
    // A car that already holds its next semaphore cruises through it.
    if (c.next_semaphore == c.held_semaphore) {
        cruise_on(car);
        return;
    }
    release_far_semaphore(car);
    vec3_t where;
    const int32_t reservation = semaphore_state(c.next_semaphore, &where, nullptr);
    // With no next semaphore the distance counts as exactly 6000, which fails the test below, so
    // the car does not approach.
    c.next_semaphore_distance = c.next_semaphore >= 0 ? (where - c.route.position).length_sq() : ahead_range;
    if (c.next_semaphore_distance < ahead_range) {
        c.state = 3;
        return;
    }
    // With bit 2 of route_flags set, a free semaphore within squared 1.8e8 (about 13416) is
    // reserved ahead of time. The reported wait is ignored here.
    if ((c.route_flags & 2) && reservation == semaphore_free && c.held_semaphore == -1 &&
        c.next_semaphore_distance < reserve_range) {
        reserve_semaphore(c.next_semaphore, car);
        c.held_semaphore = c.next_semaphore;
    }
    cruise_on(car);
}

void traffic_driving_t::drive_follow(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    release_far_semaphore(car);
    if (c.leader == -1) {
        c.state = 1;
        return;
    }
    const traffic_car_t& leader = traffic_.slots().car(c.leader);
    // The queued status spreads back along the line from each leader to its follower.
    if (leader.has(traffic_car_t::status_queued))
        c.status |= traffic_car_t::status_queued;
    const float d = (leader.route.position - c.route.position).length_sq();
    if (d > ahead_range) {
        c.state = 1;
        return;
    }
    const bool queued = c.has(traffic_car_t::status_queued);
    if (queued && d > queue_gap) {
        c.target_speed = queue_speed;
        adjust_speed(car);
        return;
    }
    // The close-up distance scales with speed. At speed 450 or below f is 0.3, so the car closes
    // up at 1200 until it is within squared 1.08e7 (about 3286). At 1500 or above f reaches 1, so
    // this branch cannot be taken, because farther leaders already returned above.
    const float f = std::max(c.route.speed / 1500.0f, 0.3f);
    if (d > f * ahead_range) {
        c.target_speed = close_up_speed;
        adjust_speed(car);
        // On a road with lanes, a car above lane 1 moves down a lane and returns to cruise instead
        // of closing up.
        if (c.route.lane > 1.0f && traffic_.lanes().road_has_lanes(c)) {
            traffic_.lanes().change_lane_down(car);
            c.state = 1;
        }
        return;
    }
    // A lane change needs speed above 20, no queue, and a slow_leader_stamp more than 2 s old. The
    // stamp is set on entering follow and whenever the leader drops below 10.
    if (c.route.speed > 20.0f && !queued && traffic_.frame().clock() - c.slow_leader_stamp > slow_leader_seconds &&
        c.route.lane > 1.0f && traffic_.lanes().road_has_lanes(c)) {
        c.left_blinker = 1;
        traffic_.lanes().change_lane_down(car);
        c.state = 1;
    }
    if (c.leader == -1)
        return;
    const traffic_car_t& ahead = traffic_.slots().car(c.leader);
    // Between squared 3.42e7 (about 5848) and 6000, the follower takes the leader's target speed.
    if (d > follow_match_range) {
        c.target_speed = ahead.target_speed;
        adjust_speed(car);
        return;
    }
    // Closer in, the follower aims at 90% of the leader's actual speed. Within about 1897 both
    // speeds are zeroed after adjust_speed, so the stop is immediate.
    c.target_speed = std::max(0.0f, ahead.route.speed * 0.9f);
    adjust_speed(car);
    if (d < stop_gap)
        c.target_speed = c.route.speed = 0.0f;
    if (ahead.route.speed < slow_leader_speed)
        c.slow_leader_stamp = static_cast<int32_t>(traffic_.frame().clock());
}

// Moves the car's reservation to its next semaphore, giving up any old one first. A positive wait
// from the controller switches the car to state 5. A zero wait stays in state 3, and the next step
// finds next equal to held and cruises.
void traffic_driving_t::take_semaphore(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    if (c.held_semaphore != -1)
        last_reservation_ = reserve_semaphore(c.held_semaphore, semaphore_free);
    c.held_semaphore = c.next_semaphore;
    c.wait_timer = static_cast<float>(reserve_semaphore(c.next_semaphore, car));
    if (c.wait_timer > 0.0f)
        c.state = 5;
}

void traffic_driving_t::drive_approach(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    if (c.next_semaphore == c.held_semaphore) {
        c.state = 1;
        cruise_on(car);
        return;
    }
    release_far_semaphore(car);
    vec3_t where;
    int32_t light = 0;
    const int32_t reservation = semaphore_state(c.next_semaphore, &where, &light);
    const float d = (where - c.route.position).length_sq();
    if (reservation == semaphore_free && light == light_open && c.leader == -1) {
        if (c.held_semaphore != -1) {
            vec3_t held_at;
            semaphore_state(c.held_semaphore, &held_at, nullptr);
            // Another held semaphore is swapped only for a nearer one; otherwise the car
            // approaches at 1000.
            if (d < (held_at - c.route.position).length_sq()) {
                take_semaphore(car);
                return;
            }
            c.target_speed = approach_speed;
            adjust_speed(car);
            return;
        }
        if (d < ahead_range) {
            take_semaphore(car);
            return;
        }
        cruise_on(car);
        return;
    }
    // This branch covers a semaphore within 6000 with no leader whose light is not open or which
    // another car holds.
    if (d < ahead_range && c.leader == -1) {
        if (reservation == semaphore_free) {
            c.status |= traffic_car_t::status_queued;
            const float stop = car == 0 ? truck_stop : car_stop;
            // Beyond squared 2e5 (about 447) the car approaches at 1000. Nearer, the target is
            // d*0.005, so d = 100000 gives 500, and below the stop distance it is 0. The truck's
            // stop distance of 600000 exceeds the creep range, so the truck always aims at 0 here.
            if (d >= creep_range) {
                c.target_speed = approach_speed;
                adjust_speed(car);
                return;
            }
            c.target_speed = d < stop ? 0.0f : d * 5e-6f * 1000.0f;
            adjust_speed(car);
            return;
        }
        // The holder is followed at its target speed, but at least 500, when it is a valid slot
        // more than about 1897 away and bit 32 of route_flags is clear. Otherwise the speed is
        // zeroed at once.
        const bool holder_valid = reservation >= 0 && reservation < traffic_.slots().capacity();
        const traffic_car_t* const holder = holder_valid ? &traffic_.slots().car(reservation) : nullptr;
        if (holder && (holder->route.position - c.route.position).length_sq() > stop_gap && !(c.route_flags & 32)) {
            c.target_speed = holder->target_speed >= creep_speed ? holder->target_speed : creep_speed;
        } else {
            c.route.speed = 0.0f;
        }
        adjust_speed(car);
        return;
    }
    // A semaphore beyond 6000, or a leader, returns the car to cruise.
    cruise_on(car);
    c.state = 1;
}

void traffic_driving_t::drive_blocked(const int32_t car, const bool clear)
{
    traffic_car_t& c = traffic_.slots().car(car);
    // Once clear, the car waits sys_rand()*0.5 seconds in state 6. It gives back its semaphore
    // only when that is its next one.
    if (clear) {
        c.wait_timer = api::sys_rand() * 0.5f;
        c.state = 6;
        if (c.held_semaphore != -1 && c.held_semaphore == c.next_semaphore) {
            last_reservation_ = reserve_semaphore(c.held_semaphore, semaphore_free);
            c.held_semaphore = -1;
        }
        return;
    }
    // An obstacle within squared 5e5 (about 707) makes the car stand. Farther obstacles make it
    // keep pace 100 below the player, and a car faster than the player is cut to that pace at
    // once.
    if (last_obstacle_distance_ <= blocked_stand) {
        c.route.speed = c.target_speed = 0.0f;
    } else {
        const float pace = std::max(0.0f, traffic_.frame().player_speed() - player_gap_speed);
        if (c.route.speed > traffic_.frame().player_speed())
            c.route.speed = pace;
        c.target_speed = pace;
    }
    adjust_speed(car);
    const float h = c.horn_clock;
    const float t = horn_timer_;
    // The horn sounds while horn_timer_ lies within 0 to 0.5 s or 0.7 to 1.2 s after the car's
    // horn_clock. Re-drawing horn_clock afterwards moves the next window.
    if (!((h < t && t < h + 0.5f) || (h + 0.7f < t && t < h + 1.2f)))
        return;
    if (!traffic_.frame().dark())
        c.lights = 1;
    c.horn_clock = api::sys_rand();
    // Only horns 0 to 3 are chosen, by model number. Slot 0 never plays a horn. Bit 1 of horn_bits
    // stops repeats and is not cleared here.
    snd_sound_t* const horn = traffic_.drawing().horn(c.model % 4);
    if (!horn || car == 0)
        return;
    if (!(c.horn_bits & 1) && !api::snd_playing(horn)) {
        api::snd_play(horn);
        c.horn_bits |= 1;
    }
}

// The lights stay off while the wait runs. When the timer passes below zero the car cruises again,
// and its lights come back on only in the dark.
void traffic_driving_t::drive_semaphore_wait(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    c.lights = 0;
    c.wait_timer -= traffic_.frame().time_step();
    if (c.wait_timer < 0.0f) {
        c.state = 1;
        c.lights = traffic_.frame().dark() ? 1 : 0;
    }
    c.status |= traffic_car_t::status_queued;
    vec3_t where;
    semaphore_state(c.held_semaphore, &where, nullptr);
    const float d = (where - c.route.position).length_sq();
    // The target uses the same distances as the approach: it stops within squared 30000 (about
    // 173), creeps in proportion within about 447, and aims at cruise plus 1000 beyond that.
    if (d < car_stop)
        c.target_speed = 0.0f;
    else if (d < creep_range)
        c.target_speed = d * 5e-6f * 1000.0f;
    else
        c.target_speed = static_cast<float>(c.cruise_speed) + cruise_margin;
    adjust_speed(car);
}

void traffic_driving_t::drive_restart_delay(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    c.wait_timer -= traffic_.frame().time_step();
    if (c.wait_timer < 0.0f)
        c.state = 1;
    c.status |= traffic_car_t::status_queued;
    adjust_speed(car);
}

// The cruise speed is 0 to 99 from sys_rand plus 100 per speed class, capped by the edge's limit,
// or by 10000 without a controller. For example, class 4 with sys_rand 0.37 gives 437.
void traffic_driving_t::pick_cruise_speed(const int32_t car)
{
    traffic_car_t& c = traffic_.slots().car(car);
    if (c.has(traffic_car_t::status_knocked)) {
        c.cruise_speed = 0;
        return;
    }
    int32_t limit = 10000;
    {
        const held_part_t<game_ctrl_e> controller(traffic_.controller());
        if (controller.get())
            limit = controller.get()->navigation().edge_spacing(c.route);
    }
    const ai_car_def_t* const def = traffic_.catalogue().find(c.model);
    const int32_t speed_class = def ? def->speed : 0;
    c.cruise_speed = std::min(limit, static_cast<int32_t>(std::floor(api::sys_rand() * 100.0f)) + 100 * speed_class);
    if (def && def->speed < 20 && c.route.lane <= 1.0f && traffic_.lanes().road_has_lanes(c))
        traffic_.lanes().change_lane_down(car);
    if (c.cruise_speed > 10 && api::sys_rand() > 0.9f)
        c.lane_offset_target = (2.0f * api::sys_rand() - 1.0f) * 70.0f;
    // The truck's fixed 300 ignores the edge limit, but the lane-change pace below can still raise
    // it.
    if (car == 0)
        c.cruise_speed = ai_truck_cruise;
    // Within 5 s of a lane change, the cruise speed is at least the player's speed minus 950, so a
    // player at 3000 gives 2050.
    if (static_cast<float>(traffic_.frame().clock()) - c.lane_change_time < lane_change_pace_seconds)
        c.cruise_speed = std::max(c.cruise_speed,
                                  static_cast<int32_t>(std::floor(traffic_.frame().player_speed() - 1000.0f + 50.0f)));
    // The drawing code leans each car against reference_speed.
    c.reference_speed = static_cast<float>(c.cruise_speed);
}

// Writes -10 straight to the controller and keeps its reported wait in last_reservation_. Without
// a held semaphore it does nothing.
void traffic_driving_t::give_back_semaphore(traffic_car_t& c)
{
    if (c.held_semaphore == -1)
        return;
    const held_part_t<game_ctrl_e> controller(traffic_.controller());
    if (controller.get())
        controller.get()->set_semaphore(c.held_semaphore, -10, &last_reservation_);
    c.held_semaphore = -1;
}

// The timer wraps to 0 once it passes horn_period, which gives drive_blocked its repeating horn
// windows.
void traffic_driving_t::tick_horn(const float dt)
{
    horn_timer_ += dt;
    if (horn_timer_ > horn_period)
        horn_timer_ = 0.0f;
}
