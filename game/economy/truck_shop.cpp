/*
 * Runs the truck shop over the economy's book, reading records through `book_` and changing them
 * only through the companies, drivers, fleet and money parts. Slots of company 0 resolve to fleet
 * indices through slot_truck, which the other operations use to reach a record. A purchase is
 * priced by truck_value less the trade-in, and a shortfall is answered with a loan offer.
 * Accessory lists are edited as copies, written back with refit and followed by a refigure.
 */
#include "game/economy/truck_shop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "game/economy/economy_defs.h"
#include "game/economy/economy_book.h"
#include "game/economy/economy_money.h"
#include "game/economy/economy_truck_figures.h"

namespace {

// The "type" of accessory `name` of `make` (empty when it has none).
void part_type(const char* make, const char* name, char (&out)[32])
{
    truck_acc_def_string(make, name, "type", out, sizeof out);
}

}  // namespace

truck_make_text_t::truck_make_text_t(const company_truck_t& truck)
{
    // The precision stops at the field's end even without a terminator; `text` has one byte more
    // for it.
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(sizeof truck.make), truck.make);
}

int32_t truck_shop_t::slot_truck(const int32_t slot) const
{
    if (slot < 0 || slot >= company_truck_slots)
        return -1;
    const int32_t truck = book_.companies()[0].trucks[slot];
    // A stored -1 or an index past the fleet records both give -1.
    return valid_truck(truck) ? truck : -1;
}

const company_truck_t* truck_shop_t::slot_record(const int32_t slot) const
{
    const int32_t truck = slot_truck(slot);
    return truck == -1 ? nullptr : &book_.fleet().trucks()[static_cast<size_t>(truck)];
}

int32_t truck_shop_t::slot_value(const int32_t slot) const
{
    const int32_t truck = slot_truck(slot);
    return truck == -1 ? 0 : truck_value(book_.fleet().trucks()[static_cast<size_t>(truck)]);
}

int32_t truck_shop_t::trade_in(const int32_t value)
{
    const float share = static_cast<float>(value) * trade_in_rate;
    return nearest(share);
}

void truck_shop_t::update_fleet_level()
{
    int occupied = 0;
    // Counts any stored index other than -1, without checking the record as slot_truck does.
    for (int slot = 0; slot < company_truck_slots; ++slot)
        occupied += book_.companies()[0].trucks[slot] != -1 ? 1 : 0;
    if (occupied >= 7)
        companies_.raise_level(0, 2);
    else if (occupied >= 4)
        companies_.raise_level(0, 1);
}

int32_t truck_shop_t::pending_driver(const int32_t slot) const
{
    if (slot < 0 || slot >= company_truck_slots)
        return -1;
    const int32_t truck = slot_truck(slot);
    if (truck != -1)
        return book_.fleet().trucks()[static_cast<size_t>(truck)].owner;
    // Company prestige is rounded to the reach; drivers are tried in book order, and one with no
    // "prestige" definition needs 0 and so qualifies when free.
    const int32_t reach = nearest(book_.companies()[0].prestige);
    for (size_t d = 0; d < book_.drivers().size(); ++d) {
        const driver_t& driver = book_.drivers()[d];
        int32_t needed = 0;
        driver_def_int(driver.name, "prestige", needed);
        if (driver.company == -1 && !(driver.flags & driver_unknown_bit(0)) && needed <= reach)
            return static_cast<int32_t>(d);
    }
    return -1;
}

int32_t truck_shop_t::loan_offer(const int32_t shortfall) const
{
    const company_t& company = book_.companies()[0];
    if (shortfall <= 0 || company.loan >= loan_ceiling)
        return 0;
    // One step more than the whole steps in the shortfall, so the offer exceeds it: 25000 short
    // gives 30000 and 30000 short gives 40000, then capped by the room left under the credit
    // limit.
    const int64_t steps = static_cast<int64_t>(shortfall) / loan_step + 1;
    const int64_t room = static_cast<int64_t>(book_.companies().credit_limit(0)) - company.loan;
    const int64_t offer = std::min(std::max<int64_t>(steps * loan_step, loan_step), room);
    // A capped offer that no longer covers the shortfall is withdrawn: room 20000 for 25000 short
    // gives 0.
    return offer >= shortfall ? static_cast<int32_t>(offer) : 0;
}

