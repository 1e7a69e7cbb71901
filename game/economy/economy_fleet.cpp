/*
 * Builds and changes the trucks of economy_fleet_t: the drivers' own trucks, one per driver at
 * that driver's index, and the dealers' stock, copies of each make a dealer's definition file
 * lists. Both builders store the colour table they paint from in colours_, and recolour_offer
 * later draws from that same table, so it repaints nothing until a builder has run with a table.
 * Each single-truck change goes through find, so an index outside trucks_ has no effect. Rating
 * and prestige are stored values that remake and refit leave as they were.
 */
#include "game/economy/economy_fleet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/random.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_truck_figures.h"

namespace {

// Most trucks of one make a dealer keeps in stock.
constexpr int32_t dealer_offer_limit = 64;

// A car colour of the bridge's table drawn at random; 0 when the table is empty.
uint32_t draw_colour(const game_bridge_t* bridge)
{
    // A null bridge counts as an empty table.
    const uint32_t count = bridge ? bridge->colour_count() : 0;
    // The draw is taken before the empty check, so each call uses up one random number whatever
    // the table holds.
    const float r = sys_rand();
    if (count == 0)
        return 0;
    // The draw is scaled to the last index and passed to nearest: with 5 colours and a draw of 0.6
    // nearest gets 0.6 × 4 = 2.4, and with a single colour it always gets 0.
    return bridge->colour(static_cast<uint32_t>(nearest(r * static_cast<float>(count - 1))));
}

}  // namespace

// colours_ is kept, so recolour_offer still paints from the last table stored.
void economy_fleet_t::clear()
{
    trucks_.clear();
    dealer_stock_.clear();
    dealers_.clear();
}

void economy_fleet_t::build_driver_trucks(const std::span<const driver_t> drivers, const game_bridge_t* colours)
{
    colours_ = colours;
    const std::vector<std::string> makes = list_truck_makes();
    // The whole list becomes default records sized to the drivers, so fields not set below keep
    // their defaults and truck i belongs to driver i.
    trucks_.replace(std::vector<company_truck_t>(drivers.size()));
    for (size_t i = 0; i < drivers.size(); ++i) {
        company_truck_t& truck = trucks_[i];
        // Drawn even when there are no makes, in which case the make keeps its default.
        const float r = sys_rand();
        if (!makes.empty())
            std::snprintf(truck.make, sizeof truck.make, "%s",
                          makes[static_cast<size_t>(nearest(r * static_cast<float>(makes.size() - 1)))].c_str());
        truck_standard_accessories(truck);
        truck.flags = truck_of_driver;
        truck.condition = sys_rand();
        truck.owner = static_cast<int32_t>(i);
        truck.colour = draw_colour(colours);
        // Prestige and rating come last because both read the finished record, make and
        // accessories included.
        truck.prestige = truck_sum_prestige(truck);
        truck.rating = truck_rating(drivers, truck);
    }
}

void economy_fleet_t::build_dealer_stock(const std::span<const driver_t> drivers, const game_bridge_t* colours)
{
    build_dealer_stock(drivers, read_definition_folder("/defs/dealers", nullptr, true), colours);
}

void economy_fleet_t::build_dealer_stock(const std::span<const driver_t> drivers, const def_folder_t& files,
                                         const game_bridge_t* colours)
{
    colours_ = colours;
    std::vector<company_truck_t> stock;
    for (size_t d = 0; d < dealers_.size(); ++d) {
        const auto file =
            std::find_if(files.begin(), files.end(), [&](const def_file_t& f) { return f.name == dealers_[d].name; });
        // A dealer whose name matches no file is reported and skipped; a file without a "dealer"
        // object is skipped with no report.
        if (file == files.end()) {
            api::error("Unable to load def /defs/dealers/%s.def", dealers_[d].name);
            continue;
        }
        const def_obj_t* const def = file->find("dealer");
        if (!def)
            continue;
        char list[129];
        // The list is cut to 128 characters before splitting, and a missing "makes" key gives an
        // empty list and no trucks.
        std::snprintf(list, sizeof list, "%s", def->get_value("makes") ? def->get_value("makes") : "");
        const int32_t offer_count = def_numbers_t(*def, file->path.c_str()).whole("offer", 0, dealer_offer_limit, 0);
        // With makes "a;b" and an offer of 3, the trucks a, a, a, b, b, b are appended, each with
        // its own colour draw.
        for (const std::string& make : split_def_list(list, ';', sizeof list)) {
            for (int32_t copy = 0; copy < offer_count; ++copy) {
                company_truck_t truck{};
                std::snprintf(truck.make, sizeof truck.make, "%s", make.c_str());
                truck_standard_accessories(truck);
                truck.owner = static_cast<int32_t>(d);
                truck.colour = draw_colour(colours);
                // Stock trucks start in full condition with truck_assigned, where drivers' trucks
                // get a random condition and truck_of_driver.
                truck.condition = 1.0f;
                truck.flags = truck_assigned;
                truck.prestige = truck_sum_prestige(truck);
                truck.rating = truck_rating(drivers, truck);
                stock.push_back(truck);
            }
        }
    }
    // Built aside and moved in at the end, so the old stock is replaced whole.
    dealer_stock_ = std::move(stock);
}

