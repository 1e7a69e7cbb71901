#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/economy/economy_records.h"

// The four companies of a game, the player's first: each starts "Unknown" with no truck and its driver
// check due in thirty seconds. They are read here and change only through the operations below, each
// given a company's index (0 to 3).
class economy_companies_t {
public:
    economy_companies_t();

    const company_t& operator[](size_t company) const { return companies_[company]; }
    auto begin() const { return companies_.begin(); }
    auto end() const { return companies_.end(); }
    operator std::span<const company_t, economy_company_count>() const { return companies_; }

    // The companies a save kept.
    void restore(std::span<const company_t, economy_company_count> companies);
    // The loan company `company` may hold.
    int32_t credit_limit(int32_t company) const;
    // Company `company` borrows `amount` more, or pays `amount` of its loan back; the money it gets or
    // pays is the money part's to move.
    void take_loan(int32_t company, int32_t amount);
    void repay_loan(int32_t company, int32_t amount);

    // --- A career's start ---
    // Without a scenario: no company has headquarters, and each drives truck `first_truck` (-1: none).
    void start_without_scenario(int32_t first_truck);
    // Every company starts with `money` and `prestige`; the player's also with `loan`.
    void start_with(int32_t money, float prestige, int32_t loan);
    // The player's company: its name and colour.
    void name_player(const char* name, int32_t colour);
    // Opponent `company`: its numbered name, its picture's variant, its first step at `now`.
    void name_opponent(int32_t company, int32_t variant, double now);
    void set_colour(int32_t company, int32_t colour);
    // The company's headquarters city (-1: none), and the city it aims to be master of.
    void set_headquarters(int32_t company, int32_t city);
    void set_target_city(int32_t company, int32_t city);

    // --- Trucks, money and standing ---
    // Slot `slot` of the company holds truck `truck` (-1: none).
    void set_truck(int32_t company, int32_t slot, int32_t truck);
    // The company buys truck `truck` for `price` into slot `slot`.
    void buy_truck(int32_t company, int32_t slot, int32_t truck, int32_t price);
    // The company reaches level `level`; false, changing nothing, when it stands there or higher.
    bool raise_level(int32_t company, int32_t level);
    // The company's money moves by `amount`, kept within the economy's range.
    void add_money(int32_t company, int64_t amount);
    // The company's prestige moves by `delta` within 0 to 100; an opponent's only up to 100.
    void add_prestige(int32_t company, float delta);
    void add_opponent_prestige(int32_t company, float delta);
    // A delivery that paid `income` and scored `haul_score`.
    void count_delivery(int32_t company, int32_t income, int32_t haul_score);
    // The week's settlement: its drivers' income and the costs, which the money pays with a tenth of
    // the loan.
    void settle_week(int32_t company, int64_t driver_income, int64_t costs);

    // --- The opponents' steps ---
    // The company's clock runs to `now`; every company's (a save loaded).
    void clock(int32_t company, double now);
    void restart_clocks(double now);
    // The company's driver check and expansion count down by `dt`; true, starting them again, when
    // they are due (every ten seconds, every `period`).
    bool driver_check_due(int32_t company, float dt);
    bool expansion_due(int32_t company, float dt, float period);

private:
    // The tests' one way to stand companies up with fields the operations above do not reach.
    friend struct economy_book_access;

    company_t& at(int32_t company);

    std::array<company_t, economy_company_count> companies_;
};
