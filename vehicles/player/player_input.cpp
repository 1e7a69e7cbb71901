// The driving input of the player's truck: the engine's numbered impulses become pedals, steering,
// gears, switches, cameras and look angles once per frame.
#include "vehicles/player/player_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/check.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/impulses.h"
#include "common/hud_components.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/player/car_player.h"
#include "vehicles/player/console_settings.h"
#include "vehicles/links/player_links.h"

namespace {

// Squared centimetres below which the truck counts as standing between two frames.
constexpr float standing_sq = 20.0f;

// Every impulse read goes through here. camera_impulses passes context 2 while the CB menu is
// open; every other read uses 0.
float impulse(int number, int context = 0) { return api::inp_impulse_value(number, context); }

// How long a steering key whose value is `value` holds the wheel over the physics steps that follow: its
// value is the share of the `frame` seconds it was held, from their start; held to the frame's end, it
// holds on through every step until the next input step reads it again.
float held_seconds(float value, float frame)
{
    // A value of 1 or more means the key was down at the frame's end, so it holds until the next
    // read replaces keys_. With frame 0.02 and value 0.5 it holds 0.01 s, and negative values
    // count as 0.
    return value >= 1.0f ? std::numeric_limits<float>::infinity() : std::max(value, 0.0f) * frame;
}

// Steers `angle` by keys for `seconds` in which left was held for `left` seconds and right for
// `right`, each from the start: left grows it, twice as fast back from the right, and the same mirrored
// for right; for the rest of the time the wheel comes back towards 0 at 40 degrees a second, never
// past it.
void keys_step(float& angle, float left, float right, float seconds)
{
    // The rates are degrees per second of holding. From 0, a 0.2 s left hold reaches 5. From -10
    // the same hold moves at 50 and reaches 0. The result is clamped to ±30.
    if (left > 0.0f)
        angle = std::min(angle + left * (angle >= 0.0f ? 25.0f : 50.0f), 30.0f);
    if (right > 0.0f)
        angle = std::max(angle - right * (angle <= 0.0f ? 25.0f : 50.0f), -30.0f);
    // Centring starts only after the longer hold ends. With an infinite hold, rest is negative and
    // the wheel does not recentre this step.
    const float rest = seconds - std::max(left, right);
    if (rest > 0.0f)
        angle = angle > 0.0f ? std::max(angle - 40.0f * rest, 0.0f) : std::min(angle + 40.0f * rest, 0.0f);
}

}  // namespace

bool player_input_t::switch_accepted(int number, float threshold)
{
    // One debounce_ timer serves every switch: a press counts only once it passes this switch's
    // threshold, and acceptance resets it to 0, so accepting one switch also delays all the
    // others.
    if (impulse(number) == 0.0f || debounce_ <= threshold)
        return false;
    debounce_ = 0.0f;
    return true;
}

void player_input_t::cruise_off()
{
    // Any pedal input cancels cruise control. The HUD's cruise readout is zeroed only while the
    // main HUD exists.
    truck_.controls().cruise = vehicle_controls_t::cruise_t::cancel;
    if (truck_.huds().main_open())
        truck_.huds().value(truck_hud_cruise_speed, 0.0f);
}

bool player_input_t::standing() const
{
    // The position is compared with the odometer's previous one: a move under about 4.47 (the
    // square root of 20) between frames counts as standing.
    return (truck_.odometer().previous_position() - truck_.get_position()).length_sq() < standing_sq;
}

bool player_input_t::shifting_to_forward() const
{
    // While the clutch is out the gearbox keeps the gear being left: the change ends one gear above or
    // below it. Read as the target, the change from first into reverse counted as a forward
    // shift, so the standing truck started a second change of direction that was left pending through
    // the whole drive in reverse, and the next forward press threw first gear in while still rolling back.
    const auto& box = truck_.truck_state();
    // For example, leaving first while shifting down ends at 0 and is not forward, and leaving
    // reverse (-1) shifting up also ends at 0. Leaving first shifting up ends at 2, which is
    // forward.
    return box.clutching && box.shift_from_gear + (box.shifting_up ? 1 : -1) > 0;
}

