#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/economy_career.h"
#include "game/economy/economy_record_io.h"
#include "game/economy/economy_world.h"

// The economy's section of a save game after its magic, and the player's truck's rows after it: the
// one description of their fields that the writing, the reading and the range checks run.

// The save version whose sections hold the special offer, and the version the economy writes.
inline constexpr int32_t economy_offer_version = 14;
inline constexpr int32_t economy_save_version = 14;

// What a section holds, by the controller's names, read whole before any of it is taken.
struct economy_section_image_t {
    company_t companies[economy_company_count];
    std::vector<driver_t> drivers;
    std::vector<city_t> cities;
    std::vector<cargo_t> cargos, special_cargos;
    std::vector<trader_t> traders;
    std::vector<dealer_t> dealers;
    std::vector<company_truck_t> trucks;
    std::vector<job_t> jobs;
    // The career's standing as the book keeps it; its cheat mark goes with the truck's flags instead.
    economy_career_t career{};
    player_job_t player_job{};
    special_cargo_offer_t offer{};
};

// What a save holds of the economy and the player's truck after it, read whole and checked, nothing of
// it taken yet.
struct economy_save_read_t {
    economy_section_image_t section;
    // The truck's and its trailer's places, the trailer's damage and the fuel, and whether a trailer
    // is towed.
    player_truck_state_t truck;
    bool cheated = false;
    // The bytes of the section and the truck's rows.
    int32_t bytes = 0;
};

// The section after its magic, rows 2 to 34, in their order: the one description the writing, the
// reading and the check of its numbers run. `holder_t` is the controller, or the image a read is
// checked in before the controller takes it.
template <typename io_t, typename holder_t> void describe_section(io_t& io, holder_t& h)
{
    io.field(h.companies);
    io.records(h.drivers, 0);
    io.records(h.cities, 0);
    // The cargos and the jobs keep one spare record behind the last.
    io.records(h.cargos, 1);
    io.records(h.special_cargos, 0);
    io.records(h.traders, 0);
    io.records(h.dealers, 0);
    io.records(h.trucks, 0);
    io.records(h.jobs, 1);
    io.field(h.career.week);
    io.field(h.player_job);
    io.field(h.career.time_left);
    io.field(h.career.game_over_reason);
    io.field(h.career.level);
    io.field(h.career.goal_kind);
    io.field(h.career.goal_target);
    io.field(h.career.outcome);
    io.field(h.career.instructions);
    io.field(h.offer.countdown, economy_offer_version, economy_offer_version);
    io.field(h.offer.active, economy_offer_version, economy_offer_version);
    io.field(h.offer.deadline, economy_offer_version, economy_offer_version);
    io.field(h.offer.reminders, economy_offer_version, economy_offer_version);
    io.field(h.offer.next_reminder, economy_offer_version, economy_offer_version);
    io.field(h.offer.text, economy_offer_version, economy_offer_version);
}

// Rows 35 to 41: the player's truck and its trailer, with the flags word between them.
template <typename io_t, typename truck_t, typename flags_t>
void describe_truck(io_t& io, truck_t& truck, flags_t& flags)
{
    io.field(truck.position);
    io.field(truck.orientation);
    io.field(flags);
    io.field(truck.trailer_position);
    io.field(truck.trailer_orientation);
    io.field(truck.trailer_damage);
    io.field(truck.fuel);
}
