/*
 * Drives a police truck of the traffic, built on its first handler call rather than when placed,
 * so place keeps a pending pose until then. A truck given set_pose stands as a post, watching the
 * player's distance and speed; an offence it notes becomes a pursuit once the player moves away
 * beyond catch distance. In pursuit it steers along the player's position history from
 * police_player_t, is put down further along when it lags, chases the player directly when close,
 * and then either catches them and shows a ticket or gives up and removes itself. Links to the
 * player, the traffic and the environment are taken through held parts at each use.
 */
#include "vehicles/traffic/car_police.h"

#include <algorithm>
#include <cmath>

#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "engine/entity_proc.h"
#include "engine/geometry.h"
#include "engine/matrix.h"
#include "engine/psm.h"
#include "engine/snd.h"
#include "physics/phys_body.h"
#include "road/links/ctrl_parts.h"
#include "vehicles/links/police_player.h"
#include "vehicles/traffic/traffic.h"
#include "world/environment.h"

namespace {

// The police make and its accessories.
constexpr const char* police_make = "police";
constexpr const char* police_accessories[] = {"wheels",       "engine",   "brakes",   "cabin", "base",
                                              "transmission", "lblinker", "rblinker", "headl", "rearl"};
// The siren: a looping sound of kind 5 with the vehicles' sound tag.
constexpr const char* siren_path = "sounds/ai/ai_copsiren.ogg";
constexpr uint32_t police_siren_kind = 5;
// The siren beams sweep a full turn a second; even beams 1.1 times as fast; beams 50 degrees apart.
constexpr float siren_turn_rate = 360.0f;
constexpr float siren_fast_sweep = 1.1f;
constexpr float siren_beam_spacing = 50.0f;
constexpr int police_sound_tag = 10;
constexpr float degrees_per_radian = 57.295776f;

}  // namespace

// Phase 12 is added to car_phys_e's init list; init does its police setup only in that phase.
const level_list_t car_police_e::police_init_list(&car_phys_e::object_init_list, {12});

car_police_e::car_police_e() = default;

car_police_e::~car_police_e()
{
    // destroy phase 0 deletes and nulls this handle, so it is deleted here only when that did not
    // happen.
    if (police_state_.siren_sound)
        api::snd_delete(police_state_.siren_sound);
}

int car_police_e::init(const int phase)
{
    if (const int failed = car_truck_e::init(phase))
        return failed;
    if (phase == 12) {
        // A police truck begins with its engine running.
        truck_state_.engine_state = engine_running;
        // The bridge is fetched once; the player's handle comes from its avatar.
        if (!police_state_.bridge)
            police_state_.bridge = get_game_bridge();
        if (police_state_.bridge)
            police_state_.player = police_state_.bridge->avatar();
    }
    return 0;
}

int car_police_e::destroy(const int phase)
{
    if (phase == 0 && police_state_.siren_sound) {
        api::snd_delete(police_state_.siren_sound);
        police_state_.siren_sound = nullptr;
    }
    return car_truck_e::destroy(phase);
}

bool car_police_e::build_police()
{
    if (!build(police_make, police_accessories, static_cast<int>(std::size(police_accessories))))
        return false;
    create_body(0);
    // Every wheel's ray is cast from its force point, and the rear ray points copy wheels 2 and 3,
    // the rear wheels.
    for (car_wheel_t& wheel : body_state_.wheels)
        wheel.ray_point = wheel.force_point;
    body_make_.rear_ray_points[0] = body_state_.wheels[2].force_point;
    body_make_.rear_ray_points[1] = body_state_.wheels[3].force_point;
    // The siren is made only once, however often the truck is built.
    if (!police_state_.siren_sound)
        police_state_.siren_sound = api::snd_new(siren_path, police_siren_kind, police_sound_tag);
    return true;
}

