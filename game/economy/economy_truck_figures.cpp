/*
 * Works out a truck's figures from definition lookups. accessory_sum adds one number key over the
 * fitted accessories, feeding prestige, capped maintenance and the power part of the rating. The
 * value starts from the make's price and is corrected by each drivetrain part's difference from
 * the standard fit.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/economy/economy_book.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_truck_figures.h"

namespace {

// The sum of number key `key` over the accessories `truck` has.
int32_t accessory_sum(const company_truck_t& truck, const char* key)
{
    int32_t sum = 0;
    for (const auto& accessory : truck.accessories) {
        int32_t value = 0;
        // Empty places and accessories lacking the key add nothing.
        if (accessory[0] != '\0' && truck_acc_def_int(truck.make, accessory, key, value))
            sum += value;
    }
    return sum;
}

}  // namespace

int32_t truck_sum_prestige(const company_truck_t& truck) { return accessory_sum(truck, "prestige"); }

int32_t truck_maintenance(const company_truck_t& truck) { return std::min(accessory_sum(truck, "maint"), 100); }

float truck_rating_for(const company_truck_t& truck, const int32_t prestige)
{
    const int32_t power = accessory_sum(truck, "power");
    // Power counts up to 100: power 40 and prestige 0 give 30 + 10 = 40, and power 200 gives the
    // same as 100.
    return 30.0f + 0.25f * static_cast<float>(std::min(power, 100)) + 0.099999994f * static_cast<float>(prestige);
}

float truck_rating(const std::span<const driver_t> drivers, const company_truck_t& truck)
{
    const int32_t owner_prestige = truck.owner >= 0 && truck.owner < static_cast<int32_t>(drivers.size())
                                       ? drivers[static_cast<size_t>(truck.owner)].prestige
                                       : 0;
    return truck_rating_for(truck, owner_prestige);
}

int32_t truck_value(const company_truck_t& truck)
{
    int32_t price = 0;
    truck_def_int(truck.make, "price", price);
    // Condition scales the price between 30% and 100%: price 50000 at condition 0.5 gives 50000 x
    // 0.65 = 32500.
    int32_t value = nearest(static_cast<float>(price) * (truck.condition * 0.7f + 0.3f));
    company_truck_t standard{};
    std::snprintf(standard.make, sizeof standard.make, "%s", truck.make);
    truck_standard_accessories(standard);
    for (const auto& accessory : truck.accessories) {
        if (accessory[0] == '\0')
            continue;
        char type[24];
        truck_acc_def_string(truck.make, accessory, "type", type, sizeof type);
        // Only engine, transmission, brakes and wheels move the value; other types are skipped.
        if (std::strcmp(type, "engine") != 0 && std::strcmp(type, "transmission") != 0 &&
            std::strcmp(type, "brakes") != 0 && std::strcmp(type, "wheels") != 0)
            continue;
        int32_t own = 0, base = 0;
        truck_acc_def_stats(truck.make, accessory, own);
        for (const auto& other : standard.accessories) {
            char other_type[24];
            if (other[0] == '\0')
                continue;
            truck_acc_def_string(truck.make, other, "type", other_type, sizeof other_type);
            if (std::strcmp(type, other_type) == 0) {
                truck_acc_def_stats(truck.make, other, base);
                break;
            }
        }
        // An upgrade adds its stats figure above the standard part of its type; with no standard
        // part of that type the whole figure is added.
        value += own - base;
    }
    return value;
}

int32_t truck_value_at(const economy_book_t& book, const int32_t truck)
{
    return book.fleet().trucks().has(truck) ? truck_value(book.fleet().trucks()[static_cast<size_t>(truck)]) : 0;
}
