/*
 * Builds and runs the job economy. load_ai_data reads the map's route table and docks into the
 * trade map; generate_jobs fills the job board from what traders produce and accept; generate_job
 * and announce_special_offer put a timed special job on the board's spare record. The spare counts
 * as free while its cargo is -1: generate_job refuses otherwise, and release, empty_spare and an
 * expired offer free it again. set_player_job marks and releases the job the player carries, and
 * job_trailer_order turns a job into a trailer order.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/random.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "game/economy/economy_jobs.h"

// The loading docks, the route table, the jobs and the trailers waiting at the docks.

namespace {

// Reads a whole file of the virtual file system; false when it cannot be opened.
bool read_file(const std::string& path, std::vector<uint8_t>& out)
{
    // A negative handle means the file could not be opened.
    const int file = api::vfs_open(path.c_str(), 0, 0);
    if (file < 0)
        return false;
    out.clear();
    uint8_t piece[4096];
    // Reads 4096-byte pieces until a read returns zero or a negative count; either one ends the
    // loop, and the file still counts as read.
    for (;;) {
        const long got = api::vfs_read(file, piece, sizeof piece);
        if (got <= 0)
            break;
        out.insert(out.end(), piece, piece + got);
    }
    api::vfs_close(file);
    return true;
}

// The haul distance of job `job` in centimetres: its route's, or a guess of one to two kilometres
// (reported) when the route is unknown.
float job_distance(const economy_book_t& book, const int32_t job)
{
    route_view_t route;
    bool forward = false;
    // The route distance times 100 gives centimetres.
    if (book.job_route_distance(job, route, forward))
        return static_cast<float>(route.distance) * 100.0f;
    api::error("Unknown job route!");
    // A draw of 0.5 gives 1.5 × 1000 × 100 = 150000.
    return (sys_rand() + 1.0f) * 1000.0f * 100.0f;
}

}  // namespace

economy_jobs_t::economy_jobs_t(economy_ctrl_e& economy, economy_book_t& book, economy_cargos_t& cargos,
                               economy_job_board_t& job_board, economy_trade_map_t& trade_map,
                               economy_world_t* const& world)
    : book_(book), cargos_(cargos), job_board_(job_board), trade_map_(trade_map), world_(world),
      docks_in_reach_(economy, book, job_board, trade_map, world)
{
    // A draw of 0 gives 320 and a draw of 1 gives 680; 0.25 gives -0.25 × 360 + 500 = 410.
    // announce_special_offer subtracts frame time from it.
    offer_.countdown = (sys_rand() - 0.5f) * 360.0f + 500.0f;
}

economy_book_t& economy_jobs_t::book() { return book_; }

const economy_book_t& economy_jobs_t::book() const { return book_; }

void economy_jobs_t::hold_trailer_shaders()
{
    // The ordinary cargos 0 to count() - 1 come first, then each special cargo's trailer.
    for (int32_t c = 0; c < book().cargos().count(); ++c)
        trailer_shaders_.precache(book().cargos()[static_cast<size_t>(c)].trailer);
    for (const cargo_t& cargo : book().cargos().specials())
        trailer_shaders_.precache(cargo.trailer);
}

int32_t economy_jobs_t::load_ai_data(const char* map_path)
{
    const std::string aid_path = map_side_path(map_path, "aid");
    route_table_t routes;
    routes.path = map_side_path(map_path, "rte");
    std::vector<uint8_t> bytes;
    std::string why;
    // An unreadable route file leaves the table empty with no report, and only a file that fails
    // to parse is reported; either way the table is stored.
    if (read_file(routes.path, bytes) && !routes.parse(bytes.data(), bytes.size(), why))
        api::error("Bad route table %s: %s", routes.path.c_str(), why.c_str());
    trade_map_.set_routes(std::move(routes));

    // Docks are emptied before the AI data is read, so a missing or refused file leaves no docks
    // from an earlier map.
    trade_map_.take_docks({});
    if (!read_file(aid_path, bytes)) {
        api::error("Cannot open %s map file", aid_path.c_str());
        return -1;
    }
    std::vector<dock_t> docks;
    if (!ai_data_parse(bytes.data(), bytes.size(), static_cast<int32_t>(book().traders().size()), docks, why)) {
        api::error("Incorrect version of AI data ! (%s): %s", aid_path.c_str(), why.c_str());
        return -1;
    }
    // The sort is stable, so docks with equal ids keep their file order.
    std::stable_sort(docks.begin(), docks.end(), [](const dock_t& a, const dock_t& b) { return a.id < b.id; });
    // The docks are linked to their traders after sorting, so that a trader's dock index names its record.
    trade_map_.take_docks(std::move(docks));
    api::message("AI data %s successfuly loaded....", aid_path.c_str());
    return 1;
}

namespace {

// Whether trader `trader` accepts cargo `cargo` in a list with entries.
bool accepts(const trader_t& trader, const int32_t cargo)
{
    // At most 33 entries are scanned, even when accepted_count is larger.
    for (int32_t i = 0; i < trader.accepted_count && i < 33; ++i)
        if (trader.accepted[i] == cargo)
            return true;
    return false;
}

}  // namespace

void economy_jobs_t::generate_jobs()
{
    // Room for 20 jobs per city, plus one slot for the spare.
    std::vector<job_t> jobs(book().cities().size() * 20 + 1, job_t{});
    size_t count = 0;
    const auto city_count = static_cast<int32_t>(book().cities().size());
    for (int32_t c = 0; c < city_count; ++c) {
        const city_t& city = book().cities()[static_cast<size_t>(c)];
        for (int32_t slot = 0; slot < city.trader_count && slot < city_max_traders; ++slot) {
            const int32_t source = city.traders[slot];
            const trader_t& trader = book().traders()[static_cast<size_t>(source)];
            if (trader.produced_count <= 0)
                continue;
            for (int32_t k = 0; k < 5; ++k) {
                const int32_t n_produced = std::min(trader.produced_count, 32);
                // Each attempt draws again and adds k, and the modulo keeps the index in the list
                // even when the scaled draw reaches n_produced: with 3 cargos, a draw scaled to 2
                // and k = 4 gives (2 + 4) % 3 = 0.
                const int32_t cargo =
                    trader.produced[(nearest(sys_rand() * static_cast<float>(n_produced)) + k) % n_produced];
                std::vector<int32_t> collected;
                // Collects each trader in another city that accepts the cargo, once, even if it
                // sits in several slots.
                for (int32_t other = 0; other < city_count; ++other) {
                    if (other == c)
                        continue;
                    const city_t& destination = book().cities()[static_cast<size_t>(other)];
                    for (int32_t t = 0; t < destination.trader_count && t < city_max_traders; ++t) {
                        const int32_t candidate = destination.traders[t];
                        if (accepts(book().traders()[static_cast<size_t>(candidate)], cargo) &&
                            std::find(collected.begin(), collected.end(), candidate) == collected.end())
                            collected.push_back(candidate);
                    }
                }
                const auto n = static_cast<int32_t>(collected.size());
                if (n == 0)
                    continue;
                // The cargo is marked offered as soon as some trader accepts it, before the
                // duplicate check decides whether a job is added.
                cargos_.mark_offered(cargo);
                const int32_t r1 = nearest(sys_rand() * static_cast<float>(n));
                const int32_t r2 = nearest(sys_rand() * static_cast<float>(n));
                // Two draws are summed and wrapped: with n = 4 and draws giving 3 and 2, the
                // destination is collected[(3 + 2) % 4], that is collected[1].
                const int32_t destination = collected[static_cast<size_t>((r1 + r2) % n)];
                const int32_t destination_city = book().traders()[static_cast<size_t>(destination)].city;
                bool duplicate = false;
                // A job counts as a duplicate when one already listed carries the same cargo from
                // this city to the same destination city, whichever traders are involved.
                for (size_t j = 0; j < count && !duplicate; ++j)
                    duplicate = jobs[j].cargo == cargo &&
                                book().traders()[static_cast<size_t>(jobs[j].source)].city == c &&
                                book().traders()[static_cast<size_t>(jobs[j].destination)].city == destination_city;
                // The room is city count x 20: no city of four traders makes more than twenty jobs.
                if (!duplicate && count + 1 < jobs.size()) {
                    // The count + 1 bound keeps the last slot for the spare.
                    jobs[count] = {cargo, source, destination, 0.0f, 0};
                    ++count;
                }
            }
        }
    }
    // Trims the list to the jobs made plus the spare, which carries cargo -1 and so starts free.
    jobs.resize(count + 1);
    jobs[count] = {-1, 0, 0, 0.0f, 0};
    job_board_.replace(std::move(jobs));
    // A job's distance follows its route in the route table, so it is measured once the job is on the board.
    for (size_t j = 0; j < count; ++j)
        job_board_.set_distance(static_cast<int32_t>(j), job_distance(book(), static_cast<int32_t>(j)));
    // Sorting after the distances are set keeps each distance with its job, and the traders are
    // linked after the sort, so they see the final order.
    job_board_.sort_by_source();
    trade_map_.link_traders_to_first_jobs(job_board_);
}

bool economy_jobs_t::generate_job(const int32_t source_trader, const int32_t destination_city)
{
    // Refuses while the spare carries cargo or there is no special cargo.
    if (job_board_[static_cast<size_t>(job_board_.spare())].cargo != -1 || book().cargos().specials().empty())
        return false;
    const int32_t k = nearest(sys_rand() * static_cast<float>(book().cargos().specials().size() - 1));
    cargos_.put_special_on_spare(k);
    job_t spare{book().cargos().spare(), source_trader, -1, 0.0f, 0};
    const auto trader_count = static_cast<int32_t>(book().traders().size());
    for (int32_t t = 0; t < trader_count && spare.destination == -1; ++t) {
        const trader_t& trader = book().traders()[static_cast<size_t>(t)];
        // With a destination city, the first trader of that city is taken without checking what it
        // accepts. With -1, the first trader other than the source that accepts special cargo k,
        // numbered special_cargo_base + k, is taken.
        if (destination_city != -1 ? trader.city == destination_city
                                   : t != source_trader && accepts(trader, special_cargo_base + k))
            spare.destination = t;
    }
    // The spare is written before the check so that empty_spare can undo it, leaving cargo -1 and
    // the spare free.
    job_board_.put_on_spare(spare);
    if (spare.destination == -1) {
        job_board_.empty_spare();
        return false;
    }
    // Measured once the spare is on the board, since job_distance looks the job up by its index.
    job_board_.set_distance(job_board_.spare(), job_distance(book(), job_board_.spare()));
    return true;
}

void economy_jobs_t::dock_slot_release(const int32_t dock, const int32_t slot)
{
    trade_map_.take_trailer_from_dock_slot(dock, slot, job_board_.spare());
}

void economy_jobs_t::set_player_job(const int32_t job, const vec3_t* target)
{
    // Indices up to count() are accepted, so the spare can be taken.
    if (job < 0 || job > book().job_board().count())
        return;
    if (target) {
        player_job_ = {job, *target};
        job_board_.mark_taken(job);
        // Taking the spare job ends the special offer and its reminders.
        if (job == book().job_board().spare()) {
            offer_.active = 0;
            offer_.reminders = 0;
        }
        return;
    }
    // A release must name the player's current job or it does nothing; releasing the spare this
    // way also frees its cargo.
    if (job != player_job_.job)
        return;
    player_job_ = {-1, {}};
    job_board_.release(job);
}

bool economy_jobs_t::job_trailer_order(const int32_t job, const vec3_t& position, const quat_t& orientation,
                                       trailer_order_t& out) const
{
    if (job < 0 || job > book().job_board().count())
        return false;
    const job_t& record = book().job_board()[static_cast<size_t>(job)];
    // The bound admits cargos().count() itself, the spare cargo a special job carries.
    if (record.cargo < 0 || record.cargo > book().cargos().count())
        return false;
    const cargo_t& cargo = book().cargos()[static_cast<size_t>(record.cargo)];
    vec3_t destination{};
    // The destination stays at the origin when the trader or its dock is not a record.
    if (book().traders().has(record.destination)) {
        const int32_t dock = book().traders()[static_cast<size_t>(record.destination)].dock;
        if (book().docks().has(dock))
            destination = book().docks()[static_cast<size_t>(dock)].position;
    }
    out = {cargo.trailer, cargo.variant, cargo.fragility, cargo.weight, position, orientation, -1, -1,
           job,           destination};
    return true;
}

void economy_jobs_t::announce_special_offer(const float t)
{
    const job_t& spare = job_board_[static_cast<size_t>(job_board_.spare())];
    if (!offer_.active) {
        offer_.countdown -= world().frame_time();
        if (offer_.countdown > 0.0f)
            return;
        // The new countdown is drawn before any check, so an attempt that fails waits a whole
        // countdown before the next one.
        offer_.countdown = (sys_rand() - 0.5f) * 360.0f + 500.0f;
        if (spare.cargo != -1)
            return;
        // At career level 1 with a draw of 0.5: 2 × 10800 + 21600 + 0 + t = t + 43200; higher
        // levels shorten it.
        const float deadline =
            static_cast<float>(3 - book().career().level) * 10800.0f + 21600.0f + (sys_rand() - 0.5f) * 14400.0f + t;
        // A deadline at or past 604800 makes no offer this time.
        if (deadline >= 604800.0f)
            return;
        const auto city_count = static_cast<int32_t>(book().cities().size());
        const int32_t here = world().current_city();
        // The source is drawn again while it is the truck's city and the destination while it is the
        // source: with fewer than two cities no draw would end, and there is no offer_ to make.
        if (city_count < 2)
            return;
        int32_t source = draw_index(sys_rand(), city_count);
        while (source == here)
            source = draw_index(sys_rand(), city_count);
        int32_t destination = draw_index(sys_rand(), city_count);
        while (destination == source)
            destination = draw_index(sys_rand(), city_count);
        int32_t trader = -1;
        const city_t& from = book().cities()[static_cast<size_t>(source)];
        // The first trader of the source city that produces anything becomes the job's source.
        for (int32_t i = 0; i < from.trader_count && i < city_max_traders && trader == -1; ++i)
            if (book().traders()[static_cast<size_t>(from.traders[i])].produced_count > 0)
                trader = from.traders[i];
        if (trader == -1 || !generate_job(trader, destination))
            return;
        offer_.deadline = deadline;
        // The first reminder falls halfway to the deadline: t = 1000 and a deadline of 44200 give
        // 22600.
        offer_.next_reminder = t + (deadline - t) * 0.5f;
        offer_.active = 1;
        offer_.reminders = 0;
        char when[128];
        format_day_time(deadline, when, sizeof when, 0xFF00FFFFu);
        std::snprintf(offer_.text, sizeof offer_.text,
                      "@@ui_special_cargo_offer1@@ <color value=FF00FFFF>%s<color value=FFFFFFFF> @@ui_by@@ %s "
                      "@@ui_special_cargo_offer2@@ <color value=FF00FFFF>%s<color value=FFFFFFFF>",
                      from.display_name, when, book().cities()[static_cast<size_t>(destination)].display_name);
        world().pager(offer_.text, 1);
        return;
    }
    // Up to three reminders, each set halfway through the time then left.
    if (offer_.reminders < 3 && t >= offer_.next_reminder) {
        world().pager(offer_.text, 1);
        ++offer_.reminders;
        offer_.next_reminder = t + (offer_.deadline - t) * 0.5f;
    }
    // An offer whose job the player took is left alone. Otherwise the spare is freed and the offer
    // ends once the deadline passes, which can happen in the same call as a reminder.
    if (t >= offer_.deadline && !(spare.flags & job_flag_taken)) {
        job_board_.empty_spare();
        offer_.active = 0;
        world().pager("@@ui_special_cargo_offer_expired@@", 1);
    }
}