void player_input_t::engine_auto_start()
{
    // Any pedal press starts the engine when it is off.
    if (truck_.truck_state().engine_state == car_player_e::engine_off)
        truck_.controls().start_engine = true;
}

void player_input_t::finish_direction_change(uint8_t& pending, const vehicle_controls_t::gear_move_t move)
{
    // The change completes only after direction_timer_, reset when neutral was requested and fed
    // by advance, passes 1 s. Until then the flag stays set and this call does nothing.
    if (direction_timer_ <= 1.0f || !pending)
        return;
    pending = 0;
    truck_.controls().gear_move = move;
}

void player_input_t::pedal_forward(float value)
{
    cruise_off();
    if (!truck_.truck_state().automatic) {
        truck_.controls().throttle = value;
    } else {
        // With an automatic gearbox, once a forward change is ready to finish, no pedal value is
        // set this frame; only the call below shifts.
        if (!(direction_timer_ > 1.0f && pending_forward_)) {
            // In a forward gear, or when ending a change in one, the forward pedal is throttle; in
            // reverse or neutral it brakes.
            if (truck_.body_state().gear > 0 || shifting_to_forward()) {
                truck_.controls().throttle = value;
            } else {
                truck_.controls().brake = value;
                // Only in neutral and standing does it request neutral, arm pending_forward_ and
                // restart the timer; in reverse it only brakes.
                if (truck_.body_state().gear == 0 && standing()) {
                    truck_.controls().gear_move = vehicle_controls_t::gear_move_t::neutral;
                    pending_forward_ = 1;
                    direction_timer_ = 0.0f;
                }
                finish_direction_change(pending_reverse_, vehicle_controls_t::gear_move_t::reverse_to_first);
            }
        }
        // A second after arming, the forward change sends reverse_to_first and clears its flag.
        finish_direction_change(pending_forward_, vehicle_controls_t::gear_move_t::reverse_to_first);
    }
    engine_auto_start();
}

void player_input_t::pedal_backward(float value)
{
    cruise_off();
    if (!truck_.truck_state().automatic) {
        truck_.controls().brake = value;
    } else {
        if (!(direction_timer_ > 1.0f && pending_reverse_)) {
            // The backward pedal mirrors this. In reverse or neutral, and not ending in a forward
            // gear, it throttles only in neutral. In a forward gear it brakes and, once standing,
            // requests neutral and arms pending_reverse_.
            if (truck_.body_state().gear < 1 && !shifting_to_forward()) {
                if (truck_.body_state().gear == 0)
                    truck_.controls().throttle = value;
            } else {
                truck_.controls().brake = value;
                if (standing()) {
                    truck_.controls().gear_move = vehicle_controls_t::gear_move_t::neutral;
                    pending_reverse_ = 1;
                    direction_timer_ = 0.0f;
                }
            }
            // In reverse (gear -1), the backward pedal writes brake, not throttle.
            if (truck_.body_state().gear == -1)
                truck_.controls().brake = value;
            finish_direction_change(pending_forward_, vehicle_controls_t::gear_move_t::first_to_reverse);
        }
        finish_direction_change(pending_reverse_, vehicle_controls_t::gear_move_t::first_to_reverse);
    }
    engine_auto_start();
}

void player_input_t::steer_keys(float dt)
{
    // Replaces the cleared keys_ with this frame's hold times, which steer_step spends over the
    // physics steps that follow.
    keys_ = {held_seconds(impulse(impulse_left), dt), held_seconds(impulse(impulse_right), dt)};
}

