/*
 * Loads the economy definitions into the book's parts and answers questions that follow index
 * links between parts: a job to its traders, their cities and docks, and the pay a job earns.
 * load_definitions runs the loaders in a fixed order, because each one reads what the steps before
 * it stored. The lookups check each index against its own part and return -1, false or 0 rather
 * than reading past a list.
 */
#include "game/economy/economy_book.h"

#include "common/loading_screen.h"
#include "game/economy/economy_defs.h"

void economy_book_t::load_definitions(const game_bridge_t* colours)
{
    load_definitions(read_economy_def_files(), colours);
}

void economy_book_t::load_definitions(const economy_def_files_t& files, const game_bridge_t* colours)
{
    // Progress i of 7 is reported after step i, counted from 0. The traders enter themselves in their
    // cities' lists before the cities are taken.
    std::vector<city_t> cities = load_city_defs(files.cities);
    loading_screen_progress(0, 7);
    std::vector<cargo_t> cargos;
    std::vector<cargo_t> specials;
    load_cargo_defs(files.cargos, cargos, specials);
    cargos_.replace(std::move(cargos), std::move(specials));
    loading_screen_progress(1, 7);
    // Drivers and traders read the cargos through cargos_, so cargos_.replace has to come first;
    // they read the cities from the local vector, which stays usable until it is moved into
    // cities_ after the traders are loaded.
    drivers_.replace(load_driver_defs(files.drivers, cities, cargos_, cargos_.specials()));
    loading_screen_progress(2, 7);
    trade_map_.replace_traders(load_trader_defs(files.traders, cities, cargos_, cargos_.specials()));
    cities_.replace(std::move(cities));
    loading_screen_progress(3, 7);
    fleet_.replace_dealers(load_dealer_defs(files.dealers));
    loading_screen_progress(4, 7);
    drivers_.give_own_trucks();
    fleet_.build_driver_trucks(drivers_, colours);
    loading_screen_progress(5, 7);
    fleet_.build_dealer_stock(drivers_, files.dealers, colours);
    loading_screen_progress(6, 7);
}

void economy_book_t::assign_truck(const int32_t company, const int32_t slot, const int32_t truck)
{
    // Every index is range-checked before it is used, so a bad company, slot or truck leaves both
    // the fleet and the companies unchanged.
    if (company < 0 || company >= economy_company_count || slot < 0 || slot >= company_truck_slots ||
        !fleet_.trucks().has(truck))
        return;
    // A truck that is already flagged keeps its slot; calling again with the same truck does
    // nothing.
    if (fleet_.trucks()[static_cast<size_t>(truck)].flags & truck_assigned)
        return;
    fleet_.mark_assigned(truck);
    companies_.set_truck(company, slot, truck);
}

void economy_book_t::clear()
{
    // The companies and the standing are not cleared: the book holds the standing only as const,
    // and the companies survive the loss of the world.
    trade_map_.clear();
    cargos_.clear();
    cities_.clear();
    drivers_.clear();
    job_board_.clear();
    fleet_.clear();
}

int32_t economy_book_t::trader_city(const int32_t trader) const
{
    return traders().has(trader) ? traders()[static_cast<size_t>(trader)].city : -1;
}

int32_t economy_book_t::job_source_city(const int32_t job) const
{
    // Indices from 0 through count() pass this check. The trader lookup then returns -1 for a
    // source that is not a trader.
    return job < 0 || job > job_board_.count() ? -1 : trader_city(job_board_[static_cast<size_t>(job)].source);
}

int32_t economy_book_t::job_dest_city(const int32_t job) const
{
    return job < 0 || job > job_board_.count() ? -1 : trader_city(job_board_[static_cast<size_t>(job)].destination);
}

bool economy_book_t::job_route_distance(const int32_t job, route_view_t& out, bool& out_forward) const
{
    if (job < 0 || job > job_board_.count())
        return false;
    const job_t& record = job_board_[static_cast<size_t>(job)];
    if (!traders().has(record.source) || !traders().has(record.destination))
        return false;
    // A trader without a dock has a negative dock value, and the checks below turn that into
    // false.
    const int32_t s = traders()[static_cast<size_t>(record.source)].dock;
    const int32_t d = traders()[static_cast<size_t>(record.destination)].dock;
    if (s < 0 || d < 0)
        return false;
    // The route is always looked up with the lower dock first, so one table entry serves both
    // directions. For example, source dock 7 and destination dock 3 give out_forward false and
    // get(3, 7). out_forward is written even when get then fails.
    out_forward = s < d;
    return out_forward ? routes().get(static_cast<uint16_t>(s), static_cast<uint16_t>(d), out)
                       : routes().get(static_cast<uint16_t>(d), static_cast<uint16_t>(s), out);
}

int32_t economy_book_t::job_pay(const int32_t job, const int32_t company, const int32_t truck, const float damage,
                                const bool apply_double, int32_t* out_damage_cut, int32_t* out_city_bonus) const
{
    if (job < 0 || job > job_board_.count() || company < 0 || company >= economy_company_count)
        return 0;
    const job_t& record = job_board_[static_cast<size_t>(job)];
    if (record.cargo < 0 || record.cargo > cargos_.count())
        return 0;
    const float income = cargos_[static_cast<size_t>(record.cargo)].income;
    const float truck_prestige =
        fleet_.trucks().has(truck) ? static_cast<float>(fleet_.trucks()[static_cast<size_t>(truck)].prestige) : 0.0f;
    const float prestige = companies_[static_cast<size_t>(company)].prestige;
    // Worked example: income 1000 and company prestige 50 give a = 1000 + nearest(150) = 1150.
    // Truck prestige 20 gives b = 1150 + nearest(46) = 1196. Damage 0.25 gives cut =
    // nearest(239.2) = 239. Two mastered cities give rate 0.2 and bonus = nearest(191.4) = 191, so
    // total = 1148. Distance 50000 then pays nearest(500 * 1148 * 0.001) = 574.
    const float a = income + static_cast<float>(nearest(prestige * 0.01f * income * 0.3f));
    const float b = a + static_cast<float>(nearest(truck_prestige * 0.01f * a * 0.2f));
    const int32_t cut = nearest(b * damage * 0.8f);
    if (out_damage_cut)
        *out_damage_cut = cut;
    float rate = 0.0f;
    for (const city_t& city : cities_)
        if (city.master == company)
            rate += 0.1f;
    const int32_t bonus = nearest((b - static_cast<float>(cut)) * rate);
    if (out_city_bonus)
        *out_city_bonus = bonus;
    float total = b - static_cast<float>(cut) + static_cast<float>(bonus);
    if (apply_double && (record.flags & job_flag_overweight))
        total *= 2.0f;
    // The overweight doubling is applied after the damage cut and the city bonus, so it doubles
    // both of them along with the base.
    return nearest(record.distance * 0.01f * total * 0.001f);
}
