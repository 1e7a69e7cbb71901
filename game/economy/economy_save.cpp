#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/check.h"
#include "engine/mbio.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "common/save_timestamp.h"
#include "common/saved_limits.h"
#include "game/economy/economy_link_check.h"
#include "game/economy/economy_money_range.h"
#include "game/economy/economy_record_io.h"
#include "game/economy/economy_save_section.h"
#include "game/economy/economy_ctrl.h"
#include "vehicles/player/car_player.h"

// The economy's section of a save game and the time-stamp trailer that ends the file.

namespace {

// The section's magic with its terminating zero.
constexpr char section_magic[] = "3c0n0m7ctrlh34d3r";
static_assert(sizeof section_magic == 18);
// Flags word of the player's truck.
constexpr uint32_t flag_trailer = 1;
constexpr uint32_t flag_cheated = 2;

// Longest job, in centimetres: ten thousand kilometres.
constexpr double job_distance_limit = 1.0e9;
// The most fuel a tank holds: far beyond any truck.
constexpr double fuel_limit = 100000.0;

// The ranges of the section's numbers narrower than every real's own: amounts of money and wages, the
// haul scores and delivery counts every delivery adds to, the drivers' legs, the cargos' records, the
// jobs' distances, the week, the time limit, the level, the offer's reminders and the target marker. The
// one description the check of a read and the bringing in of a write run.
template <typename limits_t, typename holder_t> void describe_limits(limits_t& io, holder_t& s)
{
    constexpr double money = economy_money_limit;
    for (auto& c : s.companies) {
        for (auto* amount :
             {&c.money, &c.income, &c.haul_score, &c.week_driver_income, &c.week_costs, &c.week_loan_repayment})
            io.limit(*amount, -money, money);
        io.limit(c.loan, 0.0, money);
        io.limit(c.haul_score_second, 0.0, money);
        // Far beyond any career's deliveries and far below where the next one would overflow.
        io.limit(c.deliveries, 0.0, money);
    }
    for (auto& d : s.drivers) {
        io.limit(d.salary, 0.0, economy_salary_limit);
        io.limit(d.week_income, -money, money);
        io.limit(d.week_haul_score, -money, money);
        // No bits but the player's, the four companies' not-met ones and the loading one.
        io.limit(d.flags, 0.0, 63.0);
        // The share of the leg driven, or the seconds spent loading; the leg's seconds.
        io.limit(d.progress, 0.0, saved_real_limit);
        io.limit(d.leg_time, 0.0, saved_real_limit);
    }
    for (auto* list : {&s.cargos, &s.special_cargos})
        for (auto& cargo : *list) {
            for (auto& count : cargo.deliveries)
                io.limit(count, 0.0, 32767.0);
            io.limit(cargo.record_deliveries, 0.0, 32767.0);
            io.limit(cargo.record_company, -1.0, economy_company_count - 1.0);
        }
    for (auto& city : s.cities)
        for (auto& score : city.haul_score)
            io.limit(score, -money, money);
    for (auto& job : s.jobs)
        io.limit(job.distance, 0.0, job_distance_limit);
    io.limit(s.career.week, 0.0, save_week_limit);
    io.limit(s.career.time_left, -1.0, saved_real_limit);
    io.limit(s.career.level, 0.0, 3.0);
    io.limit(s.offer.reminders, 0.0, 3.0);
    io.place(s.player_job.target);
}

// The ranges of the player's truck's rows; the trailer's only while one is towed.
template <typename limits_t, typename truck_t>
void describe_truck_limits(limits_t& io, truck_t& truck, const bool trailer)
{
    io.place(truck.position);
    io.orientation(truck.orientation);
    io.limit(truck.fuel, 0.0, fuel_limit);
    if (!trailer)
        return;
    io.place(truck.trailer_position);
    io.orientation(truck.trailer_orientation);
    io.limit(truck.trailer_damage, -saved_real_limit, saved_real_limit);
}

// True when every number of the section lies in its range: each real within saved_real_limit, then
// the narrower ranges above.
bool numbers_ok(const economy_section_image_t& s, const int32_t version)
{
    saved_limit_check_t limits;
    saved_reals_t<saved_limit_check_t> reals(limits, version);
    describe_section(reals, s);
    describe_limits(limits, s);
    return limits.ok;
}

// A turn of unit length; one that cannot be made so is left as it is (the range check refuses it).
quat_t normalised(const quat_t& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!saved_limit_check_t::orientation_usable(q))
        return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Brings every number `describe_ranges(limits)` names into its range, reporting how many were not.
template <typename describe_t> void bring_into_range(const char* what, describe_t describe_ranges)
{
    saved_limit_bring_t limits;
    describe_ranges(limits);
    if (limits.brought > 0)
        api::warning("<economy_ctrl_e> %d numbers of the %s lay outside their range and were saved within it",
                     limits.brought, what);
}

// Reads rows 1 to 34 into `s`, checking every count, index and number; false with `out_error` on a
// section it refuses. `s.offer` holds what a section without the offer keeps.
bool parse_section(mbio_t& in, const int32_t version, economy_section_image_t& s, std::string& out_error)
{
    char magic[sizeof section_magic];
    if (!in.read_bytes(magic, sizeof magic) || std::memcmp(magic, section_magic, sizeof magic) != 0) {
        out_error = "magic";
        return false;
    }
    saved_reader_t reader(in, version);
    describe_section(reader, s);
    if (!reader.ok()) {
        out_error = "cut short: " + in.last_error();
        return false;
    }

    // Every index the rules follow is checked against the records it names.
    economy_link_check_t links(s);
    describe_section(links, std::as_const(s));
    if (!links.ok) {
        out_error = "an index outside its records";
        return false;
    }
    if (!numbers_ok(s, version)) {
        out_error = "a number that is not finite or outside its range";
        return false;
    }
    return true;
}

// Reads rows 35 to 41: the truck's and the trailer's places, the flags and the fuel, each checked.
bool parse_truck(mbio_t& in, player_truck_state_t& truck, uint32_t& flags, std::string& out_error)
{
    saved_reader_t reader(in, every_save_version);
    describe_truck(reader, truck, flags);
    if (!reader.ok()) {
        out_error = "cut short: " + in.last_error();
        return false;
    }
    saved_limit_check_t limits;
    describe_truck_limits(limits, truck, (flags & flag_trailer) != 0);
    if (!limits.ok) {
        out_error = "a truck or trailer place, or the fuel, outside its range";
        return false;
    }
    truck.orientation = normalised(truck.orientation);
    truck.trailer_orientation = normalised(truck.trailer_orientation);
    truck.trailer_damage = std::clamp(truck.trailer_damage, 0.0f, 1.0f);
    return true;
}

// The rest of an open file from its position, read whole; false when it cannot be read.
bool read_rest(const int file, long& start, std::vector<uint8_t>& rest)
{
    start = api::vfs_seek(file, 0, 1);
    vfs_stat_t info{};
    if (start < 0 || api::vfs_fstat(file, &info) != 0 || info.size < start)
        return false;
    rest.resize(static_cast<size_t>(info.size - start));
    return rest.empty() ||
           api::vfs_read(file, rest.data(), static_cast<long>(rest.size())) == static_cast<long>(rest.size());
}

// Reads the section and the player's truck from the file's position into `s` and `truck`, leaving the
// file after them (`size` bytes); false, with a message, on a section it refuses.
bool read_from_file(const int file, const int32_t version, economy_section_image_t& s, player_truck_state_t& truck,
                    uint32_t& flags, long& size)
{
    long start = 0;
    std::vector<uint8_t> rest;
    if (!read_rest(file, start, rest)) {
        api::error("<economy_ctrl_e> save section refused: it cannot be read");
        return false;
    }
    mbio_t in(rest.data(), rest.size());
    std::string why;
    const bool read = parse_section(in, version, s, why) && parse_truck(in, truck, flags, why);
    api::vfs_seek(file, start + static_cast<long>(in.position()), 0);
    size = static_cast<long>(in.position());
    if (!read)
        api::error("<economy_ctrl_e> save section refused: %s", why.c_str());
    return read;
}

}  // namespace

