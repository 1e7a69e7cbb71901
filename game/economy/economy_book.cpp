#include "game/economy/economy_book.h"

#include <cstdio>

#include "game/economy/economy_defs.h"

namespace {

constexpr job_t free_spare_job{-1, -1, -1, 0.0f, 0};

}  // namespace

economy_book_t::economy_book_t()
{
    for (company_t& company : companies_) {
        company = {};
        for (int32_t& truck : company.trucks)
            truck = -1;
        std::snprintf(company.name, sizeof company.name, "Unknown");
        company.driver_check = 30.0f;
    }
    clear();
}

void economy_book_t::set_cargos(std::vector<cargo_t> records)
{
    kv_assert(!records.empty());
    cargos_ = std::move(records);
}

void economy_book_t::set_jobs(std::vector<job_t> records)
{
    kv_assert(!records.empty());
    jobs_ = std::move(records);
}

void economy_book_t::clear()
{
    docks_.clear();
    cargos_.assign(1, cargo_t{});
    special_cargos_.clear();
    cities_.clear();
    drivers_.clear();
    traders_.clear();
    jobs_.assign(1, free_spare_job);
    trucks_.clear();
    dealer_stock_.clear();
    dealers_.clear();
    routes_.clear();
}

int32_t economy_book_t::company_credit_limit(const int32_t company) const
{
    return (nearest(companies_[company].prestige * 0.05f) + 1) * 100000;
}

int32_t economy_book_t::trader_city(const int32_t trader) const
{
    return trader >= 0 && trader < static_cast<int32_t>(traders_.size()) ? traders_[static_cast<size_t>(trader)].city
                                                                         : -1;
}

int32_t economy_book_t::job_source_city(const int32_t job) const
{
    return job < 0 || job > job_count() ? -1 : trader_city(jobs_[static_cast<size_t>(job)].source);
}

int32_t economy_book_t::job_dest_city(const int32_t job) const
{
    return job < 0 || job > job_count() ? -1 : trader_city(jobs_[static_cast<size_t>(job)].destination);
}

bool economy_book_t::job_route_distance(const int32_t job, route_view_t& out, bool& out_forward) const
{
    if (job < 0 || job > job_count())
        return false;
    const job_t& record = jobs_[static_cast<size_t>(job)];
    const auto trader_count = static_cast<int32_t>(traders_.size());
    if (record.source < 0 || record.source >= trader_count || record.destination < 0 ||
        record.destination >= trader_count)
        return false;
    const int32_t s = traders_[static_cast<size_t>(record.source)].dock;
    const int32_t d = traders_[static_cast<size_t>(record.destination)].dock;
    if (s < 0 || d < 0)
        return false;
    out_forward = s < d;
    return out_forward ? routes_.get(static_cast<uint16_t>(s), static_cast<uint16_t>(d), out)
                       : routes_.get(static_cast<uint16_t>(d), static_cast<uint16_t>(s), out);
}
