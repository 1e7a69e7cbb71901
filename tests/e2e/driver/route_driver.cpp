#include "route_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry.h"
#include "engine/input_queue.h"
#include "engine/input_script.h"

namespace {

constexpr float degrees = 180.0f / 3.14159265f;
const char* const key_names[] = {"up", "down", "left", "right"};

float driver_ground_distance(const vec3_t& a, const vec3_t& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Signed angle (radians, positive to the left) from direction `from` to direction `to` in the ground plane.
float ground_angle(const vec3_t& from, const vec3_t& to)
{
    return std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z);
}

// How far `position` lies across the road's middle line at route point `at` of `route`: from the line
// through that point's middle and the next point's along the road (lead-in points share the middle of
// the road point nearest them, so the next with another middle), so that the distance along the road
// between two points, or past the route's last one, does not count.
float across_middle(const std::vector<route_point_t>& route, const size_t at, const vec3_t& position)
{
    const auto other = [&](const size_t i) { return driver_ground_distance(route[i].middle, route[at].middle) > 1.0f; };
    size_t from = at;
    size_t to = at + 1;
    while (to < route.size() && !other(to))
        ++to;
    if (to == route.size()) {
        to = at;
        while (from > 0 && !other(from))
            --from;
    }
    if (from == to || !other(from == at ? to : from))
        return driver_ground_distance(route[at].middle, position);
    const vec3_t& start = route[from].middle;
    const vec3_t along(route[to].middle.x - start.x, 0.0f, route[to].middle.z - start.z);
    const float length = std::hypot(along.x, along.z);
    return std::fabs(along.x * (position.z - start.z) - along.z * (position.x - start.x)) / length;
}

}  // namespace

std::vector<route_point_t> route_driver_t::lead_in(const truck_pose_t& pose, const std::vector<route_point_t>& route,
                                                   const float distance)
{
    size_t join = 0;
    while (join + 1 < route.size()) {
        const vec3_t ahead = route[join].lane - pose.position;
        if (ahead.x * pose.forward.x + ahead.z * pose.forward.z >= distance &&
            driver_ground_distance(route[join].lane, pose.position) >= distance)
            break;
        ++join;
    }
    const vec3_t to = route[join].lane;
    const vec3_t along = join + 1 < route.size() ? (route[join + 1].lane - to).normalized() : pose.forward;
    const float length = driver_ground_distance(to, pose.position);
    std::vector<route_point_t> out;
    const int steps = std::max(1, static_cast<int>(length / 400.0f));
    for (int i = 0; i < steps; ++i) {
        vec3_t point;
        smooth_curve(pose.position, pose.forward * (length / 3.0f), to, along * (length / 3.0f),
                     static_cast<float>(i) / static_cast<float>(steps), point, nullptr);
        // The road under a lead-in point is that of the route's point nearest it.
        route_point_t lead = *std::min_element(route.begin(), route.end(), [&](const auto& a, const auto& b) {
            return driver_ground_distance(a.middle, point) < driver_ground_distance(b.middle, point);
        });
        lead.lane = point;
        out.push_back(lead);
    }
    out.insert(out.end(), route.begin() + static_cast<std::ptrdiff_t>(join), route.end());
    return out;
}

route_driver_t::route_driver_t(std::vector<route_point_t> route, const settings_t& settings)
    : route_(std::move(route)), settings_(settings), left_(route_.size(), 0.0f)
{
    // Summed once from the end, so that a frame's look at the way left costs the same on any route.
    double left = 0.0;
    for (size_t i = route_.size(); i-- > 1;) {
        left += driver_ground_distance(route_[i].lane, route_[i - 1].lane);
        left_[i - 1] = static_cast<float>(left);
    }
}

void route_driver_t::hold(const key_t key, const bool down)
{
    if (held_[key] == down)
        return;
    held_[key] = down;
    std::vector<inp_event_t> events;
    const std::string line = std::string("0 ") + (down ? "press " : "release ") + key_names[key] + "\n";
    if (inp_script_parse(line, "route_driver", events))
        inp_queue_events(events);
}