economy_section_image_t economy_ctrl_e::section_image() const
{
    economy_section_image_t s;
    std::copy(book_.companies().begin(), book_.companies().end(), std::begin(s.companies));
    s.drivers.assign(book_.drivers().begin(), book_.drivers().end());
    s.cities.assign(book_.cities().begin(), book_.cities().end());
    s.cargos.assign(book_.cargos().begin(), book_.cargos().end());
    s.special_cargos.assign(book_.cargos().specials().begin(), book_.cargos().specials().end());
    s.traders.assign(book_.traders().begin(), book_.traders().end());
    s.dealers.assign(book_.fleet().dealers().begin(), book_.fleet().dealers().end());
    s.trucks.assign(book_.fleet().trucks().begin(), book_.fleet().trucks().end());
    s.jobs.assign(book_.job_board().begin(), book_.job_board().end());
    s.career = book_.career();
    s.player_job = jobs_.player_job();
    s.offer = jobs_.offer();
    return s;
}

void economy_ctrl_e::take_section(economy_section_image_t& s)
{
    companies_.restore(s.companies);
    drivers_.replace(std::move(s.drivers));
    cities_.replace(std::move(s.cities));
    cargos_.replace(std::move(s.cargos), std::move(s.special_cargos));
    trade_map_.replace_traders(std::move(s.traders));
    fleet_.replace_dealers(std::move(s.dealers));
    fleet_.restore_trucks(std::move(s.trucks));
    job_board_.replace(std::move(s.jobs));
    economy_career_t career = s.career;
    career.cheated = book_.career().cheated;
    standing_.restore(career);
    jobs_.restore(s.player_job, s.offer);
    // The dealers' stock is not saved: the loaded dealers offer their trucks afresh, as at a game's start.
    fleet_.build_dealer_stock(book_.drivers(), bridge_);
}

