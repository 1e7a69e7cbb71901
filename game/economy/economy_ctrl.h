#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/check.h"
#include "engine/entity.h"
#include "common/bridge_parts.h"
#include "common/save_game_owners.h"
#include "common/hud_components.h"
#include "game/economy/ai_data_file.h"
#include "game/economy/economy_book.h"
#include "game/economy/economy_companies.h"
#include "game/economy/economy_computer_drivers.h"
#include "game/economy/economy_drivers.h"
#include "game/economy/economy_jobs.h"
#include "game/economy/economy_money.h"
#include "game/economy/economy_records.h"
#include "game/economy/economy_world.h"
#include "game/economy/truck_shop.h"
#include "road/links/ctrl_parts.h"
#include "ui/components/area_map_economy.h"
#include "vehicles/links/player_links.h"
#include "vehicles/links/vehicle_links.h"

class game_bridge_t;
class mbio_t;
struct economy_section_image_t;
struct economy_save_read_t;

// The economy controller, registered as "economy.ctrl": the whole freight business of one game. It is
// a shell over parts that keep their own state: the book of records (companies, cargos, cities,
// traders, dealers, drivers and their trucks, docks, routes and jobs), the money and the career (pay,
// prestige, the week, goals, clock and game over), the jobs (with the docks in the player's reach, the
// player's job and its target marker, and the special offer), the computer drivers and the opponents'
// company AI. It answers what the other subsystems ask through its interfaces, runs the parts each
// frame and keeps the economy's section of the save game with its time-stamp trailer.
class economy_ctrl_e : public entity_t,
                       public economy_commands_t,
                       public ctrl_economy_t,
                       public vehicle_economy_t,
                       public traffic_economy_t,
                       public player_economy_t,
                       public save_section_owner_t,
                       public save_timestamp_owner_t,
                       public area_map_economy_t {
public:
    // Phases -10 (registration), 0 (definitions), 10 (docks, jobs, drivers, scenario).
    static const level_list_t economy_init_list;
    // A truck within this many centimetres of a dock's position stands in its yard.
    static constexpr float dock_yard_radius = 6000.0f;

    economy_ctrl_e();
    ~economy_ctrl_e() override;

    const char* get_default_name() const override { return "economy_ctrl"; }
    const level_list_t* get_init_list() const override { return &economy_init_list; }
    int init(int phase) override;
    int destroy(int phase) override;
    // One frame: the instructions' delay, then drivers, opponents, trailers, the offer, the clock, the docks.
    void handler() override;
    // Draws the target marker at the player's job's destination while he has a job.
    void draw() override;

    // The parts. The book is read here; its records change through the operations of the parts below.
    const economy_book_t& book() const { return book_; }
    economy_money_t& accounts() { return money_; }
    const economy_money_t& accounts() const { return money_; }
    economy_jobs_t& jobs() { return jobs_; }
    // The computer drivers, with the opponents' company AI that hires them.
    economy_computer_drivers_t& computer_drivers() { return computer_drivers_; }
    // The player's company's business with the truck dealers and its drivers.
    truck_shop_t& truck_shop() { return truck_shop_; }
    const truck_shop_t& truck_shop() const { return truck_shop_; }

    // The world the economy and its parts ask: the bridge's by default (tests give their own).
    void set_world(economy_world_t* world) { world_ = world; }

    // --- What the game controller and the vehicles ask ---
    void dock_activate(int32_t dock_id, int32_t trader) override { jobs_.docks_in_reach().activate(dock_id, trader); }
    void dock_deactivate(int32_t dock_id, int32_t trader) override
    {
        jobs_.docks_in_reach().deactivate(dock_id, trader);
    }
    void dock_slot_release(int32_t dock, int32_t slot) override { jobs_.dock_slot_release(dock, slot); }
    void set_player_job(int32_t job, const vec3_t* target) override { jobs_.set_player_job(job, target); }
    int32_t dock_at(const vec3_t& position) const override { return jobs_.docks_in_reach().dock_at(position); }
    void set_current_dock(int32_t dock) override { jobs_.docks_in_reach().set_current(dock); }
    // Moves the player's money (the stations' payments, fines and rescues among them); with
    // `update_hud` the main HUD shows the new amount.
    void add_money(int32_t amount, bool update_hud) override;
    void add_prestige(float delta, bool update_hud) override;
    void set_hud_damage(float damage) override { money_.set_hud_damage(damage); }
    void show_call911_icon(bool show) override;
    void open_main_hud(int keep_position) override { money_.open_main_hud(keep_position); }
    // What the player's truck asks: the rescue's cost, and the CB radio's speakers and driver cards.
    int32_t call911_cost() const override { return money_.call911_cost(); }
    bool cb_speaker(int32_t driver, char* out_name, int size, int32_t& out_voice) const override;
    bool driver_card(int32_t driver, char* out_image, char* out_name, char* out_employer, int size) const override;
    void deliver_player_job(int32_t job, float damage) override { money_.deliver_player_job(job, damage); }
    void weekly_report() override { money_.weekly_report(); }
    void cheat(int n) override { money_.cheat(n); }
    bool driver_route_node(int32_t driver, int32_t& out_node) const override
    {
        return computer_drivers_.route_node(driver, out_node);
    }
    bool driver_next_node(int32_t driver, int32_t& out_node) const override
    {
        return computer_drivers_.next_node(driver, out_node);
    }
    void driver_route_step(int32_t driver) override { computer_drivers_.route_step(driver); }
    void set_driver_spawned(int32_t driver, bool on) override { computer_drivers_.set_spawned(driver, on); }
    void driver_route_ahead(int32_t driver, route_t& route) override { computer_drivers_.route_ahead(driver, route); }
    void driver_route_node6(route_t& route) override { computer_drivers_.route_node6(route); }
    // For company `c` whose headquarters is `city`: its level (-1 when none) and colour.
    void city_headquarters(int32_t city, int32_t& out_level, int32_t& out_colour) const override;

    // --- The save section and the trailer ---
    int32_t save(int file) override;
    int32_t check(int file, int32_t version) override;
    int32_t load(int file, int32_t version) override;
    int32_t save_timestamp_write(int file) override;
    int32_t save_timestamp_read(int file) override;
    void save_timestamp_default() override { money_.delay_instructions(4.5f); }
    // Checks the whole section at the file's position (the player's truck and its record included)
    // without a controller: answers the bytes it spans, the file left after them, or -1 (with a message)
    // when a load would refuse it.
    static int32_t check_section(int file, int32_t version);

    // --- What the game controller and the vehicles read ---
    int32_t dealer_count() const override { return static_cast<int32_t>(book_.fleet().dealers().size()); }
    int32_t headquarters_city() const override { return book_.companies()[0].headquarters; }
    const char* city_name(int32_t index) const override;
    const char* city_display_name(int32_t index) const override;
    int32_t money() const override { return book_.companies()[0].money; }
    int32_t current_truck_value() const override;
    bool job_overweight(int32_t job) const override;
    int32_t job_pay(int32_t job) override { return book_.job_pay(job, 0, 0, 0.0f, true, nullptr, nullptr); }
    void mark_dealer_known(int32_t dealer) override;
    void set_current_road(int32_t edge) override { jobs_.set_current_road(edge); }

    // --- What the road map reads ---
    bool dealer_open(int32_t dealer) const override;
    const char* trader_icon(int32_t trader) const override;
    bool player_target(vec3_t& out) const override;

private:
    // The tests' seam to stand the book's records up.
    friend struct economy_book_access;
    friend bool economy_write_section(const economy_ctrl_e& economy, mbio_t& out);
    friend bool economy_read_section(economy_ctrl_e& economy, mbio_t& in, int32_t version, std::string& out_error,
                                     bool apply);

    // The book filled from the definition files, and the cargos' trailer shaders held.
    void load_definitions();
    // A copy of what the save section holds, and the taking of a section read whole and checked.
    economy_section_image_t section_image() const;
    void take_section(economy_section_image_t& s);
    // A load in two steps. Reading: the section and the truck's rows from the file's position, whole and
    // checked, changing nothing here; false (with a message) on a section a load refuses. Resuming the
    // game on what was read: the records taken, the truck put back with its own stored record read
    // from the file, the main HUD opened, the map's dock data read, the towed trailer spawned and the
    // clocks restarted; answers the bytes of the truck's own record.
    bool read_save(int file, int32_t version, economy_save_read_t& out) const;
    int32_t resume(economy_save_read_t& saved, int file, int32_t version);
    // The trailer the player towed when the game was saved, spawned again for his job at its saved
    // place with its cargo and damage (the truck hitches it in the moments after the load).
    void restore_towed_trailer(const player_truck_state_t& truck);

    // The world's bridge: found at init phase -10 unless given before.
    game_bridge_t* bridge_ = nullptr;
    // The bridge's world, used unless a test gives its own.
    economy_world_t* bridge_world_ = nullptr;
    economy_world_t* world_ = nullptr;
    bool registered_ = false;
    // The companies', the drivers', the fleet's, the cities', the cargos', the jobs' and the trade map's
    // records and the career's standing, read through the book and changed by the parts handed them here.
    economy_companies_t companies_;
    economy_drivers_t drivers_;
    economy_fleet_t fleet_;
    economy_cities_t cities_;
    economy_cargos_t cargos_;
    economy_job_board_t job_board_;
    economy_trade_map_t trade_map_;
    economy_standing_t standing_;
    economy_book_t book_{companies_, drivers_, fleet_, cities_, cargos_, job_board_, trade_map_, standing_};
    economy_money_t money_{*this, book_, companies_, drivers_, fleet_, cities_, cargos_, job_board_, standing_, world_};
    economy_jobs_t jobs_{*this, book_, cargos_, job_board_, trade_map_, world_};
    economy_computer_drivers_t computer_drivers_{*this, book_, companies_, drivers_, fleet_, world_};
    truck_shop_t truck_shop_{book_, companies_, drivers_, fleet_, money_};
};

// The economy's section (rows 1 to 34) into a stream, and back: the reader checks every count, text and
// index and answers false (with `out_error`) on a section it refuses; with `apply` false it only checks,
// changing nothing.
bool economy_write_section(const economy_ctrl_e& economy, mbio_t& out);
bool economy_read_section(economy_ctrl_e& economy, mbio_t& in, int32_t version, std::string& out_error,
                          bool apply = true);