void car_police_e::place(const vec3_t& position, const quat_t& rotation)
{
    // Before the build the pose is only stored; handler applies it once build_police succeeds.
    if (police_state_.built) {
        set_transform(position, rotation);
        return;
    }
    police_state_.pose_pending = true;
    police_state_.pending_position = position;
    police_state_.pending_rotation = rotation;
}

vec3_t car_police_e::where() const
{
    // Until the build, distances are measured from the pose asked for, not the body's position.
    return police_state_.pose_pending ? police_state_.pending_position : get_position();
}

bool car_police_e::player_distance(float& out_distance, vec3_t* out_position) const
{
    const held_part_t<ctrl_truck_t> truck(police_state_.player);
    if (!truck.get())
        return false;
    const vec3_t at = truck.get()->truck_position();
    // Squared, like every limit it is compared with: catch_distance, chase_distance,
    // watch_distance and give_up_distance.
    out_distance = (at - where()).length_sq();
    if (out_position)
        *out_position = at;
    return true;
}

bool car_police_e::history_entry(const int32_t index, vec3_t& out_position, quat_t& out_rotation) const
{
    const held_part_t<police_player_t> truck(police_state_.player);
    if (!truck.get())
        return false;
    truck.get()->get_history(index, out_position, out_rotation);
    return true;
}

void car_police_e::page(const char* text) const
{
    const held_part_t<pager_owner_t> truck(police_state_.player);
    if (truck.get())
        truck.get()->pager_message(text, 0);
}

void car_police_e::cancel_traffic_offence() const
{
    const held_part_t<traffic_e> traffic(police_state_.bridge ? police_state_.bridge->traffic() : entity_handle_t{});
    if (traffic.get())
        traffic.get()->police().cancel_offence();
}

// give_up_distance becomes the squared distance from the post to the player at placement (0
// without a player); it later scales the leave and escape limits.
void car_police_e::set_pose(const vec3_t& position, const quat_t& rotation, const bool must_see_offence)
{
    police_state_.standing = true;
    place(position, rotation);
    police_state_.give_up_distance = 0.0f;
    const held_part_t<ctrl_truck_t> truck(police_state_.player);
    if (truck.get())
        police_state_.give_up_distance = (truck.get()->truck_position() - position).length_sq();
    police_state_.must_see = must_see_offence;
    contact_owner.tag = contact_kind_police;
}

void car_police_e::note_offence(const int32_t code, const int32_t car)
{
    if (!police_state_.standing)
        return;
    if (police_state_.must_see) {
        vec3_t at;
        float ignored = 0.0f;
        // With must_see, an offence is dropped when the player is behind the truck (negative dot
        // of forward with the way to the player); without a player it is noted anyway.
        if (player_distance(ignored, &at) && forward().dot(at - where()) < 0.0f)
            return;
    }
    // Only recorded here; handler turns it into a pursuit once the player moves away.
    police_state_.pursuit_pending = true;
    police_state_.offence_code = code;
    police_state_.offence_car = car;
}

void car_police_e::begin_pursuit(const int32_t code, const int32_t index, const bool keep_distance, const int32_t car)
{
    police_state_.offence_code = code;
    police_state_.pursuit_on = true;
    police_state_.direct_chase = false;
    // index -1 means the truck is put down on the history: the search starts three entries after
    // the player's current index, wrapping, and if no entry is clear the player is caught at once
    // and this returns.
    if (index == -1) {
        int32_t first = 0;
        {
            const held_part_t<police_player_t> truck(police_state_.player);
            if (truck.get())
                first = (truck.get()->get_history_index() + 3) % police_player_t::history_entries;
        }
        if (!put_down_clear_of_player(first, code, car))
            return;
        // The truck then drives to the entry after the one it was put on.
        police_state_.history_index = (police_state_.history_index + 1) % police_player_t::history_entries;
    } else {
        police_state_.history_index = index;
    }
    if (police_state_.siren_sound)
        api::snd_play(police_state_.siren_sound);
    page("@@ui_begin_pursuit@@");
    police_state_.pursuit_timer = 0.0f;
    // keep_distance keeps the post's give_up_distance; otherwise it becomes the current squared
    // distance to the player, unchanged without a player.
    if (!keep_distance)
        player_distance(police_state_.give_up_distance);
    police_state_.offence_car = car;
}

