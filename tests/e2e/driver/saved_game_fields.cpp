/*
 * Turns a save game's bytes into a flat list of named fields, each with its value, byte offset and
 * size. saved_game_fields checks the version and then reads each section with take_part. In
 * take_part, a saved_reader_t fills a value-initialized holder through the section's description,
 * and a field_lister_t then walks that same description over the filled holder. The lister names
 * each field from a names table and counts its offset on from where the section began. Nested
 * listers for records share the output list, the error text and the running offset.
 */
#include "saved_game_fields.h"

#include <cstring>
#include <cctype>
#include <fstream>
#include <iterator>
#include <span>
#include <tuple>
#include <type_traits>

#include "engine/mbio.h"
#include "common/saved_fields.h"
#include "frame/save_game.h"
#include "game/economy/economy_record_io.h"
#include "game/economy/economy_save_section.h"
#include "game/economy/economy_world.h"
#include "road/controller/game_ctrl_saved_fields.h"
#include "vehicles/body/car_phys.h"

namespace {

using names_t = std::span<const char* const>;

// The names of a record's fields in the order its description gives them.
template <typename record_t> struct field_names;

// Specializes field_names for a record as a constexpr array, which add uses when a described field
// is itself a record. Each list must follow that record's describe order, one name per field or
// records call, or check_complete reports the two counts.
#define KV_FIELD_NAMES(record, ...)                                                                                    \
    template <> struct field_names<record> {                                                                           \
        static constexpr const char* names[] = {__VA_ARGS__};                                                          \
    }

KV_FIELD_NAMES(company_t, "trucks", "money", "colour", "level", "headquarters", "name", "opponent_variant", "prestige",
               "driver_check", "expansion_timer", "last_step_time", "deliveries", "haul_score", "income",
               "haul_score_second", "week_driver_income", "week_costs", "week_loan_repayment", "loan", "target_city",
               "reserved");
KV_FIELD_NAMES(driver_t, "name", "flags", "salary", "company", "prestige", "voice", "reserved0", "truck", "pref_cities",
               "pref_cargos", "reserved1", "jobs", "progress", "leg_time", "reserved2", "leg_clock", "route_length",
               "reserved3", "route_distance", "route_nodes", "route_distances", "route_direction", "reserved4",
               "next_node", "current_node", "reserved5", "covered", "state", "week_deliveries", "reserved6",
               "week_income", "week_haul_score");
KV_FIELD_NAMES(cargo_t, "flags", "name", "trailer", "variant", "deliveries", "record_deliveries", "record_company",
               "income", "weight", "fragility");
KV_FIELD_NAMES(city_t, "name", "display_name", "trader_count", "traders", "haul_score", "record_haul_score", "master");
KV_FIELD_NAMES(trader_t, "name", "city", "dock", "produced_count", "produced", "accepted_count", "accepted",
               "icon_shader", "first_job");
KV_FIELD_NAMES(dealer_t, "name", "flags");
KV_FIELD_NAMES(job_t, "cargo", "source", "destination", "distance", "flags");
KV_FIELD_NAMES(company_truck_t, "condition", "make", "accessories", "flags", "colour", "rating", "prestige", "owner");
KV_FIELD_NAMES(player_job_t, "job", "target");

#undef KV_FIELD_NAMES

// The sections the game lays out by hand, as records of their own.
struct environment_fields_t {
    char magic[18];
    float cloudiness, cloud_drift, p_rain, p_snow, p_storm;
    uint8_t rain_fading, snow_fading;
    float snow_fade_level, rain_fade_level, snow_level, rain_level;
    uint8_t rain_on, snow_on, storm_on;
    int32_t sky;
};
// One name per io.field call in describe below, in its order: 1 magic, 5 floats, 2 bytes, 4
// floats, 3 bytes and sky make 16.
constexpr const char* environment_names[] = {"magic",           "cloudiness",      "cloud_drift", "p_rain",
                                             "p_snow",          "p_storm",         "rain_fading", "snow_fading",
                                             "snow_fade_level", "rain_fade_level", "snow_level",  "rain_level",
                                             "rain_on",         "snow_on",         "storm_on",    "sky"};
// The loops hand io one member at a time, so each member still takes its own name from the table.
template <typename io_t, saved_record_of<environment_fields_t> record_t> void describe(io_t& io, record_t& r)
{
    io.field(r.magic);
    for (auto* value : {&r.cloudiness, &r.cloud_drift, &r.p_rain, &r.p_snow, &r.p_storm})
        io.field(*value);
    io.field(r.rain_fading);
    io.field(r.snow_fading);
    for (auto* value : {&r.snow_fade_level, &r.rain_fade_level, &r.snow_level, &r.rain_level})
        io.field(*value);
    for (auto* value : {&r.rain_on, &r.snow_on, &r.storm_on})
        io.field(*value);
    io.field(r.sky);
}

// Names of the fields describe_game_ctrl_fields walks, in its order: 31 of them. saved_game_fields
// puts "magic" in front of them, making 32. The dots are only part of each name; the lister adds
// no nesting for them.
constexpr const char* game_ctrl_names[] = {"game_clock",
                                           "key_timer",
                                           "map.shown",
                                           "map.in_city",
                                           "map.city_zoom",
                                           "map.zoom",
                                           "map.city",
                                           "sky_swap.item",
                                           "sky_swap.near_point",
                                           "sky_swap.far_point",
                                           "sky_swap.direction",
                                           "sky_swap.length",
                                           "sky_swap.far_sky",
                                           "sky_swap.near_sky",
                                           "sky_swap.current_sky",
                                           "stations.at_gas_pump",
                                           "stations.at_service",
                                           "stations.fuel_price",
                                           "stations.fuel_ticks",
                                           "stations.fuel_paid",
                                           "stations.fuel_timer",
                                           "stations.repair_cost",
                                           "stations.repair_damage",
                                           "stations.repair_timer",
                                           "stations.weigh_shown",
                                           "stations.weigh_point",
                                           "stations.weigh_armed",
                                           "stations.weigh_done",
                                           "hazard_timer",
                                           "current_loop",
                                           "dealer_start"};

struct profile_fields_t {
    // Each buffer is listed as text up to its first zero byte, but its size stays the full 128
    // bytes.
    char player_name[128], face_img_name[128], headq_name[128], scenario_def[128];
    int32_t comp_color, level;
};
constexpr const char* profile_names[] = {"player_name",  "face_img_name", "headq_name",
                                         "scenario_def", "comp_color",    "level"};
template <typename io_t, saved_record_of<profile_fields_t> record_t> void describe(io_t& io, record_t& r)
{
    io.field(r.player_name);
    io.field(r.face_img_name);
    io.field(r.headq_name);
    io.field(r.scenario_def);
    io.field(r.comp_color);
    io.field(r.level);
}

// Names for describe_section's steps over economy_section_image_t. A step that goes through
// records grows into a count and indexed entries, such as "economy.companies.count" and
// "economy.companies[0].money".
constexpr const char* economy_names[] = {"companies",
                                         "drivers",
                                         "cities",
                                         "cargos",
                                         "special_cargos",
                                         "traders",
                                         "dealers",
                                         "trucks",
                                         "jobs",
                                         "week",
                                         "player_job",
                                         "time_left",
                                         "game_over_reason",
                                         "level",
                                         "goal_kind",
                                         "goal_target",
                                         "outcome",
                                         "instructions",
                                         "offer.countdown",
                                         "offer.active",
                                         "offer.deadline",
                                         "offer.reminders",
                                         "offer.next_reminder",
                                         "offer.text"};
// Names for describe_truck over truck_rows_t. A vec3_t or quat_t value among them splits further
// into .x, .y, .z and, for a quat_t, .w.
constexpr const char* truck_names[] = {
    "position", "orientation", "flags", "trailer_position", "trailer_orientation", "trailer_damage", "fuel"};

// The player truck's own record after the economy's rows.
struct truck_record_t {
    // Each amount is listed on its own, from bone_amounts[0] up to bone_amounts[deform_bone_limit
    // - 1].
    float bone_amounts[car_phys_e::deform_bone_limit] = {};
    float damage = 0.0f;
    int32_t offence = 0, hud_detail = 0, camera_mode = 0, lights = 0, wiper_mode = 0;
};
constexpr const char* truck_record_names[] = {"bone_amounts", "damage", "offence",   "hud_detail",
                                              "camera_mode",  "lights", "wiper_mode"};
template <typename io_t, saved_record_of<truck_record_t> record_t> void describe(io_t& io, record_t& r)
{
    io.field(r.bone_amounts);
    io.field(r.damage);
    for (auto* value : {&r.offence, &r.hud_detail, &r.camera_mode, &r.lights, &r.wiper_mode})
        io.field(*value);
}

struct timestamp_fields_t {
    char magic[16];
    int32_t week = 0;
    float game_clock = 0.0f;
};
constexpr const char* timestamp_names[] = {"magic", "week", "game_clock"};
template <typename io_t, saved_record_of<timestamp_fields_t> record_t> void describe(io_t& io, record_t& r)
{
    io.field(r.magic);
    io.field(r.week);
    io.field(r.game_clock);
}

// Runs a description and lists each field it names as one or more saved fields.
class field_lister_t {
public:
    // `at` is the running file offset, shared by reference with the caller and every nested
    // lister, so offsets keep counting across records. The span does not own `names`, so the table
    // must outlive the lister.
    field_lister_t(std::vector<saved_field_t>& out, std::string prefix, const names_t names, std::string& error,
                   size_t& at)
        : out_(out), prefix_(std::move(prefix)), names_(names), error_(error), at_(at)
    {}
    // `first` and `last` bound the save versions that hold the field.
    template <typename value_t>
    void field(const value_t& value, const int first = every_save_version, const int last = every_save_version)
    {
        // The name is taken before the version test, so a field this version lacks still uses its
        // slot and later fields keep their names. Such a field adds no bytes to the offset.
        const std::string name = next_name();
        if (save_version_holds(save_game_version, first, last))
            add(name, value);
    }
    template <typename record_t> void records(const std::vector<record_t>& values, const size_t spare)
    {
        const std::string name = next_name();
        // `spare` counts the trailing records. For example, 5 values with spare 2 give count 3,
        // entries [0] to [2], then spare[0] and spare[1].
        const size_t count = values.size() - spare;
        // The count is listed as a 4-byte field ahead of the records, so the offset moves by 4
        // before the first record.
        add(name + ".count", static_cast<uint32_t>(count));
        // The spare records behind the last, named apart ("cargos.spare[0]").
        for (size_t i = 0; i < values.size(); ++i)
            add(i < count ? name + "[" + std::to_string(i) + "]" : name + ".spare[" + std::to_string(i - count) + "]",
                values[i]);
    }
    // Whether the description named as many fields as there are names.
    void check_complete()
    {
        // Nested listers write into the same error string, so a later mismatch overwrites an
        // earlier message.
        if (next_ != names_.size())
            error_ = prefix_ + ": " + std::to_string(next_) + " fields described, " + std::to_string(names_.size()) +
                     " named";
    }

private:
    std::string next_name()
    {
        const size_t at = next_++;
        // Past the table's end, a field is named by its index instead; a 17th environment field
        // would be "environment.#16". Extra fields still show up this way, and check_complete then
        // reports them.
        return prefix_ + (at < names_.size() ? names_[at] : "#" + std::to_string(at));
    }
    template <typename value_t> void add(const std::string& name, const value_t& value)
    {
        // Arithmetic is tested first, so a lone char becomes a number and only char arrays reach
        // the text case. Each number moves the offset by its own size.
        if constexpr (std::is_arithmetic_v<value_t>) {
            saved_field_t field;
            field.name = name;
            field.is_real = std::is_floating_point_v<value_t>;
            // Integers and floats alike are kept as double; is_real tells them apart.
            field.number = static_cast<double>(value);
            field.offset = at_;
            field.size = sizeof(value_t);
            at_ += sizeof(value_t);
            out_.push_back(std::move(field));
        } else if constexpr (std::is_same_v<value_t, vec3_t>) {
            add(name + ".x", value.x);
            add(name + ".y", value.y);
            add(name + ".z", value.z);
        } else if constexpr (std::is_same_v<value_t, quat_t>) {
            add(name + ".x", value.x);
            add(name + ".y", value.y);
            add(name + ".z", value.z);
            add(name + ".w", value.w);
        } else if constexpr (std::is_same_v<std::remove_extent_t<value_t>, char>) {
            saved_field_t field;
            field.name = name;
            field.is_text = true;
            field.text.assign(value, strnlen(value, std::extent_v<value_t>));
            field.offset = at_;
            field.size = std::extent_v<value_t>;
            at_ += std::extent_v<value_t>;
            out_.push_back(std::move(field));
        } else if constexpr (std::is_array_v<value_t>) {
            for (size_t i = 0; i < std::extent_v<value_t>; ++i)
                add(name + "[" + std::to_string(i) + "]", value[i]);
        } else {
            // Anything else is treated as a record. A nested lister with a dotted prefix walks its
            // describe using field_names' list, continues the shared offset and checks its own
            // count.
            field_lister_t inner(out_, name + ".", field_names<value_t>::names, error_, at_);
            describe(inner, value);
            inner.check_complete();
        }
    }

