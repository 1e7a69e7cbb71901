/*
 * Adds each company's haul score per city and hands a city's mastery to the company that beats the
 * city's standing record. Clearing the week's scores leaves the record and the master in place.
 */
#include "game/economy/economy_cities.h"

#include <cstring>

bool economy_cities_t::count_haul(const int32_t city, const int32_t company, const int32_t score)
{
    if (!cities_.has(city) || company < 0 || company >= economy_company_count)
        return false;
    city_t& record = cities_[static_cast<size_t>(city)];
    record.haul_score[company] += score;
    // With a record of 50, a score rising to 60 sets the record to 60; a score that only reaches
    // 50 changes nothing.
    if (record.haul_score[company] <= record.record_haul_score)
        return false;
    record.record_haul_score = record.haul_score[company];
    if (record.master == company)
        return false;
    record.master = company;
    return true;
}

void economy_cities_t::clear_hauls()
{
    for (city_t& city : cities_)
        std::memset(city.haul_score, 0, sizeof city.haul_score);
}

void economy_cities_t::make_master(const int32_t city, const int32_t company)
{
    if (cities_.has(city))
        cities_[static_cast<size_t>(city)].master = company;
}
