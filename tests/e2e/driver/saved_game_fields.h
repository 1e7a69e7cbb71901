#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// One number or text a save game holds, named by its section and its place there
// ("economy.drivers[3].leg_clock", "environment.cloudiness"); a list's spare records behind its last are
// named apart ("economy.jobs.spare[0].cargo").
struct saved_field_t {
    std::string name;
    bool is_text = false;
    // Read from a float or a double.
    bool is_real = false;
    double number = 0.0;
    std::string text;
    // Where the field's bytes begin in the save, and how many it takes.
    size_t offset = 0;
    size_t size = 0;
};

// The bytes of the file at `path` (a save game); empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

// Every field of a save game of the version the game writes, in file order, each read by the game's own
// description of its section where there is one; false with `error` set when the bytes do not hold a
// whole save of that version.
bool saved_game_fields(const std::string& bytes, std::vector<saved_field_t>& out, std::string& error);

// `name` with every index made "[*]" ("economy.drivers[*].leg_clock"), as rules name fields of any record.
std::string saved_field_pattern(const std::string& name);
