#pragma once
// The cities and traders of a large world: the sample game's own in the first region, and in every other
// region a copy of each under a name of the region's own (a stem of the region and an ending of the
// sample city's place in the sample's order: "Ashford", "Ashwick", "Ashmere"), with a trader of the
// same trade ("Ashmere Timber" where the sample has "Greywell Timber"). The game numbers cities and
// traders in the order of their files' names, so the map's place and trader indices of every region are
// renumbered into that order (`city_index`, `trader_index`), and each trader's "id" is its number. A
// city's pin on the routes page's map picture shrinks into its region's cell of the layout's rows.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/vec.h"
#include "large_world_layout.h"

namespace large_world {

// A definition file: its name without ".def" and its text.
struct def_text_t {
    std::string name;
    std::string text;
};

// The endings of the sample's cities by their order; a city's name is at most 11 letters, what a sign
// board shows.
constexpr const char* city_endings[] = {"ford", "wick", "mere", "stead", "haven", "holm", "ton", "by"};

// The stems of the first regions after the sample's own (a region k > 0 takes stem k - 1).
constexpr const char* named_stems[] = {"Ash",  "Bel",  "Cal",  "Dun",  "Eld", "Fen",  "Gor",  "Hes",
                                       "Ing",  "Jar",  "Kel",  "Lorn", "Mar", "Nor",  "Orm",  "Pel",
                                       "Quen", "Rav",  "Sel",  "Tor",  "Ulm", "Var",  "Wen",  "Yar",
                                       "Zel",  "Brae", "Cren", "Dal",  "Esk", "Frey", "Glen", "Hart"};

// The later regions' stems are made of an onset, a vowel and a coda, the j-th after the named ones of
// onset j mod 17, vowel j mod 5 and coda j mod 7: the three counts are coprime, so no two of the first
// 595 are the same, and no coda ends a named stem of a two-letter onset, so none is a named one.
constexpr const char* stem_onsets[] = {"Br", "Cr", "Dr", "Fl", "Gr", "Kl", "Pr", "Sk", "Sl",
                                       "Sn", "Sp", "St", "Th", "Tr", "Wr", "Bl", "Gl"};
constexpr const char* stem_vowels[] = {"a", "e", "i", "o", "u"};
constexpr const char* stem_codas[] = {"d", "l", "m", "sk", "th", "rk", "st"};

// At most this many regions: the sample's own and 99 copies.
constexpr int max_regions = 100;

// The regions whose docks take part in the economy, the first of the chain: its route table holds at
// most 100 docks and routes of at most 1000 edges, and the routes between the sample's docks outgrow
// that past 25 regions of the chain. A later region's dock roads are plain forks and its cities have
// no traders.
constexpr int economy_regions = 25;

// The stem of region `k` (0 < k < max_regions): at most 5 letters, so with any ending at most 10.
inline std::string region_stem(const int k)
{
    const size_t j = static_cast<size_t>(k - 1);
    if (j < std::size(named_stems))
        return named_stems[j];
    const size_t g = j - std::size(named_stems);
    return std::string(stem_onsets[g % std::size(stem_onsets)]) + stem_vowels[g % std::size(stem_vowels)] +
           stem_codas[g % std::size(stem_codas)];
}

// Where the "=" of line `line` stands when the line sets `key`, npos otherwise.
inline size_t key_equals(const std::string& line, const std::string& key)
{
    const size_t start = line.find_first_not_of(" \t");
    const size_t equals = line.find('=');
    if (start == std::string::npos || equals == std::string::npos || line.compare(start, key.size(), key) != 0 ||
        line.find_first_not_of(" \t", start + key.size()) != equals)
        return std::string::npos;
    return equals;
}

// The value of `key` in definition text `text` (its blanks and quotes taken off), empty without one.
inline std::string def_value(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = key_equals(line, key);
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// `text` with the value of every line of `key` replaced by `value`; lines of comments left out when
// `without_comments`.
inline std::string with_value(const std::string& text, const std::string& key, const std::string& value,
                              const bool without_comments = false)
{
    std::istringstream lines(text);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (without_comments && start != std::string::npos && line.compare(start, 2, "//") == 0)
            continue;
        const size_t equals = key_equals(line, key);
        if (equals != std::string::npos)
            line = line.substr(0, equals) + "= " + value;
        out += line + "\n";
    }
    return out;
}

// The text of the file at `path`; false when it cannot be read.
inline bool read_text(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in);
}