    std::vector<saved_field_t>& out_;
    std::string prefix_;
    names_t names_;
    std::string& error_;
    size_t& at_;
    // Indexes names_ and counts every field and records call, including fields skipped for this
    // version.
    size_t next_ = 0;
};

// Reads one part of the save with `read` and lists what it read under `prefix` with `names`.
template <typename holder_t, typename read_t, typename list_t>
bool take_part(mbio_t& in, const char* prefix, const names_t names, std::vector<saved_field_t>& out, std::string& error,
               read_t read, list_t list)
{
    // Value-initialized, so any member the reader does not fill stays zero.
    holder_t holder{};
    // Taken before reading, so the lister can rebuild each field's offset from this start plus the
    // sizes it adds.
    size_t at = in.position();
    saved_reader_t reader(in, save_game_version);
    read(reader, holder);
    // When the reader reports failure, the part lists no fields and stops the caller's chain.
    if (!reader.ok()) {
        error = std::string("the save ends within its ") + prefix + " part";
        return false;
    }
    field_lister_t lister(out, std::string(prefix) + ".", names, error, at);
    list(lister, holder);
    lister.check_complete();
    // A names mismatch from check_complete, here or in a nested record, fails the part even though
    // its bytes were read.
    return error.empty();
}

template <typename record_t>
bool take_record(mbio_t& in, const char* prefix, const names_t names, std::vector<saved_field_t>& out,
                 std::string& error)
{
    // One generic lambda serves both passes: the description reads with a saved_reader_t and lists
    // with a field_lister_t.
    const auto run = [](auto& io, auto& holder) { describe(io, holder); };
    return take_part<record_t>(in, prefix, names, out, error, run, run);
}

// The game control part as it sits in the save: its magic, then the fields
// describe_game_ctrl_fields covers.
struct game_ctrl_part_t {
    char magic[15];
    game_ctrl_saved_t fields;
};

// Holder for describe_truck, which takes the truck state and a separate flags word.
struct truck_rows_t {
    player_truck_state_t truck;
    uint32_t flags = 0;
};

}  // namespace