int32_t car_police_e::entry_clear_of_player(const int32_t first) const
{
    vec3_t player_at;
    float unused = 0.0f;
    if (!player_distance(unused, &player_at))
        return first;
    // Returns first unchanged without a player, when an entry cannot be read, or when first is
    // already at least catch_distance away; otherwise the entry farthest from the player among
    // those at least catch_distance away, later ones winning ties, or -1 when none is.
    int32_t farthest = -1;
    float farthest_distance = catch_distance;
    for (int32_t k = 0; k < police_player_t::history_entries; ++k) {
        const int32_t entry = (first + k) % police_player_t::history_entries;
        vec3_t at;
        quat_t turn;
        if (!history_entry(entry, at, turn))
            return first;
        const float d = (at - player_at).length_sq();
        if (k == 0 && d >= catch_distance)
            return first;
        if (d >= farthest_distance) {
            farthest = entry;
            farthest_distance = d;
        }
    }
    return farthest;
}

bool car_police_e::put_down_clear_of_player(const int32_t first, const int32_t code, const int32_t car)
{
    // -1 means no entry is clear of the player, so the pursuit ends in a catch.
    police_state_.history_index = entry_clear_of_player(first);
    if (police_state_.history_index < 0) {
        catch_at_once(code, car);
        return false;
    }
    vec3_t at;
    quat_t turn;
    if (history_entry(police_state_.history_index, at, turn))
        place(at, turn);
    return true;
}

void car_police_e::catch_at_once(const int32_t code, const int32_t car)
{
    // Taken before remove, which releases this truck from the bridge and destroys its block.
    const entity_handle_t caught_player = police_state_.player;
    cancel_traffic_offence();
    remove();
    const held_part_t<ticket_owner_t> truck(caught_player);
    if (truck.get())
        truck.get()->show_ticket(code, car);
}

void car_police_e::pursue()
{
    police_state_.pursuit_timer += frame_seconds();
    vec3_t player_at;
    float d = 0.0f;
    if (!player_distance(d, &player_at))
        return;
    // The target is the history entry being driven to, or the player once direct_chase is set; a
    // failed read leaves it at the player.
    vec3_t target = player_at;
    quat_t entry_turn;
    if (!police_state_.direct_chase)
        history_entry(police_state_.history_index, target, entry_turn);
    const vec3_t ahead = forward();
    const vec3_t to_target = target - get_position();
    const float angle = vec3_angle(ahead, to_target) * degrees_per_radian;
    // Positive steering turns left, towards a target on the side where forward x target points up.
    body_state_.controls.steering =
        std::clamp(ahead.cross(to_target).y >= 0.0f ? angle : -angle, -steering_limit, steering_limit);
    // Within entry_reach of the entry: when it is the entry the player's history is at, the chase
    // goes direct; otherwise the next entry is taken and the lag timer restarts.
    if (!police_state_.direct_chase && (target - get_position()).length_sq() < entry_reach) {
        const held_part_t<police_player_t> truck(police_state_.player);
        if (truck.get() && truck.get()->get_history_index() == police_state_.history_index) {
            police_state_.direct_chase = true;
            return;
        }
        police_state_.history_index = (police_state_.history_index + 1) % police_player_t::history_entries;
        police_state_.pursuit_timer = 0.0f;
    }
    body_state_.controls.throttle = pursuit_throttle;
    body_state_.controls.brake = 0.0f;
    if (police_state_.direct_chase)
        police_state_.pursuit_timer = 0.0f;
    // Once within chase_distance the chase stays direct for the rest of this pursuit.
    if (d < chase_distance)
        police_state_.direct_chase = true;
    // Caught: pursuit ends, the siren stops, the offence is cancelled and the ticket shown;
    // handler keeps the truck still from then on.
    if (d < catch_distance) {
        police_state_.pursuit_on = false;
        police_state_.caught = true;
        body_state_.controls.brake = stop_brake;
        body_state_.controls.throttle = 0.0f;
        hold_still();
        if (police_state_.siren_sound)
            api::snd_stop(police_state_.siren_sound);
        cancel_traffic_offence();
        const held_part_t<ticket_owner_t> truck(police_state_.player);
        if (truck.get())
            truck.get()->show_ticket(police_state_.offence_code, police_state_.offence_car);
        return;
    }
    // Both sides are squared distances, so the player escapes beyond the square root of
    // escape_factor times the starting distance.
    if (d > escape_factor * police_state_.give_up_distance) {
        page("@@ui_cancel_pursuit@@");
        cancel_traffic_offence();
        remove();
        return;
    }
    // Lagging far behind, the truck jumps onto the entry it drives to. That entry is where the player
    // stands when they have not moved on since it was taken: put down there, the police truck landed
    // in the player's rig and lifted it, so it takes an entry clear of the rig, as a pursuit starts.
    if (police_state_.pursuit_timer > lag_seconds && d > watch_distance)
        put_down_clear_of_player(police_state_.history_index, police_state_.offence_code, police_state_.offence_car);
}