void player_input_t::steer_step(float seconds)
{
    if (!keys_.steering || seconds <= 0.0f)
        return;
    // The keys the last input step read, laid over this frame's physics steps from their start.
    const float from = keys_.elapsed;
    // The share of a key's hold that falls inside this step's window. With left held 0.015 s,
    // elapsed 0.01 and a 0.01 s step, 0.005 s of left falls in this step and none in the next.
    const auto held_in_step = [&](float held) { return std::clamp(held - from, 0.0f, seconds); };
    keys_step(truck_.controls().steering, held_in_step(keys_.left), held_in_step(keys_.right), seconds);
    // elapsed moves on, so the next physics step continues where this one ended.
    keys_.elapsed += seconds;
}

void player_input_t::steer_joystick(float dt)
{
    const float* const axes = joystick_state_ ? joystick_state_->axis : nullptr;
    // With axis 16, no joystick state or an out-of-range axis, steering falls back to the keys,
    // each counted as fully held whenever its impulse is positive.
    if (axis_steer_ == 16 || !axes || axis_steer_ < 0 || axis_steer_ >= inp_joy_axis_count) {
        keys_ = {held_seconds(impulse(impulse_left) > 0.0f ? 1.0f : 0.0f, dt),
                 held_seconds(impulse(impulse_right) > 0.0f ? 1.0f : 0.0f, dt)};
    } else {
        // Axis +1 aims the wheel at -30. It moves there at (sensitivity × 300 + 20) per second, so
        // sensitivity 0.5 gives 170, and it stops on the target without passing it.
        const float target = axes[axis_steer_] * -30.0f;
        const float step = (steer_sensitivity_ * 300.0f + 20.0f) * dt;
        truck_.controls().steering = truck_.controls().steering < target
                                         ? std::min(truck_.controls().steering + step, target)
                                         : std::max(truck_.controls().steering - step, target);
    }
    if (!axes)
        return;
    if (axis_throttle_ >= 0 && axis_throttle_ < inp_joy_axis_count) {
        // With the default mapping (scale -0.5, offset 0.5), axis -1 gives 1 and +1 gives 0.
        // Values at or below 0.1 are ignored, as is any pedal while fewer than two wheels touch.
        const float value = axes[axis_throttle_] * throttle_scale_ + throttle_offset_;
        if (value > 0.1f && truck_.body_state().wheels_in_contact > 1)
            pedal_forward(value);
    }
    if (axis_brake_ >= 0 && axis_brake_ < inp_joy_axis_count) {
        const float value = axes[axis_brake_] * brake_scale_ + brake_offset_;
        if (value > 0.1f && truck_.body_state().wheels_in_contact > 1)
            pedal_backward(value);
    }
}

void player_input_t::steer_mouse()
{
    // Mouse yaw builds up a position clamped to ±1, and steering is |p|·p·30. Half deflection
    // gives 7.5, so the wheel is finer near centre.
    mouse_position_ +=
        (steer_sensitivity_ * 0.008f + 0.0005f) * (impulse(impulse_look_yaw_plus) - impulse(impulse_look_yaw_minus));
    mouse_position_ = std::clamp(mouse_position_, -1.0f, 1.0f);
    truck_.controls().steering = std::fabs(mouse_position_) * mouse_position_ * 30.0f;
    // The gauge gets 1 - p, reading 0 to 2 with 1 at centre.
    truck_.huds().value(truck_hud_mouse_steering, 1.0f - mouse_position_);
}

