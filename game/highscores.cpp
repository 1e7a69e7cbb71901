/*
 * Keeps one high score table per scenario and fills the game-over list from it. The table is a
 * pool stored enciphered at "/highscores/<scenario>", with one object per city, keyed by
 * highscore_city_key, that holds "nameN"/"timeN" pairs. gameover_highscores loads the table, or
 * starts one from the scenario's location, and adds the headquarters city when it is missing. It
 * seeds made-up rivals when a city has no rows and places a won game's time among them. It then
 * writes the rows back to the object and into the list, and writes the file only when something
 * changed.
 */
#include "game/highscores.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/cipher.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/random.h"
#include "engine/text.h"
#include "engine/vfs.h"
#include "common/def_file_value.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_context.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "ui/components/ui_comp_list.h"

namespace {

// Writes `pool` to `path` and enciphers it; false (reported) when it cannot be written.
bool write_table(const def_pool_t& pool, const std::string& path)
{
    // The folder is created before each open, so the first table of any scenario has a place to
    // go; the flag and mode values are passed as they stand.
    api::vfs_mkdir("/highscores", 0x1ff);
    const int file = api::vfs_open(path.c_str(), 0x301, 0x1b6);
    if (file < 0) {
        api::error("cannot open %s", path.c_str());
        return false;
    }
    const bool written = pool.write_to(file);
    api::vfs_close(file);
    // Success needs the pool written and then the closed file enciphered in place with the key
    // from highscore_key_seed; a failed write skips the cipher through short-circuit evaluation.
    return written && cipher_file(path.c_str(), cipher_key_gen(highscore_key_seed));
}

// The scenario's time limit, 1000 seconds without one.
float scenario_time_limit(const std::string& scenario)
{
    const std::string limit = def_file_value("/defs/scenarios/" + scenario, "scenario", "time_limit");
    // An empty value means the scenario sets no limit; any other text goes through v_atof as it
    // is.
    return limit.empty() ? 1000.0f : static_cast<float>(v_atof(limit.c_str()));
}

// Ten rivals seeded from the city's key, named after the economy's drivers.
std::vector<highscore_entry_t> rivals(const std::string& key, const economy_ctrl_e* economy, const float limit)
{
    // The generator is seeded from the hash of the city key, so every table built for the same
    // city gets the same rivals.
    randomizer_t random(v_strhash(key.c_str()));
    const float base = limit * 1.2f;
    // With a limit of 1000, base is 1200 and spread is 204, so rival times are base less up to
    // rand() times 204.
    const float spread = base * 0.17f;
    const size_t drivers = economy ? economy->book().drivers().size() : 0;
    std::vector<highscore_entry_t> entries;
    for (int i = 0; i < highscore_rows; ++i) {
        std::string name;
        if (drivers > 0) {
            // Rounds a draw over the driver indices: with 5 drivers, a draw of 0.6 gives 0.6 * 4 =
            // 2.4, which rounds to index 2; the std::min below keeps a rounded index within the
            // book.
            const auto index = static_cast<size_t>(std::nearbyint(random.rand() * static_cast<float>(drivers - 1)));
            char text[64] = "";
            driver_def_string(economy->book().drivers()[std::min(index, drivers - 1)].name, "name", text, sizeof text);
            name = text;
        } else {
            // The draw is taken even without drivers, so the time draws that follow stay the same
            // sequence whether or not names can be looked up; those rivals keep empty names.
            random.rand();
        }
        // A draw of 0.5 gives 1200 - 0.5 * 204 = 1098.
        entries.push_back({name, base - random.rand() * spread});
    }
    return entries;
}

}  // namespace

std::vector<highscore_entry_t> highscore_rows_read(const def_obj_t& city)
{
    std::vector<highscore_entry_t> entries;
    for (int i = 0; i < highscore_rows; ++i) {
        const std::string index = std::to_string(i);
        const char* name = city.get_value(("name" + index).c_str());
        const float time = city.get_real(("time" + index).c_str(), 0.0f);
        // A missing name reads as empty. A time that is NaN, infinite or negative becomes
        // highscore_time_limit, and a larger finite time is cut down to it, so every row holds a
        // time in 0..highscore_time_limit.
        entries.push_back({name ? name : "", std::isfinite(time) && time >= 0.0f ? std::min(time, highscore_time_limit)
                                                                                 : highscore_time_limit});
    }
    return entries;
}