void economy_fleet_t::recolour_offer(const int32_t stock)
{
    const game_bridge_t* const bridge = colours_;
    if (!bridge || stock < 0 || stock >= static_cast<int32_t>(dealer_stock_.size()))
        return;
    company_truck_t& offer = dealer_stock_[static_cast<size_t>(stock)];
    const uint32_t count = bridge->colour_count();
    bool other_exists = false;
    for (uint32_t i = 0; i < count; ++i)
        other_exists = other_exists || bridge->colour(i) != offer.colour;
    // A table without another colour leaves the offer as it is.
    if (!other_exists)
        return;
    uint32_t colour = offer.colour;
    // Redraws until the colour differs; the scan above makes sure such a colour exists, so this
    // loop ends.
    while (colour == offer.colour)
        colour = bridge->colour(static_cast<uint32_t>(nearest(sys_rand() * static_cast<float>(count - 1))));
    offer.colour = colour;
}

void economy_fleet_t::mark_dealer_known(const int32_t dealer)
{
    // Sets bit 0 of the dealer's flags; setting it again changes nothing.
    if (dealers_.has(dealer))
        dealers_[static_cast<size_t>(dealer)].flags |= 1u;
}

company_truck_t* economy_fleet_t::find(const int32_t truck)
{
    return trucks_.has(truck) ? &trucks_[static_cast<size_t>(truck)] : nullptr;
}

void economy_fleet_t::mark_assigned(const int32_t truck)
{
    if (company_truck_t* const record = find(truck))
        record->flags |= truck_assigned;
}

void economy_fleet_t::set_owner(const int32_t truck, const int32_t driver)
{
    if (company_truck_t* const record = find(truck))
        record->owner = driver;
}

void economy_fleet_t::rebuild(const int32_t truck, const company_truck_t& build, const int32_t driver)
{
    // The whole record is overwritten before the owner is set, so the owner stored in `build` is
    // not kept.
    if (company_truck_t* const record = find(truck)) {
        *record = build;
        record->owner = driver;
    }
}

void economy_fleet_t::remake(const int32_t truck, const char* const make)
{
    if (company_truck_t* const record = find(truck)) {
        // The make is cut to the field's size, and the standard accessories replace whatever the
        // truck carried.
        std::snprintf(record->make, sizeof record->make, "%s", make);
        truck_standard_accessories(*record);
    }
}

void economy_fleet_t::refit(const int32_t truck, const char (*accessories)[32])
{
    if (company_truck_t* const record = find(truck))
        std::memcpy(record->accessories, accessories, sizeof record->accessories);
}

void economy_fleet_t::paint(const int32_t truck, const uint32_t colour)
{
    if (company_truck_t* const record = find(truck))
        record->colour = colour;
}

void economy_fleet_t::rate(const int32_t truck, const float rating)
{
    if (company_truck_t* const record = find(truck))
        record->rating = rating;
}

void economy_fleet_t::refigure(const int32_t truck, const std::span<const driver_t> drivers)
{
    if (company_truck_t* const record = find(truck)) {
        record->rating = truck_rating(drivers, *record);
        record->prestige = truck_sum_prestige(*record);
    }
}

void economy_fleet_t::refigure_prestige(const int32_t truck)
{
    if (company_truck_t* const record = find(truck))
        record->prestige = truck_sum_prestige(*record);
}
