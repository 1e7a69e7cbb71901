// The per-frame handler of the player's truck: the input and the CB radio, then the truck's frame work
// in a fixed order.
#include <algorithm>
#include <cmath>

#include "common/engine_api.h"
#include "common/game_settings.h"
#include "physics/phys_body.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/player/car_player.h"
#include "vehicles/links/player_links.h"
#include "world/car_smoke.h"

namespace {

// The smoke emitters of the truck base: exhaust 0 and 1, tyres 2 and 3, damage 4.
constexpr int tyre_smoke_first = 2;
constexpr int damage_smoke = 4;
// Two points of the truck the traffic watches, in the truck's frame.
const vec3_t front_point(0.0f, 0.0f, -400.0f);
const vec3_t rear_point(0.0f, 0.0f, 400.0f);

}  // namespace

void car_player_e::handler()
{
    if (!set_up)
        first_frame_setup();
    if (waiting_for_ground)
        wait_for_ground();
    const float dt = frame_seconds();
    traffic_pending = 1;
    input_.advance(dt);
    impacts_.advance(dt);
    scenes_.advance_offence_clock(dt);
    coupling_.advance(dt);

    if (scenes_.intro_running()) {
        scenes_.update_intro(dt);
    } else {
        if (cameras_.mode() != cam_fly)
            drive_input();
        cb_radio_.update(dt);
        if (scenes_.ticket_running()) {
            scenes_.update_ticket(dt);
            // The truck stands through the ticket, but the gearbox and the engine still take what the
            // driver asked, and the dials show it standing: left as the frame before the ticket set them,
            // they showed the speed and engine speed the truck was stopped at for the whole scene.
            take_requests();
            read_as_standing();
            instruments_.update_dashboard();
            instruments_.update_gauges(dt);
            return;
        }
    }
    brake_held = body_state_.controls.brake > 0.9f ? brake_held + dt : 0.0f;

    if (game_ctrl_e* const ctrl = game_ctrl()) {
        game_seconds = static_cast<int32_t>(ctrl->get_game_time());
        game_hour = (game_seconds / 3600) % 24;
        if (!(body_state_.controls.lights & 1u) && (game_hour > 22 || game_hour < 4) && metres_per_second() > 20.0f) {
            const held_part_t<player_traffic_t> traffic(links_.traffic_link);
            if (traffic.get())
                traffic.get()->report_offence(160, 0);
        }
    }
    tyre_smoke_step(dt);
    if (!impacts_.end_scratch())
        sounds_.stop(player_sounds_t::snd_scratch);

    car_truck_e::handler();

    player_points[0] = to_world(front_point);
    player_points[1] = to_world(rear_point);
    {
        vec3_t trailer_point = player_points[1];
        coupling_.get_trailer_position(trailer_point);
        const held_part_t<player_traffic_t> traffic(links_.traffic_link);
        if (traffic.get())
            traffic.get()->set_player_points(player_points[1], player_points[0], trailer_point);
    }
    instruments_.update_lights(dt);
    light_interior_parts();
    instruments_.update_wipers(dt);
    instruments_.turn_steering_wheel(body_state_.controls.steering);
    cab_driver_.steer(body_state_.controls.steering, dt);
    update_engine_sound(dt);
    instruments_.update_dashboard();
    instruments_.update_gauges(dt);

    if (body_state_.gear == 0) {
        if (reverse_timer > 1.5f) {
            reverse_timer = 0.0f;
            sounds_.play(player_sounds_t::snd_reverse);
        }
        reverse_timer += dt;
    }
    odometer_.advance(get_position());

    const bool hard_ground =
        body_state_.wheels[2].ground_kind == ground_kind_road || body_state_.wheels[3].ground_kind == ground_kind_road;
    tyre_tracks_.update(hard_ground);
    if (hard_ground)
        history_.update();
    if (force_feedback_.on())
        force_feedback_.play_road_rumble();
    if (!no_rain) {
        sound_timer += dt;
        if (sound_timer > 1.0f) {
            sound_timer = 0.0f;
            sounds_.keep_rain(rain_level(), cameras_.mode() == cam_cabin);
        }
    } else {
        sounds_.stop_rain();
    }
    coupling_.reattach_step();
    force_feedback_.refresh_friction(dt);
    input_.release_jake_brake();
    instruments_.update_radar(dt);
    if (game_detail_level() > 0 && body_state_.damage > 0.8f && !truck_state_.smoke[damage_smoke].is_null()) {
        if (auto* const emitter = dynamic_cast<car_smoke_e*>(truck_state_.smoke[damage_smoke].resolve()))
            emitter->set_position(to_world(truck_make_.damage_smoke_point));
    }
    road_direction_check(dt);
    track_dock();
    keep_in_world();
}

