#pragma once
#include <cstdint>

#include "game/economy/economy_career.h"

class economy_ctrl_e;
class economy_book_t;
class economy_cargos_t;
class economy_cities_t;
class economy_standing_t;
class economy_companies_t;
class economy_drivers_t;
class economy_fleet_t;
class economy_job_board_t;
class economy_world_t;
struct def_file_t;

// The money and the career: the player's money and prestige on the main HUD, the pay of a delivery,
// the week's settlement, the scenario's goals and time limit, the clock, game over and the cheats.
class economy_money_t {
public:
    // `book` is the controller's book of records, `companies`, `drivers`, `fleet`, `cities`, `cargos`,
    // `job_board` and `standing` the parts it changes; `world` names the controller's pointer to the
    // world it asks.
    economy_money_t(economy_ctrl_e& economy, economy_book_t& book, economy_companies_t& companies,
                    economy_drivers_t& drivers, economy_fleet_t& fleet, economy_cities_t& cities,
                    economy_cargos_t& cargos, economy_job_board_t& job_board, economy_standing_t& standing,
                    economy_world_t* const& world)
        : economy_(economy), book_(book), companies_(companies), drivers_(drivers), fleet_(fleet), cities_(cities),
          cargos_(cargos), job_board_(job_board), standing_(standing), world_(world)
    {}
    economy_money_t(const economy_money_t&) = delete;
    economy_money_t& operator=(const economy_money_t&) = delete;

    // Money, goals, the player's and the opponents' companies from the scenario of the game context.
    void load_scenario();
    // The same from the scenario file `scenario` read already (null: the game context names none).
    void load_scenario(const def_file_t* scenario);

    // The main HUD: opened (the player's truck built as his company's first truck), its prestige and
    // damage fields, and the day and time when the shown minute is due.
    void open_main_hud(int keep_position);
    bool main_hud_open() const { return main_hud_open_; }
    // The player's money moved by `amount`; the HUD goes on showing the money as it was until
    // `show_money`.
    void add_money(int32_t amount);
    // The money on show becomes the player's money, once the main HUD is open.
    void show_money();
    // The player's money as the main HUD shows it, which the HUD's handler reads as it draws: it follows
    // the money where the player sees a change at once (pay, fines, the week, a refresh), not the
    // notebook's trades, which show when the notebook closes.
    int32_t money_on_show() const { return money_on_show_; }
    // The player's prestige moved by `delta`, and shown on the main HUD (once it is open) as the HUD's
    // handler reads it.
    void add_prestige(float delta);
    void show_prestige();
    float prestige_on_show() const { return prestige_on_show_; }
    // The player's company borrows `amount` and has it in its money, or pays `amount` of its loan back
    // from its money; the HUD shows the money at its next refresh.
    void take_loan(int32_t amount);
    void repay_loan(int32_t amount);
    void set_hud_damage(float damage);
    void show_clock(float t);
    // The scenario's instructions wait this many seconds before the pager shows them.
    void delay_instructions(float seconds) { instruction_delay_ = seconds; }
    float instruction_delay() const { return instruction_delay_; }
    // True while the instructions wait, the frame's rules with them: counts the delay down by `dt`
    // and pages the instructions (and whether the game was cheated) when it runs out.
    bool wait_for_instructions(float dt);

    // What the player pays the emergency call at the difficulty level.
    int32_t call911_cost() const;
    int32_t pay(int32_t company, int32_t job, int32_t truck, float damage, int32_t* out_damage_cut,
                int32_t* out_city_bonus);
    void delivery_result(int32_t driver, float damage, bool queued);
    void deliver_player_job(int32_t job, float damage);
    void weekly_report();
    // The time limit counted down and the money goal checked.
    void update_clock(float t);
    void check_game_over(int32_t reason, bool show_notebook);
    void show_game_over(bool show_notebook);
    void cheat(int n);

private:
    // The three opponents of a new game: names, variants, headquarters, colours and first drivers.
    void set_up_opponents();
    // Ends the game (`outcome` 1 won, -1 lost) for `reason` and shows the game-over window, unless
    // it has ended already.
    void end_game(int32_t outcome, int32_t reason, bool show_notebook);
    economy_book_t& book();
    const economy_book_t& book() const;
    economy_world_t& world() { return *world_; }

    economy_ctrl_e& economy_;
    economy_book_t& book_;
    economy_companies_t& companies_;
    economy_drivers_t& drivers_;
    economy_fleet_t& fleet_;
    economy_cities_t& cities_;
    economy_cargos_t& cargos_;
    economy_job_board_t& job_board_;
    economy_standing_t& standing_;
    economy_world_t* const& world_;
    float time_limit_tick_ = 0.0f;
    float instruction_delay_ = 0.0f;
    int32_t last_clock_display_ = 0;
    int32_t money_on_show_ = 0;
    float prestige_on_show_ = 0.0f;
    bool main_hud_open_ = false;
    // Set when the main HUD opens: its clock is written on the next frame rather than a game minute on.
    bool clock_due_ = false;
};
