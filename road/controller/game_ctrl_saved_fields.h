#pragma once
#include "common/saved_fields.h"
#include "road/controller/game_ctrl.h"

// The controller's fields of the section, after its magic and before the player's profile, in their
// order: the one description the writing and the reading run. `holder_t` is a game_ctrl_saved_t,
// gathered from the controller and its parts for a write, or read and checked before they take it.
template <typename io_t, saved_record_of<game_ctrl_saved_t> holder_t>
void describe_game_ctrl_fields(io_t& io, holder_t& h)
{
    io.field(h.game_clock);
    io.field(h.key_timer);
    io.field(h.map.shown);
    io.field(h.map.in_city);
    io.field(h.map.city_zoom);
    io.field(h.map.zoom);
    io.field(h.map.city);
    io.field(h.sky_swap.item);
    io.field(h.sky_swap.near_point);
    io.field(h.sky_swap.far_point);
    io.field(h.sky_swap.direction);
    io.field(h.sky_swap.length);
    io.field(h.sky_swap.far_sky);
    io.field(h.sky_swap.near_sky);
    io.field(h.sky_swap.current_sky);
    io.field(h.stations.at_gas_pump);
    io.field(h.stations.at_service);
    io.field(h.stations.fuel_price);
    io.field(h.stations.fuel_ticks);
    io.field(h.stations.fuel_paid);
    io.field(h.stations.fuel_timer);
    io.field(h.stations.repair_cost);
    io.field(h.stations.repair_damage);
    io.field(h.stations.repair_timer);
    io.field(h.stations.weigh_shown);
    io.field(h.stations.weigh_point);
    io.field(h.stations.weigh_armed);
    io.field(h.stations.weigh_done);
    io.field(h.hazard_timer);
    io.field(h.current_loop);
    io.field(h.dealer_start);
}