void car_police_e::hold_still()
{
    if (!body)
        return;
    // Only the velocities are cleared; handler calls this after the body's own step each frame
    // while caught, so the truck stays where it stopped.
    body->current->linear_velocity = vec3_t();
    body->current->angular_velocity = vec3_t();
}

void car_police_e::remove()
{
    // Set first so handler returns at once on later frames and right after pursue.
    police_state_.removed = true;
    {
        const held_part_t<police_player_t> truck(police_state_.player);
        if (truck.get())
            truck.get()->set_radar_interval(0.0f);
    }
    if (police_state_.bridge)
        police_state_.bridge->release_police(handle());
    else
        api::error("<game_bridge_t> police not registered");
    // The block is destroyed last; the callers return straight after remove.
    if (process() && block())
        process()->destroy_eblock(block());
}

void car_police_e::draw()
{
    turn_siren_lamps(static_cast<float>(frame_seconds()));
    car_truck_e::draw();
}

void car_police_e::turn_siren_lamps(const float seconds)
{
    // The angle grows 360 degrees a second and stays in [0, 360), e.g. 0.5 s from 300 gives
    // fmod(480, 360) = 120.
    police_state_.siren_angle = std::fmod(police_state_.siren_angle + siren_turn_rate * seconds, 360.0f);
    if (police_state_.siren_angle < 0.0f)
        police_state_.siren_angle += 360.0f;
    // Without a cabin model or its info the lamps keep their directions.
    psm_t* const cabin = body_make_.cabin_slot >= 0 ? body_make_.models[body_make_.cabin_slot].model : nullptr;
    psm_info_t* const info = cabin ? api::psm_get_info(cabin) : nullptr;
    if (!info)
        return;
    for (const int32_t part : police_state_.siren_parts) {
        if (part < 0 || part >= info->part_count)
            continue;
        const psm_part_t& mesh = info->parts[part];
        for (int i = 0; i < mesh.direction_count && mesh.directions; ++i) {
            // Each direction also turns 50 degrees per index, e.g. at angle 100 direction 2 turns
            // to 100 + 1.1 × 100 = 210 degrees about y.
            const float sweep = (i % 2 == 1) ? police_state_.siren_angle : siren_fast_sweep * police_state_.siren_angle;
            mat4_t turn;
            matrix_set_rotate(turn, {0.0f, siren_beam_spacing * static_cast<float>(i) + sweep, 0.0f});
            mesh.directions[i] = mult_normal_matrix_fast(turn, {0.0f, 0.0f, 1.0f});
        }
    }
}

