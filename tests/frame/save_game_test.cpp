/*
 * Tests a save-game format: a 32-bit version, then four owner sections in a fixed order, then a
 * timestamp trailer at the end. Each test writes a fixture world through save_game_write into the
 * test home's saves folder. It then damages, cuts or replaces the bytes on disk and checks what
 * the reader, the version and trailer readers, the owner-free checker and the leftover sweep
 * answer. Section owners count their loads, so the tests can show that a read applies either every
 * section or none. A write goes to a ".new" file beside the target, which is then renamed over it.
 */
#include "frame/save_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "common/save_timestamp.h"
#include "common/vfs_le.h"

namespace {

// A section owner of the test: its section is its magic and one 32-bit value, which a load takes.
class test_section_t : public save_section_owner_t {
public:
    // Only the pointer is kept, so the magic must outlive the section, and it must be shorter than
    // 64 characters to fit the buffer that read compares it in.
    explicit test_section_t(const char* magic) : magic_(magic) {}

    // Answers the bytes written: the magic with its terminator plus 4 for the value, so the
    // environment gives 18 + 4 = 22. With fail_save it answers -1 before writing anything, as a
    // failing owner would.
    int32_t save(const int file) override
    {
        if (fail_save)
            return -1;
        const long size = static_cast<long>(std::strlen(magic_) + 1);
        const long written = api::vfs_write(file, magic_, size);
        return static_cast<int32_t>(written + (vfs_write_i32(file, value) ? 4 : 0));
    }

    // Validates the bytes without touching value or loads, so a whole-file check can run before
    // any load; the version is not looked at.
    int32_t check(const int file, int32_t) override
    {
        int32_t ignored = 0;
        return read(file, ignored);
    }

    // Records every call and the version it was given; value changes only when the bytes are
    // recognised.
    int32_t load(const int file, const int32_t version) override
    {
        ++loads;
        seen_version = version;
        int32_t loaded = 0;
        const int32_t size = read(file, loaded);
        if (size >= 0)
            value = loaded;
        return size;
    }

    int32_t value = 0;
    int loads = 0;
    int32_t seen_version = 0;
    bool fail_save = false;

private:
    // Reads the magic and the value; answers the bytes, or -1.
    int32_t read(const int file, int32_t& out) const
    {
        // The terminator is compared as part of the magic, so the game controller's 14-character
        // magic takes 15 bytes.
        const size_t size = std::strlen(magic_) + 1;
        char read[64] = {};
        if (api::vfs_read(file, read, static_cast<long>(size)) != static_cast<long>(size) ||
            std::memcmp(read, magic_, size) != 0 || !vfs_read_i32(file, &out))
            return -1;
        // A recognised section answers its magic's bytes plus the 4 of the value.
        return static_cast<int32_t>(size + 4);
    }

    const char* magic_;
};

// The economy's trailer, written with fixed values.
class test_timestamp_t : public save_timestamp_owner_t {
public:
    int32_t save_timestamp_write(const int file) override
    {
        return save_timestamp_write_values(file, value, game_clock);
    }
    // Reads the trailer only to validate it; passing nullptr for both outputs drops the values it
    // read.
    int32_t save_timestamp_read(const int file) override { return save_timestamp_read_values(file, nullptr, nullptr); }
    void save_timestamp_default() override { value = 0; }
    int32_t value = 0;
    float game_clock = 0.0f;
};

// The four sections of the test's world and their trailer.
struct test_world_t {
    // Each section has its own magic, so bytes that belong to one section are refused by the next
    // section's check.
    test_section_t environment{"3nv1r0nm3nth34d3r"};
    test_section_t game_ctrl{"g4m3ctrlh34d3r"};
    test_section_t traffic{"tr4ff1ch34d3r"};
    test_section_t economy{"3c0n0m7ctrlh34d3r"};
    test_timestamp_t timestamp;