void player_input_t::drive()
{
    const float dt = truck_.dt_frame();
    // debounce_ builds up the engine's last frame delta, not dt_frame.
    debounce_ += api::sys_get_lastdelta();
    // keys_ starts each frame empty, so unless the key paths below fill it, steer_step has nothing
    // to apply.
    keys_ = {0.0f, 0.0f, 0.0f, false};
    if (truck_.cameras().mode() == car_player_e::cam_fly) {
        // In fly mode the camera moves g_flyspeed (default 5000) per second, with forward along
        // -z.
        const float s = static_cast<float>(setting_integer("g_flyspeed", 5000)) * dt;
        const struct {
            int number;
            vec3_t step;
        } moves[] = {{impulse_forward, {0.0f, 0.0f, -s}},
                     {impulse_backward, {0.0f, 0.0f, s}},
                     {impulse_left, {-s, 0.0f, 0.0f}},
                     {impulse_right, {s, 0.0f, 0.0f}}};
        for (const auto& move : moves)
            if (impulse(move.number) != 0.0f)
                truck_.cameras().move_free_camera(move.step);
    } else {
        driving_step(dt);
    }
    look_step();
    camera_impulses(truck_.cb_radio().menu_open() ? 2 : 0);
    // The HUD key toggles hud_visible_, re-applies the panel groups (which a map may still hide)
    // and follows it with the call-911 icon.
    if (switch_accepted(impulse_hidehud, 0.2f)) {
        hud_visible_ = !hud_visible_;
        truck_.huds().show_hud_groups(truck_.huds().hud_groups_visible());
        const held_part_t<player_economy_t> economy(truck_.links().economy_link);
        if (economy.get())
            economy.get()->show_call911_icon(hud_visible_ != 0);
    }
    if (switch_accepted(impulse_horn, 0.4f)) {
        truck_.sounds().play(player_sounds_t::snd_horn);
        const held_part_t<player_traffic_t> traffic(truck_.links().traffic_link);
        if (traffic.get())
            traffic.get()->answer_horn();
    }
    if (switch_accepted(impulse_reset_place, 0.2f)) {
        if (const game_ctrl_e* const ctrl = truck_.game_ctrl()) {
            // Puts the truck at the controller's camera position with its current orientation,
            // refreshes its physics geometry, then sets it on the ground.
            truck_.set_transform(ctrl->camera_position, truck_.get_orientation());
            if (physproc_t* const world = truck_.physics(); world && truck_.geometry)
                phys_update_geom(world, truck_.geometry);
            static_cast<car_phys_e&>(truck_).place_on_ground(0);
        }
    }
    if (switch_accepted(impulse_voice, 0.2f)) {
        truck_.cb_radio().toggle_menu();
    }
}

void player_input_t::driving_step(float dt)
{
    // Throttle and brake are zeroed every driving frame, so a released pedal reads 0 and only the
    // pedal calls below set them.
    truck_.controls().throttle = 0.0f;
    truck_.controls().brake = 0.0f;
    if (impulse(impulse_forward) != 0.0f && truck_.body_state().wheels_in_contact > 1)
        pedal_forward(impulse(impulse_forward));
    if (impulse(impulse_backward) != 0.0f && truck_.body_state().wheels_in_contact > 1)
        pedal_backward(impulse(impulse_backward));
    if (control_mode_ == 0)
        steer_keys(dt);
    else if (control_mode_ == 1)
        steer_joystick(dt);
    else if (impulse(impulse_cam_rotate) == 0.0f)
        steer_mouse();

    // The air-brake hiss plays once, a second after the last frame with brake above 0.1: each
    // braking frame re-arms the flag and restarts the timer.
    if (truck_.controls().brake > 0.1f) {
        air_brake_flag_ = 1;
        air_brake_timer_ = 0.0f;
    }
    air_brake_timer_ += dt;
    if (air_brake_flag_ && air_brake_timer_ > 1.0f) {
        air_brake_flag_ = 0;
        truck_.sounds().play(player_sounds_t::snd_air_brake);
    }
    // The release-handbrake hint shows once per handbrake toggle, when throttling against a set
    // handbrake; toggling re-arms it.
    if (truck_.controls().throttle > 0.1f && truck_.controls().hold_brake > 0.9f && release_message_) {
        release_message_ = 0;
        static_cast<pager_owner_t&>(truck_).pager_message("@@ui_release_handbrake@@", 0);
    }
    if (auto_blinkers_)
        truck_.instruments().follow_steering(truck_.controls().steering);
    switch_impulses(dt);
}