void car_player_e::tyre_smoke_step(float dt)
{
    if (body_state_.air_pressure < 100.0f)
        body_state_.air_pressure = std::min(body_state_.air_pressure + dt * 20.0f, 100.0f);
    if (body_state_.controls.brake == 0.0f) {
        if (truck_state_.tyre_smoke) {
            truck_state_.tyre_smoke = 0;
            set_smoke(tyre_smoke_first, false);
            set_smoke(tyre_smoke_first + 1, false);
        }
        return;
    }
    body_state_.air_pressure =
        std::max(body_state_.air_pressure - truck_state_.brake_air_use * body_state_.controls.brake * dt * 10.0f, 0.0f);
    if (!truck_state_.tyre_smoke && body_state_.air_pressure < 80.0f) {
        truck_state_.tyre_smoke = 1;
        set_smoke(tyre_smoke_first, true);
        set_smoke(tyre_smoke_first + 1, true);
    }
}

bool car_player_e::in_a_lane() const
{
    return body_state_.wheels[2].ground_kind == ground_kind_road &&
           body_state_.wheels[3].ground_kind == ground_kind_road;
}

namespace {

// Slower than this (cm/s) a truck is taken to stand.
constexpr float standing_speed = 50.0f;

}  // namespace

bool car_player_e::standing() const
{
    if (!body || !body->current)
        return true;
    const vec3_t velocity = body->current->linear_velocity;
    return velocity.x * velocity.x + velocity.z * velocity.z < standing_speed * standing_speed;
}

vec3_t car_player_e::travel_heading() const
{
    // A truck backing down the lane whose traffic goes the way it moves drives with that traffic,
    // though it faces the other way: judged by its nose, a player backing to a trailer was fined.
    if (!body || !body->current)
        return body_state_.heading;
    const vec3_t velocity = body->current->linear_velocity;
    if (velocity.dot(body_state_.heading) >= -standing_speed)
        return body_state_.heading;
    return velocity.normalized();
}

void car_player_e::road_direction_check(float dt)
{
    road_test_timer += dt;
    road_offence_timer += dt;
    if (body_state_.road_edge == -1 || road_test_timer <= 1.0f)
        return;
    // A truck standing or creeping (backing to a trailer, stuck) drives against no traffic: judged by the
    // way it faces, a player standing on the lane the wrong way round was fined for driving against it.
    if (const game_ctrl_e* const ctrl = standing() ? nullptr : game_ctrl()) {
        // A road edge also owns the grass and the wall beside its surface. A truck there is in no lane
        // the traffic keeps to, so it is judged as on a yard: a pass. Only with both rear wheels on the
        // road's own surface has it a lane to drive against.
        if (!in_a_lane() ||
            ctrl->navigation().edge_curve_point_road(body_state_.road_edge, get_position(), travel_heading()))
            road_counter = std::max(road_counter - 1, 0);
        else
            ++road_counter;
        if (road_counter > 10) {
            road_counter = 10;
            if (road_offence_timer > 30.0f) {
                road_offence_timer = 0.0f;
                const held_part_t<player_traffic_t> traffic(links_.traffic_link);
                if (traffic.get())
                    traffic.get()->report_offence(150, 0);
            }
        }
    }
    road_test_timer = 0.0f;
}