// The ".def" files of `folder` but those whose names begin with "!", in the order of their names.
inline std::vector<def_text_t> read_def_files(const std::filesystem::path& folder)
{
    std::vector<def_text_t> files;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        std::string text;
        if (entry.is_regular_file() && name[0] != '!' && entry.path().extension() == ".def" &&
            read_text(entry.path(), text))
            files.push_back({entry.path().stem().string(), text});
    }
    std::sort(files.begin(), files.end(), [](const def_text_t& a, const def_text_t& b) { return a.name < b.name; });
    return files;
}

inline std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "x,y,z" of a definition's place, moved by `offset`.
inline std::string moved_place(const std::string& place, const vec3_t& offset)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::sscanf(place.c_str(), "%f,%f,%f", &x, &y, &z);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f", static_cast<double>(x + offset.x),
                  static_cast<double>(y + offset.y), static_cast<double>(z + offset.z));
    return text;
}

// Width and height of the routes page's map picture the cities' pins are given in, and the margin
// (of the width) that keeps the names of pins shrunk into the cells of several columns inside it.
constexpr int pin_picture_width = 512;
constexpr int pin_picture_height = 256;
constexpr int pin_margin = 32;

// The pin at `place` (across a picture `size` wide) of a city in cell `cell` of `cells` across, kept
// `margin` inside the picture's sides when there are several cells.
inline int pin(const int cell, const int cells, const int place, const int size, const int margin)
{
    const int inset = cells > 1 ? margin : 0;
    return inset + (cell * size + place) * (size - 2 * inset) / (cells * size);
}

// The cities and traders of a world of `regions` made from the sample's `cities` and `traders`, and the
// translations the new traders' names need. `error` is set when the sample's definitions cannot be
// copied (a trader in no sample city, too many cities for the endings, too many regions for the stems).
class world_places_t {
public:
    world_places_t(const std::vector<def_text_t>& cities, const std::vector<def_text_t>& traders,
                   const std::string& translations, const int regions)
    {
        if (regions > max_regions || cities.size() > std::size(city_endings)) {
            error = "a world of " + std::to_string(regions) + " regions of " + std::to_string(cities.size()) +
                    " cities has no names for them all (at most " + std::to_string(max_regions) + " regions of " +
                    std::to_string(std::size(city_endings)) + " cities)";
            return;
        }
        std::vector<std::vector<def_text_t>> region_cities(static_cast<size_t>(regions));
        std::vector<std::vector<def_text_t>> region_traders(static_cast<size_t>(regions));
        for (int k = 0; k < regions; ++k) {
            auto& own_cities = region_cities[static_cast<size_t>(k)];
            for (size_t c = 0; c < cities.size(); ++c)
                own_cities.push_back(city_copy(cities[c], c, k, regions));
            for (const def_text_t& trader : traders) {
                const std::string location = lower(def_value(trader.text, "location"));
                const auto home = std::find_if(cities.begin(), cities.end(),
                                               [&](const def_text_t& city) { return city.name == location; });
                if (home == cities.end()) {
                    error = "the trader " + trader.name + " is in no city of the sample (\"" + location + "\")";
                    return;
                }
                if (k >= economy_regions)
                    continue;
                const def_text_t& city = own_cities[static_cast<size_t>(home - cities.begin())];
                region_traders[static_cast<size_t>(k)].push_back(k == 0 ? trader
                                                                        : trader_copy(trader, city, translations));
            }
        }
        city_index = numbered(region_cities, city_files);
        trader_index = numbered(region_traders, trader_files);
        for (const auto* files : {&city_files, &trader_files}) {
            const auto twice = std::adjacent_find(files->begin(), files->end(),
                                                  [](const auto& a, const auto& b) { return a.name == b.name; });
            if (twice != files->end()) {
                error = "two of the world's definitions are named " + twice->name;
                return;
            }
        }
        for (size_t t = 0; t < trader_files.size(); ++t)
            trader_files[t].text = with_value(trader_files[t].text, "id", std::to_string(t));
    }

