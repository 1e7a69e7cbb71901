#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/ai_data_file.h"
#include "game/economy/economy_cargos.h"
#include "game/economy/economy_career.h"
#include "game/economy/economy_cities.h"
#include "game/economy/economy_companies.h"
#include "game/economy/economy_def_files.h"
#include "game/economy/economy_drivers.h"
#include "game/economy/economy_fleet.h"
#include "game/economy/economy_job_board.h"
#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"

class game_bridge_t;

// The economy's book: the parts that keep a game's records, each owning its own: the four companies
// (the player's first), the drivers, cities and traders of the definitions, the cargos, the fleet (the
// drivers' trucks, the dealers and their stock), the map's loading docks and route table, the jobs and
// the career's standing. The companies', the drivers', the fleet's, the cities', the cargos' and the
// jobs' parts are the controller's, lent to the book. The records link each other by index; the book hands out its
// parts (read-only to readers), fills them from the definitions and answers the questions that follow
// the links from one part to another.
class economy_book_t {
public:
    // `companies`, `drivers`, `fleet`, `cities`, `cargos` and `job_board` are the parts of those
    // records: the book fills them from the definitions (all but the companies and the jobs), empties
    // them with the world and puts trucks in the companies' slots; the controller owns them and hands
    // them to the parts that change them.
    economy_book_t(economy_companies_t& companies, economy_drivers_t& drivers, economy_fleet_t& fleet,
                   economy_cities_t& cities, economy_cargos_t& cargos, economy_job_board_t& job_board)
        : companies_(companies), drivers_(drivers), cities_(cities), cargos_(cargos), fleet_(fleet),
          job_board_(job_board)
    {}
    economy_book_t(const economy_book_t&) = delete;
    economy_book_t& operator=(const economy_book_t&) = delete;

    const economy_companies_t& companies() const { return companies_; }
    const economy_drivers_t& drivers() const { return drivers_; }
    const economy_cities_t& cities() const { return cities_; }
    const economy_cargos_t& cargos() const { return cargos_; }
    const economy_record_list_t<trader_t>& traders() const { return traders_; }
    const economy_fleet_t& fleet() const { return fleet_; }
    const economy_record_list_t<dock_t>& docks() const { return docks_; }
    const economy_job_board_t& job_board() const { return job_board_; }
    // The career's standing: the week, the scenario's terms and how the game ended.
    const economy_career_t& career() const { return career_; }
    const route_table_t& routes() const { return routes_; }
    void set_routes(route_table_t table) { routes_ = std::move(table); }

    // Fills the book from the definition files: cities, cargos, drivers, traders, dealers, the drivers'
    // trucks and the dealers' stock, painted in colours of the bridge's table (0 without one).
    void load_definitions(const game_bridge_t* colours = nullptr);
    // The same from files read already.
    void load_definitions(const economy_def_files_t& files, const game_bridge_t* colours = nullptr);
    // Puts `truck` into a company's slot unless it is assigned already.
    void assign_truck(int32_t company, int32_t slot, int32_t truck);
    // Forgets every record but the companies and the career (the world is gone); the spare cargo and
    // job stay.
    void clear();

    // The cities a job (the spare one included) leaves from and goes to; -1 when the job or its
    // trader is not one of the records.
    int32_t job_source_city(int32_t job) const;
    int32_t job_dest_city(int32_t job) const;
    // The route between the docks of a job's traders, and whether it is walked from its last node;
    // false when the job, a trader, a dock or the route is missing.
    bool job_route_distance(int32_t job, route_view_t& out, bool& out_forward) const;
    // What job `job` pays company `company` hauled on `truck` with `damage` (0 to 1): the cargo's
    // income raised by the company's and the truck's prestige, less the damage, plus the bonus of the
    // cities the company is master of (with `apply_double`, twice that for an overweight load), per
    // kilometre; 0 for a job, cargo or company that is not one of the records.
    int32_t job_pay(int32_t job, int32_t company, int32_t truck, float damage, bool apply_double,
                    int32_t* out_damage_cut, int32_t* out_city_bonus) const;

    // --- The traders' and the docks' changes ---
    // The traders a save kept.
    void restore_traders(std::vector<trader_t> traders) { traders_.replace(std::move(traders)); }
    // Takes the map's docks (sorted by id), none of whose slots holds a job yet, and links every
    // trader to the dock that names it (-1 for a trader without one).
    void take_docks(std::vector<dock_t> docks);
    // Links every trader to its first job of the board (sorted by source trader), -1 without one.
    void link_traders_to_first_jobs();
    // A slot of a dock opens, holding no job, or holds job `job` ready for its trailer; the placing
    // of the slot's trailer failed; the trailer `trailer` (0: none could be placed) stands at the
    // slot; the slot goes idle without its trailer (the world released it). An index that names no
    // dock or slot is ignored.
    void open_dock_slot(int32_t dock, int32_t slot);
    void ready_dock_slot(int32_t dock, int32_t slot, int32_t job);
    void fail_dock_slot(int32_t dock, int32_t slot);
    void stand_trailer_at_dock_slot(int32_t dock, int32_t slot, uint32_t trailer);
    void idle_dock_slot(int32_t dock, int32_t slot);
    // The trailer standing at a slot was taken away: the slot offers its job again (open for the spare
    // job, ready otherwise). A slot without a standing trailer is left as it is.
    void take_trailer_from_dock_slot(int32_t dock, int32_t slot);
    // The open slots of dock `dock` that hold a job become ready, unless its first slot is idle.
    void ready_open_dock_slots(int32_t dock);

    // --- The career's standing changes ---
    void advance_week() { ++career_.week; }
    // Counts the time limit down by `seconds`; when it runs out the career has no limit any more
    // (-1) and the answer is false.
    bool count_down_time(float seconds);
    // The scenario's terms: the time limit (-1 without one), the goal and the instructions paged at
    // the start.
    void set_terms(float time_left, int32_t goal_kind, int32_t goal_target, const char* instructions);
    // The difficulty level; a time limit stretches with it (an easier level gives more time).
    void start_at_level(int32_t level);
    // Ends the game won (`outcome` 1) or lost (-1) for `reason` (kept when it is game_over_none);
    // false, changing nothing, when the game has ended already.
    bool end_career(int32_t outcome, int32_t reason);
    void mark_cheated() { career_.cheated = 1; }
    // The standing a save kept.
    void restore_career(const economy_career_t& career) { career_ = career; }

private:
    friend struct economy_book_access;

    int32_t trader_city(int32_t trader) const;
    // The slot `slot` of dock `dock`, null when either index names none.
    dock_t* dock_slot(int32_t dock, int32_t slot);

    economy_companies_t& companies_;
    economy_drivers_t& drivers_;
    economy_cities_t& cities_;
    economy_cargos_t& cargos_;
    economy_record_list_t<trader_t> traders_;
    economy_fleet_t& fleet_;
    economy_record_list_t<dock_t> docks_;
    economy_job_board_t& job_board_;
    route_table_t routes_;
    economy_career_t career_;
};