float route_driver_t::speed_clear_of(const truck_pose_t& pose, const std::vector<drawn_vehicle_t>& vehicles) const
{
    // The cab's front ahead of the truck's coupling, the clearance kept from the lane's line, the way
    // looked along and the gap kept to a standing vehicle (cm), and the speed per cm of way left (m/s).
    const float front = 420.0f;
    const float clearance = 200.0f;
    const float look = 6000.0f;
    const float gap = 700.0f;
    const float speed_per_cm = 0.003f;
    std::vector<vec3_t> ahead;
    for (const drawn_vehicle_t& vehicle : vehicles) {
        if (vehicle.forward.x * pose.forward.x + vehicle.forward.z * pose.forward.z < 0.0f)
            continue;
        for (const vec3_t& point : vehicle.points) {
            // The truck's own front point lies at `front`: what counts lies beyond it.
            const vec3_t to = point - pose.position;
            if (to.x * pose.forward.x + to.z * pose.forward.z > front + 10.0f)
                ahead.push_back(point);
        }
    }
    float travelled = 0.0f;
    for (size_t i = nearest_; i + 1 < route_.size() && travelled < look + front; ++i) {
        travelled += driver_ground_distance(route_[i + 1].lane, route_[i].lane);
        for (const vec3_t& point : ahead)
            if (driver_ground_distance(point, route_[i + 1].lane) < clearance) {
                // Closer than a walking pace would take, the driver stops rather than crawl on.
                const float speed = (travelled - front - gap) * speed_per_cm;
                return speed < 1.0f ? 0.0f : speed;
            }
    }
    return settings_.top_speed;
}

void route_driver_t::keep_right_of(const truck_pose_t& pose, const std::vector<drawn_vehicle_t>& vehicles)
{
    // The way looked along, how far from the road's middle line a vehicle counts as on the road, and
    // how far right of the lane's line the driver then keeps (cm): a cab 2.5 m wide still ends at the
    // right-hand edge of a lane 3.5 m wide. Only a bend takes late hands wide: on a straight the driver
    // keeps to the lane's line, for the swing back when the other vehicle has passed would leave the
    // rig heading across the road (2 degrees off it, a rig let go there drifted over the middle within
    // 60 m).
    const float look = 6000.0f;
    const float on_road = 600.0f;
    const float aside = 50.0f;
    const float bend = 10.0f / degrees;
    keep_right_ = 0.0f;
    if (settings_.backwards || nearest_ + 1 >= route_.size())
        return;
    const vec3_t heading = route_[nearest_ + 1].lane - route_[nearest_].lane;
    bool bends = false;
    float travelled = 0.0f;
    for (size_t i = nearest_; i + 1 < route_.size() && travelled < look && !bends; ++i) {
        travelled += driver_ground_distance(route_[i + 1].lane, route_[i].lane);
        bends = std::fabs(ground_angle(heading, route_[i + 1].lane - route_[i].lane)) > bend;
    }
    if (!bends)
        return;
    travelled = 0.0f;
    for (size_t i = nearest_; i + 1 < route_.size() && travelled < look && keep_right_ == 0.0f; ++i) {
        travelled += driver_ground_distance(route_[i + 1].lane, route_[i].lane);
        for (const drawn_vehicle_t& vehicle : vehicles) {
            if (vehicle.forward.x * pose.forward.x + vehicle.forward.z * pose.forward.z > -0.5f)
                continue;
            for (const vec3_t& point : vehicle.points)
                if (driver_ground_distance(point, route_[i + 1].middle) < on_road)
                    keep_right_ = aside;
        }
    }
}

void route_driver_t::release_keys()
{
    for (int key = 0; key < key_count; ++key)
        hold(static_cast<key_t>(key), false);
}

float route_driver_t::wanted_steering(const truck_pose_t& pose) const
{
    // Pure pursuit from the rear axle towards the lane a speed-dependent distance ahead. Backing, the
    // rear axle leads and the wheel turns the truck the other way.
    const vec3_t rear = pose.position - pose.forward * (settings_.wheelbase * 0.5f);
    const vec3_t travel = settings_.backwards ? pose.forward * -1.0f : pose.forward;
    const float look = 600.0f + 60.0f * std::fabs(speed_);
    size_t target = nearest_;
    while (target + 1 < route_.size() && driver_ground_distance(route_[target].lane, rear) < look)
        ++target;
    vec3_t aim = route_[target].lane;
    if (keep_right_ > 0.0f && route_.size() > 1) {
        const size_t from = target + 1 < route_.size() ? target : target - 1;
        const vec3_t along = route_[from + 1].lane - route_[from].lane;
        aim = aim + vec3_t{-along.z, 0.0f, along.x}.normalized() * keep_right_;
    }
    // Backing, near the end the aim stays the look-ahead away on the line of the last stretch, so that
    // the wheel does not chase a point right under the axle.
    const float short_by = look - driver_ground_distance(aim, rear);
    if (settings_.backwards && target + 1 == route_.size() && target > 0 && short_by > 0.0f)
        aim = aim + (aim - route_[target - 1].lane).normalized() * short_by;
    const vec3_t to_target = aim - rear;
    const float alpha = ground_angle(travel, to_target);
    // A point behind is not steered for: a truck that rolls past the route's end keeps straight.
    if (std::fabs(alpha) > 0.5f * 3.14159265f)
        return 0.0f;
    const float distance = std::max(driver_ground_distance(aim, rear), 100.0f);
    const float angle = std::atan(2.0f * settings_.wheelbase * std::sin(alpha) / distance) * degrees;
    return std::clamp(settings_.backwards ? -angle : angle, -settings_.max_steering, settings_.max_steering);
}

