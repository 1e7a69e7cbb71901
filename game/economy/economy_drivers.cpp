/*
 * Applies the game's changes to the driver records in drivers_; every operation looks its driver
 * up by index and ignores one out of range. Company, preference and job-queue operations set
 * fields directly. The leg operations work as a cycle: take_route and stand_at_route_start put a
 * driver on a route, load_from starts his loading pause, advance_leg moves progress by the time
 * since leg_clock, and clock_leg records the new time. walk_to_progress or step_route then moves
 * him between nodes to match. Progress is a fraction of the leg's time; covered is a distance
 * along the route.
 */
#include "game/economy/economy_drivers.h"

#include <cstring>
#include <limits>
#include <utility>

#include "game/economy/economy_money_range.h"

namespace {

// Seconds a driver loads between legs.
constexpr float loading_seconds = 22.5f;

// Moves `value` to the front of a driver's three preferences, or takes it out when it is there.
void toggle_preference(int8_t (&preferences)[3], const int8_t value)
{
    // A value found is removed and those behind it move forward, the third place becoming -1:
    // toggling 7 in {4, 7, 2} gives {4, 2, -1}. Otherwise the value goes in front and the third
    // drops out: 5 into {4, 7, 2} gives {5, 4, 7}.
    for (int p = 0; p < 3; ++p)
        if (preferences[p] == value) {
            for (int q = p; q < 2; ++q)
                preferences[q] = preferences[q + 1];
            preferences[2] = -1;
            return;
        }
    preferences[2] = preferences[1];
    preferences[1] = preferences[0];
    preferences[0] = value;
}

// Moves a driver on to his next route node, with the distance covered up to it.
void step_to_next_node(driver_t& record, const route_table_t& routes)
{
    const route_view_t route = driver_route(record);
    record.current_node = record.next_node;
    // Node distances count from node 0, so walking backwards covers the whole distance less the
    // node's: with route_distance 1000 and a node at 300, 700 is covered.
    if (record.route_direction & 1) {
        record.covered = static_cast<float>(record.route_distance) -
                         static_cast<float>(routes.node_distance(route, record.next_node));
        record.next_node = static_cast<uint16_t>(record.next_node - 1);  // 0xFFFF past the first node
    } else {
        record.covered = static_cast<float>(routes.node_distance(route, record.next_node));
        record.next_node = static_cast<uint16_t>(record.next_node + 1);
    }
}

}  // namespace

route_view_t driver_route(const driver_t& driver)
{
    return {driver.route_length, driver.route_distance, driver.route_nodes, driver.route_distances};
}

void economy_drivers_t::give_own_trucks()
{
    for (size_t i = 0; i < drivers_.size(); ++i)
        drivers_[i].truck = static_cast<int32_t>(i);
}

void economy_drivers_t::set_company(const int32_t driver, const int32_t company)
{
    if (driver_t* const record = find(driver))
        record->company = static_cast<int8_t>(company);
}

void economy_drivers_t::make_player(const int32_t driver)
{
    if (driver_t* const record = find(driver)) {
        record->flags |= driver_is_player;
        record->company = 0;
    }
}

void economy_drivers_t::make_known(const int32_t driver, const int32_t company)
{
    if (driver_t* const record = find(driver))
        record->flags &= ~driver_unknown_bit(company);
}

void economy_drivers_t::make_all_known(const int32_t company)
{
    for (driver_t& record : drivers_)
        record.flags &= ~driver_unknown_bit(company);
}

void economy_drivers_t::replace_in_company(const int32_t leaving, const int32_t hired, const int32_t truck)
{
    driver_t* const out = find(leaving);
    driver_t* const in = find(hired);
    // Nothing changes when either index is invalid, or when both name one driver, whose
    // preferences would otherwise be wiped by the resets below.
    if (!out || !in || out == in)
        return;
    out->company = -1;
    in->company = 0;
    // The preferences are copied before the leaving driver's are set to -1; every byte 0xFF is -1
    // as int8_t.
    std::memcpy(in->pref_cities, out->pref_cities, sizeof in->pref_cities);
    std::memcpy(in->pref_cargos, out->pref_cargos, sizeof in->pref_cargos);
    std::memset(out->pref_cities, -1, sizeof out->pref_cities);
    std::memset(out->pref_cargos, -1, sizeof out->pref_cargos);
    // The leaving driver takes the hired one's old truck before that field is overwritten with
    // `truck`.
    out->truck = in->truck;
    in->truck = truck;
}

