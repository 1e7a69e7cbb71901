/*
 * Gives each economy record one field list, in file order, that a writer, a reader or a size count
 * walks alike, so the byte layout lives only in these describe bodies. saved_index and
 * saved_used_indices attach a link from economy_links.h to a field, so a save's reader checks the
 * field against its target records. write_record and read_record wrap one record in a
 * saved_writer_t or saved_reader_t and answer whether the stream kept up. Moving, adding or
 * dropping a call shifts every later field and changes the sizes the static_assert pins.
 */
#pragma once
#include "engine/mbio.h"
#include "common/saved_fields.h"
#include "game/economy/economy_links.h"
#include "game/economy/economy_records.h"

// The economy's records as they stand in the save section and the AI data file: each described once,
// field by field in file order, for the writing, the reading, the sizes and the check of their numbers
// (common/saved_fields.h), each index field with the records it names (economy_links.h). A read that
// runs out of bytes answers false (the record may then be partly
// filled); every text field read is ended within its array.

template <typename io_t, saved_record_of<company_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    // Each entry of the truck slots names a fleet truck, or -1 for an empty slot.
    saved_index(io, r.trucks, link_truck);
    io.field(r.money);
    io.field(r.colour);
    io.field(r.level);
    // The headquarters, like target_city below, is checked against the city records.
    saved_index(io, r.headquarters, link_city);
    io.field(r.name);
    io.field(r.opponent_variant);
    io.field(r.prestige);
    io.field(r.driver_check);
    io.field(r.expansion_timer);
    io.field(r.last_step_time);
    io.field(r.deliveries);
    io.field(r.haul_score);
    io.field(r.income);
    io.field(r.haul_score_second);
    io.field(r.week_driver_income);
    io.field(r.week_costs);
    io.field(r.week_loan_repayment);
    io.field(r.loan);
    saved_index(io, r.target_city, link_city);
    io.field(r.reserved);
}

template <typename io_t, saved_record_of<driver_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.name);
    io.field(r.flags);
    io.field(r.salary);
    saved_index(io, r.company, link_company);
    io.field(r.prestige);
    io.field(r.voice);
    io.field(r.reserved0);
    saved_index(io, r.truck, link_truck);
    saved_index(io, r.pref_cities, link_city);
    saved_index(io, r.pref_cargos, link_cargo);
    io.field(r.reserved1);
    saved_index(io, r.jobs, link_job_or_spare);
    io.field(r.progress);
    io.field(r.leg_time);
    io.field(r.reserved2);
    io.field(r.leg_clock);
    io.field(r.route_length);
    io.field(r.reserved3);
    io.field(r.route_distance);
    io.field(r.route_nodes);
    io.field(r.route_distances);
    io.field(r.route_direction);
    io.field(r.reserved4);
    io.field(r.next_node);
    io.field(r.current_node);
    io.field(r.reserved5);
    io.field(r.covered);
    io.field(r.state);
    io.field(r.week_deliveries);
    io.field(r.reserved6);
    io.field(r.week_income);
    io.field(r.week_haul_score);
}

template <typename io_t, saved_record_of<cargo_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.flags);
    io.field(r.name);
    io.field(r.trailer);
    io.field(r.variant);
    io.field(r.deliveries);
    io.field(r.record_deliveries);
    io.field(r.record_company);
    io.field(r.income);
    io.field(r.weight);
    io.field(r.fragility);
}

template <typename io_t, saved_record_of<city_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.name);
    io.field(r.display_name);
    io.field(r.trader_count);
    // trader_count is described just before its list, so a reader has the count in hand when it
    // checks the entries. Each entry in use must name a trader, and -1 is not allowed there.
    saved_used_indices(io, r.traders, r.trader_count, link_listed_trader);
    io.field(r.haul_score);
    io.field(r.record_haul_score);
    saved_index(io, r.master, link_company);
}

template <typename io_t, saved_record_of<trader_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.name);
    saved_index(io, r.city, link_city);
    io.field(r.dock);
    io.field(r.produced_count);
    // Produced and accepted cargo entries in use must name an ordinary or special cargo, never -1,
    // and their counts may go as low as -1.
    saved_used_indices(io, r.produced, r.produced_count, link_listed_cargo);
    io.field(r.accepted_count);
    saved_used_indices(io, r.accepted, r.accepted_count, link_listed_cargo);
    io.field(r.icon_shader);
    saved_index(io, r.first_job, link_job);
}

template <typename io_t, saved_record_of<dealer_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.name);
    io.field(r.flags);
}

template <typename io_t, saved_record_of<dock_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.id);
    io.field(r.slot_count);
    io.field(r.slot_states);
    io.field(r.slot_jobs);
    io.field(r.slot_positions);
    io.field(r.slot_orientations);
    io.field(r.slot_trailers);
    io.field(r.position);
    io.field(r.trader);
}

template <typename io_t, saved_record_of<job_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    // The cargo comes first because it carries frees_spare: in the spare job, -1 here marks that
    // job free, and its two traders are then not checked.
    saved_index(io, r.cargo, link_job_cargo);
    saved_index(io, r.source, link_job_trader);
    saved_index(io, r.destination, link_job_trader);
    io.field(r.distance);
    io.field(r.flags);
}

template <typename io_t, saved_record_of<company_truck_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    io.field(r.condition);
    io.field(r.make);
    io.field(r.accessories);
    io.field(r.flags);
    io.field(r.colour);
    io.field(r.rating);
    io.field(r.prestige);
    // The owner may be -1, a truck with no driver record.
    saved_index(io, r.owner, link_driver);
}

template <typename io_t, saved_record_of<player_job_t> record_t> constexpr void describe(io_t& io, record_t& r)
{
    // The player's job may be the spare behind the last, or -1 for none.
    saved_index(io, r.job, link_job_or_spare);
    io.field(r.target);
}

// The sizes of the records in files.
static_assert(saved_record_bytes<company_t>() == 144 && saved_record_bytes<driver_t>() == 168 &&
              saved_record_bytes<city_t>() == 108 && saved_record_bytes<cargo_t>() == 92 &&
              saved_record_bytes<trader_t>() == 376 && saved_record_bytes<dealer_t>() == 36 &&
              saved_record_bytes<company_truck_t>() == 2104 && saved_record_bytes<job_t>() == 20 &&
              saved_record_bytes<dock_t>() == 312 && saved_record_bytes<player_job_t>() == 16);

// One record into a stream, and back.
template <typename record_t> bool write_record(mbio_t& out, const record_t& record)
{
    // writer.ok() answers false once the stream failed to take a field.
    saved_writer_t writer(out, every_save_version);
    writer.field(record);
    return writer.ok();
}

template <typename record_t> bool read_record(mbio_t& in, record_t& record)
{
    // On false, the record may be partly filled and should not be used as read.
    saved_reader_t reader(in, every_save_version);
    reader.field(record);
    return reader.ok();
}
