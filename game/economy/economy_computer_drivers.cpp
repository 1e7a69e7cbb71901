/*
 * Gives the computer drivers their jobs, times and walks their legs, and answers the traffic's
 * questions about drivers shown on the road. A new game calls init_jobs, which for each driver
 * picks a first job in a start city, starts its leg and chains the queued jobs so each starts at
 * the previous job's destination. After that, step advances one driver per frame, and an arrival
 * is paid through the controller's accounts. Driver records change only through the drivers part;
 * the book is read for jobs, cities, trucks and routes.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/check.h"
#include "engine/random.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "game/economy/economy_computer_drivers.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "road/links/route_cursor.h"

// The computer drivers: their jobs, their legs, their walk along their routes and what the traffic asks
// of them.

namespace {

// CRC-16 (polynomial 0x1021, start 0xFFFF) of `size` bytes: a driver's name seeds his choices.
uint16_t crc16(const void* data, const size_t size)
{
    uint16_t crc = 0xFFFF;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // Each byte is folded into the high byte (the shift binds tighter than the xor). Then
        // eight one-bit shifts xor in the polynomial whenever the top bit was set.
        crc = static_cast<uint16_t>(crc ^ bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

}  // namespace

bool economy_computer_drivers_t::toggle_preferred_city(const int32_t driver, const int32_t city)
{
    return drivers_.toggle_preferred_city(driver, city);
}

bool economy_computer_drivers_t::toggle_preferred_cargo(const int32_t driver, const int32_t cargo)
{
    return drivers_.toggle_preferred_cargo(driver, cargo);
}

void economy_computer_drivers_t::pick_city_job(const int32_t city, const int32_t driver, const int32_t slot)
{
    // An unknown driver, or a slot outside 0 to driver_job_slots - 1, leaves the slots as they
    // are. Otherwise the slot takes city_job's answer, including -1.
    if (!book_.drivers().has(driver) || slot < 0 || slot >= driver_job_slots)
        return;
    drivers_.set_job(driver, slot, city_job(city, book_.drivers()[static_cast<size_t>(driver)]));
}

int32_t economy_computer_drivers_t::city_job(const int32_t city, const driver_t& record) const
{
    if (!book_.cities().has(city))
        return -1;
    // A new randomizer is seeded from the name's CRC on every call, so a given name starts from
    // the same seed each time.
    randomizer_t choice(crc16(record.name, sizeof record.name));
    std::vector<int32_t> productive;
    // Only this city's traders that produce something count here. If there are none, the city is
    // reported and no job is picked.
    for (size_t t = 0; t < book_.traders().size(); ++t)
        if (book_.traders()[t].city == city && book_.traders()[t].produced_count > 0)
            productive.push_back(static_cast<int32_t>(t));
    if (productive.empty()) {
        api::error("City %s has no productive trader.", book_.cities()[static_cast<size_t>(city)].name);
        return -1;
    }
    const auto prefers_cargo = [&](const int32_t cargo) {
        return cargo != -1 &&
               (record.pref_cargos[0] == cargo || record.pref_cargos[1] == cargo || record.pref_cargos[2] == cargo);
    };
    // First choice is a job from this city to one of his preferred cities. Among those, the last
    // one scanned whose cargo he prefers wins; otherwise one is drawn from all of them.
    if (record.pref_cities[0] != -1) {
        std::vector<int32_t> candidates;
        int32_t preferred = -1;
        for (int32_t j = 0; j < book_.job_board().count(); ++j) {
            if (book_.job_source_city(j) != city)
                continue;
            const int32_t to = book_.job_dest_city(j);
            if (to == -1 || (to != record.pref_cities[0] && to != record.pref_cities[1] && to != record.pref_cities[2]))
                continue;
            candidates.push_back(j);
            if (prefers_cargo(book_.job_board()[static_cast<size_t>(j)].cargo))
                preferred = j;
        }
        if (preferred != -1)
            return preferred;
        if (!candidates.empty())
            return candidates[static_cast<size_t>(draw_index(choice.rand(), static_cast<int32_t>(candidates.size())))];
    }
    // Second choice is the first job on the board whose source is one of this city's productive
    // traders and whose cargo he prefers.
    if (record.pref_cargos[0] != -1)
        for (int32_t j = 0; j < book_.job_board().count(); ++j)
            if (std::find(productive.begin(), productive.end(), book_.job_board()[static_cast<size_t>(j)].source) !=
                    productive.end() &&
                prefers_cargo(book_.job_board()[static_cast<size_t>(j)].cargo))
                return j;
    const auto n = static_cast<int32_t>(productive.size());
    const int32_t first = draw_index(choice.rand(), n);
    const int32_t second = draw_index(choice.rand(), n);
    // Last choice is the productive trader at the sum of two draws modulo their count. With 3
    // traders and draws 2 and 2, that is trader (2 + 2) % 3 = 1. The answer is the first job from
    // that trader, or -1 when it has none.
    const int32_t trader = productive[static_cast<size_t>((first + second) % n)];
    for (int32_t j = 0; j < book_.job_board().count(); ++j)
        if (book_.job_board()[static_cast<size_t>(j)].source == trader)
            return j;
    return -1;
}

void economy_computer_drivers_t::init_jobs()
{
    for (int32_t d = 0; d < static_cast<int32_t>(book_.drivers().size()); ++d) {
        const driver_t& driver = book_.drivers()[static_cast<size_t>(d)];
        // The start city is his first preferred city, or a random city when he has none.
        const int32_t start = driver.pref_cities[0] != -1
                                  ? driver.pref_cities[0]
                                  : draw_index(sys_rand(), static_cast<int32_t>(book_.cities().size()));
        // The order matters here: the leg is started on job slot 0 before assign_jobs reads that
        // slot's destination to fill the later slots.
        pick_city_job(start, d, 0);
        start_leg(d);
        assign_jobs(d);
    }
}

void economy_computer_drivers_t::assign_jobs(const int32_t driver)
{
    if (!book_.drivers().has(driver))
        return;
    // Slot k + 1 takes a job from slot k's destination city, in slot order, so each queued job
    // starts where the one before ends. A slot whose previous job has no destination keeps what it
    // held.
    for (int32_t slot = 0; slot + 1 < driver_job_slots; ++slot) {
        const int32_t city = book_.job_dest_city(book_.drivers()[static_cast<size_t>(driver)].jobs[slot]);
        if (city != -1)
            pick_city_job(city, driver, slot + 1);
    }
}

void economy_computer_drivers_t::start_leg(const int32_t driver)
{
    if (!book_.drivers().has(driver))
        return;
    drivers_.start_leg(driver);
    const driver_t& record = book_.drivers()[static_cast<size_t>(driver)];
    // A player's driver gets only the drivers part's start of the leg; no time, loading or route
    // is set here.
    if (record.flags & driver_is_player)
        return;
    // Without a truck record the leg is timed at 0 and he gets no route.
    if (!book_.fleet().trucks().has(record.truck)) {
        drivers_.time_leg(driver, 0.0f);
        return;
    }
    const float distance = record.jobs[0] >= 0 && record.jobs[0] <= book_.job_board().count()
                               ? book_.job_board()[static_cast<size_t>(record.jobs[0])].distance
                               : 0.0f;
    const float rating = book_.fleet().trucks()[static_cast<size_t>(record.truck)].rating;
    // The leg's time is the job's distance scaled by the constant, divided by the truck's rating
    // and multiplied by 3600. For example, distance 1,000,000 with rating 50 gives 1,000,000 ×
    // 0.000006213711 / 50 × 3600 ≈ 447.4. A rating of 0 or less gives a time of 0.
    drivers_.time_leg(driver, rating > 0.0f ? distance * 0.000006213711f / rating * 3600.0f : 0.0f);
    // Loading starts at the current world time. He is stood at the route's start only when
    // take_job_route found a route.
    drivers_.load_from(driver, world().world_time());
    if (take_job_route(driver))
        drivers_.stand_at_route_start(driver);
}

bool economy_computer_drivers_t::take_job_route(const int32_t driver)
{
    if (!book_.drivers().has(driver))
        return false;
    route_view_t route;
    bool forward = false;
    // A route of length 0 counts as no route. take_route is then given a null route, with the
    // direction left false.
    const bool found = book_.job_route_distance(book_.drivers()[static_cast<size_t>(driver)].jobs[0], route, forward) &&
                       route.length != 0;
    return drivers_.take_route(driver, found ? &route : nullptr, forward);
}

namespace {

// The edge `offset` nodes ahead of a driver's current one in his direction (-1 past either end).
int32_t edge_ahead(const driver_t& record, const route_table_t& routes, const int offset)
{
    // Bit 0 of route_direction means he walks the route backwards, so the offset is subtracted:
    // from current node 5 with offset 2, the position is 3 backwards and 7 forwards.
    const int position = record.current_node + ((record.route_direction & 1) ? -offset : offset);
    return position >= 0 && position < record.route_length
               ? routes.node(driver_route(record), static_cast<uint32_t>(position))
               : -1;
}

}  // namespace

void economy_computer_drivers_t::step()
{
    if (book_.drivers().empty())
        return;
    // The cursor moves before the step, so from 0 the first driver stepped is 1 (or 0 when there
    // is only one driver). The empty check above keeps the modulo from dividing by zero.
    cursor_ = (cursor_ + 1) % static_cast<int32_t>(book_.drivers().size());
    step_driver(cursor_);
}

void economy_computer_drivers_t::step_driver(const int32_t d)
{
    if (!book_.drivers().has(d))
        return;
    const double now = world().world_time();
    const leg_step_t step = drivers_.advance_leg(d, now);
    // A still leg changes nothing, and clock_leg is not called for it.
    if (step == leg_step_t::still)
        return;
    const driver_t& driver = book_.drivers()[static_cast<size_t>(d)];
    // A driving driver with a route is placed on it, which shows him only near the player's truck.
    // An arrival is paid with a random figure of up to (100 - prestige) × 0.002; for example,
    // prestige 50 and a draw of 0.5 give 0.05.
    if (step == leg_step_t::driving && (driver.state & driver_has_route))
        place_on_route(d, nullptr);
    else if (step == leg_step_t::arrived)
        economy_.accounts().delivery_result(d, sys_rand() * static_cast<float>(100 - driver.prestige) * 0.002f, true);
    drivers_.clock_leg(d, now);
}

void economy_computer_drivers_t::place_on_route(const int32_t driver, vec3_t* out_position)
{
    if (!book_.drivers().has(driver))
        return;
    // His node is first moved to match his progress, so the edge read below is where he is now.
    drivers_.walk_to_progress(driver, book_.routes());
    const driver_t& record = book_.drivers()[static_cast<size_t>(driver)];
    const route_view_t route = driver_route(record);
    const vec3_t position = world().edge_start(book_.routes().node(route, record.current_node));
    // With out_position, the position is only reported and nothing is shown.
    if (out_position) {
        *out_position = position;
        return;
    }
    vec3_t truck{};
    if (!world().truck_position(truck))
        return;
    const vec3_t d = position - truck;
    // Squared distances are compared, so no square root is needed. Since 4.9e9 is 70,000 squared,
    // a driver 70,000 or more from the player's truck is not shown.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 4.9e9f)
        return;
    if (!book_.fleet().trucks().has(record.truck))
        return;
    const company_truck_t& truck_record = book_.fleet().trucks()[static_cast<size_t>(record.truck)];
    const int32_t job = record.jobs[0];
    // The cargo is looked up through the current job. When it cannot be resolved, the truck is
    // shown with an empty trailer name and variant 0.
    const cargo_t* const cargo =
        job >= 0 && job <= book_.job_board().count() && book_.job_board()[static_cast<size_t>(job)].cargo >= 0 &&
                book_.job_board()[static_cast<size_t>(job)].cargo <= book_.cargos().count()
            ? &book_.cargos()[static_cast<size_t>(book_.job_board()[static_cast<size_t>(job)].cargo)]
            : nullptr;
    world().show_driver_truck({book_.routes().node(route, record.current_node), driver, cargo ? cargo->trailer : "",
                               cargo ? cargo->variant : 0, truck_record.make, truck_record.accessories,
                               truck_record.colour});
}

namespace {

// The edge at the route position `position` (current or next) of driver `driver`; false (-1) when
// there is no such driver or the position is past his route's ends.
bool driver_route_edge(std::span<const driver_t> drivers, const route_table_t& routes, const int32_t driver,
                       uint16_t driver_t::*position, int32_t& out_node)
{
    // out_node is -1 on every false answer.
    out_node = -1;
    if (driver < 0 || driver >= static_cast<int32_t>(drivers.size()))
        return false;
    const driver_t& record = drivers[static_cast<size_t>(driver)];
    if (!on_driver_route(record.*position, record.route_length))
        return false;
    // The pointer to member picks which of the record's positions is read, so route_node and
    // next_node share this one lookup.
    out_node = routes.node(driver_route(record), record.*position);
    return true;
}

}  // namespace

bool economy_computer_drivers_t::route_node(const int32_t driver, int32_t& out_node) const
{
    return driver_route_edge(book_.drivers(), book_.routes(), driver, &driver_t::current_node, out_node);
}

bool economy_computer_drivers_t::next_node(const int32_t driver, int32_t& out_node) const
{
    return driver_route_edge(book_.drivers(), book_.routes(), driver, &driver_t::next_node, out_node);
}

void economy_computer_drivers_t::route_step(const int32_t driver) { drivers_.step_route(driver, book_.routes()); }

void economy_computer_drivers_t::set_spawned(const int32_t driver, const bool on)
{
    if (book_.drivers().has(driver))
        drivers_.set_in_traffic(driver, on, world().world_time());
}

void economy_computer_drivers_t::route_ahead(const int32_t driver, route_t& out)
{
    const bool known = book_.drivers().has(driver);
    for (int i = 0; i < route_entries; ++i) {
        // Every entry carries the driver, even an unknown one. Entry i gets the edge i nodes
        // ahead, or -1 past the route's ends or for an unknown driver.
        out.entries[i] = {driver, -1, -1, -1};
        if (known)
            out.entries[i].edge = edge_ahead(book_.drivers()[static_cast<size_t>(driver)], book_.routes(), i);
    }
}

void economy_computer_drivers_t::route_node6(route_t& out)
{
    // Only the last entry is rewritten: it takes the driver named in entry 0 and the edge 6 nodes
    // ahead of him.
    route_entry_t& last = out.entries[route_entries - 1];
    const int32_t driver = out.entries[0].driver;
    last = {driver, -1, -1, -1};
    if (!book_.drivers().has(driver))
        return;
    last.edge = edge_ahead(book_.drivers()[static_cast<size_t>(driver)], book_.routes(), 6);
}
