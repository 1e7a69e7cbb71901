/*
 * Keeps the ordinary cargo records in one vector whose last element is the spare, and the special
 * cargos in another. Both replace and clear leave at least the spare, so count() is never
 * negative, and each per-cargo operation ignores an index out of its range.
 */
#include "game/economy/economy_cargos.h"

#include <cstring>
#include <limits>

#include "engine/check.h"
#include "game/economy/economy_defs.h"

economy_cargos_t::economy_cargos_t() { clear(); }

void economy_cargos_t::replace(std::vector<cargo_t> cargos, std::vector<cargo_t> specials)
{
    // An empty vector would leave no spare and make count() -1.
    kv_assert(!cargos.empty());
    cargos_ = std::move(cargos);
    specials_ = std::move(specials);
}

void economy_cargos_t::clear()
{
    cargos_.assign(1, cargo_t{});
    specials_.clear();
}

void economy_cargos_t::mark_offered(const int32_t cargo)
{
    // Only ordinary cargos qualify; the spare's index, count(), is excluded.
    if (cargo >= 0 && cargo < count())
        cargos_[static_cast<size_t>(cargo)].flags |= cargo_offered;
}

void economy_cargos_t::count_delivery(const int32_t cargo, const int32_t company)
{
    // Indices 0 to count() pass, the spare among them.
    if (cargo < 0 || cargo > count() || company < 0 || company >= economy_company_count)
        return;
    cargo_t& record = cargos_[static_cast<size_t>(cargo)];
    // A count at the most a save keeps stays there instead of wrapping round to a negative one.
    if (record.deliveries[company] < std::numeric_limits<int16_t>::max())
        ++record.deliveries[company];
    // Strictly greater: a company that only equals the record leaves the earlier holder.
    if (record.deliveries[company] > record.record_deliveries) {
        record.record_deliveries = record.deliveries[company];
        record.record_company = static_cast<int16_t>(company);
    }
}

void economy_cargos_t::clear_deliveries()
{
    for (cargo_t& cargo : cargos_)
        std::memset(cargo.deliveries, 0, sizeof cargo.deliveries);
}

void economy_cargos_t::cut_incomes(const int32_t level)
{
    for (int32_t c = 0; c < count(); ++c) {
        cargo_t& cargo = cargos_[static_cast<size_t>(c)];
        // Cuts by the rounded fraction level/10: at level 3 an income of 200 becomes 200 - 60 =
        // 140. The spare is skipped.
        cargo.income = static_cast<int16_t>(
            cargo.income - nearest(static_cast<float>(cargo.income) * static_cast<float>(level) * 0.1f));
    }
}

void economy_cargos_t::put_special_on_spare(const int32_t special)
{
    // The whole special record, its flags and delivery counts included, overwrites the spare.
    if (special >= 0 && special < static_cast<int32_t>(specials_.size()))
        cargos_[static_cast<size_t>(spare())] = specials_[static_cast<size_t>(special)];
}