void player_input_t::switch_impulses(float dt)
{
    if (switch_accepted(impulse_lights, 0.2f)) {
        truck_.controls().lights ^= 1u;
        if (truck_.cameras().mode() == car_player_e::cam_cabin)
            truck_.instruments().setup_interior();
    }
    if (switch_accepted(impulse_mirrors, 0.2f)) {
        // mirror_state_ cycles 0 to 3 with bit 1 for the rear mirror and bit 2 for both side
        // mirrors. The right mirror stays hidden while the controller's map hides it.
        mirror_state_ = (mirror_state_ + 1) % 4;
        kv_assert(mirror_state_ >= 0 && mirror_state_ < 4);
        truck_.huds().show(truck_hud_rear_mirror, (mirror_state_ & 1) != 0);
        truck_.huds().show(truck_hud_left_mirror, (mirror_state_ & 2) != 0);
        truck_.huds().show(truck_hud_right_mirror, (mirror_state_ & 2) != 0 && !truck_.huds().hud_hidden_by_ctrl());
    }
    if (switch_accepted(impulse_4wflasher, 0.4f))
        truck_.instruments().toggle_hazard();
    // While the hazard lights are on, the blinker keys are not even tested, so they do not reset
    // debounce_.
    if (!truck_.instruments().hazard_on() && switch_accepted(impulse_lblinker, 0.4f))
        truck_.instruments().toggle_blinker(true);
    if (!truck_.instruments().hazard_on() && switch_accepted(impulse_rblinker, 0.4f))
        truck_.instruments().toggle_blinker(false);
    if (switch_accepted(impulse_wipers, 0.4f)) {
        // The wiper switch steps only while g_wipers_auto reads "0"; otherwise the player gets a
        // pager message.
        if (setting_reads("g_wipers_auto", "0")) {
            truck_.instruments().step_wiper_switch();
        } else {
            static_cast<pager_owner_t&>(truck_).pager_message("@@ui_wipers_message@@", 0);
        }
    }
    const struct {
        int number;
        int mirror;
        float sign;
    } mirror_keys[] = {{impulse_leftmirrorplus, 0, 1.0f},
                       {impulse_leftmirrorminus, 0, -1.0f},
                       {impulse_rightmirrorplus, 1, 1.0f},
                       {impulse_rightmirrorminus, 1, -1.0f}};
    for (const auto& key : mirror_keys) {
        if (impulse(key.number) == 0.0f)
            continue;
        // A held mirror key turns its mirror 30 per second.
        truck_.cameras().turn_mirror(key.mirror, key.sign * 30.0f * dt);
    }
    if (switch_accepted(impulse_detach, 0.2f)) {
        // Detaching is refused at 10 m/s and above.
        if (truck_.metres_per_second() >= 10.0f)
            static_cast<pager_owner_t&>(truck_).pager_message("@@ui_slow_down@@", 0);
        else
            truck_.coupling().detach_trailer();
    }
    if (switch_accepted(impulse_attach, 0.2f))
        truck_.coupling().attach_trailer();
    if (switch_accepted(impulse_handbrake, 0.2f)) {
        // The handbrake toggles between exactly 0 and 1: any other value counts as off and becomes
        // 1.
        const bool was_on = truck_.controls().hold_brake == 1.0f;
        truck_.controls().hold_brake = was_on ? 0.0f : 1.0f;
        truck_.sounds().play(was_on ? player_sounds_t::snd_parking_release : player_sounds_t::snd_parking_set);
        release_message_ = 1;
    }
    if (switch_accepted(impulse_jakebrake, 0.2f)) {
        jake_ = !jake_;
        if (jake_)
            truck_.sounds().play(player_sounds_t::snd_jake);
        else
            truck_.sounds().stop(player_sounds_t::snd_jake);
    }
    // Cruise control keeps the switch timer running: it holds back no other switch.
    if (impulse(impulse_cruise_ctrl) != 0.0f && debounce_ > 0.2f) {
        // Cruise holds, and the HUD shows the speed in mph at the moment it was set.
        truck_.controls().cruise = vehicle_controls_t::cruise_t::hold;
        if (truck_.huds().main_open())
            truck_.huds().value(truck_hud_cruise_speed, truck_.get_speed_mph());
    }
    // Call-911 has no debounce: it runs on every frame the key is down, and open_call911 reuses
    // the window it finds.
    if (impulse(impulse_call911) != 0.0f)
        open_call911();
    if (switch_accepted(impulse_gear_up, 0.1f))
        truck_.controls().shift_up = true;
    // Shifting down shares debounce_ but is also refused at 3000 rpm and above.
    if (impulse(impulse_gear_down) != 0.0f && debounce_ > 0.1f && truck_.truck_state().rpm < 3000) {
        debounce_ = 0.0f;
        truck_.controls().shift_down = true;
    }
    // The engine key mirrors the key's current state every frame.
    truck_.controls().engine_key = impulse(impulse_engine) != 0.0f ? vehicle_controls_t::engine_key_t::pressed
                                                                   : vehicle_controls_t::engine_key_t::released;
}

