// The player's truck's control settings, its force-feedback effects and the call-911 rescue.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/text.h"
#include "common/engine_api.h"
#include "common/hud_components.h"
#include "common/world_extent.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/player/car_player.h"
#include "vehicles/player/console_settings.h"
#include "vehicles/links/player_links.h"

namespace {

// The joystick device code of every engine call.
uint32_t device_of(int32_t joystick) { return static_cast<uint32_t>(joystick + 323); }

}  // namespace

void car_player_e::apply_control_settings()
{
    if (force_feedback) {
        // Destroyed in the order I, A, F, C.
        for (const int index : {0, 1, 3, 2})
            api::inp_force_destroy(device_of(joystick), ff_effects[index]);
    }
    force_feedback = 0;
    read_flag_setting("g_trans_auto", truck_state_.automatic);
    if (setting_text("i_joystick1")) {
        read_flag_setting("g_joy_axis_ff", force_feedback);
        read_setting("i_joystick1", joystick);
    }
    input_.read_settings(joystick);
    force_feedback_update();
    if (main_hud && body_state_.camera_mode != cam_cabin)
        hud_show(truck_hud_mouse_mode, input_.control_mode() == 2);
}

void car_player_e::force_feedback_update()
{
    if (!force_feedback)
        return;
    float gain = 1.0f;
    read_setting("g_joy_ff_gain", gain);
    // The engine's effect records, word by word; words 3 of I and F are left at 0.
    const int32_t records[4][10] = {
        {3000, 3000, 0, 0, 0, 8000, 8000, 10000, 10000, 0},
        {3000, 3000, 200000, static_cast<int32_t>(gain * 5000.0f), 0, 70000, 0, 10000, 10000, 0},
        {15000, 15000, 200000, static_cast<int32_t>(gain * 22000.0f), 0, 70000, 0, 10000, 10000, 0},
        {1000, 1000, 0, 0, 0, 2000, 2000, 10000, 10000, 0},
    };
    const uint32_t device = device_of(joystick);
    for (int i = 0; i < 4; ++i) {
        ff_effects[i] = api::inp_force_create(device, ff_kinds[i]);
        api::inp_force_change(device, ff_effects[i], records[i]);
        if (ff_kinds[i] == 73 || ff_kinds[i] == 70)
            api::inp_force_play(device, ff_effects[i], 1, 0);
    }
    std::memcpy(ff_friction, records[3], sizeof ff_friction);
}

void car_player_e::play_road_rumble()
{
    if (!force_feedback)
        return;
    if (body_state_.wheels[0].ground_kind == 4 && body_state_.wheels[1].ground_kind == 4)
        return;
    if (body_state_.speed > 2.0f)
        api::inp_force_play(device_of(joystick), ff_effects[1], 1, 0);
}

void car_player_e::refresh_friction(float dt)
{
    if (!force_feedback)
        return;
    ff_timer += dt;
    if (ff_timer <= 2.0f)
        return;
    // Miles per hour (the speed field is metres per second), so the friction follows the speed.
    const float v = std::clamp(body_state_.speed * 0.0006213711f * 3600.0f, 10.0f, 40.0f);
    ff_friction[5] = ff_friction[6] = static_cast<int32_t>(v * 250.0f);
    api::inp_force_change(device_of(joystick), ff_effects[3], ff_friction);
    ff_timer = 0.0f;
}

void car_player_e::reset_to_road()
{
    // Kept before placing the truck refills the history.
    const player_history_t::entry_t entry = history_.back(3);
    // Whatever place the truck waited at or was to be put down at (a save's) is given up.
    waiting_for_ground = 0;
    restored_height_pending = 0;
    // A history kept before the world could tell its extent may still hold a place past it.
    if (!history_.in_world() || !in_world(entry.position)) {
        put_back_at_start();
        return;
    }
    // The towed trailer goes back to where it was at the same entry.
    put_still(entry.position, entry.orientation);
    if (has_trailer())
        if (auto* const trailer = dynamic_cast<car_phys_e*>(links_.hitched_trailer.resolve()))
            trailer->put_still(entry.trailer_position, entry.trailer_orientation);
    place_on_ground(0);
}

void car_player_e::put_back_at_start()
{
    auto* const trailer = has_trailer() ? dynamic_cast<car_phys_e*>(links_.hitched_trailer.resolve()) : nullptr;
    const quat_t truck_turn = get_orientation();
    const vec3_t trailer_offset = trailer ? vector_to_local(trailer->get_position() - get_position()) : vec3_t();
    const quat_t trailer_turn = trailer ? truck_turn.conjugate() * trailer->get_orientation() : quat_t();
    // The start place is where a new game starts, not a saved place.
    place_restored = 0;
    place_at_start();
    if (trailer) {
        trailer->put_still(to_world(trailer_offset), get_orientation() * trailer_turn);
        trailer->place_on_ground(0);
    }
}

bool car_player_e::in_world(const vec3_t& where)
{
    const game_ctrl_e* const ctrl = game_ctrl();
    return ctrl ? !world_watch_.left_world(where, *ctrl) : world_point_ok(where);
}

void car_player_e::keep_in_world()
{
    const vec3_t position = get_position();
    if (!game_ctrl() || in_world(position))
        return;
    api::message("<car_player_e> the truck left the world at (%g, %g, %g) and is put back on the road",
                 static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.z));
    reset_to_road();
    pager_message("@@ui_back_in_world@@", 1);
}

void car_player_e::call911_repair()
{
    if (truck_state_.fuel < 50.0f)
        truck_state_.fuel = 50.0f;
    reset_to_road();
    if (body_state_.damage > 0.5f) {
        car_truck_e::repair(body_state_.damage - 0.5f);
        pager_message("@@ui_911_repaired@@", 0);
    }
    {
        const held_part_t<player_traffic_t> traffic(links_.traffic_link);
        if (traffic.get())
            traffic.get()->reset();
    }
    const held_part_t<player_economy_t> economy(links_.economy_link);
    if (economy.get())
        economy.get()->charge_player(-economy.get()->call911_cost(), true);
}
