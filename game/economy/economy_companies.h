#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/economy/economy_records.h"

// The four companies of a game, the player's first: each starts "Unknown" with no truck and its driver
// check due in thirty seconds.
class economy_companies_t {
public:
    economy_companies_t();

    company_t& operator[](size_t company) { return companies_[company]; }
    const company_t& operator[](size_t company) const { return companies_[company]; }
    auto begin() { return companies_.begin(); }
    auto end() { return companies_.end(); }
    auto begin() const { return companies_.begin(); }
    auto end() const { return companies_.end(); }
    operator std::span<const company_t, economy_company_count>() const { return companies_; }
    operator std::span<company_t, economy_company_count>() { return companies_; }

    // The loan company `company` may hold.
    int32_t credit_limit(int32_t company) const;
    // Company `company` borrows `amount` more, or pays `amount` of its loan back; the money it gets or
    // pays is the money part's to move.
    void take_loan(int32_t company, int32_t amount);
    void repay_loan(int32_t company, int32_t amount);

private:
    std::array<company_t, economy_company_count> companies_;
};