std::string highscore_city_key(const char* city)
{
    std::string key = city ? city : "";
    // "New York" becomes "new_york"; a null city gives the empty key.
    for (char& c : key)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void gameover_highscores(ui_comp_list_t& list, const economy_ctrl_e* economy, const bool won, const float player_time,
                         const char* player_name)
{
    list.clear();
    const def_obj_t* context = game_context_get();
    const char* scenario_value = context ? context->get_value("scenario_def") : nullptr;
    // Without a scenario the list is left empty and no table is read or written.
    if (!scenario_value || !scenario_value[0])
        return;
    const std::string scenario = scenario_value;
    const std::string path = "/highscores/" + scenario;
    // A scenario's first game finds no table yet, which is no fault to report: look before loading.
    vfs_stat_t info{};
    std::unique_ptr<def_pool_t> pool =
        api::vfs_stat(path.c_str(), &info) == 0 ? def_pool_t::load(path.c_str()) : nullptr;
    bool dirty = false;
    if (!pool) {
        // A new table with an object for every city of the scenario's location.
        pool = std::make_unique<def_pool_t>(path);
        const std::string location = def_file_value("/defs/scenarios/" + scenario, "scenario", "location");
        // Splits the ';'-separated location: find returns npos after the last word, std::min turns
        // that into the text's end, and start = end + 1 then passes the size and ends the loop.
        for (size_t start = 0; start < location.size();) {
            const size_t end = std::min(location.find(';', start), location.size());
            const std::string word = location.substr(start, end - start);
            char name[64] = "";
            // Empty words, such as those from a trailing ';', and words without a city name add no
            // object.
            if (!word.empty() && city_def_string(word.c_str(), "name", name, sizeof name) && name[0])
                pool->add_object(pool->new_object(highscore_city_key(name).c_str()));
            start = end + 1;
        }
        dirty = true;
    }
    // The headquarters city may be missing from the table (a location of "any"): it gets its object.
    const char* headquarters = context->get_value("headq_name");
    const std::string key = highscore_city_key(headquarters);
    def_obj_t* city = pool->find(key.c_str());
    if (!city) {
        city = pool->new_object(key.c_str());
        pool->add_object(city);
        dirty = true;
    }
    const float limit = scenario_time_limit(scenario);
    std::vector<highscore_entry_t> entries;
    const char* first = city->get_value("name0");
    // Rivals are generated only when the city's first name is missing or empty; otherwise the
    // stored rows are read as they are.
    if (!first || !first[0]) {
        entries = rivals(key, economy, limit);
        dirty = true;
    } else {
        entries = highscore_rows_read(*city);
    }
    // Fastest first, so that the places numbered below run from the top of the sorted list down (made-up
    // rivals come in random order, and an edited table in any) and a won game's time finds its place.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const highscore_entry_t& a, const highscore_entry_t& b) { return a.time < b.time; });
    int player_row = -1;
    if (won) {
        // The player goes before the first row whose time is equal or slower, so on a tie the
        // player takes the higher place; a time slower than every row leaves the table unchanged
        // and nothing is highlighted.
        const auto place = std::find_if(entries.begin(), entries.end(),
                                        [&](const highscore_entry_t& entry) { return entry.time >= player_time; });
        if (place != entries.end()) {
            player_row = static_cast<int>(place - entries.begin());
            entries.insert(place, {player_name ? player_name : "", player_time});
            // Dropping the last row keeps exactly highscore_rows entries. For example, with times
            // 900 and 1000 on top and a player time of 950, the player takes row 1 and the
            // previous last row falls off.
            entries.pop_back();
            dirty = true;
        }
    }
    for (int i = 0; i < highscore_rows; ++i) {
        const std::string index = std::to_string(i);
        // Indexing up to highscore_rows is in range, because each path above leaves entries with
        // exactly that many rows.
        city->set_value(("name" + index).c_str(), entries[static_cast<size_t>(i)].name.c_str());
        char time_text[32];
        // "%g" keeps six significant digits, so a time of 1098.4567 is stored as "1098.46"; the
        // same text becomes the item's text and is what the list sort compares.
        std::snprintf(time_text, sizeof time_text, "%g", static_cast<double>(entries[static_cast<size_t>(i)].time));
        city->set_value(("time" + index).c_str(), time_text);
        char formatted[64];
        format_game_time(entries[static_cast<size_t>(i)].time, formatted, sizeof formatted, 0xFFFFFFFF);
        char row[256];
        // Only the player's row gets the distinct colour, and the colour is part of the row's
        // markup, so it stays with the row when the list is sorted.
        std::snprintf(row, sizeof row, "<color value=%s>#%02d|%s|%s", i == player_row ? "FF00FFFF" : "FFFFFFFF", i + 1,
                      entries[static_cast<size_t>(i)].name.c_str(), formatted);
        ui_list_item_t item;
        item.pml = row;
        item.text = time_text;
        item.mask = ui_list_pml | ui_list_text;
        list.insert_item(item, static_cast<uint32_t>(list.count()));
    }
    // The file is written only for a new table, a new city, freshly generated rivals or a placed
    // player, and a failure to write is not passed back.
    if (dirty)
        write_table(*pool, path);
    // The list is sorted ascending by the "%g" time text held in each item, so the fastest row
    // comes first.
    list.sort_items([](ui_comp_list_t* rows, int a, int b) {
        const double first_time = v_atof(rows->item_text_at(a));
        const double second_time = v_atof(rows->item_text_at(b));
        return first_time < second_time ? -1 : first_time > second_time ? 1 : 0;
    });
}