void economy_drivers_t::swap_trucks(const int32_t driver, const int32_t other)
{
    driver_t* const a = find(driver);
    driver_t* const b = find(other);
    if (a && b)
        std::swap(a->truck, b->truck);
}

bool economy_drivers_t::toggle_preferred_city(const int32_t driver, const int32_t city)
{
    return toggle_preferred(driver, &driver_t::pref_cities, city);
}

bool economy_drivers_t::toggle_preferred_cargo(const int32_t driver, const int32_t cargo)
{
    return toggle_preferred(driver, &driver_t::pref_cargos, cargo);
}

bool economy_drivers_t::toggle_preferred(const int32_t driver, int8_t (driver_t::*preferences)[3], const int32_t value)
{
    driver_t* const record = find(driver);
    // The upper bound keeps the cast to int8_t exact, and refusing negatives means -1, an empty
    // place, is never toggled.
    if (!record || value < 0 || value > INT8_MAX)
        return false;
    toggle_preference(record->*preferences, static_cast<int8_t>(value));
    return true;
}

void economy_drivers_t::set_preferred_cities(const int32_t driver, const int8_t first, const int8_t second)
{
    if (driver_t* const record = find(driver)) {
        record->pref_cities[0] = first;
        record->pref_cities[1] = second;
        record->pref_cities[2] = -1;
    }
}

void economy_drivers_t::set_job(const int32_t driver, const int32_t slot, const int32_t job)
{
    driver_t* const record = find(driver);
    if (record && slot >= 0 && slot < driver_job_slots)
        record->jobs[slot] = job;
}

void economy_drivers_t::move_jobs_up(const int32_t driver)
{
    driver_t* const record = find(driver);
    if (!record)
        return;
    // Each slot takes the next one's job; were there three slots, {5, 8, 9} would become {8, 9,
    // -1}.
    for (int slot = 0; slot + 1 < driver_job_slots; ++slot)
        record->jobs[slot] = record->jobs[slot + 1];
    record->jobs[driver_job_slots - 1] = -1;
}

void economy_drivers_t::count_delivery(const int32_t driver, const int32_t income, const int32_t haul_score)
{
    if (driver_t* const record = find(driver)) {
        // A week's count at the most its byte holds stays there instead of starting again at 0.
        if (record->week_deliveries < std::numeric_limits<uint8_t>::max())
            ++record->week_deliveries;
        // The sums are formed in 64 bits, so adding cannot overflow int32 before
        // economy_money_clamped limits the result.
        record->week_income = economy_money_clamped(static_cast<int64_t>(record->week_income) + income);
        record->week_haul_score = economy_money_clamped(static_cast<int64_t>(record->week_haul_score) + haul_score);
    }
}

void economy_drivers_t::clear_weeks()
{
    for (driver_t& record : drivers_) {
        record.week_deliveries = 0;
        record.week_income = 0;
        record.week_haul_score = 0;
    }
}

void economy_drivers_t::start_leg(const int32_t driver)
{
    if (driver_t* const record = find(driver)) {
        record->progress = 0.0f;
        // Clearing the traffic bit lets advance_leg move him again, since it leaves a driver in
        // the traffic still.
        record->state &= static_cast<uint8_t>(~driver_in_traffic);
    }
}

void economy_drivers_t::time_leg(const int32_t driver, const float leg_time)
{
    if (driver_t* const record = find(driver))
        record->leg_time = leg_time;
}

void economy_drivers_t::load_from(const int32_t driver, const double now)
{
    if (driver_t* const record = find(driver)) {
        record->flags |= driver_loading;
        // Loading is timed from leg_clock: advance_leg adds the elapsed seconds until they pass
        // 22.5.
        record->leg_clock = now;
    }
}

bool economy_drivers_t::take_route(const int32_t driver, const route_view_t* const route, const bool forward)
{
    driver_t* const record = find(driver);
    if (!record)
        return false;
    if (!route) {
        // Without a route only the has-route bit is cleared; the old route fields keep their
        // values.
        record->state &= static_cast<uint8_t>(~driver_has_route);
        return false;
    }
    record->route_length = route->length;
    record->route_distance = route->distance;
    record->route_nodes = route->nodes;
    record->route_distances = route->distances;
    // The route is stored from the destination's dock back to the source's: set, it is walked from its
    // last node to its first.
    record->route_direction = forward ? 1 : 0;
    return true;
}