    // The owners point into this world, so they are only valid while the world lives; each slot is
    // indexed by its save_section_* constant.
    save_game_owners_t owners()
    {
        save_game_owners_t o;
        o.sections[save_section_environment] = &environment;
        o.sections[save_section_game_ctrl] = &game_ctrl;
        o.sections[save_section_traffic] = &traffic;
        o.sections[save_section_economy] = &economy;
        o.timestamp = &timestamp;
        return o;
    }
    // Values are base + 1 to base + 4 in section order, so base 100 writes 101 to 104 and a read
    // back shows which section got which value.
    void set_values(const int32_t base)
    {
        environment.value = base + 1;
        game_ctrl.value = base + 2;
        traffic.value = base + 3;
        economy.value = base + 4;
    }
};

class save_game_test : public engine_test_t {
protected:
    // The saves folder is made in the test home; "/saves/..." paths given to save_game_* resolve
    // inside it, as write_saved_world's host path shows.
    void SetUp() override
    {
        engine_test_t::SetUp();
        bind_engine_for_tests();
        std::filesystem::create_directories(home_ / "saves");
    }

    // Writes the test world with recognisable values to "/saves/one.sav" and answers its host path.
    std::filesystem::path write_saved_world()
    {
        test_world_t world;
        world.set_values(100);
        world.timestamp.value = 7;
        world.timestamp.game_clock = 28800.5f;
        EXPECT_TRUE(save_game_write(world.owners(), "/saves/one.sav"));
        return home_ / "saves" / "one.sav";
    }