void player_input_t::open_call911()
{
    game_bridge_t* const bridge = get_game_bridge();
    if (!bridge)
        return;
    // Looking the window up first means repeated presses reuse one window instead of inserting
    // another.
    c_item_t* window = bridge->find_window("service", "call911");
    if (!window) {
        window = ui_winsert("service", "call911", 4, "/ui/gcall911.esc", true);
        if (!window)
            return;
        bridge->adopt_window(window);
    }
    ui_wshow(window, 0x20000000);
}

void player_input_t::look_step()
{
    vec3_t look = truck_.cameras().look();
    // The look impulses turn the view, except in mouse steering without the rotate key held, where
    // yaw steers the truck instead.
    if (!(control_mode_ == 2 && impulse(impulse_cam_rotate) == 0.0f)) {
        look.x += impulse(impulse_look_pitch_plus) - impulse(impulse_look_pitch_minus);
        look.y += impulse(impulse_look_yaw_plus) - impulse(impulse_look_yaw_minus);
    }
    if (truck_.cameras().mode() == car_player_e::cam_intro) {
        // The intro camera limits pitch to -5..15; the cabin limits yaw to -55..35 and holds pitch
        // at 0.
        look.x = std::clamp(look.x, -5.0f, 15.0f);
    } else if (truck_.cameras().mode() == car_player_e::cam_cabin) {
        look.y = std::clamp(look.y, -55.0f, 35.0f);
        look.x = 0.0f;
    }
    truck_.cameras().set_look(look);
}