void car_police_e::handler()
{
    if (police_state_.removed)
        return;
    // A removal asked for is carried out before any build.
    if (police_state_.remove_request) {
        remove();
        return;
    }
    // built is set before building, so a failed build is not tried again; the pending pose applies
    // only on success and is dropped either way.
    if (!police_state_.built) {
        police_state_.built = true;
        if (build_police() && police_state_.pose_pending)
            set_transform(police_state_.pending_position, police_state_.pending_rotation);
        police_state_.pose_pending = false;
        // The body's tag is made with it: a post keeps the police tag. A pursuit begun before the
        // build sounds its siren now.
        if (police_state_.standing)
            contact_owner.tag = contact_kind_police;
        if (police_state_.pursuit_on && police_state_.siren_sound)
            api::snd_play(police_state_.siren_sound);
    }
    car_truck_e::handler();
    if (police_state_.caught)
        hold_still();
    {
        const held_part_t<environment_e> environment(links_.environment_link);
        // Lights bit 1 is set while it is dark; nothing here clears it.
        if (environment.get() && environment.get()->is_dark())
            body_state_.controls.lights |= 1;
    }
    // Both values come from the previous standing frame: the pursuit starts only when the player
    // was moving away and already beyond catch_distance.
    if (police_state_.pursuit_pending && police_state_.distance_growing &&
        police_state_.last_distance > catch_distance) {
        // Clearing standing ends the post checks below; begin_pursuit gets keep_distance, so the
        // escape limit scales from the post's placement distance.
        police_state_.pursuit_pending = false;
        police_state_.standing = false;
        int32_t nearest = 0;
        float nearest_distance = -1.0f;
        // Finds the history entry nearest the police truck, stopping at the first unreadable one;
        // with none readable it starts from entry 0.
        for (int32_t i = 0; i < police_player_t::history_entries; ++i) {
            vec3_t at;
            quat_t turn;
            if (!history_entry(i, at, turn))
                break;
            const float d = (at - get_position()).length_sq();
            if (nearest_distance < 0.0f || d < nearest_distance) {
                nearest = i;
                nearest_distance = d;
            }
        }
        // A post's pursuit gives the flat fine, whatever the offence noted with it (a weigh station's own
        // fine is charged when the traffic's pursuit or the scales give the ticket).
        begin_pursuit(police_state_.offence_code, nearest, true, -1);
    }
    if (police_state_.pursuit_on) {
        if (police_state_.siren_sound) {
            const vec3_t at = get_position();
            const float where[3] = {at.x, at.y, at.z};
            // The siren follows the truck each frame of the pursuit.
            api::snd_position(police_state_.siren_sound, where);
        }
        pursue();
        // pursue may have removed the truck, so nothing further of it runs.
        if (police_state_.removed)
            return;
    }
    if (!police_state_.standing)
        return;
    vec3_t player_at;
    float d = 0.0f;
    if (!player_distance(d, &player_at))
        return;
    // Remembered for the next frame's check whether a noted offence becomes a pursuit.
    police_state_.distance_growing = d > police_state_.last_distance;
    police_state_.last_distance = d;
    // A post leaves once the player is farther than post_leave_factor times its squared distance
    // at placement.
    if (d > post_leave_factor * police_state_.give_up_distance) {
        remove();
        return;
    }
    {
        const held_part_t<ctrl_truck_t> truck(police_state_.player);
        // Speeding is noted only while the player is within watch_distance.
        if (d < watch_distance && truck.get() && truck.get()->truck_speed_mph() > speed_limit_mph)
            note_offence(offence_speeding, -1);
    }
    const held_part_t<police_player_t> truck(police_state_.player);
    // Inside radar_distance the interval grows with the squared distance, clamped between
    // radar_shortest and radar_longest; outside it is 0.
    if (truck.get())
        truck.get()->set_radar_interval(d < radar_distance ? std::clamp(d * radar_rate, radar_shortest, radar_longest)
                                                           : 0.0f);
}