    static std::string bytes_of(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Binary and truncating, so the file holds exactly the given bytes with no newline
    // translation.
    static void replace_file(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(save_game_test, writes_version_sections_in_order_and_trailer)
{
    // Traced layout: 4 bytes of version 14, each section's magic with its terminator and its
    // little-endian value 101 to 104, then the trailer's magic, 7 and the clock. That is 4 + 22 +
    // 19 + 18 + 22 + 24 = 109 bytes.
    const std::string bytes = bytes_of(write_saved_world());
    std::string expected("\x0e\0\0\0", 4);
    expected += std::string("3nv1r0nm3nth34d3r\0", 18) + std::string("\x65\0\0\0", 4);
    expected += std::string("g4m3ctrlh34d3r\0", 15) + std::string("\x66\0\0\0", 4);
    expected += std::string("tr4ff1ch34d3r\0", 14) + std::string("\x67\0\0\0", 4);
    expected += std::string("3c0n0m7ctrlh34d3r\0", 18) + std::string("\x68\0\0\0", 4);
    expected += std::string("t1m3st4mph34d3r\0", 16) + std::string("\x07\0\0\0", 4);
    // The float's bits 0x46E10100, stored low byte first.
    expected += std::string("\x00\x01\xe1\x46", 4);  // 28800.5f
    EXPECT_EQ(bytes, expected);
}

TEST_F(save_game_test, a_save_read_back_gives_what_was_written)
{
    write_saved_world();
    test_world_t world;
    ASSERT_TRUE(save_game_read(world.owners(), "/saves/one.sav"));
    EXPECT_EQ(world.environment.value, 101);
    EXPECT_EQ(world.game_ctrl.value, 102);
    EXPECT_EQ(world.traffic.value, 103);
    EXPECT_EQ(world.economy.value, 104);
    // The version read from the file is the one handed to every load.
    EXPECT_EQ(world.economy.seen_version, 14);
    EXPECT_TRUE(engine_log_matching("corrupted").empty());

    int32_t value = 0;
    float game_clock = 0.0f;
    EXPECT_TRUE(save_game_read_timestamp("/saves/one.sav", &value, &game_clock));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(game_clock, 28800.5f);
    EXPECT_TRUE(save_game_check_version("/saves/one.sav"));
}

TEST_F(save_game_test, reads_versions_twelve_to_fourteen_and_refuses_the_others)
{
    const std::filesystem::path path = write_saved_world();
    const std::string bytes = bytes_of(path);
    const struct {
        char version;
        bool read;
    } cases[] = {{11, false}, {12, true}, {13, true}, {14, true}, {15, false}};
    for (const auto& c : cases) {
        log_clear_capture();
        // Only the version's low byte changes and the other three stay zero, so the file carries
        // version c.version.
        replace_file(path, std::string(1, c.version) + bytes.substr(1));
        test_world_t world;
        EXPECT_EQ(save_game_read(world.owners(), "/saves/one.sav"), c.read) << int(c.version);
        EXPECT_EQ(save_game_check_version("/saves/one.sav"), c.read) << int(c.version);
        // A refused version is logged twice: once by save_game_read and once by
        // save_game_check_version.
        EXPECT_EQ(engine_log_matching("incorrect version of save file !").size(), c.read ? 0u : 2u);
        // The version is checked before any section is read.
        EXPECT_EQ(world.environment.loads, c.read ? 1 : 0) << "a refused version reads no section";
        if (c.read) {
            EXPECT_EQ(world.environment.seen_version, c.version);
        }
    }
}

TEST_F(save_game_test, a_file_with_a_byte_appended_inserted_or_cut_is_corrupt_and_changes_nothing)
{
    const std::filesystem::path path = write_saved_world();
    const std::string bytes = bytes_of(path);
    // save_timestamp_size is the trailer's 24 bytes; splitting there lets a byte be inserted just
    // before the trailer.
    const std::string before_trailer = bytes.substr(0, bytes.size() - save_timestamp_size);
    const std::string trailer = bytes.substr(bytes.size() - save_timestamp_size);
    for (const std::string& changed :
         {bytes + "x", before_trailer + "x" + trailer, bytes.substr(0, bytes.size() - 1), bytes.substr(0, 27)}) {
        log_clear_capture();
        replace_file(path, changed);
        test_world_t world;
        EXPECT_FALSE(save_game_read(world.owners(), "/saves/one.sav")) << changed.size();
        EXPECT_TRUE(engine_log_has("savegame /saves/one.sav is corrupted !"));
        // No section is loaded in any case, so the whole file is validated before the first load.
        EXPECT_EQ(world.environment.loads + world.game_ctrl.loads + world.traffic.loads + world.economy.loads, 0)
            << "refused before any section is applied";
    }
}

TEST_F(save_game_test, a_section_that_does_not_recognise_its_bytes_leaves_every_section_as_it_was)
{
    const std::filesystem::path path = write_saved_world();
    std::string bytes = bytes_of(path);
    // The 4 bytes of version plus the environment's 22 put index 26 at the first byte of the game
    // controller's magic.
    bytes[4 + 22] = 'G';  // the game controller's magic
    replace_file(path, bytes);
    test_world_t world;
    // Base 0 gives the environment 1. Finding it still 1 shows that the environment, which passes
    // its own check, was not loaded either.
    world.set_values(0);
    EXPECT_FALSE(save_game_read(world.owners(), "/saves/one.sav"));
    EXPECT_EQ(world.environment.loads + world.game_ctrl.loads + world.traffic.loads + world.economy.loads, 0)
        << "the section before the damaged one is not applied either";
    EXPECT_EQ(world.environment.value, 1);
    EXPECT_TRUE(engine_log_has("[save_game] /saves/one.sav: the game controller section is not recognised"));
    EXPECT_TRUE(engine_log_has("savegame /saves/one.sav is corrupted !"));
}

TEST_F(save_game_test, a_write_that_fails_answers_false_and_leaves_no_file)
{
    test_world_t world;
    // Traffic fails after the environment and game controller have already written their bytes, so
    // the partial output must not survive.
    world.traffic.fail_save = true;
    EXPECT_FALSE(save_game_write(world.owners(), "/saves/broken.sav"));
    EXPECT_TRUE(engine_log_has("[save_game] failed to write /saves/broken.sav; the old save is kept"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / "broken.sav"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / "broken.sav.new"));

    world.traffic.fail_save = false;
    // A folder that does not exist makes creating the .new file fail.
    EXPECT_FALSE(save_game_write(world.owners(), "/no_such_folder/x.sav"));
    EXPECT_TRUE(engine_log_has("[save_game] cannot create /no_such_folder/x.sav.new"));

    // A null owner is refused by both the write and the read, and no file is made.
    save_game_owners_t without_traffic = world.owners();
    without_traffic.sections[save_section_traffic] = nullptr;
    EXPECT_FALSE(save_game_write(without_traffic, "/saves/partial.sav"));
    EXPECT_FALSE(save_game_read(without_traffic, "/saves/partial.sav"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / "partial.sav"));
}

// A traffic section that, while it is written, looks at the save being replaced and then stops the
// write as a kill or a full disk would.
class interrupted_section_t : public test_section_t {
public:
    interrupted_section_t(const std::filesystem::path& old_save, std::string old_bytes)
        : test_section_t("tr4ff1ch34d3r"), old_save_(old_save), old_bytes_(std::move(old_bytes))
    {}
    // Writes its real bytes first, so the .new file has content. It then compares the old save on
    // disk with its bytes from before the write, and answers -1.
    int32_t save(const int file) override
    {
        test_section_t::save(file);
        std::ifstream in(old_save_, std::ios::binary);
        old_whole_during_write = std::string(std::istreambuf_iterator<char>(in), {}) == old_bytes_;
        return -1;
    }
    bool old_whole_during_write = false;

private:
    std::filesystem::path old_save_;
    std::string old_bytes_;
};

TEST_F(save_game_test, overwriting_a_save_goes_through_a_file_beside_it_and_a_failure_keeps_the_old_one)
{
    const std::filesystem::path path = write_saved_world();
    const std::string old_bytes = bytes_of(path);

    test_world_t world;
    world.set_values(500);
    interrupted_section_t traffic(path, old_bytes);
    save_game_owners_t owners = world.owners();
    owners.sections[save_section_traffic] = &traffic;
    EXPECT_FALSE(save_game_write(owners, "/saves/one.sav"));
    // The old save stays whole while the new one is written, so the write goes to another file
    // instead of truncating the old one.
    EXPECT_TRUE(traffic.old_whole_during_write) << "the old save is not opened for writing";
    EXPECT_EQ(bytes_of(path), old_bytes);
    EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / "one.sav.new"));

    // A kill between the written file and the rename leaves that file beside the old save, which
    // still loads; the next save replaces both.
    replace_file(home_ / "saves" / "one.sav.new", old_bytes.substr(0, 30));
    test_world_t loaded;
    EXPECT_TRUE(save_game_read(loaded.owners(), "/saves/one.sav"));
    EXPECT_EQ(loaded.economy.value, 104);
    // A good write over a save with a stale .new leaves no .new; the read back gives economy 500 +
    // 4 = 504.
    ASSERT_TRUE(save_game_write(world.owners(), "/saves/one.sav"));
    EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / "one.sav.new"));
    ASSERT_TRUE(save_game_read(loaded.owners(), "/saves/one.sav"));
    EXPECT_EQ(loaded.economy.value, 504);
}

