/*
 * Holds the four company records in a fixed array and applies the changes below to them. Money and
 * delivery sums are added in 64 bits and clamped to the economy's money range. Career setup,
 * weekly settlement and the opponents' step timers all write these same records, and restore can
 * replace them whole from a save.
 */
#include "game/economy/economy_companies.h"

#include <algorithm>
#include <cstdio>

#include "engine/check.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_money_range.h"

economy_companies_t::economy_companies_t()
{
    for (company_t& company : companies_) {
        // Every field is zeroed first, then the no-truck marker -1, the placeholder name and the
        // first driver check in 30 s are set.
        company = {};
        for (int32_t& truck : company.trucks)
            truck = -1;
        std::snprintf(company.name, sizeof company.name, "Unknown");
        company.driver_check = 30.0f;
    }
}

int32_t economy_companies_t::credit_limit(const int32_t company) const
{
    kv_assert(company >= 0 && company < economy_company_count);
    // Prestige 40 gives nearest(2) + 1 = 3, a limit of 300000; prestige 0 still allows 100000.
    return (nearest(companies_[static_cast<size_t>(company)].prestige * 0.05f) + 1) * 100000;
}

void economy_companies_t::take_loan(const int32_t company, const int32_t amount)
{
    kv_assert(amount >= 0);
    at(company).loan += amount;
}

void economy_companies_t::repay_loan(const int32_t company, const int32_t amount)
{
    company_t& record = at(company);
    // Repaying more than the loan breaks the assertion; it is not clamped.
    kv_assert(amount >= 0 && amount <= record.loan);
    record.loan -= amount;
}

company_t& economy_companies_t::at(const int32_t company)
{
    kv_assert(company >= 0 && company < economy_company_count);
    // operator[] does no such check; the operations that go through at() do.
    return companies_[static_cast<size_t>(company)];
}

void economy_companies_t::restore(const std::span<const company_t, economy_company_count> companies)
{
    // The span's fixed extent means exactly four records are copied.
    std::copy(companies.begin(), companies.end(), companies_.begin());
}

void economy_companies_t::start_without_scenario(const int32_t first_truck)
{
    for (company_t& company : companies_) {
        company.headquarters = -1;
        company.trucks[0] = first_truck;
    }
}

void economy_companies_t::start_with(const int32_t money, const float prestige, const int32_t loan)
{
    for (company_t& company : companies_) {
        company.money = money;
        company.prestige = prestige;
    }
    // Only company 0, the player's, gets the loan.
    companies_[0].loan = loan;
}

void economy_companies_t::name_player(const char* const name, const int32_t colour)
{
    companies_[0].colour = colour;
    // The name goes through %s, so characters in it are not read as format directives, and
    // snprintf cuts it to the field's size.
    std::snprintf(companies_[0].name, sizeof companies_[0].name, "%s", name);
}

void economy_companies_t::name_opponent(const int32_t company, const int32_t variant, const double now)
{
    company_t& record = at(company);
    std::snprintf(record.name, sizeof record.name, "@@ui_opponent@@ %d", company);
    record.opponent_variant = variant;
    // The opponent's step clock starts at `now`, so its first step measures time from its naming.
    record.last_step_time = now;
}

void economy_companies_t::set_colour(const int32_t company, const int32_t colour) { at(company).colour = colour; }

void economy_companies_t::set_headquarters(const int32_t company, const int32_t city)
{
    at(company).headquarters = city;
}

void economy_companies_t::set_target_city(const int32_t company, const int32_t city) { at(company).target_city = city; }

void economy_companies_t::set_truck(const int32_t company, const int32_t slot, const int32_t truck)
{
    kv_assert(slot >= 0 && slot < company_truck_slots);
    at(company).trucks[slot] = truck;
}

void economy_companies_t::buy_truck(const int32_t company, const int32_t slot, const int32_t truck, const int32_t price)
{
    set_truck(company, slot, truck);
    // The price is widened before negation, so even the lowest int32 value negates without
    // overflow; add_money then clamps the result.
    add_money(company, -static_cast<int64_t>(price));
}

bool economy_companies_t::raise_level(const int32_t company, const int32_t level)
{
    company_t& record = at(company);
    // An equal or lower level leaves the record unchanged and reports false.
    if (level <= record.level)
        return false;
    record.level = level;
    return true;
}

void economy_companies_t::add_money(const int32_t company, const int64_t amount)
{
    company_t& record = at(company);
    record.money = economy_money_clamped(static_cast<int64_t>(record.money) + amount);
}

void economy_companies_t::add_prestige(const int32_t company, const float delta)
{
    company_t& record = at(company);
    record.prestige = std::clamp(record.prestige + delta, 0.0f, 100.0f);
}

void economy_companies_t::add_opponent_prestige(const int32_t company, const float delta)
{
    company_t& record = at(company);
    // There is no lower bound here: an opponent's prestige can fall below 0.
    record.prestige = std::min(record.prestige + delta, 100.0f);
}

void economy_companies_t::count_delivery(const int32_t company, const int32_t income, const int32_t haul_score)
{
    company_t& record = at(company);
    record.deliveries += 1;
    // The sums stay within the range a save keeps them in, however large a save left them.
    record.income = economy_money_clamped(static_cast<int64_t>(record.income) + income);
    // Both haul sums receive the same addition.
    record.haul_score = economy_money_clamped(static_cast<int64_t>(record.haul_score) + haul_score);
    record.haul_score_second = economy_money_clamped(static_cast<int64_t>(record.haul_score_second) + haul_score);
}

void economy_companies_t::settle_week(const int32_t company, const int64_t driver_income, const int64_t costs)
{
    company_t& record = at(company);
    // The drivers' income is only recorded; it is not added to the money here.
    record.week_driver_income = economy_money_clamped(driver_income);
    record.week_costs = economy_money_clamped(costs);
    record.money = economy_money_clamped(static_cast<int64_t>(record.money) - record.week_costs);
    record.week_loan_repayment = 0;
    // A loan below 10 is never repaid: a tenth of it is 0.
    if (record.loan > 0) {
        // A loan of 1234 repays 123 and leaves 1111; money drops by the costs, then by 123,
        // clamped after each step.
        record.week_loan_repayment = record.loan / 10;
        record.loan -= record.week_loan_repayment;
    }
    record.money = economy_money_clamped(static_cast<int64_t>(record.money) - record.week_loan_repayment);
}

void economy_companies_t::clock(const int32_t company, const double now) { at(company).last_step_time = now; }

void economy_companies_t::restart_clocks(const double now)
{
    for (company_t& company : companies_)
        company.last_step_time = now;
}

bool economy_companies_t::driver_check_due(const int32_t company, const float dt)
{
    company_t& record = at(company);
    record.driver_check -= dt;
    if (record.driver_check > 0.0f)
        return false;
    // Adding 10 instead of setting it keeps the overshoot, so a check at -0.5 restarts at 9.5;
    // however large `dt` is, one call reports at most one due check.
    record.driver_check += 10.0f;
    return true;
}

bool economy_companies_t::expansion_due(const int32_t company, const float dt, const float period)
{
    company_t& record = at(company);
    record.expansion_timer += dt;
    if (record.expansion_timer <= period)
        return false;
    // The excess over `period` carries over, so a timer at period + 2 restarts at 2; a timer
    // exactly at `period` does not yet trigger.
    record.expansion_timer -= period;
    return true;
}
