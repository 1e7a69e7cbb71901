/*
 * Turns definition files into the economy's records, and answers single-key lookups on definition
 * paths. Each key reader builds a path from a pattern and holds the file's pool through the cache
 * only for the length of the call. It reports whether the file loaded, and leaves empty text or 0
 * for a missing object or key. The record loaders take files that were already read, and cities
 * and cargos must be loaded first: drivers and traders resolve city and cargo names against those
 * lists, and traders also write their own indices into their city's trader table. A truck
 * accessory's price comes from the accessory's numbers and its make's numbers, plus an amount
 * drawn from a seed made of its path.
 */
#include "game/economy/economy_defs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/cache.h"
#include "engine/def_pool.h"
#include "engine/random.h"
#include "engine/text.h"
#include "engine/vfs.h"
#include "common/engine_api.h"
#include "game/economy/economy_def_files.h"
#include "game/economy/economy_money_range.h"

namespace {

// Bytes a definition path may take.
constexpr size_t def_path_size = 256;
// The ranges of the numbers the cargo and driver files give: a cargo's trailer variant, its income per
// kilometre (stored as four fifths of it in 16 bits), its weight and fragility (the sample's lie
// within 0..1; the limits leave room for any make), a driver's voice and prestige.
constexpr int32_t cargo_variant_limit = 255;
// Four fifths of 40000 is 32000, which still fits the 16-bit income.
constexpr int32_t cargo_income_limit = 40000;
constexpr double cargo_weight_limit = 1000.0;
constexpr double cargo_fragility_limit = 100.0;
constexpr int32_t driver_voice_limit = 127;
constexpr int32_t driver_prestige_limit = 100;

// Copies `text` into `out` of `size` bytes, cut to fit and always ended.
void copy_text(char* out, const size_t size, const char* text)
{
    // With size 0, snprintf may write nothing, so the buffer is left untouched rather than
    // emptied.
    if (size == 0)
        return;
    // snprintf through "%s" copies at most size - 1 bytes and ends the text; a null text is
    // written as empty.
    std::snprintf(out, size, "%s", text ? text : "");
}

// The object `object` of the definition file `path`, looked up while `item` holds the file; null when
// the file cannot be loaded (reported) or has no such object.
class def_reader_t {
public:
    // A file that fails to load is reported and leaves loaded() false; a loaded file without the
    // object still counts as loaded, with object() null.
    def_reader_t(const char* path, const char* object)
    {
        // The cache item keeps the pool alive while object_ points into it, so the object may only
        // be used during the reader's lifetime.
        item_ = api::mm_precache(path);
        const auto* const pool = item_ ? static_cast<const def_pool_t*>(item_->object) : nullptr;
        if (!pool) {
            api::error("Unable to load def %s", path);
            return;
        }
        loaded_ = true;
        object_ = pool->find(object);
    }
    // Gives back the reference taken by mm_precache, also when the item held no pool.
    ~def_reader_t()
    {
        if (item_)
            api::ci_dec_refs(item_);
    }
    // A copy would release the same cache reference a second time.
    def_reader_t(const def_reader_t&) = delete;
    def_reader_t& operator=(const def_reader_t&) = delete;

    bool loaded() const { return loaded_; }
    const def_obj_t* object() const { return object_; }

private:
    c_item_t* item_ = nullptr;
    bool loaded_ = false;
    const def_obj_t* object_ = nullptr;
};

// Whether `name` ends in `extension` (its first occurrence, ignoring case).
bool has_extension(const std::string& name, const char* extension)
{
    // True when the extension occurs anywhere after the first character: with ".def", both "a.def"
    // and "a.def.bak" qualify, while ".def" alone does not.
    const char* const at = strcasestr(name.c_str(), extension);
    return at && at != name.c_str();
}

}  // namespace

