#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/check.h"
#include "game/economy/ai_data_file.h"
#include "game/economy/economy_def_files.h"
#include "game/economy/economy_career.h"
#include "game/economy/economy_records.h"

class game_bridge_t;

// The economy's book: the four companies (the player's first), the cargos, cities, traders, dealers
// and drivers of the definitions, the drivers' trucks and the dealers' stock, the map's loading docks
// and route table, and the jobs. The records link each other by index; the book hands them out as
// views of fixed length, so only the book changes how many there are, and it answers the questions
// that follow those links. The cargo and job arrays keep one spare record behind the last.
class economy_book_t {
public:
    economy_book_t();
    economy_book_t(const economy_book_t&) = delete;
    economy_book_t& operator=(const economy_book_t&) = delete;

    std::span<company_t, economy_company_count> companies() { return companies_; }
    std::span<const company_t, economy_company_count> companies() const { return companies_; }
    std::span<driver_t> drivers() { return drivers_; }
    std::span<const driver_t> drivers() const { return drivers_; }
    std::span<city_t> cities() { return cities_; }
    std::span<const city_t> cities() const { return cities_; }
    // The ordinary cargos and the spare one behind them.
    std::span<const cargo_t> cargos() const { return cargos_; }
    std::span<const cargo_t> special_cargos() const { return special_cargos_; }
    std::span<trader_t> traders() { return traders_; }
    std::span<const trader_t> traders() const { return traders_; }
    std::span<const dealer_t> dealers() const { return dealers_; }
    // The drivers' trucks, and the trucks the dealers offer.
    std::span<company_truck_t> trucks() { return trucks_; }
    std::span<const company_truck_t> trucks() const { return trucks_; }
    std::span<const company_truck_t> dealer_stock() const { return dealer_stock_; }
    std::span<dock_t> docks() { return docks_; }
    std::span<const dock_t> docks() const { return docks_; }
    // The jobs and the spare one behind them.
    std::span<job_t> jobs() { return jobs_; }
    std::span<const job_t> jobs() const { return jobs_; }
    // The career's standing: the week, the scenario's terms and how the game ended.
    economy_career_t& career() { return career_; }
    const economy_career_t& career() const { return career_; }
    const route_table_t& routes() const { return routes_; }

    // Replace a whole array; the cargos and the jobs must end with their spare record.
    void set_drivers(std::vector<driver_t> records) { drivers_ = std::move(records); }
    void set_cities(std::vector<city_t> records) { cities_ = std::move(records); }
    void set_cargos(std::vector<cargo_t> records);
    void set_special_cargos(std::vector<cargo_t> records) { special_cargos_ = std::move(records); }
    void set_traders(std::vector<trader_t> records) { traders_ = std::move(records); }
    void set_dealers(std::vector<dealer_t> records) { dealers_ = std::move(records); }
    void set_trucks(std::vector<company_truck_t> records) { trucks_ = std::move(records); }
    void set_dealer_stock(std::vector<company_truck_t> records) { dealer_stock_ = std::move(records); }
    void set_docks(std::vector<dock_t> records) { docks_ = std::move(records); }
    void set_jobs(std::vector<job_t> records);
    void set_routes(route_table_t table) { routes_ = std::move(table); }
    // The cargos' changes in a game; an index that names no cargo is ignored. A trader offers cargo
    // `cargo`; company `company` delivers a load of it (its count and the record); the week's counts
    // start again; the level cuts the incomes by a tenth each; special cargo `special` goes on the spare.
    void mark_cargo_offered(int32_t cargo);
    void count_cargo_delivery(int32_t cargo, int32_t company);
    void clear_cargo_deliveries();
    void cut_cargo_incomes(int32_t level);
    void put_special_cargo_on_spare(int32_t special);
    // Opens dealer `dealer`'s lot to the player; an index that names no dealer is ignored.
    void mark_dealer_known(int32_t dealer);
    // Fills the book from the definition files: cities, cargos, drivers, traders, dealers, the drivers'
    // trucks and the dealers' stock, painted in colours of the bridge's table (0 without one).
    void load_definitions(const game_bridge_t* colours = nullptr);
    // The same from files read already.
    void load_definitions(const economy_def_files_t& files, const game_bridge_t* colours = nullptr);
    void build_driver_trucks(int32_t driver_count, const game_bridge_t* colours = nullptr);
    // The dealers' stock: each dealer offers "offer" trucks of each make of its file's "makes" (read
    // from `files`, or from "/defs/dealers"); a dealer without its file offers none (reported).
    void build_dealer_stock(const game_bridge_t* colours = nullptr);
    void build_dealer_stock(const def_folder_t& files, const game_bridge_t* colours = nullptr);
    // The colour table the last trucks built were painted from (null: none, every truck colour 0).
    const game_bridge_t* colours() const { return colours_; }
    // Paints the dealers' stock record `stock` in a colour of the colour table other than its own (as
    // it is when the table has no other colour or the index names no record).
    void recolour_offer(int32_t stock);
    // Puts `truck` into a company's slot unless it is assigned already.
    void assign_truck(int32_t company, int32_t slot, int32_t truck);
    // Forgets every record but the companies (the world is gone); the spare cargo and job stay.
    void clear();

    // Counts of the arrays with a spare record behind the last, and the spare records' indices.
    int32_t cargo_count() const { return static_cast<int32_t>(cargos_.size()) - 1; }
    int32_t job_count() const { return static_cast<int32_t>(jobs_.size()) - 1; }
    int32_t spare_job() const { return job_count(); }
    int32_t spare_cargo() const { return cargo_count(); }

    // Whether an index names one of the records.
    bool has_driver(int32_t index) const { return holds(drivers_, index); }
    bool has_truck(int32_t index) const { return holds(trucks_, index); }
    bool has_city(int32_t index) const { return holds(cities_, index); }
    bool has_trader(int32_t index) const { return holds(traders_, index); }
    bool has_dock(int32_t index) const { return holds(docks_, index); }
    bool has_dealer(int32_t index) const { return holds(dealers_, index); }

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
    // The loan company `company` may hold.
    int32_t company_credit_limit(int32_t company) const;

private:
    // The tests' one way to set a record the operations above do not reach.
    friend struct economy_book_access;

    template <typename record_t> static bool holds(const std::vector<record_t>& records, int32_t index)
    {
        return index >= 0 && index < static_cast<int32_t>(records.size());
    }
    int32_t trader_city(int32_t trader) const;

    company_t companies_[economy_company_count];
    std::vector<driver_t> drivers_;
    std::vector<city_t> cities_;
    std::vector<cargo_t> cargos_;
    std::vector<cargo_t> special_cargos_;
    std::vector<trader_t> traders_;
    std::vector<dealer_t> dealers_;
    std::vector<company_truck_t> trucks_;
    std::vector<company_truck_t> dealer_stock_;
    std::vector<dock_t> docks_;
    std::vector<job_t> jobs_;
    route_table_t routes_;
    economy_career_t career_;
    const game_bridge_t* colours_ = nullptr;
};