truck_shop_t::purchase_t truck_shop_t::buy_truck(const int32_t slot, const company_truck_t& build, const int32_t stock)
{
    purchase_t result;
    const int32_t driver = build.owner;
    if (slot < 0 || slot >= company_truck_slots || !valid_driver(driver) || build.make[0] == '\0')
        return result;
    const int32_t price = truck_value(build);
    // Price 40000 with a slot truck worth 20000 costs 40000 - 17000 = 23000; a trade-in above the
    // price makes the cost negative, and paying it then adds money.
    result.cost = price - trade_in(slot_value(slot));
    const int64_t shortfall = static_cast<int64_t>(result.cost) - book_.companies()[0].money;
    if (shortfall > 0) {
        result.loan = shortfall <= INT32_MAX ? loan_offer(static_cast<int32_t>(shortfall)) : 0;
        result.outcome = result.loan > 0 ? purchase_outcome_t::loan_offered : purchase_outcome_t::no_loan;
        return result;
    }
    // The build is written into the driver's own truck record, which must exist.
    const int32_t truck = book_.drivers()[static_cast<size_t>(driver)].truck;
    if (!valid_truck(truck))
        return result;
    // refigure runs last, after the rebuild, the owner's move into company 0 and the payment, so
    // the figures come from the finished record.
    companies_.set_truck(0, slot, truck);
    drivers_.set_company(driver, 0);
    fleet_.rebuild(truck, build, driver);
    fleet_.recolour_offer(stock);
    update_fleet_level();
    money_.add_money(-result.cost);
    fleet_.refigure(truck, book_.drivers());
    result.outcome = purchase_outcome_t::bought;
    return result;
}

int32_t truck_shop_t::sell_truck(const int32_t slot)
{
    // Slot 0 is never sold; slot_truck also rejects out-of-range and empty slots.
    if (slot == 0 || slot_truck(slot) == -1)
        return -1;
    const int32_t sale = trade_in(slot_value(slot));
    // The owner is read before set_truck clears the slot, after which slot_truck would give -1.
    const int32_t driver = book_.fleet().trucks()[static_cast<size_t>(slot_truck(slot))].owner;
    drivers_.set_company(driver, -1);
    companies_.set_truck(0, slot, -1);
    money_.add_money(sale);
    return sale;
}

int truck_shop_t::find_part_of_type(const char* make, const char (*accessories)[32], const char* type)
{
    for (int i = 0; i < truck_accessory_count; ++i) {
        if (accessories[i][0] == '\0')
            continue;
        char name[33];
        // A name filling all 32 bytes is terminated in the 33-byte copy before its type is looked
        // up.
        std::snprintf(name, sizeof name, "%.*s", 32, accessories[i]);
        char own[32];
        part_type(make, name, own);
        if (strcasecmp(own, type) == 0)
            return i;
    }
    return -1;
}

int truck_shop_t::fit_part(const char* make, char (*accessories)[32], const char* name)
{
    char type[32];
    part_type(make, name, type);
    int place = find_part_of_type(make, accessories, type);
    // A part of the same type is overwritten first; only then is the first empty place taken.
    for (int i = 0; place == -1 && i < truck_accessory_count; ++i)
        if (accessories[i][0] == '\0')
            place = i;
    if (place != -1)
        std::snprintf(accessories[place], sizeof accessories[place], "%.31s", name);
    return place;
}

truck_shop_t::part_outcome_t truck_shop_t::buy_part(const int32_t slot, const char* name)
{
    const company_truck_t* const truck = slot_record(slot);
    if (!truck || !name || !name[0])
        return part_outcome_t::refused;
    const truck_make_text_t make(*truck);
    int32_t price = 0;
    // The price is the figure truck_acc_def_stats reports; a part without a definition is refused.
    if (!truck_acc_def_stats(make.text, name, price))
        return part_outcome_t::refused;
    if (price >= book_.companies()[0].money)
        return part_outcome_t::too_dear;
    char type[32];
    part_type(make.text, name, type);
    const int replaced = find_part_of_type(make.text, truck->accessories, type);
    // The replaced part is paid back before fitting; fit_part finds that same place again, so
    // no_place only comes when nothing is replaced.
    if (replaced != -1) {
        int32_t refund = 0;
        truck_acc_def_stats(make.text, truck->accessories[replaced], refund);
        money_.add_money(refund);
    }
    char accessories[truck_accessory_count][32];
    // Changes go to a copy; the record itself changes only through refit.
    std::memcpy(accessories, truck->accessories, sizeof accessories);
    if (fit_part(make.text, accessories, name) == -1)
        return part_outcome_t::no_place;
    fleet_.refit(slot_truck(slot), accessories);
    money_.add_money(-price);
    fleet_.refigure(slot_truck(slot), book_.drivers());
    return part_outcome_t::bought;
}