bool economy_read_section(economy_ctrl_e& economy, mbio_t& in, const int32_t version, std::string& out_error,
                          const bool apply)
{
    // Everything is read and checked first, so a refused section changes nothing.
    economy_section_image_t s;
    s.offer = economy.jobs_.offer();
    if (!parse_section(in, version, s, out_error))
        return false;
    if (apply)
        economy.take_section(s);
    return true;
}

bool economy_write_section(const economy_ctrl_e& economy, mbio_t& out)
{
    // The section is taken through its own bytes into an image, brought into range there and written:
    // the controller keeps its values, the file gets what its reader takes.
    mbio_t raw;
    raw.open_grow();
    saved_writer_t raw_writer(raw, economy_save_version);
    const economy_section_image_t now = economy.section_image();
    describe_section(raw_writer, now);
    if (raw.failed() || !raw_writer.ok())
        return false;
    economy_section_image_t s;
    mbio_t in(raw.data(), raw.size());
    saved_reader_t reader(in, economy_save_version);
    describe_section(reader, s);
    kv_assert(reader.ok());
    bring_into_range("economy", [&s](saved_limit_bring_t& limits) {
        saved_reals_t<saved_limit_bring_t> reals(limits, economy_save_version);
        describe_section(reals, s);
        describe_limits(limits, s);
    });
    saved_writer_t writer(out, economy_save_version);
    out.write_bytes(section_magic, sizeof section_magic);
    describe_section(writer, s);
    return !out.failed() && writer.ok();
}

int32_t economy_ctrl_e::save(const int file)
{
    mbio_t out;
    out.open_grow();
    player_truck_state_t truck;
    world_->truck_state(truck);
    const uint32_t flags = (truck.has_trailer ? flag_trailer : 0) | (book_.career().cheated ? flag_cheated : 0);
    bring_into_range("player's truck", [&truck](saved_limit_bring_t& limits) {
        describe_truck_limits(limits, truck, truck.has_trailer);
    });
    const bool section_written = economy_write_section(*this, out);
    saved_writer_t writer(out, economy_save_version);
    describe_truck(writer, truck, flags);
    if (!section_written || !writer.ok()) {
        api::error("<economy_ctrl_e> the save section cannot be written");
        return -1;
    }
    const long written = api::vfs_write(file, out.data(), static_cast<long>(out.size()));
    if (written != static_cast<long>(out.size()))
        return -1;
    return static_cast<int32_t>(written) + world_->truck_record_save(file);
}