TEST_F(save_game_test, what_killed_writes_left_is_removed_and_every_other_file_kept)
{
    write_saved_world();
    const char* const leftovers[] = {"one.sav.new", "two.sav.new"};
    const char* const kept[] = {"one.sav", "notes.new", "three.sav.new.txt"};
    for (const char* name : leftovers)
        replace_file(home_ / "saves" / name, "half a save");
    for (const char* name : {"notes.new", "three.sav.new.txt"})
        replace_file(home_ / "saves" / name, "not a save");
    // Only the two *.sav.new files are removed and logged. A name that merely ends in .new, or
    // that has .sav.new before another extension, is kept.
    save_game_remove_leftovers("/saves");
    for (const char* name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(home_ / "saves" / name)) << name;
        EXPECT_TRUE(
            engine_log_has(std::string("[save_game] removed /saves/") + name + ", left by a save that did not end"));
    }
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(home_ / "saves" / name)) << name;
}

// Checks of the test world's sections without owners, as the game's own checks stand in a table.
template <const char* magic> int32_t check_magic_section(const int file, const int32_t version)
{
    // A checks table holds plain functions, so each magic is fixed by the template argument and a
    // short-lived section checks the bytes.
    test_section_t section(magic);
    return section.check(file, version);
}
// These arrays have static storage, so they can serve as template arguments; each must equal the
// magic that test_world_t writes.
constexpr char environment_magic[] = "3nv1r0nm3nth34d3r";
constexpr char game_ctrl_magic[] = "g4m3ctrlh34d3r";
constexpr char traffic_magic[] = "tr4ff1ch34d3r";
constexpr char economy_magic[] = "3c0n0m7ctrlh34d3r";
// Entries follow the file's section order: environment, game controller, traffic, economy.
const save_game_checks_t test_checks{{check_magic_section<environment_magic>, check_magic_section<game_ctrl_magic>,
                                      check_magic_section<traffic_magic>, check_magic_section<economy_magic>}};

