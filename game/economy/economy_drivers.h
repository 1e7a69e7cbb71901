#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "game/economy/ai_data_file.h"
#include "game/economy/economy_records.h"

// The route a driver walks, as the route table reads it.
route_view_t driver_route(const driver_t& driver);
// Whether the route position `node` lies on a route of `length` nodes.
inline bool on_driver_route(const uint16_t node, const uint16_t length) { return node < length; }

// Where a driver's leg stands after a step: nothing moved (he is in the traffic, or the player), he is
// loading, on the road, or at the end of his leg.
enum class leg_step_t { still, loading, driving, arrived };

// The drivers of a game, each with his truck, company, preferences, queued jobs and the leg he is on.
// They are read here and change only through the operations below; an index that names no driver is
// ignored (false where an answer is given).
class economy_drivers_t {
public:
    size_t size() const { return drivers_.size(); }
    bool empty() const { return drivers_.empty(); }
    // Whether `index` names one of the drivers.
    bool has(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(drivers_.size()); }
    const driver_t& operator[](size_t index) const { return drivers_[index]; }
    auto begin() const { return drivers_.begin(); }
    auto end() const { return drivers_.end(); }
    operator std::span<const driver_t>() const { return drivers_; }

    // Takes the drivers whole (the definitions', a save's); none at all.
    void replace(std::vector<driver_t> drivers) { drivers_ = std::move(drivers); }
    void clear() { drivers_.clear(); }
    // Every driver is given the truck of his own index (the fleet builds one for each).
    void give_own_trucks();

    // --- Company and standing ---
    // Driver `driver` drives for `company` (-1: for none).
    void set_company(int32_t driver, int32_t company);
    // The player is driver `driver`, of the player's company.
    void make_player(int32_t driver);
    // Company `company` knows driver `driver`, or every driver.
    void make_known(int32_t driver, int32_t company);
    void make_all_known(int32_t company);
    // Driver `hired` takes the place of `leaving` in company 0 with his preferences and the truck
    // `truck` he drives there; `leaving` leaves with `hired`'s truck and no preferences.
    void replace_in_company(int32_t leaving, int32_t hired, int32_t truck);
    // Two drivers exchange their trucks.
    void swap_trucks(int32_t driver, int32_t other);

    // --- Preferences and jobs ---
    // Moves city (or cargo) `value` to the front of the driver's three preferences, the last one
    // dropped, or takes it out when he prefers it already; false, changing nothing, for a value
    // outside 0-127.
    bool toggle_preferred_city(int32_t driver, int32_t city);
    bool toggle_preferred_cargo(int32_t driver, int32_t cargo);
    // The driver prefers `first`, then `second` (-1: no city), and no third city.
    void set_preferred_cities(int32_t driver, int8_t first, int8_t second);
    // Job slot `slot` (0: the current job) holds `job` (-1: none).
    void set_job(int32_t driver, int32_t slot, int32_t job);
    // The next queued job becomes the current one, each behind it moving up; the last slot is empty.
    void move_jobs_up(int32_t driver);
    // A delivery of `income` and `haul_score` counts in the driver's week; the week starts again.
    void count_delivery(int32_t driver, int32_t income, int32_t haul_score);
    void clear_weeks();

    // --- The leg ---
    // The leg starts: progress from 0, out of the traffic.
    void start_leg(int32_t driver);
    // The leg takes `leg_time` seconds (0: it is delivered at once).
    void time_leg(int32_t driver, float leg_time);
    // The driver loads before he sets out, from `now`.
    void load_from(int32_t driver, double now);
    // The driver's route: `route` walked forward or from its last node; none (false), flagged so.
    bool take_route(int32_t driver, const route_view_t* route, bool forward);
    // He stands at the route's first node in his direction, nothing covered.
    void stand_at_route_start(int32_t driver);
    // A loaded route kept: a driver without one has none at all, and a position past the end of his
    // route goes back to its start.
    void keep_loaded_route(int32_t driver, bool has_route);
    // Moves the leg on to `now`: the loading, then the progress along the leg's time. The clock is
    // left to `clock_leg`.
    leg_step_t advance_leg(int32_t driver, double now);
    void clock_leg(int32_t driver, double now);
    // Walks the route's nodes up to the leg's progress, stopping at either end.
    void walk_to_progress(int32_t driver, const route_table_t& routes);
    // One node on along the route (not while loading or past its end), the progress following.
    void step_route(int32_t driver, const route_table_t& routes);
    // The driver's truck is shown in the traffic (the player's company comes to know him) or taken
    // out of it; his clock starts again at `now`.
    void set_in_traffic(int32_t driver, bool on, double now);
    // Every driver's clock starts again at `now`, none in the traffic (a save loaded).
    void restart_clocks(double now);

private:
    // The tests' one way to stand drivers up with fields the operations above do not reach.
    friend struct economy_book_access;

    driver_t* find(int32_t driver) { return has(driver) ? &drivers_[static_cast<size_t>(driver)] : nullptr; }
    bool toggle_preferred(int32_t driver, int8_t (driver_t::*preferences)[3], int32_t value);

    std::vector<driver_t> drivers_;
};
