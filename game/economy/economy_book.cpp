#include "game/economy/economy_book.h"

#include <cstdio>
#include <cstring>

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

void economy_book_t::mark_cargo_offered(const int32_t cargo)
{
    if (cargo >= 0 && cargo < cargo_count())
        cargos_[static_cast<size_t>(cargo)].flags |= cargo_offered;
}

void economy_book_t::count_cargo_delivery(const int32_t cargo, const int32_t company)
{
    if (cargo < 0 || cargo > cargo_count() || company < 0 || company >= economy_company_count)
        return;
    cargo_t& record = cargos_[static_cast<size_t>(cargo)];
    record.deliveries[company] = static_cast<int16_t>(record.deliveries[company] + 1);
    if (record.deliveries[company] > record.record_deliveries) {
        record.record_deliveries = record.deliveries[company];
        record.record_company = static_cast<int16_t>(company);
    }
}

void economy_book_t::clear_cargo_deliveries()
{
    for (cargo_t& cargo : cargos_)
        std::memset(cargo.deliveries, 0, sizeof cargo.deliveries);
}

void economy_book_t::cut_cargo_incomes(const int32_t level)
{
    for (int32_t c = 0; c < cargo_count(); ++c) {
        cargo_t& cargo = cargos_[static_cast<size_t>(c)];
        cargo.income = static_cast<int16_t>(
            cargo.income - nearest(static_cast<float>(cargo.income) * static_cast<float>(level) * 0.1f));
    }
}

void economy_book_t::put_special_cargo_on_spare(const int32_t special)
{
    if (special >= 0 && special < static_cast<int32_t>(special_cargos_.size()))
        cargos_[static_cast<size_t>(spare_cargo())] = special_cargos_[static_cast<size_t>(special)];
}

void economy_book_t::mark_dealer_known(const int32_t dealer)
{
    if (has_dealer(dealer))
        dealers_[static_cast<size_t>(dealer)].flags |= 1u;
}

int32_t economy_book_t::company_credit_limit(const int32_t company) const
{
    return (nearest(companies_[company].prestige * 0.05f) + 1) * 100000;
}

int32_t economy_book_t::trader_city(const int32_t trader) const
{
    return has_trader(trader) ? traders_[static_cast<size_t>(trader)].city : -1;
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

int32_t economy_book_t::job_pay(const int32_t job, const int32_t company, const int32_t truck, const float damage,
                                const bool apply_double, int32_t* out_damage_cut, int32_t* out_city_bonus) const
{
    if (job < 0 || job > job_count() || company < 0 || company >= economy_company_count)
        return 0;
    const job_t& record = jobs()[static_cast<size_t>(job)];
    if (record.cargo < 0 || record.cargo > cargo_count())
        return 0;
    const float income = cargos()[static_cast<size_t>(record.cargo)].income;
    const float truck_prestige =
        has_truck(truck) ? static_cast<float>(trucks()[static_cast<size_t>(truck)].prestige) : 0.0f;
    const float a = income + static_cast<float>(nearest(companies_[company].prestige * 0.01f * income * 0.3f));
    const float b = a + static_cast<float>(nearest(truck_prestige * 0.01f * a * 0.2f));
    const int32_t cut = nearest(b * damage * 0.8f);
    if (out_damage_cut)
        *out_damage_cut = cut;
    float rate = 0.0f;
    for (const city_t& city : cities())
        if (city.master == company)
            rate += 0.1f;
    const int32_t bonus = nearest((b - static_cast<float>(cut)) * rate);
    if (out_city_bonus)
        *out_city_bonus = bonus;
    float total = b - static_cast<float>(cut) + static_cast<float>(bonus);
    if (apply_double && (record.flags & job_flag_overweight))
        total *= 2.0f;
    return nearest(record.distance * 0.01f * total * 0.001f);
}