    // The board of the trader of file `file` (tools/make_trader_labels.py paints the copies').
    static std::string label_of(const std::string& file) { return "/shaders/labels/" + file + ".shd"; }

    // The translation key of the trader of file `file`.
    static std::string trader_key(const std::string& file) { return "trader_" + file; }

    // The value of `key` in the translation text `translations`, the key itself without one.
    static std::string translation(const std::string& translations, const std::string& key)
    {
        const std::string value = def_value(translations, key);
        return value.empty() ? key : value;
    }

    std::string error;
    // Every city and trader file of the world, in the game's order.
    std::vector<def_text_t> city_files;
    std::vector<def_text_t> trader_files;
    // The number in the game's order of region k's copy of sample city (trader) i: [k][i]; no traders
    // for a region past the economy's.
    std::vector<std::vector<int32_t>> city_index;
    std::vector<std::vector<int32_t>> trader_index;
    // The lines of the translation block of the copies' traders' names.
    std::string new_translations;

private:
    // Region `k`'s copy of sample city `city`, the `c`th of the sample, in a world of `regions`: for k > 0
    // named after the region and moved by its offset; its pin in the region's cell.
    static def_text_t city_copy(const def_text_t& city, const size_t c, const int k, const int regions)
    {
        const std::string name = k == 0 ? city.name : lower(region_stem(k) + city_endings[c]);
        std::string text = city.text;
        if (k > 0) {
            text = with_value(text, "name", region_stem(k) + city_endings[c], true);
            for (const char* key : {"real_pos", "start_pos"})
                text = with_value(text, key, moved_place(def_value(city.text, key), region_offset(k, regions)));
        }
        const int columns = large_world::columns(regions);
        const int rows = (regions + columns - 1) / columns;
        const int posx = std::atoi(def_value(city.text, "posx").c_str());
        const int posy = std::atoi(def_value(city.text, "posy").c_str());
        text = with_value(text, "posx", std::to_string(pin(k % columns, columns, posx, pin_picture_width, pin_margin)));
        text = with_value(text, "posy", std::to_string(pin(k / columns, rows, posy, pin_picture_height, 0)));
        return {name, text};
    }

    // A copy of sample trader `trader` in city `city` of a later region, of the same trade: the sample
    // trader's name but its first word after the city's name, its file's name but its first part after
    // the city's file's; its name's translation is added to new_translations.
    def_text_t trader_copy(const def_text_t& trader, const def_text_t& city, const std::string& translations)
    {
        const std::string sample_name = translation(translations, trader_key(trader.name));
        const size_t word = sample_name.find(' ');
        const size_t part = trader.name.find('_');
        const std::string file =
            city.name + "_" + (part == std::string::npos ? trader.name : trader.name.substr(part + 1));
        const std::string shown =
            def_value(city.text, "name") + (word == std::string::npos ? " " + sample_name : sample_name.substr(word));
        std::string text = with_value(trader.text, "name", "\"@@" + trader_key(file) + "@@\"", true);
        text = with_value(text, "location", city.name);
        for (const char* key : {"label_shd", "ico_shd"})
            text = with_value(text, key, label_of(file));
        new_translations += "    " + trader_key(file) + " = \"" + shown + "\"\n";
        return {file, text};
    }

    // Sorts the files of every region into `out_files` by name and answers each one's number there.
    static std::vector<std::vector<int32_t>> numbered(const std::vector<std::vector<def_text_t>>& regions,
                                                      std::vector<def_text_t>& out_files)
    {
        out_files.clear();
        for (const auto& files : regions)
            out_files.insert(out_files.end(), files.begin(), files.end());
        std::sort(out_files.begin(), out_files.end(),
                  [](const def_text_t& a, const def_text_t& b) { return a.name < b.name; });
        std::vector<std::vector<int32_t>> index;
        for (const auto& files : regions) {
            index.emplace_back();
            for (const def_text_t& file : files) {
                const auto at =
                    std::lower_bound(out_files.begin(), out_files.end(), file.name,
                                     [](const def_text_t& a, const std::string& name) { return a.name < name; });
                index.back().push_back(static_cast<int32_t>(at - out_files.begin()));
            }
        }
        return index;
    }
};

}  // namespace large_world