void player_input_t::camera_impulses(int context)
{
    const auto on = [context](int number) { return impulse(number, context) != 0.0f; };
    if (on(impulse_insidecam)) {
        truck_.cameras().set_mode(car_player_e::cam_cabin);
        truck_.cameras().set_look(vec3_t());
    }
    // The chase and dynamic cameras reset their heading only when switched into, not on a repeated
    // press.
    if (on(impulse_back1cam) && truck_.cameras().mode() != car_player_e::cam_chase) {
        truck_.cameras().set_mode(car_player_e::cam_chase);
        truck_.cameras().reset_heading();
    }
    if (on(impulse_uppercam))
        truck_.cameras().set_mode(car_player_e::cam_top);
    if (on(impulse_topcam))
        truck_.cameras().set_mode(car_player_e::cam_side);
    if (on(impulse_freecam)) {
        truck_.cameras().set_mode(car_player_e::cam_intro);
        truck_.cameras().set_look(vec3_t());
    }
    // Only the roof and hood keys use debounce_.
    if (on(impulse_roofcam) && debounce_ > 0.2f) {
        debounce_ = 0.0f;
        truck_.cameras().set_mode(car_player_e::cam_roof);
    }
    if (on(impulse_back2cam) && truck_.cameras().mode() != car_player_e::cam_dynamic) {
        truck_.cameras().set_mode(car_player_e::cam_dynamic);
        truck_.cameras().reset_heading();
        // In neutral the chase is set to 180 and 1900; otherwise to 0 and 2100 with a trailer, or
        // 0 and 1300 without.
        truck_.cameras().set_chase(
            truck_.body_state().gear == 0 ? 180.0f : 0.0f,
            truck_.body_state().gear == 0 ? 1900.0f : (truck_.coupling().has_trailer() ? 2100.0f : 1300.0f));
    }
    if (on(impulse_bumpercam) && debounce_ > 0.2f) {
        debounce_ = 0.0f;
        truck_.cameras().set_mode(car_player_e::cam_hood);
    }
    if (on(impulse_flycam)) {
        truck_.cameras().set_mode(car_player_e::cam_fly);
        truck_.cameras().fly_from(truck_.get_position());
    }
    if (on(impulse_behind_traffic_cam)) {
        truck_.cameras().set_mode(car_player_e::cam_traffic);
        truck_.cameras().set_look(vec3_t());
    }
    if (on(impulse_beside_traffic_cam))
        truck_.cameras().set_mode(car_player_e::cam_beside_traffic);
}

void player_input_t::read_settings(int32_t joystick)
{
    read_flag_setting("g_blinkers_auto", auto_blinkers_);
    const uint8_t mouse_control = setting_reads("g_mouse_control", "1") ? 1 : 0;
    // Index -1 means mouse steering (2) when g_mouse_control reads "1", otherwise keys (0); any
    // other index means joystick (1). Joystick state is read only for an index of 0 or more.
    control_mode_ = joystick == -1 ? (mouse_control ? 2 : 0) : 1;
    joystick_state_ =
        joystick >= 0 ? api::inp_trigger(static_cast<uint32_t>(inp_code_joystick_first + joystick)) : nullptr;
    const struct {
        const char* axis;
        const char* dead_zone;
        int32_t* number;
    } axes[] = {{"g_joy_axis_throttle", "g_joy_axis_throttle_dz", &axis_throttle_},
                {"g_joy_axis_brake", "g_joy_axis_brake_dz", &axis_brake_},
                {"g_joy_axis_steer", "g_joy_axis_steer_dz", &axis_steer_}};
    for (const auto& axis : axes) {
        read_setting(axis.axis, *axis.number);
        // An axis set to 16 gets no dead zone.
        if (*axis.number != 16) {
            float zone = 0.0f;
            read_setting(axis.dead_zone, zone);
            api::inp_joy_set_dead_zone(static_cast<uint32_t>(inp_code_joystick_first + joystick), zone, *axis.number);
        }
    }
    read_setting("g_joy_axis_steer_sens", steer_sensitivity_);
    const char* const combine = setting_text("g_joy_axis_combine");
    // With separate axes, -0.5·a + 0.5 maps -1..1 to 1..0. Combined, the brake reads the throttle
    // axis: throttle is -a and brake is +a, so one axis is split by its sign.
    if (!combine || std::atoi(combine) == 0) {
        throttle_offset_ = brake_offset_ = 0.5f;
        throttle_scale_ = brake_scale_ = -0.5f;
    } else {
        axis_brake_ = axis_throttle_;
        throttle_offset_ = brake_offset_ = 0.0f;
        throttle_scale_ = -1.0f;
        brake_scale_ = 1.0f;
    }
}

// This drives the one-second wait of a pending direction change.
void player_input_t::advance(float dt) { direction_timer_ += dt; }

void player_input_t::release_jake_brake()
{
    // The jake brake is released only below 10 m/s; at higher speed it stays on.
    if (!jake_ || truck_.metres_per_second() >= 10.0f)
        return;
    jake_ = 0;
    truck_.sounds().stop(player_sounds_t::snd_jake);
}