float route_driver_t::wanted_speed() const
{
    float wanted = settings_.top_speed;
    // Bends: the tightest radius over the next stretch.
    float travelled = 0.0f;
    for (size_t i = nearest_ + 1; i + 1 < route_.size() && travelled < 6000.0f; ++i) {
        const vec3_t a = route_[i].lane - route_[i - 1].lane;
        const vec3_t b = route_[i + 1].lane - route_[i].lane;
        const float step = driver_ground_distance(route_[i + 1].lane, route_[i].lane);
        travelled += step;
        const float turn = std::fabs(ground_angle(a, b));
        if (turn > 1e-4f && step > 1.0f) {
            const float radius = step / turn * 0.01f;
            // Slow down in time: the speed the bend allows plus what braking at 1 m/s² sheds before it.
            const float bend = std::sqrt(settings_.bend_acceleration * radius);
            wanted = std::min(wanted, std::sqrt(bend * bend + 2.0f * 1.0f * travelled * 0.01f));
        }
    }
    const float left = left_[nearest_];
    // The route's end, planned at 0.5 m/s²: on a road the truck rolls on freely, so it stops late.
    wanted = std::min(wanted, std::sqrt(2.0f * 0.5f * left * 0.01f));
    // Far off the lane (joining it), slowly.
    if (lane_error_ > 150.0f)
        wanted = std::min(wanted, 2.5f);
    return std::max(wanted, left > 1500.0f ? 2.0f : 0.0f);
}

void route_driver_t::step(const truck_pose_t& drawn, const float dt)
{
    seen_poses_.push_back(drawn);
    if (seen_poses_.size() > settings_.reaction_frames + 1)
        seen_poses_.pop_front();
    const truck_pose_t pose = seen_poses_.front();
    if (seen_ && dt > 0.0f) {
        const vec3_t moved = pose.position - last_position_;
        // Backing, the speed counts along the way the truck backs.
        const float sign = settings_.backwards ? -1.0f : 1.0f;
        speed_ = sign * (moved.x * pose.forward.x + moved.z * pose.forward.z) * 0.01f / dt;
    }
    seen_ = true;
    last_position_ = pose.position;

    // Progress along the route: the nearest point a little way ahead of the last one.
    size_t best = nearest_;
    float best_distance = driver_ground_distance(route_[best].lane, pose.position);
    for (size_t i = nearest_; i < route_.size() && i < nearest_ + 8; ++i) {
        const float distance = driver_ground_distance(route_[i].lane, pose.position);
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    nearest_ = best;
    lane_error_ = best_distance;
    off_middle_ = across_middle(route_, best, pose.position);
    arrived_ = nearest_ + 1 >= route_.size() && best_distance < 2500.0f && std::fabs(speed_) < 0.5f;

    // The pedals.
    const float speed_wanted = arrived_ ? 0.0f : std::min(wanted_speed(), speed_cap_);
    const key_t go = settings_.backwards ? key_down : key_up;
    const key_t brake = settings_.backwards ? key_up : key_down;
    // Capped to a standstill, the driver waits: it brakes the truck to a stop either way it rolls, then
    // lets the pedals go, as the truck stands by itself (an automatic gearbox takes a pedal held at a
    // standstill for a second as the wish to drive the other way).
    const bool wait = speed_cap_ <= 0.0f;
    hold(go, (!wait && speed_ < speed_wanted - 0.3f && speed_wanted > 0.0f) || (wait && speed_ < -0.5f));
    hold(brake, (wait && speed_ > 0.5f) || (speed_ > 0.5f && (speed_ > speed_wanted + 0.4f || speed_wanted == 0.0f)));

    // The wheel: the keys move the driver's idea of its angle towards the angle wanted.
    const float wanted = wanted_steering(pose);
    const float dead_band = 1.0f;
    const bool left = wanted > steering_ + dead_band;
    const bool right = wanted < steering_ - dead_band;
    hold(key_left, left);
    hold(key_right, right);
    if (left)
        steering_ = std::min(steering_ + dt * (steering_ >= 0.0f ? settings_.steer_rate : settings_.counter_rate),
                             settings_.max_steering);
    else if (right)
        steering_ = std::max(steering_ - dt * (steering_ <= 0.0f ? settings_.steer_rate : settings_.counter_rate),
                             -settings_.max_steering);
    else
        steering_ = steering_ > 0.0f ? std::max(steering_ - settings_.centre_rate * dt, 0.0f)
                                     : std::min(steering_ + settings_.centre_rate * dt, 0.0f);
}
