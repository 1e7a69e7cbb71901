/*
 * Checks the economy's save section against a stored career save and the sample map's dock file.
 * Reading and writing back gives the same bytes, and an older version's shorter section reads to
 * the same records. Out-of-range numbers are brought into range by the writer or refused by the
 * reader. saved_career_from_economy cuts the save at the section's magic, where
 * economy_read_section starts reading. saved_numbers_t is handed to describe_section with a
 * live_section_t, whose spans and references point into a loaded controller. It gathers a pointer
 * to each float, double and 32-bit whole number the current version saves, and the range test sets
 * each one in turn through those pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/mbio.h"
#include "economy_book_access.h"
#include "economy_fixture.h"
#include "game/economy/ai_data_file.h"
#include "game/economy/economy_record_io.h"
#include "game/economy/economy_save_section.h"

// The economy's stored records read from files written before and written back: the same bytes.

namespace {

std::vector<uint8_t> file_bytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, which the tests' later size and parse
    // checks then catch.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a saved career from its economy section's magic to the file's end (none without one).
std::vector<uint8_t> saved_career_from_economy()
{
    const std::vector<uint8_t> save =
        file_bytes(KAVRENTA_SOURCE_DIR "/fuzz/corpus/save_game_file/career_with_trucks_jobs_and_trailer.sav");
    // sizeof counts the terminating zero, so the zero byte after the text is searched for too;
    // these 18 bytes are where the tests' byte offsets begin.
    static const char magic[] = "3c0n0m7ctrlh34d3r";
    return {std::search(save.begin(), save.end(), magic, magic + sizeof magic), save.end()};
}

// Every real and 32-bit whole number a save of the economy's version holds of the fields described
// (texts left out), so a test can set each in turn.
class saved_numbers_t {
public:
    // A field outside the current version's first..last range is not gathered, since a save of
    // that version does not hold it.
    template <typename value_t>
    void field(value_t& value, const int first = every_save_version, const int last = every_save_version)
    {
        if (save_version_holds(economy_save_version, first, last))
            visit(value);
    }
    // Fixed-size lists are gathered element by element, their version bounds ignored.
    template <typename record_t, size_t count>
    void field(std::span<record_t, count> values, const int = every_save_version, const int = every_save_version)
    {
        for (record_t& value : values)
            visit(value);
    }
    // The count argument is not used; each record in the span is described.
    template <typename record_t> void records(std::span<record_t> values, size_t)
    {
        for (record_t& value : values)
            field(value);
    }
    // Pointers into the described controller's records, good only while that controller lives and
    // its lists are not replaced.
    std::vector<float*> reals;
    std::vector<double*> doubles;
    std::vector<int32_t*> wholes;

private:
    // Chosen at compile time: vectors and quaternions add each axis as a float, arrays recurse per
    // element except char arrays (texts), other classes are walked through describe, and anything
    // else, such as 8- or 16-bit numbers, is not gathered.
    template <typename value_t> void visit(value_t& value)
    {
        if constexpr (std::is_same_v<value_t, float>)
            reals.push_back(&value);
        else if constexpr (std::is_same_v<value_t, double>)
            doubles.push_back(&value);
        else if constexpr (std::is_same_v<value_t, int32_t>)
            wholes.push_back(&value);
        else if constexpr (std::is_same_v<value_t, vec3_t>) {
            for (float* axis : {&value.x, &value.y, &value.z})
                reals.push_back(axis);
        } else if constexpr (std::is_same_v<value_t, quat_t>) {
            for (float* axis : {&value.x, &value.y, &value.z, &value.w})
                reals.push_back(axis);
        } else if constexpr (std::is_array_v<value_t> && !std::is_same_v<std::remove_extent_t<value_t>, char>) {
            for (auto& element : value)
                visit(element);
        } else if constexpr (std::is_class_v<value_t>)
            describe(*this, value);
    }
};

// The controller's own records and values under the names of the section, so that the numbers found
// are the ones its writer takes.
struct live_section_t {
    // Each span is taken through economy_book_access from the controller's own book, so a value
    // set through a gathered pointer is what economy_write_section writes next.
    explicit live_section_t(economy_ctrl_e& e)
        : companies(economy_book_access::companies(economy_book_access::book(e))),
          drivers(economy_book_access::drivers(economy_book_access::book(e))),
          cities(economy_book_access::cities(economy_book_access::book(e))),
          cargos(economy_book_access::cargos(economy_book_access::book(e))),
          special_cargos(economy_book_access::special_cargos(economy_book_access::book(e))),
          traders(economy_book_access::traders(economy_book_access::book(e))),
          dealers(economy_book_access::dealers(economy_book_access::book(e))),
          trucks(economy_book_access::trucks(economy_book_access::book(e))),
          jobs(economy_book_access::jobs(economy_book_access::book(e))), career(economy_book_access::career(e)),
          player_job(economy_book_access::player_job(e.jobs())), offer(economy_book_access::offer(e.jobs()))
    {}
    // Companies have a fixed count and so meet the fixed-extent span overload of field; the other
    // lists take their size from the loaded records.
    std::span<company_t, economy_company_count> companies;
    std::span<driver_t> drivers;
    std::span<city_t> cities;
    std::span<cargo_t> cargos, special_cargos;
    std::span<trader_t> traders;
    std::span<dealer_t> dealers;
    std::span<company_truck_t> trucks;
    std::span<job_t> jobs;
    // References into the controller: a live_section_t must not outlive the controller it was
    // built from.
    economy_career_t& career;
    player_job_t& player_job;
    special_cargo_offer_t& offer;
};

// Sets `field` to each of `values` in turn, writes the economy's section and reads it back (checked
// only), expecting the reader to take it; `field` keeps its value after.
template <typename number_t>
void expect_written_within_range(economy_ctrl_e& economy, economy_ctrl_e& reader, number_t* field,
                                 std::initializer_list<number_t> values, const bool may_be_index)
{
    // The first value is put back only after every value has been tried, leaving the section good
    // for the next field.
    const number_t kept = *field;
    for (const number_t value : values) {
        *field = value;
        mbio_t out;
        out.open_grow();
        ASSERT_TRUE(economy_write_section(economy, out));
        mbio_t in(out.data(), out.size());
        std::string error;
        // Read checked only, so the reader's own records stay as they are and one reader serves
        // every field.
        if (economy_read_section(reader, in, economy_save_version, error, false))
            continue;
        // An index is a link the rules keep, not a number in a range: a save never holds one the
        // game did not set, and the reader refuses one that leads nowhere.
        EXPECT_TRUE(may_be_index && error == "an index outside its records") << "set to " << value << ": " << error;
    }
    *field = kept;
}

}  // namespace

TEST_F(economy_test, every_saved_number_set_outside_its_range_is_written_within_it_and_read_back)
{
    const std::vector<uint8_t> saved = saved_career_from_economy();
    economy_ctrl_e economy;
    economy.set_world(&world);
    mbio_t in(saved.data(), saved.size());
    std::string error;
    // The default read takes the section in, so the controller now holds the stored career's
    // records for the walk below.
    ASSERT_TRUE(economy_read_section(economy, in, economy_save_version, error)) << error;
    saved_numbers_t numbers;
    live_section_t live(economy);
    describe_section(numbers, live);
    // Lower bounds on the counts keep a walk that gathers almost nothing from passing without
    // checking anything.
    ASSERT_GT(numbers.reals.size(), 50u);
    ASSERT_GT(numbers.wholes.size(), 100u);

    economy_ctrl_e reader;
    reader.set_world(&world);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Each float is tried at NaN, both infinities, plus and minus 1e30 and the finite 2.5e7 and
    // -1.5; none may be refused, so the writer must bring each into its range.
    for (float* field : numbers.reals)
        expect_written_within_range(economy, reader, field,
                                    {std::nanf(""), infinity, -infinity, 1e30f, -1e30f, 2.5e7f, -1.5f}, false);
    for (double* field : numbers.doubles)
        expect_written_within_range(economy, reader, field, {std::nan(""), 1e300, -1e300}, false);
    // Whole numbers at both ends of int32 may be refused only when the field is an index and the
    // error is the index error.
    for (int32_t* field : numbers.wholes)
        expect_written_within_range(economy, reader, field, {INT32_MAX, INT32_MIN}, true);
}

TEST_F(economy_test, a_career_saved_with_trucks_jobs_and_a_trailer_writes_back_to_its_own_bytes)
{
    // Read as version 14 against the stored bytes.
    const std::vector<uint8_t> saved = saved_career_from_economy();
    economy_ctrl_e economy;
    economy.set_world(&world);
    mbio_t in(saved.data(), saved.size());
    std::string error;
    ASSERT_TRUE(economy_read_section(economy, in, 14, error)) << error;
    ASSERT_FALSE(economy.book().drivers().empty());
    ASSERT_GT(economy.book().job_board().count(), 0);

    mbio_t out;
    out.open_grow();
    ASSERT_TRUE(economy_write_section(economy, out));
    // The save goes on with other sections after the economy's, so the written size must equal
    // where the reader stopped, and only that many saved bytes are compared.
    ASSERT_EQ(out.size(), in.position());
    EXPECT_TRUE(std::equal(out.data(), out.data() + out.size(), saved.data()));
}

TEST_F(economy_test, the_saved_career_without_the_offers_rows_reads_as_version_13_to_the_same_records)
{
    const std::vector<uint8_t> saved = saved_career_from_economy();
    economy_ctrl_e current;
    current.set_world(&world);
    mbio_t in(saved.data(), saved.size());
    std::string error;
    ASSERT_TRUE(economy_read_section(current, in, 14, error)) << error;
    // Version 13 sections end before the special offer's rows: countdown, flag, deadline, reminders,
    // reminder time and text.
    const size_t offer_bytes = 4 + 1 + 4 + 4 + 4 + 2048;
    // The version 13 section is the version 14 one less its last offer_bytes, that is 4 + 1 + 4 +
    // 4 + 4 + 2048 = 2065 bytes.
    const size_t records_bytes = in.position() - offer_bytes;
    std::vector<uint8_t> old(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(records_bytes));

    economy_ctrl_e loaded;
    loaded.set_world(&world);
    // Taken before the read so it can be shown that a version 13 load leaves the offer as a new
    // controller has it.
    const float fresh_countdown = loaded.jobs().offer().countdown;
    mbio_t old_in(old.data(), old.size());
    ASSERT_TRUE(economy_read_section(loaded, old_in, 13, error)) << error;
    // The version 13 read must use up exactly the shortened bytes.
    EXPECT_EQ(old_in.remaining(), 0u);
    EXPECT_EQ(loaded.jobs().offer().countdown, fresh_countdown) << "the offer keeps the fresh controller's";
    EXPECT_EQ(loaded.jobs().offer().active, 0);
    mbio_t out;
    out.open_grow();
    ASSERT_TRUE(economy_write_section(loaded, out));
    // The writer writes the current version, so the offer's rows return after the records and the
    // size grows by offer_bytes again, while the first records_bytes must equal the old ones.
    ASSERT_EQ(out.size(), records_bytes + offer_bytes);
    EXPECT_TRUE(std::equal(old.begin(), old.end(), out.data())) << "every record as the newer save holds it";
}

TEST_F(economy_test, the_sample_maps_docks_write_back_to_their_own_bytes)
{
    const std::vector<uint8_t> aid = file_bytes(KAVRENTA_SOURCE_DIR "/data/maps/mainland.aid");
    std::vector<dock_t> docks;
    std::string error;
    // The dock file is a 32-bit version, a 32-bit count and the docks' records, so writing those
    // back must give the whole file with nothing left over.
    ASSERT_TRUE(ai_data_parse(aid.data(), aid.size(), 1000, docks, error)) << error;
    ASSERT_FALSE(docks.empty());
    mbio_t out;
    out.open_grow();
    out.write_u32(ai_data_version);
    out.write_u32(static_cast<uint32_t>(docks.size()));
    for (const dock_t& dock : docks)
        ASSERT_TRUE(write_record(out, dock));
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()), aid);
}

TEST_F(economy_test, a_saved_career_with_a_number_not_finite_or_past_its_range_is_refused)
{
    // The second company's prestige: after the magic, one company and the second's slots, money,
    // colour, level, headquarters, name and variant.
    const size_t prestige_at = 18 + 144 + 32 + 4 * 4 + 32 + 4;
    // -2e9 is finite, so it checks the range side of the refusal alongside NaN, infinity and 1e30.
    for (const float damaged : {std::nanf(""), std::numeric_limits<float>::infinity(), 1e30f, -2e9f}) {
        std::vector<uint8_t> saved = saved_career_from_economy();
        // The damaged float must lie inside the cut save.
        ASSERT_LT(prestige_at + 4, saved.size());
        // Puts the float's bytes, in the host's order, over the second company's saved prestige.
        std::memcpy(&saved[prestige_at], &damaged, sizeof damaged);
        economy_ctrl_e economy;
        economy.set_world(&world);
        mbio_t in(saved.data(), saved.size());
        std::string error;
        EXPECT_FALSE(economy_read_section(economy, in, 14, error)) << damaged;
        EXPECT_EQ(error, "a number that is not finite or outside its range");
        // A refused read takes in no records, so no drivers appear.
        EXPECT_TRUE(economy.book().drivers().empty());
    }
}
