#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "game/economy/economy_def_files.h"
#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"

class game_bridge_t;

// The trucks of a game: the drivers' own (one each, changed as they change hands), the truck dealers
// and the trucks they offer, painted in colours of the bridge's table. They are read here and change
// only through the operations below; a truck index that names no truck is ignored.
class economy_fleet_t {
public:
    const economy_record_list_t<company_truck_t>& trucks() const { return trucks_; }
    const economy_record_list_t<dealer_t>& dealers() const { return dealers_; }
    std::span<const company_truck_t> dealer_stock() const { return dealer_stock_; }
    // The colour table the last trucks built were painted from (null: none, every truck colour 0).
    const game_bridge_t* colours() const { return colours_; }

    void replace_dealers(std::vector<dealer_t> dealers) { dealers_.replace(std::move(dealers)); }
    // The drivers' trucks a save kept.
    void restore_trucks(std::vector<company_truck_t> trucks) { trucks_.replace(std::move(trucks)); }
    // Forgets every truck and dealer.
    void clear();
    // One truck for each driver, of a make drawn at random, the driver's of the same index.
    void build_driver_trucks(std::span<const driver_t> drivers, const game_bridge_t* colours);
    // The dealers' stock: each dealer offers "offer" trucks of each make of its file's "makes" (read
    // from `files`, or from "/defs/dealers"); a dealer without its file offers none (reported). A truck's
    // rating is that for the driver whose index is its dealer's.
    void build_dealer_stock(std::span<const driver_t> drivers, const game_bridge_t* colours);
    void build_dealer_stock(std::span<const driver_t> drivers, const def_folder_t& files, const game_bridge_t* colours);
    // Paints the dealers' stock record `stock` in a colour of the colour table other than its own (as
    // it is when the table has no other colour or the index names no record).
    void recolour_offer(int32_t stock);
    // Opens dealer `dealer`'s lot to the player; an index that names no dealer is ignored.
    void mark_dealer_known(int32_t dealer);

    // --- A truck's changes ---
    // The truck is in a company's slot.
    void mark_assigned(int32_t truck);
    // Driver `driver` drives the truck.
    void set_owner(int32_t truck, int32_t driver);
    // The truck becomes `build`, driven by `driver` (a purchase).
    void rebuild(int32_t truck, const company_truck_t& build, int32_t driver);
    // The truck is of make `make` with its standard accessories.
    void remake(int32_t truck, const char* make);
    // The truck carries `accessories` (truck_accessory_count places).
    void refit(int32_t truck, const char (*accessories)[32]);
    void paint(int32_t truck, uint32_t colour);
    // The truck's rating; its rating for its driver among `drivers` and the prestige of its parts; the
    // prestige alone.
    void rate(int32_t truck, float rating);
    void refigure(int32_t truck, std::span<const driver_t> drivers);
    void refigure_prestige(int32_t truck);

private:
    // The tests' one way to set a stored field the operations above do not reach.
    friend struct economy_book_access;

    company_truck_t* find(int32_t truck);

    economy_record_list_t<company_truck_t> trucks_;
    economy_record_list_t<dealer_t> dealers_;
    std::vector<company_truck_t> dealer_stock_;
    const game_bridge_t* colours_ = nullptr;
};