bool truck_shop_t::sell_part(const int32_t slot, const char* name)
{
    const company_truck_t* const truck = slot_record(slot);
    if (!truck || !name || !name[0])
        return false;
    const truck_make_text_t make(*truck);
    for (int place = 0; place < truck_accessory_count; ++place) {
        // Compared over the whole 32-byte place, ignoring case; only the first matching place is
        // emptied.
        if (strncasecmp(truck->accessories[place], name, sizeof truck->accessories[place]) != 0)
            continue;
        int32_t refund = 0;
        truck_acc_def_int(make.text, name, "price", refund);
        money_.add_money(refund);
        char accessories[truck_accessory_count][32];
        std::memcpy(accessories, truck->accessories, sizeof accessories);
        std::memset(accessories[place], 0, sizeof accessories[place]);
        fleet_.refit(slot_truck(slot), accessories);
        // Only the prestige is figured again after a sale.
        fleet_.refigure_prestige(slot_truck(slot));
        return true;
    }
    return false;
}

void truck_shop_t::rate_driven_truck()
{
    if (const company_truck_t* const truck = slot_record(0))
        fleet_.rate(slot_truck(0), truck_rating_for(*truck, static_cast<int32_t>(book_.companies()[0].prestige)));
}

bool truck_shop_t::apply_paint(const int32_t slot, const uint32_t colour)
{
    const company_truck_t* const truck = slot_record(slot);
    if (!truck)
        return false;
    const truck_make_text_t make(*truck);
    char accessories[truck_accessory_count][32];
    std::memcpy(accessories, truck->accessories, sizeof accessories);
    // Repeats until no paint-typed place is left; each pass empties the place found, which the
    // next search skips, so the loop ends.
    for (int place; (place = find_part_of_type(make.text, accessories, "paint")) != -1;)
        std::memset(accessories[place], 0, sizeof accessories[place]);
    fleet_.paint(slot_truck(slot), colour);
    fleet_.refit(slot_truck(slot), accessories);
    return true;
}

bool truck_shop_t::hire(const int32_t slot, const int32_t driver)
{
    if (slot == 0 || slot_truck(slot) == -1 || !valid_driver(driver))
        return false;
    const int32_t own_truck = slot_truck(slot);
    const int32_t old = book_.fleet().trucks()[static_cast<size_t>(own_truck)].owner;
    const driver_t& hired = book_.drivers()[static_cast<size_t>(driver)];
    // The hired driver must be free and have a truck record of his own; the slot's driver must
    // differ from him.
    if (!valid_driver(old) || old == driver || hired.company != -1 || !valid_truck(hired.truck))
        return false;
    // Read before replace_in_company, as `hired` refers into the drivers' records it may change.
    const int32_t freed_truck = hired.truck;
    drivers_.replace_in_company(old, driver, own_truck);
    fleet_.set_owner(freed_truck, old);
    fleet_.set_owner(own_truck, driver);
    fleet_.refigure(freed_truck, book_.drivers());
    fleet_.refigure(own_truck, book_.drivers());
    return true;
}

bool truck_shop_t::swap(const int32_t driver, const int32_t other)
{
    if (!valid_driver(driver) || !valid_driver(other) || driver == other)
        return false;
    const driver_t& a = book_.drivers()[static_cast<size_t>(driver)];
    const driver_t& b = book_.drivers()[static_cast<size_t>(other)];
    // The player keeps the truck he drives.
    if ((a.flags | b.flags) & driver_is_player)
        return false;
    if (a.company != 0 || b.company != 0 || !valid_truck(a.truck) || !valid_truck(b.truck))
        return false;
    // `a` and `b` refer into the drivers' records, so read after swap_trucks their truck fields
    // name each driver's new truck, whose owner is then set.
    drivers_.swap_trucks(driver, other);
    fleet_.set_owner(a.truck, driver);
    fleet_.set_owner(b.truck, other);
    fleet_.refigure(a.truck, book_.drivers());
    fleet_.refigure(b.truck, book_.drivers());
    return true;
}

bool truck_shop_t::valid_driver(const int32_t driver) const { return book_.drivers().has(driver); }

bool truck_shop_t::valid_truck(const int32_t truck) const { return book_.fleet().trucks().has(truck); }
