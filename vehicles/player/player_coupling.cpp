/*
 * Hitches and unhitches the player's trailer and runs the re-hitch window after a load.
 * attach_trailer() works from the trailer the links offer: it stops the truck, refuses a trailer
 * an AI truck tows or one too far away, then hitches it, links both ways, sets the rig's mass and
 * shows the job. detach_trailer() undoes the links, pushes the truck away and restores its mass.
 * begin_trailer_reattach(), advance() and reattach_step() together retry the hitch on each step
 * for two seconds, and the getters read the hitched trailer.
 */
#include "vehicles/player/player_coupling.h"

#include <cmath>

#include "common/cached_cast.h"
#include "common/engine_api.h"
#include "physics/phys_body.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/player/car_player.h"

bool player_coupling_t::has_trailer() const { return !truck_.links().hitched_trailer.is_null(); }

void player_coupling_t::attach_trailer()
{
    const auto& links = truck_.links();
    if (links.offered_trailer.is_null() || has_trailer())
        return;
    // The truck is stopped before the checks, so even a refused hitch halts it.
    if (truck_.body)
        truck_.body->current->linear_velocity = vec3_t();
    auto* const trailer = dynamic_cast<car_trailor_e*>(links.offered_trailer.resolve());
    if (!trailer)
        return;
    pager_owner_t& pager = truck_;
    if (trailer->is_towed_by_ai()) {
        pager.pager_message("@@ui_stealing_trailer@@", 0);
        return;
    }
    // Beyond 180 units between kingpin and truck the offer itself is dropped, so trying again
    // needs a new offer.
    if ((trailer->get_kingpin_world() - truck_.get_position()).length() > 180.0f) {
        truck_.drop_offer();
        return;
    }
    truck_.sounds().play(player_sounds_t::snd_attach);
    // The offer's use becomes the hitch's use.
    truck_.hitch_offered_trailer();
    trailer->link_player(truck_.handle());
    trailer->set_towing_truck(truck_.handle());
    trailer->attach();
    // The rig weighs the truck and the trailer's cargo.
    truck_.set_mass(trailer->get_cargo_value() + car_player_e::player_mass);
    if (trailer->job().job_index >= 0) {
        char route[512] = "";
        truck_.huds().show_suggested_route(trailer->job().job_index, route, sizeof route);
        api::message("<car_player_e> hitched the trailer of job %d: \"%s\"", trailer->job().job_index, route);
        // Damage as a percentage: for example 0.374 becomes 37.
        truck_.huds().show_trailer_damage(static_cast<int32_t>(std::lround(trailer->body_state().damage * 100.0f)));
        if (route[0])
            pager.pager_message(route, 0);
    }
    truck_.huds().show_job(true);
    // A successful hitch closes the re-hitch window.
    reattach_ = 0;
    truck_.history().reset();
}

void player_coupling_t::detach_trailer()
{
    truck_.huds().show_job(false);
    if (!has_trailer())
        return;
    truck_.sounds().play(player_sounds_t::snd_detach);
    const entity_handle_t hitched = truck_.links().hitched_trailer;
    // The trailer is told of the unhitch only when a use of its handle can be added, and that use
    // is given back afterwards.
    if (hitched.add_use()) {
        if (auto* const trailer = dynamic_cast<car_trailor_e*>(hitched.resolve())) {
            trailer->set_towing_truck({});
            trailer->detach();
        }
        hitched.release();
    }
    truck_.release_hitched_trailer().release();
    // The truck leaves the trailer with a push along its heading, as the coupling lets go.
    if (truck_.body)
        truck_.body->current->linear_velocity += truck_.body_state().heading * 150.0f;
    truck_.set_mass(car_player_e::player_mass);
}

void player_coupling_t::begin_trailer_reattach()
{
    reattach_ = 1;
    reattach_timer_ = 0.0f;
}

void player_coupling_t::advance(float dt)
{
    if (reattach_)
        reattach_timer_ += dt;
}

void player_coupling_t::reattach_step()
{
    if (!reattach_)
        return;
    // Example: a call at 1.5 s tries the hitch; a call at 2.1 s closes the window without trying.
    if (reattach_timer_ <= 2.0f)
        attach_trailer();
    else
        reattach_ = 0;
}

void player_coupling_t::get_trailer_damage(float& out) const
{
    if (const auto* const trailer = cached_cast<const car_phys_e>(truck_.links().hitched_trailer.resolve()))
        out = trailer->body_state().damage;
}

void player_coupling_t::get_trailer_position(vec3_t& out) const
{
    if (const auto* const trailer = cached_cast<const car_phys_e>(truck_.links().hitched_trailer.resolve()))
        out = trailer->get_position();
}

void player_coupling_t::get_trailer_orientation(quat_t& out) const
{
    if (const auto* const trailer = cached_cast<const car_phys_e>(truck_.links().hitched_trailer.resolve()))
        out = trailer->get_orientation();
}
