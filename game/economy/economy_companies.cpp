#include "game/economy/economy_companies.h"

#include <cstdio>

#include "engine/check.h"
#include "game/economy/economy_defs.h"

economy_companies_t::economy_companies_t()
{
    for (company_t& company : companies_) {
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
    return (nearest(companies_[static_cast<size_t>(company)].prestige * 0.05f) + 1) * 100000;
}

void economy_companies_t::take_loan(const int32_t company, const int32_t amount)
{
    kv_assert(company >= 0 && company < economy_company_count && amount >= 0);
    companies_[static_cast<size_t>(company)].loan += amount;
}

void economy_companies_t::repay_loan(const int32_t company, const int32_t amount)
{
    kv_assert(company >= 0 && company < economy_company_count);
    kv_assert(amount >= 0 && amount <= companies_[static_cast<size_t>(company)].loan);
    companies_[static_cast<size_t>(company)].loan -= amount;
}
