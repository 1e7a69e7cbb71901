/*
 * Runs one opponent company per call, in turn, and never steps company 0. For the chosen company
 * it reads the record from the book and takes the seconds since that company's last step. Those
 * seconds feed three checks that always run in the same order: meeting drivers, hiring, then
 * picking a new target city. The company's clock is set only after all three. Each check reads the
 * book and makes its changes only through the companies, drivers and fleet parts it was given; the
 * difficulty level from set_level sets the money and period that gate hiring.
 */
#include "game/economy/economy_company_ai.h"

#include <cstdio>
#include <vector>

#include "engine/check.h"
#include "engine/random.h"
#include "game/economy/economy_ctrl.h"
#include "game/economy/economy_truck_figures.h"

void economy_company_ai_t::set_level(const int32_t level)
{
    // Rows are indexed by level. Level 0 asks for 200,000 money and 600 seconds between looks,
    // level 1 asks for 100,000 and 600 seconds, and level 2 asks for no money and 300 seconds. A
    // level outside 0 to 2 leaves both values as they were.
    static const struct {
        int32_t threshold;
        float period;
    } settings[] = {{200000, 600.0f}, {100000, 600.0f}, {0, 300.0f}};
    if (level < 0 || level > 2)
        return;
    expansion_threshold_ = settings[level].threshold;
    expansion_period_ = settings[level].period;
}

void economy_company_ai_t::step()
{
    // Cycles the cursor through 1 to economy_company_count - 1, so company 0 is never stepped:
    // from 0 it goes to 1, and from economy_company_count - 1 it wraps back to 1.
    cursor_ = cursor_ % (economy_company_count - 1) + 1;
    const int32_t c = cursor_;
    kv_assert(c >= 1 && c < economy_company_count);
    const company_t& company = book_.companies()[c];
    const double now = world().world_time();
    // Seconds since the company's last step. All three checks share this one value, and
    // companies_.clock is called only after them, with the same time.
    const auto dt = static_cast<float>(now - company.last_step_time);
    meet_drivers(company, c, dt);
    expand(company, c, dt);
    aim_at_another_city(company, c);
    companies_.clock(c, now);
}

void economy_company_ai_t::meet_drivers(const company_t& company, const int32_t c, const float dt)
{
    if (!companies_.driver_check_due(c, dt))
        return;
    const std::span<const company_truck_t> trucks = book_.fleet().trucks();
    const std::span<const driver_t> drivers = book_.drivers();
    // The lead driver is the owner of the truck in the company's slot 0. An empty or out-of-range
    // slot, or an owner that is not a driver record, ends the check.
    const int32_t own = company.trucks[0];
    const int32_t first =
        own >= 0 && own < static_cast<int32_t>(trucks.size()) ? trucks[static_cast<size_t>(own)].owner : -1;
    if (first < 0 || first >= static_cast<int32_t>(drivers.size()))
        return;
    const driver_t& lead = drivers[static_cast<size_t>(first)];
    const auto near_city = [](const driver_t& d) { return d.progress < 0.2f || d.progress > 0.8f; };
    // Nothing happens while the lead driver loads or is mid-leg: near_city holds only in the first
    // or last fifth of his progress.
    if ((lead.flags & driver_loading) || !near_city(lead))
        return;
    const int32_t a = book_.job_source_city(lead.jobs[0]);
    const int32_t b = book_.job_dest_city(lead.jobs[0]);
    for (size_t d = 0; d < drivers.size(); ++d) {
        const driver_t& other = drivers[d];
        // Only a free driver (no company) who is still unknown to company c and is himself near a
        // city can be met.
        if (other.company != -1 || !(other.flags & driver_unknown_bit(c)) || !near_city(other))
            continue;
        const int32_t s = book_.job_source_city(other.jobs[0]);
        const int32_t e = book_.job_dest_city(other.jobs[0]);
        // A meeting is a current job that starts or ends at either end of the lead driver's
        // current job. Cities of -1 never match.
        const bool meets = (s != -1 && (s == a || s == b)) || (e != -1 && (e == a || e == b));
        // Each meeting has an even chance, and the first one that succeeds ends the check, so at
        // most one driver becomes known per call.
        if (meets && sys_rand() < 0.5f) {
            drivers_.make_known(static_cast<int32_t>(d), c);
            return;
        }
    }
}

