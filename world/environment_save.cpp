#include <cstring>

#include "engine/check.h"
#include "engine/mbio.h"
#include "common/engine_api.h"
#include "common/saved_fields.h"
#include "common/saved_limits.h"
#include "world/environment.h"
#include "world/weather_saved_fields.h"
#include "world/weather_saved_limits.h"

namespace {

// The magic that opens the section, with its terminating zero byte.
constexpr char section_magic[] = "3nv1r0nm3nth34d3r";
constexpr int magic_size = sizeof section_magic;
static_assert(magic_size == 18);

// The save version that added the sky shown after the weather.
constexpr int sky_version = 14;

// Reads the section's magic into `buffer`; false when the file holds another.
bool read_magic(const int file, uint8_t* buffer)
{
    return api::vfs_read(file, buffer, magic_size) == magic_size && std::memcmp(buffer, section_magic, magic_size) == 0;
}

// Bytes of a section of save `version` after its magic.
long rest_of(const int32_t version)
{
    return (version == sky_version ? weather_t::section_size : weather_t::section_size_v13) - magic_size;
}

}  // namespace

int32_t environment_e::save(int file)
{
    weather_t weather = weather_;
    saved_limit_bring_t limits;
    describe_weather_limits(limits, weather);
    if (limits.brought > 0)
        api::warning("environment: %d numbers of the weather lay outside their range and were saved within it",
                     limits.brought);
    uint8_t buffer[weather_t::section_size];
    mbio_t stream;
    stream.open_write(buffer, sizeof buffer);
    saved_writer_t out(stream, sky_version);
    out.field(section_magic);
    out.field(weather);
    out.field(sky_index_, sky_version, sky_version);
    kv_assert(out.ok() && stream.remaining() == 0);
    const long written = api::vfs_write(file, buffer, sizeof buffer);
    return written == static_cast<long>(sizeof buffer) ? static_cast<int32_t>(written) : -1;
}

int32_t environment_e::check(const int file, const int32_t version) { return check_section(file, version); }

int32_t environment_e::check_section(int file, int32_t version)
{
    uint8_t buffer[weather_t::section_size];
    if (!read_magic(file, buffer))
        return -1;
    const long rest = rest_of(version);
    return api::vfs_read(file, buffer + magic_size, rest) == rest ? static_cast<int32_t>(magic_size + rest) : -1;
}

int32_t environment_e::load(int file, int32_t version)
{
    uint8_t buffer[weather_t::section_size];
    if (!read_magic(file, buffer))
        return -1;
    const long rest = rest_of(version);
    // A short section changes nothing.
    if (api::vfs_read(file, buffer + magic_size, rest) != rest) {
        api::error("environment: the save section ends early");
        return -1;
    }
    mbio_t stream(buffer + magic_size, static_cast<size_t>(rest));
    saved_reader_t in(stream, version);
    in.field(weather_);
    int32_t sky = sky_index_;
    in.field(sky, sky_version, sky_version);
    kv_assert(in.ok() && stream.remaining() == 0);
    // A switch of any other byte than 0 is on.
    for (uint8_t* flag :
         {&weather_.rain_fading, &weather_.snow_fading, &weather_.rain_on, &weather_.snow_on, &weather_.storm_on})
        *flag = *flag ? 1 : 0;
    // A number outside its range is taken at the range's nearer end, as the writer brings it.
    saved_limit_bring_t limits;
    describe_weather_limits(limits, weather_);
    if (version == sky_version) {
        // A sky the environment does not hold is not shown.
        if (sky >= -1 && sky < sky_count_)
            sky_index_ = sky;
        else
            api::warning("environment: the save names sky %d, of %d", sky, sky_count_);
    }
    return static_cast<int32_t>(magic_size + rest);
}

void environment_e::after_load()
{
    weather_.roll_timer = 0.0f;
    set_rain_active(weather_.rain_on || weather_.rain_fading);
    if (weather_.rain_on)
        apply_rain_level(weather_.rain_level);
    set_snow_active(weather_.snow_on || weather_.snow_fading);
    if (weather_.snow_on)
        apply_snow_level(weather_.snow_level);
}