// The names of the entries of `folder`; empty when it cannot be opened.
std::vector<std::string> list_folder(const char* folder)
{
    std::vector<std::string> names;
    const int dir = api::vfs_open(folder, 0, 0);
    if (dir < 0)
        return names;
    char piece[128];
    // Each read gives whole names and an empty one after them; the folder is listed when a read gives
    // nothing (a folder of more names than one read holds takes several).
    for (;;) {
        // At most 127 bytes are read per call, and the scan below is bounded by the bytes actually
        // got, so it never runs past the data of this read.
        const long got = api::vfs_read(dir, piece, 127);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            // A name with no terminator before the end of the read is taken up to that end.
            const size_t length = strnlen(piece + at, static_cast<size_t>(got - at));
            // The empty name marks the end of this read's names.
            if (length == 0)
                break;
            names.emplace_back(piece + at, length);
            // Steps over the name and its terminator.
            at += static_cast<long>(length) + 1;
        }
    }
    api::vfs_close(dir);
    return names;
}

// A path longer than 255 bytes counts as no entry, rather than being checked in a cut-short form.
bool is_entry(const char* folder, const std::string& name, const unsigned type)
{
    char path[def_path_size];
    if (std::snprintf(path, sizeof path, "%s/%s", folder, name.c_str()) >= static_cast<int>(sizeof path))
        return false;
    vfs_stat_t info{};
    // Only the type bits of the mode are compared, so vfs_mode_file and vfs_mode_folder select
    // regular files or folders.
    return api::vfs_stat(path, &info) == 0 && (info.mode & vfs_mode_type_mask) == type;
}

