// The player's truck's control settings and the call-911 rescue.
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

void car_player_e::apply_control_settings()
{
    force_feedback_.read_settings();
    read_flag_setting("g_trans_auto", truck_state_.automatic);
    input_.read_settings(force_feedback_.joystick());
    force_feedback_.start();
    if (huds_.main_open() && cameras_.mode() != cam_cabin)
        huds_.show(truck_hud_mouse_mode, input_.control_mode() == 2);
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
    if (coupling_.has_trailer())
        if (auto* const trailer = dynamic_cast<car_phys_e*>(links_.hitched_trailer.resolve()))
            trailer->put_still(entry.trailer_position, entry.trailer_orientation);
    place_on_ground(0);
}

void car_player_e::put_back_at_start()
{
    auto* const trailer =
        coupling_.has_trailer() ? dynamic_cast<car_phys_e*>(links_.hitched_trailer.resolve()) : nullptr;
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
    put_back_in_world(position, false);
}

void car_player_e::put_back_in_world(const vec3_t& where, const bool at_start)
{
    api::message("<car_player_e> the truck left the world at (%g, %g, %g) and is put back on the road",
                 static_cast<double>(where.x), static_cast<double>(where.y), static_cast<double>(where.z));
    if (at_start) {
        waiting_for_ground = 0;
        restored_height_pending = 0;
        put_back_at_start();
    } else {
        reset_to_road();
    }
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
        economy.get()->add_money(-economy.get()->call911_cost(), true);
}