namespace {

// Checks the section and passes over the truck's own record of `record` bytes that follows it.
int32_t check_with_record(const int file, const int32_t version, const int32_t record)
{
    economy_section_image_t s;
    player_truck_state_t truck;
    uint32_t flags = 0;
    long size = 0;
    if (!read_from_file(file, version, s, truck, flags, size))
        return -1;
    return record == 0 || api::vfs_seek(file, record, 1) >= 0 ? static_cast<int32_t>(size) + record : -1;
}

}  // namespace

int32_t economy_ctrl_e::check_section(const int file, const int32_t version)
{
    return check_with_record(file, version, car_player_e::state_record_bytes(version));
}

int32_t economy_ctrl_e::check(const int file, const int32_t version)
{
    // The truck's own record follows the economy's fields: pass over it as this world's load reads it.
    return check_with_record(file, version, world_->truck_record_bytes(version));
}

int32_t economy_ctrl_e::load(const int file, const int32_t version)
{
    economy_save_read_t saved;
    if (!read_save(file, version, saved))
        return -1;
    return saved.bytes + resume(saved, file, version);
}

bool economy_ctrl_e::read_save(const int file, const int32_t version, economy_save_read_t& out) const
{
    // A section without the special offer leaves the offer as it stands.
    out.section.offer = jobs_.offer();
    uint32_t flags = 0;
    long size = 0;
    if (!read_from_file(file, version, out.section, out.truck, flags, size))
        return false;
    out.truck.has_trailer = (flags & flag_trailer) != 0;
    out.cheated = (flags & flag_cheated) != 0;
    out.bytes = static_cast<int32_t>(size);
    return true;
}

int32_t economy_ctrl_e::resume(economy_save_read_t& saved, const int file, const int32_t version)
{
    take_section(saved.section);
    economy_career_t career = book_.career();
    career.cheated = saved.cheated ? 1 : 0;
    standing_.restore(career);
    computer_drivers_.company_ai().set_level(book_.career().level);
    const player_truck_state_t& truck = saved.truck;
    const int32_t own = book_.companies()[0].trucks[0];
    world_->restore_truck_state(truck, own >= 0 ? book_.fleet().trucks()[static_cast<size_t>(own)].colour : 0);
    const int32_t record = world_->truck_record_load(file, version);
    money_.open_main_hud(1);
    jobs_.load_ai_data(bridge_ ? bridge_->get_map_name() : "");
    if (truck.has_trailer)
        restore_towed_trailer(truck);
    // The drivers' clocks and the companies' step times start again with the world's clock.
    const double now = world_->world_time();
    drivers_.restart_clocks(now);
    companies_.restart_clocks(now);
    for (int32_t d = 0; d < static_cast<int32_t>(drivers_.size()); ++d)
        drivers_.keep_loaded_route(d, computer_drivers_.take_job_route(d));
    // The truck's own damage came with its record: the gauge shows it, not the fresh HUD's.
    money_.set_hud_damage(world_->player_truck_damage());
    return record;
}

void economy_ctrl_e::restore_towed_trailer(const player_truck_state_t& truck)
{
    // The job and its cargo come from the file: a trailer is spawned only for a job that exists.
    const int32_t j = jobs_.player_job().job;
    trailer_order_t order{};
    if (!jobs_.job_trailer_order(j, truck.trailer_position, truck.trailer_orientation, order)) {
        api::warning("<economy_ctrl_e> the saved trailer belongs to no job with a cargo (job %d); it is left out", j);
        return;
    }
    if (!world_->restore_towed_trailer(order, truck.trailer_damage))
        api::warning("<economy_ctrl_e> the saved trailer of job %d could not be spawned", j);
}

int32_t economy_ctrl_e::save_timestamp_write(const int file)
{
    return save_timestamp_write_values(file, book_.career().week, world_->game_time());
}

int32_t economy_ctrl_e::save_timestamp_read(const int file)
{
    return save_timestamp_read_values(file, nullptr, nullptr);
}
