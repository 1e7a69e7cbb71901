/*
 * Keeps the player's company (company 0) and its opponents' money and prestige moving, pays
 * deliveries, settles the week, runs the clock and time limit, and ends the career. Changes to the
 * records go through the companies, drivers, cities, cargos, job board and standing parts, while
 * the world only draws and pages. money_on_show_ and prestige_on_show_ change only through
 * show_money and show_prestige, and these act only after open_main_hud has set main_hud_open_. A
 * delivery runs through delivery_result, which calls pay and then the delivery counts.
 * deliver_player_job wraps it for the player's truck, and weekly_report resets the marks that
 * update_clock and show_clock measure from.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/engine_api.h"
#include "common/format.h"
#include "common/impulses.h"
#include "common/input_actions.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_money_range.h"
#include "game/economy/economy_ctrl.h"
#include "game/economy/economy_money.h"
#include "game/economy/economy_truck_figures.h"

// Money, pay, prestige, the week's settlement, the clock and the goals, game over and the cheats.

namespace {

// The haul score of a job of `distance` centimetres.
int32_t haul_score(const float distance) { return static_cast<int32_t>(distance * 0.000006213711f * 135.0f); }

}  // namespace

void economy_money_t::add_money(const int32_t amount) { companies_.add_money(0, amount); }

void economy_money_t::show_money()
{
    if (main_hud_open_)
        money_on_show_ = book().companies()[0].money;
}

// The loan is booked before the money arrives; repay_loan takes the money first and then reduces
// the loan, so each order mirrors the other.
void economy_money_t::take_loan(const int32_t amount)
{
    companies_.take_loan(0, amount);
    add_money(amount);
}

void economy_money_t::repay_loan(const int32_t amount)
{
    add_money(-amount);
    companies_.repay_loan(0, amount);
}

void economy_money_t::add_prestige(const float delta) { companies_.add_prestige(0, delta); }

void economy_money_t::show_prestige()
{
    if (main_hud_open_)
        prestige_on_show_ = book().companies()[0].prestige;
}

void economy_money_t::set_hud_damage(const float damage)
{
    // At 0.8 or more, the condition figure is hidden and only the warning shows. Below that, the
    // condition is written as 1 - damage with %f, so damage 0.25 shows "0.750000".
    if (damage >= 0.8f) {
        world().hud_show(main_hud_condition, false);
        world().hud_show(main_hud_damage_warning, true);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(1.0f - damage));
    world().hud_show(main_hud_condition, true);
    world().hud_text(main_hud_condition, text);
    world().hud_show(main_hud_damage_warning, false);
}

void economy_money_t::open_main_hud(const int keep_position)
{
    // An empty first slot (-1) is filled through set_truck before the truck is read, but only when
    // the fleet has any truck at all.
    if (book().companies()[0].trucks[0] == -1 && !book().fleet().trucks().empty())
        companies_.set_truck(0, 0, 0);
    // The player drives his company's first truck: its make, its accessories and its paint.
    const int32_t own = book().companies()[0].trucks[0];
    if (book().fleet().trucks().has(own)) {
        const company_truck_t& truck = book().fleet().trucks()[static_cast<size_t>(own)];
        // strnlen bounds the copy, so a make that fills its whole array without an ending zero
        // still gives a proper string.
        const std::string make(truck.make, strnlen(truck.make, sizeof truck.make));
        world().rebuild_player_truck({make.c_str(), truck.accessories, truck_accessory_count, truck.colour},
                                     keep_position != 0);
    }
    world().open_hud_window();
    main_hud_open_ = true;
    // The call-911 icon is no button: it names the key that calls, as the player bound it.
    const char* const call_key = bound_key_name(impulse_call911);
    world().hud_text(main_hud_call911_key, call_key ? call_key : " ");
    clock_due_ = true;
    // A negative time left means no time limit, and the field is hidden. Otherwise the tick is set
    // to now, so update_clock counts the first minute from the opening.
    if (book().career().time_left >= 0.0f) {
        char text[64];
        format_game_time(book().career().time_left, text, sizeof text, 0xFFFFFFFFu);
        world().hud_text(main_hud_time_left, text);
        time_limit_tick_ = world().game_time();
    } else {
        world().hud_show(main_hud_time_left, false);
    }
    show_money();
    show_prestige();
    set_hud_damage(0.0f);
}

int32_t economy_money_t::call911_cost() const
{
    // Level 3 and above, and any negative level, fall to the default of 20000.
    switch (book().career().level) {
    case 0:
        return 2000;
    case 1:
        return 5000;
    case 2:
        return 10000;
    default:
        return 20000;
    }
}

int32_t economy_money_t::pay(const int32_t company, const int32_t job, const int32_t truck, const float damage,
                             int32_t* out_damage_cut, int32_t* out_city_bonus)
{
    // job_pay also fills the damage cut and city bonus that delivery_result prints. Only the
    // player's payment goes through add_money, show_money and the cash sound.
    const int32_t amount = book().job_pay(job, company, truck, damage, company == 0, out_damage_cut, out_city_bonus);
    const company_t& record = book().companies()[company];
    if (company == 0) {
        add_money(amount);
        show_money();
        world().cash_sound();
    } else {
        companies_.add_money(company, amount);
    }
    const float p = record.prestige;
    // Prestige above 10 makes each delivery count less: p = 5 gives k = 2, p = 20 gives 1, p = 40
    // gives 0.5. An overweight job turns the flat part s negative.
    const float k = p > 10.0f ? 2.0f / (p * 0.1f) : 2.0f;
    // The bound admits index count, the spare job behind the last.
    const bool overweight = job >= 0 && job <= book().job_board().count() &&
                            (book().job_board()[static_cast<size_t>(job)].flags & job_flag_overweight);
    const float s = overweight ? -k : k;
    const float truck_prestige = book().fleet().trucks().has(truck)
                                     ? static_cast<float>(book().fleet().trucks()[static_cast<size_t>(truck)].prestige)
                                     : 0.0f;
    float rate = 0.0f;
    for (const city_t& city : book().cities())
        if (city.master == company)
            rate += 0.1f;
    // Worked case: k = 2, truck prestige 500 and the company master of 5 cities (rate 0.5). Then v
    // = 500 * 2 * 0.01 + 2 = 12, and the city share adds nearest(12 * 0.5) = 6, giving 18.
    float v = truck_prestige * k * 0.01f + s;
    v = v + static_cast<float>(nearest(std::fabs(std::trunc(v)) * rate));
    // A truck other than the first shares the prestige among the filled slots 1 onwards: with 2 of
    // them filled, 18 becomes 18 / 3 = 6.
    if (truck != record.trucks[0]) {
        int32_t filled = 0;
        for (int slot = 1; slot < company_truck_slots; ++slot)
            filled += record.trucks[slot] != -1;
        v /= static_cast<float>(1 + filled);
    }
    if (company == 0) {
        add_prestige(v);
        show_prestige();
    } else {
        companies_.add_opponent_prestige(company, v);
    }
    return amount;
}

void economy_money_t::delivery_result(const int32_t driver, const float damage, const bool queued)
{
    if (!book().drivers().has(driver))
        return;
    const driver_t& record = book().drivers()[static_cast<size_t>(driver)];
    const int32_t job = record.jobs[0];
    const int32_t company = record.company;
    // Only a driver employed by a company, with a current job within the board (the spare
    // included), is paid and counted. A queued driver still moves on below even when this fails.
    if (company >= 0 && company < economy_company_count && job >= 0 && job <= book().job_board().count()) {
        int32_t cut = 0, bonus = 0;
        const int32_t amount = pay(company, job, record.truck, damage, &cut, &bonus);
        const job_t& delivered = book().job_board()[static_cast<size_t>(job)];
        // haul_score truncates toward zero: a job of 1,000,000 cm scores 838.
        const int32_t h = haul_score(delivered.distance);
        const company_t& owner = book().companies()[company];
        companies_.count_delivery(company, amount, h);
        drivers_.count_delivery(driver, amount, h);
        cargos_.count_delivery(delivered.cargo, company);
        const int32_t city_index = book().job_dest_city(job);
        // count_haul answers true when this haul makes the company the city's master, and the
        // whole game is paged about it.
        if (cities_.count_haul(city_index, company, h)) {
            char text[256];
            std::snprintf(text, sizeof text, "%s @@ui_became_master_of@@ %s !", owner.name,
                          book().cities()[static_cast<size_t>(city_index)].display_name);
            world().pager(text, 1);
        }
        // Only the player's company's own queued drivers report by pager. The damage cut is added
        // only above 5% damage, and the city bonus only where the player's company is master of
        // the destination.
        if (company == 0 && queued) {
            std::string suffix = " ";
            bool added = false;
            char money_text[128];
            if (damage > 0.05f) {
                format_money(-cut, money_text, sizeof money_text, 0xFFFFFFFFu);
                char part[256];
                std::snprintf(part, sizeof part, "%s @@ui_for@@ %d%% @@ui_damage@@", money_text,
                              nearest(damage * 100.0f));
                suffix += part;
                added = true;
            }
            if (book().cities().has(city_index) && book().cities()[static_cast<size_t>(city_index)].master == 0) {
                format_money(bonus, money_text, sizeof money_text, 0xFFFFFFFFu);
                suffix += " ";
                suffix += money_text;
                suffix += " @@ui_city_bonus@@";
                added = true;
            }
            if (added)
                suffix += ".";
            char name[128], cargo_name[128], city_name_text[128] = "";
            ::driver_def_string(record.name, "name", name, sizeof name);
            cargo_def_string(delivered.cargo >= 0 && delivered.cargo <= book().cargos().count()
                                 ? book().cargos()[static_cast<size_t>(delivered.cargo)].name
                                 : "",
                             "name", cargo_name, sizeof cargo_name);
            if (book().cities().has(city_index))
                city_def_string(book().cities()[static_cast<size_t>(city_index)].name, "name", city_name_text,
                                sizeof city_name_text);
            char text[1024];
            std::snprintf(text, sizeof text, "@@ui_Driver@@ %s @@ui_has_delivered@@ %s to %s.%s", name, cargo_name,
                          city_name_text, suffix.c_str());
            world().pager(text, 0);
        }
    }
    if (queued) {
        // The destination of the last queued job is read before move_jobs_up shifts the slots. A
        // new job from that city then fills the freed last slot, and the driver starts his next
        // leg.
        const int32_t last_destination = book().job_dest_city(record.jobs[driver_job_slots - 1]);
        drivers_.move_jobs_up(driver);
        if (last_destination != -1)
            economy_.computer_drivers().pick_city_job(last_destination, driver, driver_job_slots - 1);
        economy_.computer_drivers().start_leg(driver);
    }
}

void economy_money_t::deliver_player_job(const int32_t job, const float damage)
{
    if (job < 0 || job > book().job_board().count())
        return;
    const int32_t truck = book().companies()[0].trucks[0];
    // The player's truck's owner is the driver record paid for the job. Without one, nothing is
    // paid, but the job is still released and the goal checked.
    const int32_t driver =
        book().fleet().trucks().has(truck) ? book().fleet().trucks()[static_cast<size_t>(truck)].owner : -1;
    const int32_t money_before = book().companies()[0].money;
    if (book().drivers().has(driver)) {
        drivers_.set_job(driver, 0, job);
        delivery_result(driver, damage, false);
    }
    api::message("<economy_ctrl_e> job %d delivered: the company's money went from %d to %d", job, money_before,
                 book().companies()[0].money);
    // The destination is read before release frees the job. With a delivery goal, reaching the
    // goal city wins, and delivering to any other city loses.
    const int32_t destination_city = book().job_dest_city(job);
    job_board_.release(job);
    if (book().career().goal_kind == goal_delivered) {
        if (destination_city == book().career().goal_target)
            end_game(1, game_over_delivered, false);
        else
            check_game_over(game_over_wrong_city, false);
    }
}

void economy_money_t::weekly_report()
{
    world().pager("@@ui_week_report@@", 1);
    standing_.advance_week();
    // Both marks go back to zero, and show_clock and update_clock measure their next step from
    // them.
    last_clock_display_ = 0;
    time_limit_tick_ = 0.0f;
    for (int c = 0; c < economy_company_count; ++c) {
        const company_t& company = book().companies()[c];
        // Summed wide and brought back into the economy's range, so no amount of trucks, wages or
        // haul score can wrap the week's costs or the money around.
        int64_t income = 0;
        int64_t costs = 0;
        // Only trucks with an owning driver record cost or earn anything. Each such truck adds the
        // salary plus 0.3 of the second haul score, clamped, then maintenance * 9 + 100. Example:
        // salary 1000, second score 2000 and maintenance 50 cost 1000 + 600 + 550 = 2150.
        for (const int32_t truck : company.trucks) {
            if (!book().fleet().trucks().has(truck))
                continue;
            const company_truck_t& record = book().fleet().trucks()[static_cast<size_t>(truck)];
            if (!book().drivers().has(record.owner))
                continue;
            const driver_t& driver = book().drivers()[static_cast<size_t>(record.owner)];
            income += driver.week_income;
            // The second haul score is never reset, so these costs grow over a career.
            const float with_score =
                static_cast<float>(costs + driver.salary) + 0.3f * static_cast<float>(company.haul_score_second);
            costs = economy_money_clamped(static_cast<int64_t>(std::clamp(
                with_score, -static_cast<float>(economy_money_limit), static_cast<float>(economy_money_limit))));
            costs += nearest(static_cast<float>(truck_maintenance(record)) * 9.0f) + 100;
        }
        companies_.settle_week(c, income, costs);
        if (c == 0)
            show_money();
    }
    // The week's counts are cleared only after every company is settled, because settle_week reads
    // the drivers' week income.
    drivers_.clear_weeks();
    cities_.clear_hauls();
    cargos_.clear_deliveries();
    // A standing offer does not outlive the week: its spare job is emptied and the offer
    // withdrawn.
    if (economy_.jobs().offer().active) {
        job_board_.empty_spare();
        economy_.jobs().withdraw_offer();
    }
}

void economy_money_t::update_clock(const float t)
{
    // The limit counts down in steps of more than 60 game-time units since the last tick. When
    // count_down_time reports no time left, the field reads zero and the career is lost.
    if (book().career().time_left > 0.0f && t - time_limit_tick_ > 60.0f) {
        const bool time_left = standing_.count_down_time(t - time_limit_tick_);
        time_limit_tick_ = t;
        if (time_left) {
            char text[64];
            format_game_time(book().career().time_left, text, sizeof text, 0xFFFFFFFFu);
            world().hud_text(main_hud_time_left, text);
        } else {
            world().hud_text(main_hud_time_left, "00 : 00");
            check_game_over(game_over_time, false);
            return;
        }
    }
    // Companies are checked in order, and the first to reach the money goal ends the game. The
    // player wins, while an opponent c loses the player the game with reason c + 1 (opponent 1
    // gives 2).
    if (book().career().goal_kind == goal_money)
        for (int c = 0; c < economy_company_count; ++c)
            if (book().career().goal_target <= book().companies()[c].money) {
                if (c == 0)
                    show_game_over(false);
                else
                    check_game_over(c + 1, true);
                break;
            }
}

void economy_money_t::check_game_over(const int32_t reason, const bool show_notebook)
{
    end_game(-1, reason, show_notebook);
}

void economy_money_t::show_game_over(const bool show_notebook) { end_game(1, game_over_none, show_notebook); }

void economy_money_t::end_game(const int32_t outcome, const int32_t reason, const bool show_notebook)
{
    // end_career decides whether the career ends now. The window opens only when it answers true.
    if (standing_.end_career(outcome, reason))
        world().show_game_over_window(show_notebook);
}

void economy_money_t::cheat(const int n)
{
    // Only cheats 1 to 4 mark the career as cheated; any other n returns before mark_cheated.
    switch (n) {
    case 1:
        drivers_.make_all_known(0);
        api::message("\\yAccess to all free drivers was granted.");
        break;
    case 2:
        for (int32_t dealer = 0; dealer < static_cast<int32_t>(book().fleet().dealers().size()); ++dealer)
            fleet_.mark_dealer_known(dealer);
        api::message("\\yAccess to all truck dealers was granted.");
        break;
    case 3:
        add_money(100000);
        show_money();
        api::message("\\y$ 100,000,- was wired to your bank account.");
        break;
    case 4:
        add_prestige(100.0f);
        show_prestige();
        api::message("\\yYour prestige was set to max.");
        break;
    default:
        return;
    }
    standing_.mark_cheated();
}

economy_book_t& economy_money_t::book() { return book_; }

const economy_book_t& economy_money_t::book() const { return book_; }

bool economy_money_t::wait_for_instructions(const float dt)
{
    // Example: a delay of 0.5 with dt 0.3 leaves 0.2 and answers true. The next 0.3 frame pages
    // the instructions and still answers true, and only the frame after answers false.
    if (instruction_delay_ <= 0.0f)
        return false;
    instruction_delay_ -= dt;
    if (instruction_delay_ > 0.0f)
        return true;
    instruction_delay_ = 0.0f;
    world().pager(book().career().instructions, 0);
    if (book().career().cheated)
        world().pager("@@ui_game_cheated@@", 0);
    return true;
}

void economy_money_t::show_clock(const float t)
{
    // Without clock_due_, the clock is written once at least 61 whole units have passed: last 120
    // and t 180.4 skip, and t 181 writes.
    if (!main_hud_open_ || (!clock_due_ && nearest(t) - last_clock_display_ < 61))
        return;
    clock_due_ = false;
    last_clock_display_ = nearest(t);
    char text[128];
    format_day_time(t, text, sizeof text, 0xFFFFFFFFu);
    world().hud_text(main_hud_day_time, text);
}
