/*
 * Fills the book from the definition files, then builds one truck for each driver and a stock of
 * new trucks for each dealer. Every built truck gets its accessories first, then its prestige from
 * them, then its rating, which reads the book itself. The colour bridge passed to the build steps
 * is stored in colours_, and recolour_offer uses it later to repaint a dealer offer. assign_truck
 * flags a truck the moment it puts it into a company slot, so no truck can fill two slots.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/random.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "common/loading_screen.h"
#include "game/economy/economy_book.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_truck_figures.h"

// The book filled from the definitions, the drivers' trucks and the dealers' stock.

namespace {

// Most trucks of one make a dealer keeps in stock.
constexpr int32_t dealer_offer_limit = 64;

}  // namespace

void economy_book_t::load_definitions(const game_bridge_t* colours)
{
    load_definitions(read_economy_def_files(), colours);
}

void economy_book_t::load_definitions(const economy_def_files_t& files, const game_bridge_t* colours)
{
    // Progress i of 7 is reported after step i, counted from 0.
    set_cities(load_city_defs(files.cities));
    loading_screen_progress(0, 7);
    load_cargo_defs(files.cargos, cargos_, special_cargos_);
    loading_screen_progress(1, 7);
    set_drivers(load_driver_defs(files.drivers, cities_, cargos_, special_cargos_));
    loading_screen_progress(2, 7);
    set_traders(load_trader_defs(files.traders, cities_, cargos_, special_cargos_));
    loading_screen_progress(3, 7);
    set_dealers(load_dealer_defs(files.dealers));
    loading_screen_progress(4, 7);
    build_driver_trucks(static_cast<int32_t>(drivers().size()), colours);
    loading_screen_progress(5, 7);
    build_dealer_stock(files.dealers, colours);
    loading_screen_progress(6, 7);
}

namespace {

// A car colour of the bridge's table drawn at random; 0 when the table is empty.
uint32_t draw_colour(const game_bridge_t* bridge)
{
    // sys_rand is drawn before the empty-table check, so every call uses up one random draw
    // whether or not a colour comes back.
    const uint32_t count = bridge ? bridge->colour_count() : 0;
    const float r = sys_rand();
    if (count == 0)
        return 0;
    // The draw is scaled to the range 0 to count-1 and rounded by nearest. For example, count 5
    // and r 0.6 give nearest(2.4).
    return bridge->colour(static_cast<uint32_t>(nearest(r * static_cast<float>(count - 1))));
}

}  // namespace

void economy_book_t::build_driver_trucks(const int32_t driver_count, const game_bridge_t* colours)
{
    colours_ = colours;
    const std::vector<std::string> makes = list_truck_makes();
    // Truck i belongs to driver i, and that driver's truck index is set to i, so the two lists
    // line up by index. The caller must pass a count no larger than drivers().size(), because
    // drivers() is indexed by i.
    set_trucks(std::vector<company_truck_t>(static_cast<size_t>(driver_count)));
    for (int32_t i = 0; i < driver_count; ++i) {
        company_truck_t& truck = trucks()[static_cast<size_t>(i)];
        const float r = sys_rand();
        // With no makes listed, the make field stays as value-initialized by the vector.
        if (!makes.empty())
            std::snprintf(truck.make, sizeof truck.make, "%s",
                          makes[static_cast<size_t>(nearest(r * static_cast<float>(makes.size() - 1)))].c_str());
        truck_standard_accessories(truck);
        truck.flags = truck_of_driver;
        truck.condition = sys_rand();
        truck.owner = i;
        drivers()[static_cast<size_t>(i)].truck = i;
        truck.colour = draw_colour(colours);
        truck.prestige = truck_sum_prestige(truck);
        // The rating is computed last, since it reads the truck's prestige and the book's state.
        truck.rating = truck_rating(*this, truck);
    }
}

void economy_book_t::build_dealer_stock(const game_bridge_t* colours)
{
    build_dealer_stock(read_definition_folder("/defs/dealers", nullptr, true), colours);
}

void economy_book_t::build_dealer_stock(const def_folder_t& files, const game_bridge_t* colours)
{
    colours_ = colours;
    std::vector<company_truck_t> stock;
    for (size_t d = 0; d < dealers().size(); ++d) {
        const auto file =
            std::find_if(files.begin(), files.end(), [&](const def_file_t& f) { return f.name == dealers()[d].name; });
        // A dealer with no matching file is logged and skipped. A file without a "dealer" object
        // is skipped without a message.
        if (file == files.end()) {
            api::error("Unable to load def /defs/dealers/%s.def", dealers()[d].name);
            continue;
        }
        const def_obj_t* const def = file->find("dealer");
        if (!def)
            continue;
        // The makes list is copied into 129 bytes, so any list longer than 128 characters is cut
        // short before it is split on ';'.
        char list[129];
        std::snprintf(list, sizeof list, "%s", def->get_value("makes") ? def->get_value("makes") : "");
        // The offer count is limited to the range 0 to dealer_offer_limit and defaults to 0, so a
        // def without "offer" adds no trucks.
        const int32_t offer_count = def_numbers_t(*def, file->path.c_str()).whole("offer", 0, dealer_offer_limit, 0);
        for (const std::string& make : split_def_list(list, ';', sizeof list)) {
            for (int32_t copy = 0; copy < offer_count; ++copy) {
                company_truck_t truck{};
                std::snprintf(truck.make, sizeof truck.make, "%s", make.c_str());
                truck_standard_accessories(truck);
                truck.owner = static_cast<int32_t>(d);
                truck.colour = draw_colour(colours);
                truck.condition = 1.0f;
                truck.flags = truck_assigned;
                truck.prestige = truck_sum_prestige(truck);
                truck.rating = truck_rating(*this, truck);
                // Stock is ordered by dealer, then by make, then by copy, and each truck's owner
                // holds its dealer's index.
                stock.push_back(truck);
            }
        }
    }
    // The whole stock is replaced, which drops any offers built earlier.
    set_dealer_stock(std::move(stock));
}

void economy_book_t::recolour_offer(const int32_t stock)
{
    const game_bridge_t* const bridge = colours_;
    if (!bridge || stock < 0 || stock >= static_cast<int32_t>(dealer_stock_.size()))
        return;
    company_truck_t& offer = dealer_stock_[static_cast<size_t>(stock)];
    const uint32_t count = bridge->colour_count();
    // The while loop below ends only if the table holds a colour different from the offer's, so
    // this scan is what stops it from looping forever. For example, with the table {A, A, B} and
    // an offer coloured A, the loop keeps drawing until it lands on index 2.
    bool other_exists = false;
    for (uint32_t i = 0; i < count; ++i)
        other_exists = other_exists || bridge->colour(i) != offer.colour;
    // A table without another colour leaves the offer as it is.
    if (!other_exists)
        return;
    uint32_t colour = offer.colour;
    while (colour == offer.colour)
        colour = bridge->colour(static_cast<uint32_t>(nearest(sys_rand() * static_cast<float>(count - 1))));
    offer.colour = colour;
}

void economy_book_t::assign_truck(const int32_t company, const int32_t slot, const int32_t truck)
{
    if (company < 0 || company >= economy_company_count || slot < 0 || slot >= company_truck_slots || truck < 0 ||
        truck >= static_cast<int32_t>(trucks().size()))
        return;
    company_truck_t& record = trucks()[static_cast<size_t>(truck)];
    // Dealer stock is created with truck_assigned set, but this check reads trucks(), not the
    // dealer stock.
    if (record.flags & truck_assigned)
        return;
    record.flags |= truck_assigned;
    // Any truck already in that slot is overwritten here without its flag being cleared.
    companies()[company].trucks[slot] = truck;
}