void economy_drivers_t::stand_at_route_start(const int32_t driver)
{
    if (driver_t* const record = find(driver)) {
        const bool backwards = (record->route_direction & 1) != 0;
        // Backwards he starts at the last node, heading for the one before it. On a one-node
        // route, next_node is 1 forward, or 0xFFFF backwards because length - 2 wraps in uint16_t;
        // either way on_driver_route says off the route, so he never steps.
        record->current_node = backwards ? static_cast<uint16_t>(record->route_length - 1) : 0;
        record->next_node = backwards ? static_cast<uint16_t>(record->route_length - 2) : 1;
        record->covered = 0.0f;
        record->state |= driver_has_route;
    }
}

void economy_drivers_t::keep_loaded_route(const int32_t driver, const bool has_route)
{
    driver_t* const record = find(driver);
    if (!record)
        return;
    // Length 0 puts every node off the route, which stops both walk_to_progress and step_route.
    if (!has_route)
        record->route_length = 0;
    else if (record->current_node >= record->route_length)
        record->current_node = (record->route_direction & 1) ? static_cast<uint16_t>(record->route_length - 1) : 0;
}

leg_step_t economy_drivers_t::advance_leg(const int32_t driver, const double now)
{
    driver_t* const record = find(driver);
    // A driver in the traffic, or the player, is left untouched and his clock is not read.
    if (!record || (record->state & driver_in_traffic) || (record->flags & driver_is_player))
        return leg_step_t::still;
    // dt counts from leg_clock, which this method never sets; without a clock_leg call between
    // steps, the same time is counted again.
    const auto dt = static_cast<float>(now - record->leg_clock);
    if (record->flags & driver_loading) {
        // While loading, progress holds seconds rather than a fraction. Past 22.5 s it resets to
        // 0, the loading ends and the seconds beyond are dropped.
        record->progress += dt;
        if (record->progress > loading_seconds) {
            record->progress = 0.0f;
            record->flags &= ~driver_loading;
        }
    } else if (record->leg_time <= 0.0f) {
        // A leg of no length (no truck, or a job without distance) is delivered at once.
        record->progress = 1.0f;
    } else {
        // Progress is turned back into seconds, the elapsed time is added, and the sum is divided
        // again. A 200 s leg at 0.5 with dt 20 gives (100 + 20) / 200 = 0.6.
        record->progress = (record->leg_time * record->progress + dt) / record->leg_time;
    }
    if (record->flags & driver_loading)
        return leg_step_t::loading;
    // The step on which loading ends reports driving at progress 0, not loading.
    return record->progress < 1.0f ? leg_step_t::driving : leg_step_t::arrived;
}

void economy_drivers_t::clock_leg(const int32_t driver, const double now)
{
    if (driver_t* const record = find(driver))
        record->leg_clock = now;
}

void economy_drivers_t::walk_to_progress(const int32_t driver, const route_table_t& routes)
{
    driver_t* const record = find(driver);
    if (!record)
        return;
    // He stops at the first node whose distance reaches the target. With nodes at 0, 200 and 400
    // of 1000 and progress 0.35, the target is 350 and he ends at the node at 400.
    const float target = static_cast<float>(record->route_distance) * record->progress;
    while (record->covered < target && on_driver_route(record->next_node, record->route_length))
        step_to_next_node(*record, routes);
}

void economy_drivers_t::step_route(const int32_t driver, const route_table_t& routes)
{
    driver_t* const record = find(driver);
    if (!record || (record->flags & driver_loading) || !on_driver_route(record->next_node, record->route_length))
        return;
    step_to_next_node(*record, routes);
    // Here progress follows the node reached, the reverse of walk_to_progress; a route of distance
    // 0 keeps its progress rather than dividing by zero.
    if (record->route_distance > 0)
        record->progress = record->covered / static_cast<float>(record->route_distance);
}

void economy_drivers_t::set_in_traffic(const int32_t driver, const bool on, const double now)
{
    driver_t* const record = find(driver);
    if (!record)
        return;
    if (on) {
        record->state |= driver_in_traffic;
        // Clearing company 0's unknown bit is the same as make_known(driver, 0).
        record->flags &= ~driver_unknown_bit(0);
    } else {
        record->state &= static_cast<uint8_t>(~driver_in_traffic);
    }
    // The clock restarts either way, so the next advance_leg counts only the time after the
    // switch.
    record->leg_clock = now;
}

void economy_drivers_t::restart_clocks(const double now)
{
    for (driver_t& record : drivers_) {
        // Each driver gets the same reset as set_in_traffic(driver, false, now), so the next
        // advance_leg counts only the time after `now`.
        record.leg_clock = now;
        record.state &= static_cast<uint8_t>(~driver_in_traffic);
    }
}