TEST_F(save_game_test, a_save_is_checked_whole_without_a_world)
{
    const std::filesystem::path path = write_saved_world();
    const std::string bytes = bytes_of(path);
    EXPECT_EQ(save_game_check(test_checks, "/saves/one.sav"), save_game_loadable);
    // A missing file is unreadable, not damaged.
    EXPECT_EQ(save_game_check(test_checks, "/saves/none.sav"), save_game_unreadable);
    std::string flipped = bytes;
    // Offset 4 + 22 + 19 = 45 is the first byte of the traffic magic.
    flipped[4 + 22 + 19] = 'T';  // the traffic's magic
    const struct {
        const char* what;
        std::string bytes;
        save_game_check_t found;
    } cases[] = {
        {"version 15", std::string(1, 15) + bytes.substr(1), save_game_wrong_version},
        {"cut in the version", bytes.substr(0, 2), save_game_damaged},
        {"cut in the economy", bytes.substr(0, 70), save_game_damaged},
        {"no trailer", bytes.substr(0, bytes.size() - 24), save_game_damaged},
        {"byte appended", bytes + "x", save_game_damaged},
        {"traffic magic flipped", flipped, save_game_damaged},
    };
    // The economy spans bytes 63 to 84, so a cut at 70 falls inside it. Dropping 24 bytes removes
    // exactly the trailer, and version 15 lies above the accepted 12 to 14.
    for (const auto& c : cases) {
        replace_file(path, c.bytes);
        EXPECT_EQ(save_game_check(test_checks, "/saves/one.sav"), c.found) << c.what;
    }
}

TEST_F(save_game_test, the_trailer_reader_needs_an_open_file_ending_with_the_trailer)
{
    int32_t value = -1;
    float game_clock = -1.0f;
    EXPECT_FALSE(save_game_read_timestamp("/saves/none.sav", &value, &game_clock));
    EXPECT_FALSE(save_game_check_version("/saves/none.sav"));

    const std::filesystem::path path = write_saved_world();
    const std::string bytes = bytes_of(path);
    // The trailer read fails when a byte follows the trailer, on a 15-byte file holding the
    // trailer's magic with no terminator or values, and on an empty file.
    for (const std::string& changed : {bytes + "x", std::string("t1m3st4mph34d3r"), std::string()}) {
        replace_file(path, changed);
        EXPECT_FALSE(save_game_read_timestamp("/saves/one.sav", &value, &game_clock)) << changed.size();
    }
    EXPECT_EQ(value, -1) << "outputs untouched on failure";
    EXPECT_EQ(game_clock, -1.0f);

    // The trailer alone is read without reading the sections before it.
    replace_file(path, std::string("garbage") + bytes.substr(bytes.size() - 24));
    // Seven junk bytes then the last 24 still read, so the trailer is found at its fixed size from
    // the end, without parsing the sections.
    EXPECT_TRUE(save_game_read_timestamp("/saves/one.sav", &value, &game_clock));
    EXPECT_EQ(value, 7);
}

}  // namespace