int32_t nearest(const float value)
{
    // Prestige, income and damage come from saved files: a value past the whole numbers' range stops at
    // its end instead of converting to an undefined number.
    if (std::isnan(value))
        return 0;
    // nearbyint rounds in the current rounding mode; in the default mode, 2.5 gives 2.
    const float rounded = std::nearbyint(value);
    // 2147483648 is 2^31 and exactly a float; any rounded value from there up does not fit
    // int32_t.
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    // -2^31 itself fits, and returning INT32_MIN for it gives the same value.
    if (rounded <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

// Maps r onto an index from 0 to count - 1 by rounding. With r = 0.5 and count = 5, nearest(2.0)
// gives 2; a count of 0 or 1 always gives 0.
int32_t draw_index(const float r, const int32_t count)
{
    return count > 1 ? nearest(r * static_cast<float>(count - 1)) : 0;
}

bool def_read_string(const char* path, const char* object, const char* key, char* out, const size_t size)
{
    // out is emptied first so it holds text even when the file or object is missing. The result
    // says only whether the file loaded, so a missing object or key still returns true with an
    // empty out.
    copy_text(out, size, "");
    const def_reader_t reader(path, object);
    if (reader.object())
        copy_text(out, size, reader.object()->get_value(key));
    return reader.loaded();
}

// Splits `text` at `separator` into at most `limit` pieces (empty pieces dropped).
std::vector<std::string> split_def_list(const char* text, const char separator, const size_t limit)
{
    std::vector<std::string> pieces;
    std::string piece;
    // The terminator is handled in the same branch as a separator so the last piece is kept; with
    // limit 2, "a;;b;c" gives "a" and "b".
    for (const char* c = text;; ++c) {
        if (*c == separator || *c == '\0') {
            // Pieces past the limit are dropped, but the scan still goes on to the terminator.
            if (!piece.empty() && pieces.size() < limit)
                pieces.push_back(piece);
            piece.clear();
            if (*c == '\0')
                break;
        } else {
            piece += *c;
        }
    }
    return pieces;
}

namespace {

// Reads number key `key` of object `object` in `path` with `get` (0 when the object or key is missing).
template <typename number_t, typename get_t>
bool def_read_number(const char* path, const char* object, const char* key, number_t& out, get_t get)
{
    // out is zeroed first so a missing file, object or key leaves 0; as with strings, the result
    // reports only that the file loaded.
    out = 0;
    const def_reader_t reader(path, object);
    if (reader.object())
        out = get(*reader.object(), key);
    return reader.loaded();
}

}  // namespace

bool def_read_int(const char* path, const char* object, const char* key, int32_t& out)
{
    return def_read_number(path, object, key, out, [](const def_obj_t& o, const char* k) { return o.get_int(k); });
}

bool def_read_real(const char* path, const char* object, const char* key, float& out)
{
    return def_read_number(path, object, key, out, [](const def_obj_t& o, const char* k) { return o.get_real(k); });
}

namespace {

// A definition path of pattern `format` with one or two names; false when it does not fit.
bool def_path(char (&out)[def_path_size], const char* format, const char* a, const char* b = "")
{
    // snprintf returns the length it needed, so 256 or more means the path was cut; a negative
    // value is an encoding failure.
    const int n = std::snprintf(out, sizeof out, format, a, b);
    return n >= 0 && n < static_cast<int>(sizeof out);
}

}  // namespace

// Defines KIND_def_string for a pattern with one name. A path that does not fit empties out and
// returns false without touching the file system.
#define KV_DEF_READERS(kind, pattern, object)                                                                          \
    bool kind##_def_string(const char* name, const char* key, char* out, size_t size)                                  \
    {                                                                                                                  \
        char path[def_path_size];                                                                                      \
        if (!def_path(path, pattern, name)) {                                                                          \
            copy_text(out, size, "");                                                                                  \
            return false;                                                                                              \
        }                                                                                                              \
        return def_read_string(path, object, key, out, size);                                                          \
    }
KV_DEF_READERS(city, "/defs/cities/%s.def", "city")
KV_DEF_READERS(cargo, "/defs/cargos/%s.def", "cargo")
KV_DEF_READERS(driver, "/defs/drivers/%s.def", "driver")
KV_DEF_READERS(truck, "/makes/truck/%s/description.def", "truck")
#undef KV_DEF_READERS

#define KV_DEF_INT_READER(kind, pattern, object)                                                                       \
    bool kind##_def_int(const char* name, const char* key, int32_t& out)                                               \
    {                                                                                                                  \
        char path[def_path_size];                                                                                      \
        out = 0;                                                                                                       \
        return def_path(path, pattern, name) && def_read_int(path, object, key, out);                                  \
    }
KV_DEF_INT_READER(city, "/defs/cities/%s.def", "city")
KV_DEF_INT_READER(driver, "/defs/drivers/%s.def", "driver")
KV_DEF_INT_READER(truck, "/makes/truck/%s/description.def", "truck")
#undef KV_DEF_INT_READER

bool driver_portrait(const char* driver, char* out, const size_t size)
{
    // The size check keeps strchr off a buffer that copy_text left untouched. Only the text before
    // the first '|' is kept as the portrait.
    const bool read = driver_def_string(driver, "imgs", out, size);
    if (char* const bar = size > 0 ? std::strchr(out, '|') : nullptr)
        *bar = '\0';
    // Also false when the file loaded but the portrait text is empty.
    return read && size > 0 && out[0] != '\0';
}

bool truck_acc_def_string(const char* make, const char* accessory, const char* key, char* out, const size_t size)
{
    char path[def_path_size];
    if (!def_path(path, "/makes/truck/%s/acc/%s/!desc.def", make, accessory)) {
        copy_text(out, size, "");
        return false;
    }
    return def_read_string(path, "accessory", key, out, size);
}

bool truck_acc_def_int(const char* make, const char* accessory, const char* key, int32_t& out)
{
    char path[def_path_size];
    out = 0;
    return def_path(path, "/makes/truck/%s/acc/%s/!desc.def", make, accessory) &&
           def_read_int(path, "accessory", key, out);
}

std::vector<std::string> list_definition_files(const char* folder, const char* extension, const bool with_hidden)
{
    std::vector<std::string> files;
    for (const std::string& name : list_folder(folder)) {
        // Folders and other entries that are not regular files are skipped.
        if (!is_entry(folder, name, vfs_mode_file))
            continue;
        // Names beginning with '!' are left out unless with_hidden is set; a null extension
        // accepts any name.
        if (!with_hidden && name[0] == '!')
            continue;
        if (extension && !has_extension(name, extension))
            continue;
        // Only the text from the last dot on is removed: "a.b.def" becomes "a.b", and a name
        // without a dot stays whole.
        const size_t dot = name.find_last_of('.');
        files.push_back(dot == std::string::npos ? name : name.substr(0, dot));
    }
    return files;
}

std::vector<std::string> list_truck_makes()
{
    std::vector<std::string> makes;
    for (const std::string& name : list_folder("/makes/truck")) {
        // Skips entries beginning with '.', a folder named police in any letter case, and anything
        // that is not a folder.
        if (name[0] == '.' || strcasecmp(name.c_str(), "police") == 0 ||
            !is_entry("/makes/truck", name, vfs_mode_folder))
            continue;
        char path[def_path_size];
        vfs_stat_t info{};
        // A make counts only when its description.def can be found.
        if (def_path(path, "/makes/truck/%s/description.def", name.c_str()) && api::vfs_stat(path, &info) == 0)
            makes.push_back(name);
    }
    return makes;
}

// Matches ignoring case; the first match wins, and no match gives -1 without a report.
int32_t find_city(std::span<const city_t> cities, const char* name)
{
    for (size_t i = 0; i < cities.size(); ++i)
        if (strcasecmp(cities[i].name, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Only the first `ordinary` cargos are searched, so an entry past that count is never matched.
// Specials are numbered from special_cargo_base, so the third special gives special_cargo_base +
// 2.
int32_t find_cargo(std::span<const cargo_t> cargos, const int32_t ordinary, std::span<const cargo_t> specials,
                   const char* name)
{
    for (int32_t i = 0; i < ordinary && i < static_cast<int32_t>(cargos.size()); ++i)
        if (strcasecmp(cargos[static_cast<size_t>(i)].name, name) == 0)
            return i;
    for (size_t k = 0; k < specials.size(); ++k)
        if (strcasecmp(specials[k].name, name) == 0)
            return special_cargo_base + static_cast<int32_t>(k);
    // Each miss is reported with its name before -1 is returned.
    api::error("Unknown cargo :%s", name);
    return -1;
}

// The record's name is the file name. The display name comes from the city object's "name" key,
// and is empty when the file did not load or lacks the object.
city_t read_city_def(const def_file_t& file)
{
    city_t city{};
    copy_text(city.name, sizeof city.name, file.name.c_str());
    const def_obj_t* const def = file.find("city");
    copy_text(city.display_name, sizeof city.display_name, def ? def->get_value("name") : nullptr);
    // Every trader slot starts at -1; read_trader_def fills them in order through trader_count.
    for (int32_t& t : city.traders)
        t = -1;
    city.record_haul_score = 3000;
    city.master = -1;
    return city;
}

std::vector<city_t> load_city_defs(const def_folder_t& files)
{
    std::vector<city_t> cities;
    for (const def_file_t& file : files)
        cities.push_back(read_city_def(file));
    return cities;
}

cargo_t read_cargo_def(const def_file_t& file, bool& out_special)
{
    cargo_t cargo{};
    copy_text(cargo.name, sizeof cargo.name, file.name.c_str());
    cargo.record_deliveries = 5;
    cargo.record_company = -1;
    // out_special is cleared first, so a file without a cargo object counts as ordinary.
    out_special = false;
    const def_obj_t* const def = file.find("cargo");
    // Without the object, only the name and the defaults set above are returned.
    if (!def)
        return cargo;
    const def_numbers_t numbers(*def, file.path.c_str());
    copy_text(cargo.trailer, sizeof cargo.trailer, def->get_value("trailer"));
    cargo.variant = static_cast<int16_t>(numbers.whole("variant", 0, cargo_variant_limit, 0));
    // income is read as a whole number and stored as four fifths of it, rounded: 125 gives 100.
    cargo.income =
        static_cast<int16_t>(nearest(static_cast<float>(numbers.whole("income", 0, cargo_income_limit, 0)) * 0.8f));
    if (def->get_int("can_overweight") != 0)
        cargo.flags |= cargo_can_overweight;
    cargo.weight = numbers.real("weight", 0.0, cargo_weight_limit, 0.0f);
    cargo.fragility = numbers.real("fragility", 0.0, cargo_fragility_limit, 0.0f);
    const char* const type = def->get_value("type");
    // Only an exact, case-sensitive match of the type marker makes the cargo special.
    out_special = type && std::strcmp(type, "@@ct_specials@@") == 0;
    return cargo;
}

void load_cargo_defs(const def_folder_t& files, std::vector<cargo_t>& out_cargos, std::vector<cargo_t>& out_specials)
{
    out_specials.clear();
    std::vector<cargo_t> ordinary;
    for (const def_file_t& file : files) {
        bool special = false;
        const cargo_t cargo = read_cargo_def(file, special);
        (special ? out_specials : ordinary).push_back(cargo);
    }
    out_cargos.clear();
    // At most economy_max_cargos ordinary cargos are kept.
    const auto kept = std::min<size_t>(economy_max_cargos, ordinary.size());
    // The kept cargos start at a random index and wrap. With 5 ordinary cargos, a limit of 3 and a
    // start of 3, indices 3, 4 and 0 are taken. An empty list skips the draw and so avoids a
    // modulo by zero.
    const size_t start =
        ordinary.empty() ? 0 : static_cast<size_t>(draw_index(sys_rand(), static_cast<int32_t>(ordinary.size())));
    for (size_t i = 0; i < kept; ++i)
        out_cargos.push_back(ordinary[(start + i) % ordinary.size()]);
    // A zeroed cargo is always appended after the kept ones. Readers treat size() - 1 as the count
    // of ordinary cargos, so this last entry is never matched by name.
    out_cargos.push_back(cargo_t{});
}

namespace {

// The text of key `key` of `def` (null: none) cut to `size` - 1 characters, as the fixed buffers of
// the lists read it.
std::string cut_value(const def_obj_t* def, const char* key, const size_t size)
{
    // Cutting to size - 1 characters gives what a buffer of size bytes, with its terminator, would
    // hold.
    const char* const value = def ? def->get_value(key) : nullptr;
    const std::string text = value ? value : "";
    return text.substr(0, size - 1);
}

// Bytes of a list of names a driver or trader file gives.
constexpr size_t def_list_size = 512;

}  // namespace

driver_t read_driver_def(const def_file_t& file, std::span<const city_t> cities, std::span<const cargo_t> cargos,
                         std::span<const cargo_t> specials)
{
    driver_t driver{};
    copy_text(driver.name, sizeof driver.name, file.name.c_str());
    driver.flags = 30;
    driver.company = -1;
    const def_obj_t* const def = file.find("driver");
    // Without a driver object every number stays 0, so the salary drawn below comes out 0.
    int32_t low = 0, high = 0, voice = 0, prestige = 0;
    if (def) {
        const def_numbers_t numbers(*def, file.path.c_str());
        low = numbers.whole("salary_min", 0, economy_salary_limit, 0);
        // The salary_min just read serves as both the lower bound and the default for salary_max.
        high = numbers.whole("salary_max", low, economy_salary_limit, low);
        voice = numbers.whole("voice", 0, driver_voice_limit, 0);
        prestige = numbers.whole("prestige", 0, driver_prestige_limit, 0);
    }
    // The salary is drawn between low and high and truncated: with low 1000, high 2000 and a draw
    // of 0.25 it is 1250.
    driver.salary = static_cast<int32_t>(sys_rand() * static_cast<float>(high - low) + static_cast<float>(low));
    // Each list has three slots, and any slot not filled from the lists stays -1.
    for (int i = 0; i < 3; ++i)
        driver.pref_cities[i] = driver.pref_cargos[i] = -1;
    int slot = 0;
    // At most three names are used; an unknown city stores the -1 that find_city returns.
    for (const std::string& name : split_def_list(cut_value(def, "pref_city", def_list_size).c_str(), ';', 3))
        driver.pref_cities[slot++] = static_cast<int8_t>(find_city(cities, name.c_str()));
    slot = 0;
    // The last cargo is the zeroed terminator from load_cargo_defs, so it is left out of the
    // count.
    const auto ordinary = static_cast<int32_t>(cargos.size()) - 1;
    for (const std::string& name : split_def_list(cut_value(def, "pref_cargo", def_list_size).c_str(), ';', 3)) {
        const int32_t cargo = find_cargo(cargos, ordinary, specials, name.c_str());
        // Specials and unknown names both fall outside 0..ordinary-1 and are stored as -1, so only
        // ordinary cargos become preferences.
        driver.pref_cargos[slot++] = static_cast<int8_t>(cargo >= 0 && cargo < ordinary ? cargo : -1);
    }
    for (int32_t& job : driver.jobs)
        job = -1;
    driver.voice = static_cast<int8_t>(voice);
    driver.prestige = static_cast<int8_t>(prestige);
    return driver;
}

std::vector<driver_t> load_driver_defs(const def_folder_t& files, std::span<const city_t> cities,
                                       std::span<const cargo_t> cargos, std::span<const cargo_t> specials)
{
    std::vector<driver_t> drivers;
    for (const def_file_t& file : files)
        drivers.push_back(read_driver_def(file, cities, cargos, specials));
    return drivers;
}

namespace {

// Resolves a trader's ";"-separated cargo list into `out` (names that do not exist dropped); -1 for "!all".
int32_t resolve_cargo_list(const std::string& text, int32_t* out, const size_t capacity,
                           std::span<const cargo_t> cargos, std::span<const cargo_t> specials)
{
    // Any occurrence of "!all" in the text, even beside other names, turns the whole list into -1.
    if (text.find("!all") != std::string::npos)
        return -1;
    int32_t count = 0;
    // At most capacity names are split off. Unknown names, already reported by find_cargo, are
    // skipped, so the count can be lower than the number of names given.
    for (const std::string& name : split_def_list(text.c_str(), ';', capacity)) {
        const int32_t cargo = find_cargo(cargos, static_cast<int32_t>(cargos.size()) - 1, specials, name.c_str());
        if (cargo != -1)
            out[count++] = cargo;
    }
    return count;
}

}  // namespace

trader_t read_trader_def(const def_file_t& file, const int32_t index, std::span<city_t> cities,
                         std::span<const cargo_t> cargos, std::span<const cargo_t> specials)
{
    trader_t trader{};
    copy_text(trader.name, sizeof trader.name, file.name.c_str());
    // dock, first_job and city start at -1 and stay so when the file has no trader object.
    trader.dock = -1;
    trader.first_job = -1;
    trader.city = -1;
    const def_obj_t* const def = file.find("trader");
    if (!def)
        return trader;
    trader.accepted_count =
        resolve_cargo_list(cut_value(def, "accept", def_list_size), trader.accepted, 33, cargos, specials);
    trader.produced_count =
        resolve_cargo_list(cut_value(def, "produce", def_list_size), trader.produced, 32, cargos, specials);
    const char* const location = def->get_value("location");
    // A missing or unknown location leaves the trader without a city.
    const int32_t city = location ? find_city(cities, location) : -1;
    if (city != -1) {
        city_t& record = cities[static_cast<size_t>(city)];
        // When the city's table is full, the trader is reported and its city stays -1; the table
        // is not written.
        if (record.trader_count >= city_max_traders) {
            api::error("Maximum trader count exceeded for trader %s in city %s", trader.name, record.name);
        } else {
            trader.city = city;
            // The city records `index`, which the caller keeps equal to the trader's position in
            // its list.
            record.traders[record.trader_count++] = index;
        }
    }
    copy_text(trader.icon_shader, sizeof trader.icon_shader, def->get_value("ico_shd"));
    return trader;
}

// Must run after load_city_defs on the same cities. Each call adds its traders to the city tables,
// so a second call on the same cities would add them again.
std::vector<trader_t> load_trader_defs(const def_folder_t& files, std::span<city_t> cities,
                                       std::span<const cargo_t> cargos, std::span<const cargo_t> specials)
{
    std::vector<trader_t> traders;
    for (const def_file_t& file : files)
        traders.push_back(read_trader_def(file, static_cast<int32_t>(traders.size()), cities, cargos, specials));
    return traders;
}

std::vector<dealer_t> load_dealer_defs(const def_folder_t& files)
{
    std::vector<dealer_t> dealers;
    for (const def_file_t& file : files) {
        // Files without a dealer object, including files that failed to load, give no dealer; for
        // the rest, only the name is kept.
        if (!file.find("dealer"))
            continue;
        dealer_t dealer{};
        copy_text(dealer.name, sizeof dealer.name, file.name.c_str());
        dealers.push_back(dealer);
    }
    return dealers;
}

bool truck_accessory_slots(const char* make, char* out, const size_t size)
{
    copy_text(out, size, "");
    std::string list;
    // Keys access0, access1 and so on are read in order until one is empty or
    // truck_accessory_count have been read; each name is cut to 63 characters.
    for (int i = 0; i < truck_accessory_count; ++i) {
        char key[32];
        char name[64];
        std::snprintf(key, sizeof key, "access%d", i);
        truck_def_string(make, key, name, sizeof name);
        if (name[0] == '\0')
            break;
        // Names are joined by '|', so "a" and "b" give "a|b".
        if (!list.empty())
            list += '|';
        list += name;
    }
    copy_text(out, size, list.c_str());
    // True when at least one accessory name was found; out holds the joined list cut to fit size.
    return !list.empty();
}

void truck_standard_accessories(company_truck_t& truck)
{
    // Slots past the names found stay zeroed.
    std::memset(truck.accessories, 0, sizeof truck.accessories);
    char list[truck_accessory_count * 33];
    truck_accessory_slots(truck.make, list, sizeof list);
    size_t slot = 0;
    // Splits the list on '|' back into at most truck_accessory_count names and copies each into
    // its fixed slot in order.
    for (const std::string& name : split_def_list(list, '|', truck_accessory_count))
        copy_text(truck.accessories[slot++], sizeof truck.accessories[0], name.c_str());
}

bool truck_acc_def_stats(const char* make, const char* accessory, int32_t& out_price)
{
    out_price = 0;
    char path[def_path_size];
    // A path that does not fit gives false, with the price left at 0.
    if (!def_path(path, "/makes/truck/%s/acc/%s/!desc.def", make, accessory))
        return false;
    int32_t power = 0, handling = 0, prestige = 0, make_price = 0;
    char type[24];
    // Only power decides whether the accessory is read: a file that fails to load gives false. The
    // other keys default to 0, and type defaults to empty.
    if (!truck_acc_def_int(make, accessory, "power", power))
        return false;
    truck_acc_def_int(make, accessory, "handling", handling);
    truck_acc_def_int(make, accessory, "prestige", prestige);
    truck_acc_def_string(make, accessory, "type", type, sizeof type);
    truck_def_int(make, "price", make_price);
    const float s = static_cast<float>(power + handling + prestige);
    // The base price is the stat sum times the make's price times 0.0015, truncated and then cut
    // down to whole hundreds: a sum of 7 and a price of 100000 give 1050, then 1000.
    int32_t p = static_cast<int32_t>(s * static_cast<float>(make_price) * 0.0015f) / 100 * 100;
    // The price never drops below 100; brakes are capped at 7000 and wheels at 5000.
    p = std::max(p, 100);
    if (std::strcmp(type, "brakes") == 0)
        p = std::min(p, 7000);
    else if (std::strcmp(type, "wheels") == 0)
        p = std::min(p, 5000);
    int32_t sum = 0;
    // The seed is ten times the sum of the path's bytes, so it depends only on the make and
    // accessory names, and the same pair always gets the same seed.
    for (const char* c = path; *c; ++c)
        sum += static_cast<signed char>(*c);
    randomizer_t noise(static_cast<uint32_t>(10 * sum));
    const float q = noise.rand();
    // The added amount is the draw times a tenth of p, truncated: with p at 1000 and a draw of
    // 0.5, the price is 1050.
    out_price = p + static_cast<int32_t>(q * static_cast<float>(p) * 0.1f);
    return true;
}
