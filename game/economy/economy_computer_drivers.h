#pragma once
#include <cstdint>

#include "engine/vec.h"
#include "game/economy/economy_company_ai.h"

class economy_book_t;
class economy_companies_t;
class economy_ctrl_e;
class economy_drivers_t;
class economy_fleet_t;
class economy_world_t;
struct driver_t;
struct route_t;

// The computer drivers: each hauls a job at a time on his own truck, its leg timed by his truck's
// rating, with four more jobs queued, each starting where the one before ends. One driver a frame, in
// turn, moves on along his leg and is shown to the traffic when his truck comes near the player's; the
// traffic walks a shown driver along his route through the queries here.
class economy_computer_drivers_t {
public:
    // `book` is the controller's book of records, `companies`, `drivers` and `fleet` the parts it and its
    // company AI change; `world` names the controller's pointer to the world it asks.
    economy_computer_drivers_t(economy_ctrl_e& economy, economy_book_t& book, economy_companies_t& companies,
                               economy_drivers_t& drivers, economy_fleet_t& fleet, economy_world_t* const& world)
        : economy_(economy), book_(book), drivers_(drivers), world_(world),
          company_ai_(book, companies, drivers, fleet, world)
    {}
    economy_computer_drivers_t(const economy_computer_drivers_t&) = delete;
    economy_computer_drivers_t& operator=(const economy_computer_drivers_t&) = delete;

    // Puts into job slot `slot` of `driver` a job from `city`, by his preferred cities and cargos.
    void pick_city_job(int32_t city, int32_t driver, int32_t slot);
    // Every driver's first job, its leg and his queued jobs (a new game).
    void init_jobs();
    void assign_jobs(int32_t driver);
    // Moves city (or cargo) `value` to the front of driver `driver`'s three preferences, the last one
    // dropped, or takes it out when he prefers it already; false, changing nothing, for a driver that is
    // not one of the records or a value outside 0-127.
    bool toggle_preferred_city(int32_t driver, int32_t city);
    bool toggle_preferred_cargo(int32_t driver, int32_t cargo);
    // Starts the leg of `driver`'s current job: its time, his loading and his route.
    void start_leg(int32_t driver);
    // Gives `driver` the route of his current job and its direction; false (and no route flagged) when
    // the job has none.
    bool take_job_route(int32_t driver);

    // Steps the next driver in turn, and one given driver.
    void step();
    void step_driver(int32_t driver);
    // The driver stepped last in turn.
    int32_t last_stepped() const { return cursor_; }
    // Moves the driver along his route to his progress; with `out_position` stores where he is instead
    // of asking the traffic to show him.
    void place_on_route(int32_t driver, vec3_t* out_position);

    // What the traffic asks of a shown driver: the edges at his current and next route positions, a
    // step to the next, his truck in or out of the traffic, and the edges ahead of him.
    bool route_node(int32_t driver, int32_t& out_node) const;
    bool next_node(int32_t driver, int32_t& out_node) const;
    void route_step(int32_t driver);
    void set_spawned(int32_t driver, bool on);
    void route_ahead(int32_t driver, route_t& route);
    void route_node6(route_t& route);

    // The opponents' company AI: which of the drivers they know and hire.
    economy_company_ai_t& company_ai() { return company_ai_; }

private:
    // The job from `city` that `driver` picks by his preferences (-1: none).
    int32_t city_job(int32_t city, const driver_t& driver) const;
    economy_world_t& world() const { return *world_; }

    economy_ctrl_e& economy_;
    economy_book_t& book_;
    economy_drivers_t& drivers_;
    economy_world_t* const& world_;
    int32_t cursor_ = 0;
    economy_company_ai_t company_ai_;
};
