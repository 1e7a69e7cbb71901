#pragma once
#include <cstdint>
#include <vector>

#include "game/economy/ai_data_file.h"
#include "game/economy/economy_cargos.h"
#include "game/economy/economy_cities.h"
#include "game/economy/economy_companies.h"
#include "game/economy/economy_def_files.h"
#include "game/economy/economy_drivers.h"
#include "game/economy/economy_fleet.h"
#include "game/economy/economy_job_board.h"
#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"
#include "game/economy/economy_standing.h"
#include "game/economy/economy_trade_map.h"

class game_bridge_t;

// The economy's book: the parts that keep a game's records, each owning its own: the four companies
// (the player's first), the drivers and cities of the definitions, the cargos, the fleet (the drivers'
// trucks, the dealers and their stock), the trade map (the traders, the map's loading docks and route
// table), the jobs and the career's standing. The parts are the controller's, lent to the book. The
// records link each other by index; the book hands out its parts (read-only to readers), fills them
// from the definitions and answers the questions that follow the links from one part to another.
class economy_book_t {
public:
    // `companies`, `drivers`, `fleet`, `cities`, `cargos`, `job_board` and `trade_map` are the parts of
    // those records: the book fills them from the definitions (all but the companies and the jobs),
    // empties them with the world and puts trucks in the companies' slots; the controller owns them and
    // hands them to the parts that change them. `standing` is the career's standing, only read here.
    economy_book_t(economy_companies_t& companies, economy_drivers_t& drivers, economy_fleet_t& fleet,
                   economy_cities_t& cities, economy_cargos_t& cargos, economy_job_board_t& job_board,
                   economy_trade_map_t& trade_map, const economy_standing_t& standing)
        : companies_(companies), drivers_(drivers), cities_(cities), cargos_(cargos), fleet_(fleet),
          job_board_(job_board), trade_map_(trade_map), standing_(standing)
    {}
    economy_book_t(const economy_book_t&) = delete;
    economy_book_t& operator=(const economy_book_t&) = delete;

    const economy_companies_t& companies() const { return companies_; }
    const economy_drivers_t& drivers() const { return drivers_; }
    const economy_cities_t& cities() const { return cities_; }
    const economy_cargos_t& cargos() const { return cargos_; }
    const economy_record_list_t<trader_t>& traders() const { return trade_map_.traders(); }
    const economy_fleet_t& fleet() const { return fleet_; }
    const economy_record_list_t<dock_t>& docks() const { return trade_map_.docks(); }
    const economy_job_board_t& job_board() const { return job_board_; }
    // The career's standing: the week, the scenario's terms and how the game ended.
    const economy_career_t& career() const { return standing_.career(); }
    const route_table_t& routes() const { return trade_map_.routes(); }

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

private:
    friend struct economy_book_access;

    int32_t trader_city(int32_t trader) const;

    economy_companies_t& companies_;
    economy_drivers_t& drivers_;
    economy_cities_t& cities_;
    economy_cargos_t& cargos_;
    economy_fleet_t& fleet_;
    economy_job_board_t& job_board_;
    economy_trade_map_t& trade_map_;
    const economy_standing_t& standing_;
};
