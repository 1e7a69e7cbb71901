// The cameras of the player's truck: the frame of each camera mode, the obstruction test and the
// switch between modes.
#include "vehicles/player/player_cameras.h"

#include <algorithm>
#include <cmath>

#include "engine/axial.h"
#include "engine/check.h"
#include "engine/geometry.h"
#include "common/engine_api.h"
#include "common/hud_components.h"
#include "common/world_view.h"
#include "physics/cd_geo.h"
#include "physics/cd_item.h"
#include "physics/phys_contact.h"
#include "physics/phys_pair.h"
#include "physics/physproc.h"
#include "vehicles/player/car_player.h"
#include "vehicles/links/player_links.h"

namespace {

// The most frames place() builds in one call while the sight stays blocked. Each blocked pass
// lowers obstruction_pitch_ by another 10 degrees per second of frame time, so one call can tilt
// the view by up to 31 such steps before it gives up and keeps the last frame.
constexpr int most_passes = 31;
// How far past the camera the view test looks: a camera nearer a wall or a roof than this would see
// through it, as the view's near plane cuts the surface.
constexpr float view_clearance = 100.0f;
// The traffic slot the traffic views follow (the AI truck's).
constexpr int32_t followed_car = 0;

// Looking straight down, and turned round about the up axis; made once.
const quat_t& look_down()
{
    static const quat_t turn = [] {
        quat_t q;
        // A quarter turn about the x axis, in degrees like the other set calls here; the top
        // camera applies it after the heading so that it looks down on the truck.
        q.set(vec3_t(1.0f, 0.0f, 0.0f), -90.0f);
        return q;
    }();
    return turn;
}
const quat_t& turn_round()
{
    static const quat_t turn = [] {
        quat_t q;
        // A half turn about the up axis; the rear mirror applies it so that its view looks back
        // along the truck.
        q.set(vec3_t(0.0f, 1.0f, 0.0f), 180.0f);
        return q;
    }();
    return turn;
}

// Moves `value` towards `target` by at most `step`, never past it.
float approach(float value, float target, float step)
{
    // For example, approach(0, 180, 10) gives 10 and approach(175, 180, 10) gives 180. A value
    // already at the target stays there.
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

// Whether something the world draws stands on the segment from `from` to `to`. The collision-only walls
// beside the open roads are looked through: a truck that came back onto the road past one had its
// view behind blocked by what the player cannot see, and the camera climbed and fell into the cabin.
bool sight_blocked(physproc_t& world, const phys_pair_t& pair, vec3_t from, const vec3_t& to)
{
    const vec3_t along = to - from;
    // A zero-length segment has no direction to normalize, so it counts as clear.
    if (along.length_sq() <= 0.0f)
        return false;
    const vec3_t direction = along.normalized();
    // Each look starts a centimetre past the unseen wall the last one met, so the looks come to the end.
    for (;;) {
        const phys_contact_t* const hit = world.ray_cast(from, to, &pair, nullptr, 0, 0);
        if (!hit)
            return false;
        // A hit with no item or no second body cannot be checked for visibility, so it counts as
        // blocking.
        if (hit->second_item == cd_item_none || !hit->second)
            return true;
        cd_item_t item;
        item.id = hit->second_item;
        hit->second->get_item(item, 0);
        if (item.drawn)
            return true;
        // From here the next ray starts a step of one unit along the segment, past the surface
        // just hit.
        from = hit->position + direction;
        // Once the start has passed `to`, nothing drawn lay on the segment.
        if ((to - from).dot(direction) <= 0.0f)
            return false;
    }
}

// The frame mirrored left to right (its own inverse).
void mirror_x(axial_t& frame)
{
    // Scales x by -1. Because the flip is its own inverse, the same matrix is passed as both the
    // matrix and its inverse.
    mat4_t flip = mat4_t::identity();
    flip[0][0] = -1.0f;
    frame.mult_i(flip, flip);
}

}  // namespace

player_cameras_t::player_cameras_t(car_player_e& truck) : truck_(truck), mode_(car_player_e::cam_chase)
{
    // The first side mirror looks back; the second follows its own angle (0 at start).
    mirror_rotation_[0].set(vec3_t(0.0f, 1.0f, 0.0f), 180.0f);
    mirror_rotation_[1].set(vec3_t(0.0f, 1.0f, 0.0f), mirror_angle_[1] + 180.0f);
}

// Current and target values are set together, so the dynamic camera jumps to this yaw and distance
// instead of easing towards them.
void player_cameras_t::set_chase(float yaw, float distance)
{
    chase_yaw_ = chase_yaw_target_ = yaw;
    chase_distance_ = chase_distance_target_ = distance;
}

// The step is given in the camera's own axes. Turning it by look_ moves the fly camera in the
// direction it faces.
void player_cameras_t::move_free_camera(const vec3_t& step) { free_camera_ += normal_rotate(step, look_); }

void player_cameras_t::turn_mirror(int mirror, float degrees)
{
    kv_assert(mirror == 0 || mirror == 1);
    float& angle = mirror_angle_[mirror];
    // The angle is held within ±20 degrees. For example, 15 plus 10 gives 20. The rotation is
    // rebuilt from the angle plus 180 so that the mirror still faces back.
    angle = std::clamp(angle + degrees, -20.0f, 20.0f);
    mirror_rotation_[mirror].set(vec3_t(0.0f, 1.0f, 0.0f), angle + 180.0f);
}

void player_cameras_t::smooth_heading(const vec3_t& target, float dt)
{
    // The first call after a reset snaps to the target, so there is no sweep from a stale heading.
    if (heading_reset_) {
        smoothed_heading_ = target;
        heading_reset_ = 0;
        return;
    }
    // The smoothed yaw stays in [0, 360), so adding 360 puts it in [360, 720), and d starts in
    // (-1080, 0). The loop below brings d into [-180, 180). For example, a target of 10 and a
    // smoothed yaw of 350 give 10 - 710 = -700, then -340, then +20: the short way round.
    float d = std::fmod(target.y, 360.0f) - (std::fmod(smoothed_heading_.y, 360.0f) + 360.0f);
    while (d < -180.0f)
        d += 360.0f;
    if (std::fabs(d) > 0.1f)
        smoothed_heading_.y += d * dt * std::max(std::fabs(d) * 0.05f, 1.0f);
    smoothed_heading_.y = std::fmod(smoothed_heading_.y + 360.0f, 360.0f);
    // fmod keeps the sign of its argument, so a large negative step can still leave a negative yaw
    // here.
    if (smoothed_heading_.y < 0.0f)
        smoothed_heading_.y += 360.0f;
}

void player_cameras_t::update_chase_targets(float dt)
{
    // Below 5 m/s the targets are left as they were, so a slow or standing truck keeps its last
    // chase view. Gear 0 is reverse, and in reverse the camera swings round to yaw 180.
    if (truck_.metres_per_second() > 5.0f) {
        if (truck_.body_state().gear == 0) {
            chase_yaw_target_ = 180.0f;
            chase_distance_target_ = 1900.0f;
        } else {
            chase_yaw_target_ = 0.0f;
            chase_distance_target_ = truck_.coupling().has_trailer() ? 2100.0f : 1300.0f;
        }
    }
    // The yaw eases at 200 degrees per second, so a swing from 0 to 180 takes 0.9 s. The distance
    // eases at 1000 units per second.
    chase_yaw_ = approach(chase_yaw_, chase_yaw_target_, 200.0f * dt);
    chase_distance_ = approach(chase_distance_, chase_distance_target_, 1000.0f * dt);
}

void player_cameras_t::build_frame(axial_t& frame, float dt)
{
    frame.identity();
    const vec3_t where = truck_.get_position();
    const quat_t turn = truck_.get_orientation();
    vec3_t direction = normal_rotate(vec3_t(0.0f, 0.0f, -1.0f), turn);
    const uint8_t mode = mode_;
    // These views take their yaw from a heading with its vertical part removed, so a slope does
    // not tilt them.
    if (mode == car_player_e::cam_intro || mode == car_player_e::cam_chase || mode == car_player_e::cam_dynamic ||
        mode == car_player_e::cam_roof)
        direction.y = 0.0f;
    const vec3_t heading_angles = cartes_2_ypr(direction);

    // This applies only to modes numbered below cam_police. While the sight is blocked, the view
    // tilts down 10 degrees per second; from 0 it reaches -90 after 9 s of blocking, and then
    // switches to the cabin. `mode` still holds the old mode, so this frame is built the old way.
    // Once the view is clear, it eases back up to 0.
    if (mode < car_player_e::cam_police) {
        if (!view_clear_) {
            obstruction_pitch_ -= 10.0f * dt;
            if (obstruction_pitch_ < -90.0f) {
                obstruction_pitch_ = -90.0f;
                set_mode(car_player_e::cam_cabin);
            }
        } else {
            obstruction_pitch_ = std::min(obstruction_pitch_ + 10.0f * dt, 0.0f);
        }
    }
    const vec3_t pitch(obstruction_pitch_, 0.0f, 0.0f);

    switch (mode) {
    case car_player_e::cam_fly:
        frame.translate(free_camera_);
        frame.rotate(look_);
        break;
    case car_player_e::cam_intro:
        frame.translate(where);
        frame.rotate(heading_angles);
        frame.rotate(look_);
        frame.rotate(pitch);
        // The camera sits 500 up and 1500 along +z from the truck. +z is the truck's rear, as in
        // the handler's rear point.
        frame.translate({0.0f, 500.0f, 1500.0f});
        break;
    case car_player_e::cam_cabin:
        frame.translate(where);
        frame.qrotate(turn);
        frame.translate(truck_.truck_make().interior_offset);
        frame.rotate(look_);
        break;
    case car_player_e::cam_side:
        frame.translate(where);
        frame.rotate(heading_angles);
        frame.translate(truck_.truck_make().side_camera);
        frame.rotate({-13.0f, 0.0f, 0.0f});
        break;
    case car_player_e::cam_chase:
        smooth_heading(heading_angles, dt);
        frame.translate(where);
        frame.rotate(smoothed_heading_);
        frame.rotate(pitch);
        frame.translate({0.0f, 500.0f, 2100.0f});
        // After stepping back, the view pitches down 15 degrees towards the truck.
        frame.rotate({-15.0f, 0.0f, 0.0f});
        break;
    case car_player_e::cam_top:
        frame.translate(where);
        frame.rotate(heading_angles);
        frame.qrotate(look_down());
        frame.translate({0.0f, 600.0f, 2500.0f});
        frame.translate({0.0f, top_trailer_shift_ + top_reverse_shift_, 0.0f});
        // The shifts are changed after they are applied, so this frame's change shows in the next
        // frame. With a trailer the shift eases to -500; without one it returns to 0. Outside
        // reverse (gear 0) the reverse shift goes to -500.
        top_trailer_shift_ = truck_.coupling().has_trailer() ? std::max(top_trailer_shift_ - 1000.0f * dt, -500.0f)
                                                             : std::min(top_trailer_shift_ + 1000.0f * dt, 0.0f);
        top_reverse_shift_ = truck_.body_state().gear == 0 ? std::min(top_reverse_shift_ + 1000.0f * dt, 0.0f)
                                                           : std::max(top_reverse_shift_ - 1000.0f * dt, -500.0f);
        break;
    case car_player_e::cam_dynamic:
        smooth_heading(heading_angles, dt);
        update_chase_targets(dt);
        frame.translate(where);
        // The chase yaw turns the view about the truck. At 180 (reverse) the view looks from ahead
        // of the truck.
        frame.rotate({smoothed_heading_.x, smoothed_heading_.y + chase_yaw_, smoothed_heading_.z});
        frame.rotate(pitch);
        frame.translate({0.0f, 500.0f, chase_distance_});
        break;
    case car_player_e::cam_hood:
        frame.translate(where);
        frame.qrotate(turn);
        // The hood camera sits at 0.3 of the cabin's interior offset and has no look_ turn.
        frame.translate(truck_.truck_make().interior_offset * 0.3f);
        break;
    case car_player_e::cam_roof:
        frame.translate(where);
        frame.rotate(heading_angles);
        frame.translate(truck_.truck_make().roof_camera);
        frame.rotate({-12.0f, -5.0f, 0.0f});
        break;
    case car_player_e::cam_police: {
        // The camera stands at the police point, raised 200, and faces the truck.
        vec3_t d = where - police_point_;
        // A police point on the truck itself has no direction: the zero vector stays as it is.
        if (d.length() > 0.0f)
            d = d.normalized();
        frame.translate(police_point_);
        frame.rotate(cartes_2_ypr(d));
        frame.translate({0.0f, 200.0f, 0.0f});
        break;
    }
    case car_player_e::cam_rear_mirror:
    case car_player_e::cam_side_mirror_1:
    case car_player_e::cam_side_mirror_2:
        frame.translate(where);
        frame.qrotate(turn);
        frame.translate(truck_.truck_make().interior_offset);
        // The mirror views start from the cabin point and flip left and right before turning. The
        // side mirrors' x offsets of 100 and -200 are taken in the flipped frame.
        mirror_x(frame);
        if (mode == car_player_e::cam_rear_mirror) {
            frame.qrotate(turn_round());
        } else if (mode == car_player_e::cam_side_mirror_1) {
            frame.translate({100.0f, 0.0f, 0.0f});
            frame.qrotate(mirror_rotation_[0]);
        } else {
            frame.translate({-200.0f, 0.0f, 0.0f});
            frame.qrotate(mirror_rotation_[1]);
        }
        break;
    case car_player_e::cam_traffic:
    case car_player_e::cam_beside_traffic: {
        vec3_t car_position = where;
        quat_t car_turn = turn;
        // The result is ignored. With no traffic part the outputs are not touched, and the view
        // stays on the truck's own pose.
        followed_car_pose(car_position, car_turn);
        frame.translate(car_position);
        frame.qrotate(car_turn);
        if (mode == car_player_e::cam_traffic) {
            frame.rotate(look_);
            frame.translate({0.0f, 300.0f, 938.0f});
        } else {
            frame.rotate({0.0f, 210.0f, 0.0f});
            frame.translate({0.0f, 300.0f, 1450.0f});
        }
        break;
    }
    default:
        // Modes not listed keep the identity frame.
        break;
    }
}

bool player_cameras_t::followed_car_pose(vec3_t& out_position, quat_t& out_rotation) const
{
    const held_part_t<player_traffic_t> traffic(truck_.links().traffic_link);
    // Without a traffic part this answers false and leaves the outputs unchanged.
    return traffic.get() && traffic.get()->car_pose(followed_car, out_position, out_rotation);
}

void player_cameras_t::place(mat4_t& matrix, mat4_t& inverse)
{
    const float dt = truck_.dt_frame();
    axial_t frame;
    for (int pass = 1;; ++pass) {
        build_frame(frame, dt);
        // This is the point one unit along the view axis of the frame just built, which is what
        // the sight test aims at.
        const vec3_t camera_point = mult_point_matrix(frame.matrix, vec3_t(0.0f, 0.0f, -1.0f));
        // Modes outside cam_intro to cam_police, or any mode with collision off, are never tested
        // and always count as clear.
        if (mode_ < car_player_e::cam_intro || mode_ > car_player_e::cam_police || !collision_) {
            view_clear_ = 1;
            break;
        }
        physproc_t* const world = truck_.physics();
        const phys_pair_t pair{car_phys_pair, reinterpret_cast<uintptr_t>(&truck_)};
        const vec3_t from = truck_.get_position();
        const vec3_t along = camera_point - from;
        // The test reaches view_clearance past the camera. A zero-length offset cannot be
        // normalized, so it stops at the camera point.
        const vec3_t past =
            along.length_sq() > 0.0f ? camera_point + along.normalized() * view_clearance : camera_point;
        // With no physics world there is nothing to test against, so the view counts as clear.
        view_clear_ = !world || !sight_blocked(*world, pair, from, past);
        // A blocked pass leaves view_clear_ at 0, so the next build_frame lowers the pitch
        // further.
        if (view_clear_ || pass >= most_passes)
            break;
    }
    matrix = frame.matrix;
    inverse = frame.inverse;
    viewer_position_ = mult_zero_matrix(frame.matrix);
}

void player_cameras_t::set_mode(uint8_t mode)
{
    // Rain sound moves between cabin and outside only on a real change. Entering the cabin hides
    // the cabin model parts "d", "dl" and "dr" where they are found.
    if (mode != mode_) {
        const int32_t rain = truck_.rain_level();
        truck_.sounds().move_rain(rain, mode_ == car_player_e::cam_cabin, mode == car_player_e::cam_cabin);
        psm_t* const cabin = truck_.body_make().cabin_slot >= 0
                                 ? truck_.body_make().models[truck_.body_make().cabin_slot].model
                                 : nullptr;
        if (mode == car_player_e::cam_cabin && cabin)
            for (const char* part : {"d", "dl", "dr"})
                if (const int found = api::psm_part_find(cabin, part); found >= 0)
                    api::psm_part_set_visible(cabin, found, false);
    }
    // The trailer flag and the mode are set on every call, even for the same mode. The HUD is
    // changed only while the main HUD is open.
    trailer_view_flag() = mode != car_player_e::cam_top;
    mode_ = mode;
    if (!truck_.huds().main_open())
        return;
    if (mode != car_player_e::cam_cabin) {
        if (truck_.huds().hud_groups_visible())
            truck_.huds().show(truck_hud_group, true);
        // Mouse-mode HUD shows only for control mode 2, as in apply_control_settings.
        if (truck_.input().control_mode() == 2)
            truck_.huds().show(truck_hud_mouse_mode, true);
        truck_.huds().show(truck_hud_cabin, false);
    } else {
        truck_.huds().show(truck_hud_group, false);
        truck_.huds().show(truck_hud_mouse_mode, false);
        truck_.huds().show(truck_hud_cabin, true);
        truck_.instruments().setup_interior();
    }
}

// Tells the body and trailer how the current camera sees them. The hood view hides the truck, and
// the side and rear-mirror views hide only the trailer.
vehicle_seen_from_t player_cameras_t::seen_from() const
{
    switch (mode_) {
    case car_player_e::cam_cabin:
        return vehicle_seen_from_t::cabin;
    case car_player_e::cam_hood:
        return vehicle_seen_from_t::hidden;
    case car_player_e::cam_side:
    case car_player_e::cam_rear_mirror:
        return vehicle_seen_from_t::trailer_hidden;
    default:
        return vehicle_seen_from_t::outside;
    }
}

void player_cameras_t::draw_mirror_view(const uint8_t mirror_mode, world_view_t& world)
{
    // For that draw the mirror's mode is the mode: its frame places the camera, and the body and the
    // trailer ask it how they are seen.
    const uint8_t mode = mode_;
    // mode_ is set directly rather than through set_mode, so no sound, HUD or cabin part changes
    // run for the mirror draw. The old mode comes back right after.
    mode_ = mirror_mode;
    world.draw_view();
    mode_ = mode;
}
