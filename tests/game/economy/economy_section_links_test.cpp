/*
 * Checks, for each index the economy's save section holds, that the reader takes the lowest and
 * highest values naming a record (or none) and refuses the next value out on either side.
 * read_back_with bends one field of a loaded economy, writes the section, puts the field back and
 * reads the bytes into a fresh controller checked only, answering the reader's error text. The
 * test first cuts the first city's and trader's lists to one entry each and marks the spare job
 * free. It then shows that the untouched section reads clean and runs every link through its taken
 * and refused values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/mbio.h"
#include "economy_book_access.h"
#include "economy_fixture.h"
#include "game/economy/economy_save_section.h"

// The links between the economy's saved records: each index a save holds is taken up to the last
// record it may name and refused one past it.

namespace {

// Writes the economy's section with `field` set to `value` and reads it back checked only; `field`
// keeps its value after. Answers the reader's error, empty when it took the section.
template <typename number_t> std::string read_back_with(economy_ctrl_e& economy, number_t& field, const int32_t value)
{
    // The value is put back right after the write, so each call leaves the economy as it found it
    // and the next field is tested in an otherwise good section.
    const number_t kept = field;
    field = static_cast<number_t>(value);
    mbio_t out;
    out.open_grow();
    EXPECT_TRUE(economy_write_section(economy, out));
    field = kept;
    economy_ctrl_e reader;
    mbio_t in(out.data(), out.size());
    std::string error;
    // With the last flag false the section is only checked, so the fresh reader is not filled; an
    // empty string means the section was taken.
    return economy_read_section(reader, in, economy_save_version, error, false) ? std::string() : error;
}

TEST_F(economy_test, every_saved_index_is_taken_up_to_its_last_record_and_refused_past_it)
{
    economy_ctrl_e economy;
    load(economy);
    // Generated jobs give the board more than one job and a spare behind them, which the job links
    // below need.
    economy.jobs().generate_jobs();
    economy_book_t& book = records(economy);
    const int32_t trucks = static_cast<int32_t>(book.fleet().trucks().size());
    const int32_t drivers = static_cast<int32_t>(book.drivers().size());
    const int32_t cities = static_cast<int32_t>(book.cities().size());
    // The cargos keep a spare record behind the last, as the jobs do.
    const int32_t cargos = static_cast<int32_t>(book.cargos().size()) - 1;
    const int32_t specials = static_cast<int32_t>(book.cargos().specials().size());
    const int32_t traders = static_cast<int32_t>(book.traders().size());
    const int32_t jobs = book.job_board().count();
    // Each range needs a real record at its top end, so that values such as trucks - 1 and cities
    // - 1 name records that exist.
    ASSERT_GT(trucks, 0);
    ASSERT_GT(cities, 1);
    ASSERT_GT(traders, 1);
    ASSERT_GT(jobs, 1);
    ASSERT_GT(cargos, 0);
    ASSERT_GT(specials, 0);
    company_t& company = economy_book_access::companies(book)[0];
    driver_t& driver = economy_book_access::drivers(book)[0];
    city_t& city = economy_book_access::cities(book)[0];
    trader_t& trader = economy_book_access::traders(book)[0];
    job_t& job = economy_book_access::jobs(book)[0];
    // The spare sits at index jobs, one past the last counted job.
    job_t& spare = economy_book_access::jobs(book)[static_cast<size_t>(jobs)];
    company_truck_t& truck = economy_book_access::trucks(book)[0];
    player_job_t& player_job = economy_book_access::player_job(economy.jobs());
    // One trader in the city's list and one cargo in each of the trader's, so that an entry is checked.
    city.trader_count = 1;
    city.traders[0] = 0;
    trader.produced_count = 1;
    trader.produced[0] = 0;
    trader.accepted_count = 1;
    trader.accepted[0] = 0;
    // A cargo of -1 marks the spare free; its trader link is then not checked, which the free
    // spare's case relies on.
    spare.cargo = -1;
    // The section must read clean before any field is bent, so a later refusal comes from the bent
    // field alone.
    ASSERT_EQ(read_back_with(economy, player_job.job, -1), "");

    // Each taken value must read with no error and each refused one with exactly the index error;
    // a failure names the field and the value.
    const auto expect = [&](const char* what, auto& field, std::initializer_list<int32_t> taken,
                            std::initializer_list<int32_t> refused) {
        for (const int32_t value : taken)
            EXPECT_EQ(read_back_with(economy, field, value), "") << what << " " << value;
        for (const int32_t value : refused)
            EXPECT_EQ(read_back_with(economy, field, value), "an index outside its records") << what << " " << value;
    };
    // -1 is the "none" of most links: with 5 trucks, -1 and 4 are taken and -2 and 5 are refused.
    expect("a company's truck", company.trucks[1], {-1, trucks - 1}, {-2, trucks});
    expect("a company's headquarters", company.headquarters, {-1, cities - 1}, {-2, cities});
    expect("a company's target city", company.target_city, {-1, cities - 1}, {-2, cities});
    expect("a driver's company", driver.company, {-1, economy_company_count - 1}, {-2, economy_company_count});
    expect("a driver's truck", driver.truck, {-1, trucks - 1}, {-2, trucks});
    // A driver's jobs may name the spare at index jobs; only jobs + 1 lies past the end.
    expect("a driver's job, the spare among them", driver.jobs[1], {-1, jobs}, {-2, jobs + 1});
    expect("a driver's city", driver.pref_cities[2], {-1, cities - 1}, {-2, cities});
    expect("a driver's cargo, not the spare", driver.pref_cargos[2], {-1, cargos - 1}, {-2, cargos});
    // The count is taken only up to 1 here because only the first entry of the list was set; -1
    // and one past city_max_traders are refused.
    expect("a city's count of traders", city.trader_count, {0, 1}, {-1, city_max_traders + 1});
    expect("a city's trader", city.traders[0], {0, traders - 1}, {-1, traders});
    expect("a city's master", city.master, {-1, economy_company_count - 1}, {-2, economy_company_count});
    expect("a trader's city", trader.city, {-1, cities - 1}, {-2, cities});
    // -1 is taken as a count as well as 0 and 1, the same value a trader of all cargos holds.
    expect("a trader's count of cargos made", trader.produced_count, {-1, 0, 1}, {-2, 33});
    expect("a trader's count of cargos taken", trader.accepted_count, {-1, 0, 1}, {-2, 34});
    // Values between the last plain cargo and special_cargo_base name nothing, so
    // special_cargo_base - 1 is refused as well as -1 and cargos.
    expect("a trader's cargo made", trader.produced[0], {0, cargos - 1}, {-1, cargos, special_cargo_base - 1});
    expect("a trader's cargo taken", trader.accepted[0], {0, cargos - 1}, {-1, cargos});
    expect("a trader's special cargo", trader.accepted[0], {special_cargo_base, special_cargo_base + specials - 1},
           {special_cargo_base + specials});
    expect("a trader's first job, not the spare", trader.first_job, {-1, jobs - 1}, {-2, jobs});
    expect("a job's cargo, the spare cargo among them", job.cargo, {0, cargos}, {-1, cargos + 1});
    expect("a job's source", job.source, {0, traders - 1}, {-1, traders});
    expect("a job's destination", job.destination, {0, traders - 1}, {-1, traders});
    // While the spare is free its source is not checked, so even -5 and traders read.
    expect("a free spare job's trader", spare.source, {-5, traders}, {});
    // Once it has a cargo, the spare's source is checked like any job's; the cargo goes back to -1
    // for the links after it.
    spare.cargo = 0;
    expect("a spare job with a cargo", spare.source, {0, traders - 1}, {-1, traders});
    spare.cargo = -1;
    expect("a truck's driver", truck.owner, {-1, drivers - 1}, {-2, drivers});
    expect("the player's job, the spare among them", player_job.job, {-1, jobs}, {-2, jobs + 1});
}

}  // namespace