void economy_company_ai_t::expand(const company_t& company, const int32_t c, const float dt)
{
    if (!companies_.expansion_due(c, dt, expansion_period_))
        return;
    // Slot 0 holds the lead driver's truck, so the search for a free slot starts at 1 and takes
    // the lowest empty one.
    int32_t slot = -1;
    for (int s = 1; s < company_truck_slots && slot == -1; ++s)
        if (company.trucks[s] == -1)
            slot = s;
    if (company.money <= expansion_threshold_ || slot == -1)
        return;
    const std::span<const company_truck_t> trucks = book_.fleet().trucks();
    for (size_t d = 0; d < book_.drivers().size(); ++d) {
        const driver_t& candidate = book_.drivers()[d];
        // A candidate is a free driver the company already knows whose prestige is not above the
        // company's. The first candidate ends the look whether or not he is hired.
        if (candidate.company != -1 || (candidate.flags & driver_unknown_bit(c)) ||
            static_cast<float>(candidate.prestige) > company.prestige)
            continue;
        // The price is the value of his truck. The company hires him only when it has more money
        // than that and the truck index is a fleet record.
        const int32_t price = truck_value_at(book_, candidate.truck);
        if (price < company.money && candidate.truck >= 0 && candidate.truck < static_cast<int32_t>(trucks.size())) {
            drivers_.set_company(static_cast<int32_t>(d), c);
            companies_.buy_truck(c, slot, candidate.truck, price);
            fleet_.mark_assigned(candidate.truck);
        }
        int32_t filled = 0;
        for (int s = 1; s <= slot; ++s)
            filled += company.trucks[s] != -1;
        // Four to six filled slots make a company of level 1; all seven, level 2.
        const int32_t grown = filled == company_truck_slots - 1 ? 2 : filled >= 4 ? 1 : 0;
        // The announcement depends only on raise_level's answer. The pager text carries the
        // company's name and the new level, and the city markers are refreshed afterwards.
        if (companies_.raise_level(c, grown)) {
            char text[96];
            std::snprintf(text, sizeof text, "%s @@ui_gained_level@@ %d", company.name, grown);
            world().pager(text, 1);
            world().refresh_city_markers();
        }
        return;
    }
}

void economy_company_ai_t::aim_at_another_city(const company_t& company, const int32_t c)
{
    const int32_t level = book_.career().level;
    const std::span<const city_t> cities = book_.cities();
    const auto city_count = static_cast<int32_t>(cities.size());
    // Retargeting happens only on career levels 1 and 2, and only once the company is master of
    // its current target city.
    if ((level != 1 && level != 2) || city_count == 0 || company.target_city < 0 || company.target_city >= city_count ||
        cities[static_cast<size_t>(company.target_city)].master != c)
        return;
    // The search starts at a random city and wraps around. With 5 cities and a start of 3 it tries
    // 3, 4, 0, 1, 2, and the first city another company holds becomes the target; if company c
    // holds every city, the target stays.
    const auto start = static_cast<int32_t>(sys_rand() * static_cast<float>(city_count));
    for (int32_t i = 0; i < city_count; ++i) {
        const int32_t city = (start + i) % city_count;
        if (cities[static_cast<size_t>(city)].master != c) {
            companies_.set_target_city(c, city);
            break;
        }
    }
    // On level 2 the drivers also prefer the first city with jobs to and from the target city.
    int8_t second = -1;
    // Runs only on level 2 and stops at the first city x that has a job into the target city and a
    // job back out of it. Otherwise second stays -1.
    for (int32_t x = 0; x < city_count && level == 2 && second == -1; ++x) {
        bool there = false, back = false;
        for (int32_t j = 0; j < book_.job_board().count(); ++j) {
            there = there || (book_.job_source_city(j) == x && book_.job_dest_city(j) == company.target_city);
            back = back || (book_.job_source_city(j) == company.target_city && book_.job_dest_city(j) == x);
        }
        if (there && back)
            second = static_cast<int8_t>(x);
    }
    const std::span<const company_truck_t> trucks = book_.fleet().trucks();
    // The owner of each valid truck slot, when he is a driver record, gets the target city and
    // second as his preferred cities.
    for (const int32_t truck : company.trucks) {
        if (truck < 0 || truck >= static_cast<int32_t>(trucks.size()))
            continue;
        const int32_t owner = trucks[static_cast<size_t>(truck)].owner;
        if (book_.drivers().has(owner))
            drivers_.set_preferred_cities(owner, static_cast<int8_t>(company.target_city), second);
    }
}