// On failure, `out` keeps whatever fields were listed before the failing part.
bool saved_game_fields(const std::string& bytes, std::vector<saved_field_t>& out, std::string& error)
{
    out.clear();
    error.clear();
    mbio_t in(bytes.data(), bytes.size());
    int32_t version = 0;
    // The leading 32-bit version must equal save_game_version; any other version is refused before
    // any section is read.
    if (!in.read_i32(version) || version != save_game_version) {
        error = "the save is not of version " + std::to_string(save_game_version);
        return false;
    }
    const auto game_ctrl_fields = [](auto& io, auto& part) {
        io.field(part.magic);
        describe_game_ctrl_fields(io, part.fields);
    };
    const auto economy = [](auto& io, auto& part) { describe_section(io, part); };
    const auto truck = [](auto& io, auto& rows) { describe_truck(io, rows.truck, rows.flags); };
    char economy_magic[18] = {};
    char traffic_magic[14] = {};
    // The game control names with "magic" first, matching game_ctrl_fields, which lists the part's
    // magic before its fields.
    std::vector<const char*> game_ctrl_all{"magic"};
    game_ctrl_all.insert(game_ctrl_all.end(), std::begin(game_ctrl_names), std::end(game_ctrl_names));
    // && stops at the first part that fails, so no later part is read after a short or mismatched
    // one.
    const bool read =
        take_record<environment_fields_t>(in, "environment", environment_names, out, error) &&
        take_part<game_ctrl_part_t>(in, "game_ctrl", game_ctrl_all, out, error, game_ctrl_fields, game_ctrl_fields) &&
        take_record<profile_fields_t>(in, "profile", profile_names, out, error) &&
        in.read_bytes(traffic_magic, sizeof traffic_magic) && in.read_bytes(economy_magic, sizeof economy_magic) &&
        take_part<economy_section_image_t>(in, "economy", economy_names, out, error, economy, economy) &&
        take_part<truck_rows_t>(in, "truck", truck_names, out, error, truck, truck) &&
        take_record<truck_record_t>(in, "truck_record", truck_record_names, out, error) &&
        take_record<timestamp_fields_t>(in, "timestamp", timestamp_names, out, error);
    if (!read) {
        // take_part always sets `error` when it returns false, so only a failed raw magic read
        // reaches this message.
        if (error.empty())
            error = "the save ends early";
        return false;
    }
    // Leftover bytes fail too: a save must be consumed exactly.
    if (in.remaining() != 0) {
        error = std::to_string(in.remaining()) + " bytes follow the save's end";
        return false;
    }
    // The two magics stand right before the economy's first field.
    size_t economy_at = 0;
    // economy_at becomes the offset of the first field under "economy.", which is where the
    // economy section starts.
    for (const saved_field_t& field : out)
        if (field.name.starts_with("economy.")) {
            economy_at = field.offset;
            break;
        }
    // Each tuple gives a name, the magic's bytes without the last one, and how far back from
    // economy_at the magic begins. With economy_at at 1000, traffic.magic sits at 968 (14 + 18
    // back) and economy.magic at 982.
    for (const auto& [name, magic, before] :
         {std::tuple{"traffic.magic", std::string(traffic_magic, sizeof traffic_magic - 1),
                     sizeof traffic_magic + sizeof economy_magic},
          std::tuple{"economy.magic", std::string(economy_magic, sizeof economy_magic - 1), sizeof economy_magic}}) {
        saved_field_t field;
        field.name = name;
        field.is_text = true;
        field.text = magic;
        field.offset = economy_at - before;
        // Counting the dropped last byte back in gives sizes 14 and 18.
        field.size = magic.size() + 1;
        out.push_back(field);
    }
    return true;
}

// Swaps the digits in each "[", digits, "]" run for "*": "economy.jobs.spare[0].cargo" gives
// "economy.jobs.spare[*].cargo". An empty "[]" or an unclosed "[12" stays as it is.
std::string saved_field_pattern(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        out += name[i];
        if (name[i] != '[')
            continue;
        size_t end = i + 1;
        while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        if (end > i + 1 && end < name.size() && name[end] == ']') {
            out += '*';
            // Jumps to the last digit, so the loop's ++i lands on "]" and the next pass copies it.
            i = end - 1;
        }
    }
    return out;
}

std::string file_bytes(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes untranslated, so offsets match the file. A file that cannot be
    // opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
