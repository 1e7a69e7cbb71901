/*
 * Tests the environment's sun, sky and weather, and its save section, against a sun definition
 * written for each test and a clock entity registered as the base controller. update_light takes
 * seconds of game time, reads the definition's hourly keys and blends neighbouring hours, and the
 * sky colour, sun colour and size and the light handed to the roads follow from it. The weather
 * tests drive weather_t straight through update with a recording sink and read its levels,
 * switches and timers. The save tests write a section through the virtual file system, read it
 * back at a version, and check sizes, bytes and how values out of range come back.
 * environment_world_test starts a game whose script makes the clock and an environment, so console
 * commands reach both.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../support/sample_game.h"
#include "../frame/frame_fixture.h"
#include "environment_weather_access.h"
#include "engine/command_line.h"
#include "engine/gfx_record.h"
#include "engine/random.h"
#include "engine/vfs.h"
#include "engine_testing/test_entity_type.h"
#include "common/game_bridge.h"
#include "frame/game_process.h"
#include "frame/world_types.h"
#include "world/env_rain.h"
#include "world/environment.h"
#include "world/weather_saved_limits.h"
#include "world/environment_colour.h"

namespace {

// A sun definition whose hour h has direction (h, 1, 0) and ambient (10 h, 10 h, 10 h); the diffuse
// and specular keys stay 0, so the sky colour is the ambient alone (over 255).
std::string sun_definition()
{
    // Hour 12, for one, gives dir12 = 12,1,0 and amb12 = 120,120,120; the longest hour's four keys
    // fit the 160-byte line with room to spare.
    std::string text = "sun_data {\n";
    for (int h = 0; h < 24; ++h) {
        char line[160];
        std::snprintf(line, sizeof line, "dir%d = %d,1,0\namb%d = %d,%d,%d\ndiff%d = 0,0,0\nspec%d = 0,0,0\n", h, h, h,
                      10 * h, 10 * h, 10 * h, h, h);
        text += line;
    }
    return text + "}\n";
}

// The game controller's clock as the environment reads it, registered as the base controller.
class test_clock_e : public object_e, public environment_ctrl_t {
public:
    int init(const int phase) override
    {
        // The bridge registration happens only in phase -10 and only if a bridge exists, after
        // object_e's own init for that phase, whose result is passed on.
        const int result = object_e::init(phase);
        if (phase == -10 && get_game_bridge())
            get_game_bridge()->register_base_ctrl(handle());
        return result;
    }
    float game_time() const override { return clock; }
    void set_game_time(float seconds) override { clock = seconds; }
    // The dry box is handed out even when has_dry is false; the return value alone says whether
    // there is one.
    bool nearest_dry_box(const vec3_t&, dry_box_t& out) override
    {
        out = dry;
        return has_dry;
    }
    void set_road_lighting(const vec3_t& direction, const vec3_t& diffuse, const vec3_t& ambient) override
    {
        road_direction = direction;
        road_diffuse = diffuse;
        road_ambient = ambient;
    }
    vec3_t road_direction;
    vec3_t road_diffuse;
    vec3_t road_ambient;
    float clock = 0.0f;
    bool has_dry = false;
    dry_box_t dry;
};

// What the weather told its effects and the windshields.
class recording_sink_t : public weather_sink_t {
public:
    // Switches keep only their latest value, while levels and windshield values are appended, so a
    // test can read the last one or whether any came at all.
    void set_rain_active(bool active) override { rain_active = active; }
    void set_snow_active(bool active) override { snow_active = active; }
    void apply_rain_level(float level) override { rain_levels.push_back(level); }
    void apply_snow_level(float level) override { snow_levels.push_back(level); }
    void windshield(float level) override { windshields.push_back(level); }
    bool rain_active = false;
    bool snow_active = false;
    std::vector<float> rain_levels;
    std::vector<float> snow_levels;
    std::vector<float> windshields;
};

class environment_test : public world_test_t {
protected:
    void SetUp() override
    {
        world_test_t::SetUp();
        write_data_file("defs/sun.def", sun_definition());
    }

    // An environment with the test keys read.
    environment_e& loaded()
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used where a reference must
        // be returned; a failed load still hands back the environment.
        EXPECT_TRUE(environment_.load_sun_data());
        return environment_;
    }

    environment_e environment_;
};

TEST_F(environment_test, the_sun_sets_after_twenty_and_rises_after_six)
{
    // Three times are read: 20:30, while the sun is setting, 21:00, when it is gone and back to
    // size 1, and 06:15, on the way up.
    environment_e& e = loaded();
    e.update_light(20.5f * 3600.0f);
    const uint32_t sky = e.sky_colour();
    // k = round(0.5 x 255) = 128 scales each colour byte; the sun grows to twice its size.
    const uint32_t byte = sky & 0xFFu;
    // Adding 127 before dividing by 255 rounds to the nearest whole number: a byte of 200 gives
    // (25600 + 127) / 255 = 100.
    const uint32_t scaled = (byte * 128u + 127u) / 255u;
    EXPECT_EQ(e.sun_colour(), 0xFF000000u | scaled | scaled << 8 | scaled << 16);
    EXPECT_NEAR(e.sun_size(), 2.0f, 1e-5f);

    e.update_light(21.0f * 3600.0f);
    EXPECT_EQ(e.sun_colour(), 0u);
    EXPECT_FLOAT_EQ(e.sun_size(), 1.0f);

    e.update_light(6.25f * 3600.0f);
    const uint32_t dawn = e.sky_colour() & 0xFFu;
    EXPECT_EQ(e.sun_colour() & 0xFFu, (dawn * 64u + 127u) / 255u) << "k = 64 at 06:15";
}

TEST_F(environment_test, half_past_eleven_blends_hour_twenty_three_with_midnight)
{
    environment_e& e = loaded();
    // Hour 23's direction x is 23 and midnight's is 0, so halfway gives 11.5; the ambient blends
    // 230 and 0 to 115, over 255.
    e.update_light(23.5f * 3600.0f);
    EXPECT_NEAR(e.light().direction[0], 11.5f, 1e-4f) << "halfway from 23 to 0";
    EXPECT_NEAR(e.light().ambient[0], 115.0f / 255.0f, 1e-4f);
    // A later day of the week, and a clock set backwards, name the same time of day.
    const float ambient = e.light().ambient[0];
    // Three days on and half an hour before midnight of a negative clock both fall on 23:30, the
    // time of day already read.
    e.update_light(23.5f * 3600.0f + 3 * 86400.0f);
    EXPECT_FLOAT_EQ(e.light().ambient[0], ambient);
    e.update_light(-0.5f * 3600.0f);
    EXPECT_FLOAT_EQ(e.light().ambient[0], ambient) << "a negative time indexes no table outside its 24 hours";
}

TEST_F(environment_test, a_sun_straight_along_z_gets_no_place_and_clouds_darken_the_light)
{
    // Only hour 12 is defined, with the sun along +z. A cloudiness of 1 takes 0.45 off each
    // diffuse channel: 76.5 / 255 = 0.3 stops at 0, and 255 / 255 = 1 drops to 0.55.
    write_data_file("defs/flat.def", "sun_data { dir12 = 0,0,1; diff12 = 76.5,255,0; amb12 = 0,0,0; }\n");
    std::snprintf(environment_.def_name, sizeof environment_.def_name, "/defs/flat.def");
    ASSERT_TRUE(environment_.load_sun_data());
    environment_weather_access::weather(environment_).cloudiness = 1.0f;
    environment_.update_light(12.0f * 3600.0f);
    EXPECT_FALSE(environment_.sun_placed());
    EXPECT_EQ(environment_.light().diffuse[0], 0.0f) << "0.3 less 0.45 stops at 0";
    EXPECT_NEAR(environment_.light().diffuse[1], 0.55f, 1e-5f);
    EXPECT_TRUE(environment_.is_dark());
}

TEST_F(environment_test, a_missing_sun_definition_is_reported)
{
    std::snprintf(environment_.def_name, sizeof environment_.def_name, "/defs/none.def");
    EXPECT_FALSE(environment_.load_sun_data());
    EXPECT_TRUE(engine_log_has("failed to read sun data."));
}

TEST_F(environment_test, a_set_sky_draws_its_walls_cap_sun_and_the_clouds_the_cover_calls_for)
{
    // One sky shader is listed, and every shader the sky reads is written as an 8 x 8 texture;
    // nothing is drawn until set_sky picks sky 0.
    write_data_file("defs/seg_server/skies.def",
                    "skies { sky_shader_count = 1; sky_shader0 = /shaders/skies/h.shd; }\n");
    for (const char* shader : {"h", "up", "scll", "sclh", "sun"})
        write_data_file(std::string("shaders/skies/") + shader + ".shd", "texture 8 8\n");
    ASSERT_EQ(environment_.init(0), 0);
    environment_.draw();
    EXPECT_TRUE(gfx_record_current().data.empty()) << "no sky until one is set";
    environment_.set_sky(0);
    environment_.update_light(12.0f * 3600.0f);
    environment_.draw();
    // Eight walls and the cap, then the low clouds only (cover 0.5); the sun at noon.
    EXPECT_EQ(gfx_record_current().data.size(), 10u);
    EXPECT_EQ(gfx_record_current().sprites.size(), 1u);
    const sky_dome_t& dome = environment_.dome();
    EXPECT_EQ(dome.cap_colours[3], environment_.sky_colour());
    // (1 - 0.5) x 255 is 127.5, and the alpha byte keeps 127.
    EXPECT_EQ(dome.low_clouds[0] >> 24, 127u) << "the low clouds' centre: (1 - 0.5) x 255";
    EXPECT_EQ(dome.low_clouds[1] >> 24, 0u) << "their rim is clear";
    environment_.set_sky_blend(0.5f);
    EXPECT_FLOAT_EQ(dome.walls[0][0].y, 60.0f - 32.0f) << "the lower ring drops by (1 - t) x 64";
    EXPECT_FLOAT_EQ(dome.walls[4][0].y, 300.0f);
    EXPECT_FLOAT_EQ(dome.walls[1][0].z, -352.0f) << "the second side faces -z";
    environment_.destroy(0);
}

// The weather rolled over many periods from the engine's seeded source.
struct roll_counts_t {
    int rain = 0;
    int snow = 0;
    int storm = 0;
};
// Each update passes 121 seconds, just over the two minutes after which the load test below sees a
// roll, so steps keep reaching rolls; rain, snow and storm are counted over the steps where each
// is on.
roll_counts_t roll_many(int state, int rolls)
{
    weather_t weather;
    weather.set_state(state);
    recording_sink_t sink;
    roll_counts_t counts;
    for (int i = 0; i < rolls; ++i) {
        weather.update(121.0f, sink);
        counts.rain += weather.rain_on;
        counts.snow += weather.snow_on;
        counts.storm += weather.storm_on;
    }
    return counts;
}

TEST_F(environment_test, seeded_weather_rolls_repeat_and_state_one_never_rains)
{
    // random_reset before each run makes the two state-1 runs draw the same numbers, so their
    // counts must match; state 1 gives snow and no rain, state 3 rain and no snow.
    random_reset();
    const roll_counts_t first = roll_many(1, 300);
    random_reset();
    const roll_counts_t again = roll_many(1, 300);
    EXPECT_EQ(first.rain, 0);
    EXPECT_GT(first.snow, 100);
    EXPECT_EQ(first.snow, again.snow);
    EXPECT_EQ(first.storm, again.storm);
    const roll_counts_t rainy = roll_many(3, 300);
    EXPECT_GT(rainy.rain, 20);
    EXPECT_EQ(rainy.snow, 0);
}

TEST_F(environment_test, leaving_state_one_rolls_on_the_next_frame)
{
    weather_t weather;
    recording_sink_t sink;
    // The first update rolls at once, leaving roll_timer at 0. Going from 0 to 2 keeps the timer
    // under a second, while leaving 1 for 3 puts it past roll_period, so the next update rolls.
    weather.update(0.02f, sink);  // the first frame rolls at once
    EXPECT_FLOAT_EQ(weather.roll_timer, 0.0f);
    weather.set_state(0);
    weather.set_state(2);
    EXPECT_LT(weather.roll_timer, 1.0f) << "0 to 2 does not roll";
    weather.set_state(1);
    weather.set_state(3);
    EXPECT_GT(weather.roll_timer, weather_t::roll_period);
}

TEST_F(environment_test, rain_levels_step_toward_the_clouds_and_a_fade_ends)
{
    weather_t weather;
    recording_sink_t sink;
    weather.roll_timer = 0.0f;
    weather.rain_on = 1;
    weather.rain_level = 0.5f;
    weather.cloudiness = 1.0f;
    weather.cloud_drift = 0.05f;
    // level_timer is set to 5.5 before each update, with no time passing. Each step moves the rain
    // level by the drift of 0.05 toward the cloudiness of 1, and after ten steps it stays at 1.
    for (int step = 1; step <= 12; ++step) {
        weather.level_timer = 5.5f;
        weather.update(0.0f, sink);
        EXPECT_NEAR(weather.rain_level, std::min(0.5f + 0.05f * step, 1.0f), 1e-5f) << step;
    }
    EXPECT_EQ(weather.rain_class(), 2);
    weather.rain_level = 0.7f;
    EXPECT_EQ(weather.rain_class(), 1);
    weather.rain_level = 0.1f;
    EXPECT_EQ(weather.rain_class(), 0);

    weather.rain_on = 0;
    weather.rain_fading = 1;
    // A fade level of 0.0005 counts as ended: the fade switch goes off, the sink hears that rain
    // is inactive, and the windshield is told 0.
    weather.rain_fade_level = 0.0005f;
    weather.update(0.0f, sink);
    EXPECT_EQ(weather.rain_fading, 0);
    EXPECT_FALSE(sink.rain_active);
    EXPECT_EQ(sink.windshields.back(), 0.0f);
}

// Writes the environment's section into a file and reads it back with `version`.
int32_t round_trip(environment_e& from, environment_e& to, int32_t version, int32_t* written)
{
    // The file is opened for writing with the flags and mode used throughout this file, then again
    // for reading. load returns the bytes it read, or -1 for another magic, as the tests below
    // check.
    const int out = api::vfs_open("/section.bin", 0x301, 0x1b6);
    *written = from.save(out);
    api::vfs_close(out);
    const int in = api::vfs_open("/section.bin", 0, 0);
    const int32_t read = to.load(in, version);
    api::vfs_close(in);
    return read;
}

TEST_F(environment_test, the_save_section_round_trips_and_older_saves_keep_the_sky)
{
    environment_e saved;
    environment_weather_access::weather(saved).cloudiness = 0.75f;
    environment_weather_access::weather(saved).rain_on = 1;
    environment_weather_access::weather(saved).rain_level = 0.4f;
    environment_weather_access::weather(saved).snow_fade_level = 0.25f;
    environment_e restored;
    int32_t written = 0;
    // A version-14 section is 63 bytes, and a sky that was never set comes back as -1.
    EXPECT_EQ(round_trip(saved, restored, 14, &written), 63);
    EXPECT_EQ(written, 63);
    EXPECT_FLOAT_EQ(restored.weather().cloudiness, 0.75f);
    EXPECT_EQ(restored.weather().rain_on, 1);
    EXPECT_FLOAT_EQ(restored.weather().rain_level, 0.4f);
    EXPECT_FLOAT_EQ(restored.weather().snow_fade_level, 0.25f);
    EXPECT_EQ(restored.sky_index(), -1);

    environment_e older;
    // Read as version 13, the sky index's last four bytes are not read, so 59.
    EXPECT_EQ(round_trip(saved, older, 13, &written), 59) << "no sky index before version 14";
}

TEST_F(environment_test, the_save_section_keeps_every_field_at_its_byte)
{
    environment_e saved;
    weather_t& w = environment_weather_access::weather(saved);
    const float reals[9] = {0.75f, -0.03f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    w.cloudiness = reals[0];
    w.cloud_drift = reals[1];
    w.p_rain = reals[2];
    w.p_snow = reals[3];
    w.p_storm = reals[4];
    w.snow_fade_level = reals[5];
    w.rain_fade_level = reals[6];
    w.snow_level = reals[7];
    w.rain_level = reals[8];
    w.rain_fading = 1;
    w.rain_on = 1;
    w.storm_on = 1;

    // Magic with its zero; five reals; the two fading switches; four reals; three switches; the sky.
    uint8_t expected[63] = "3nv1r0nm3nth34d3r";
    // The offsets follow the layout: the magic and its zero fill bytes 0 to 17, five reals 18 to
    // 37, the fading switches 38 and 39, four reals 40 to 55, three switches 56 to 58, and the sky
    // index 59 to 62.
    const size_t real_at[9] = {18, 22, 26, 30, 34, 40, 44, 48, 52};
    for (size_t i = 0; i < 9; ++i)
        std::memcpy(expected + real_at[i], &reals[i], 4);
    expected[38] = 1;
    expected[56] = 1;
    expected[58] = 1;
    // A sky index of -1 is four 0xff bytes.
    std::memset(expected + 59, 0xff, 4);

    const int out = api::vfs_open("/layout.bin", 0x301, 0x1b6);
    ASSERT_EQ(saved.save(out), 63);
    api::vfs_close(out);
    const int in = api::vfs_open("/layout.bin", 0, 0);
    // Asking for 64 bytes, one more than the section, shows that nothing follows its 63.
    uint8_t bytes[64] = {};
    ASSERT_EQ(api::vfs_read(in, bytes, sizeof bytes), 63);
    api::vfs_close(in);
    for (size_t at = 0; at < sizeof expected; ++at)
        EXPECT_EQ(bytes[at], expected[at]) << "byte " << at;
}

TEST_F(environment_test, a_loaded_weather_goes_on_as_saved_until_its_next_roll)
{
    // With p_rain at 0, a roll ends the rain. 3000 frames of 0.02 seconds are one minute, in which
    // the saved shower goes on; 3100 more, 62 seconds, reach the roll.
    environment_e saved;
    weather_t& before = environment_weather_access::weather(saved);
    before.rain_on = 1;
    before.rain_level = 0.6f;
    before.cloud_drift = 0.05f;
    before.p_rain = 0.0f;
    environment_e restored;
    int32_t written = 0;
    ASSERT_EQ(round_trip(saved, restored, 14, &written), 63);
    restored.after_load();
    weather_t& weather = environment_weather_access::weather(restored);
    recording_sink_t sink;
    // A minute of frames: the saved shower and drift go on, where a roll would have ended the rain.
    for (int frame = 0; frame < 3000; ++frame)
        weather.update(0.02f, sink);
    EXPECT_EQ(weather.rain_on, 1);
    EXPECT_FLOAT_EQ(weather.cloud_drift, 0.05f);
    EXPECT_FALSE(sink.rain_levels.empty()) << "the shower's level steps on";
    for (int frame = 0; frame < 3100; ++frame)
        weather.update(0.02f, sink);
    EXPECT_EQ(weather.rain_on, 0) << "the roll two minutes on draws no rain at odds of nought";
}

// Each saved number of the weather with its range, as the section describes them.
struct weather_ranges_t {
    // Collects a pointer to each saved weather number with its bounds as describe_weather_limits
    // calls limit for each, so a test can set a field through it and read its range.
    struct range_t {
        float* value;
        double low, high;
    };
    void limit(float& value, const double low, const double high) { ranges.push_back({&value, low, high}); }
    std::vector<range_t> ranges;
};

TEST_F(environment_test, every_saved_weather_number_set_outside_its_range_is_written_and_read_within_it)
{
    // Each of the nine numbers is set in turn to NaN, both infinities, plus and minus 1e30, -1.5
    // and 2. The file must hold every real within -1 to 1 and the reloaded field must be within
    // its range; the field is put back before the next. The read ranges are matched to the written
    // ones by their position in the list.
    environment_e saved;
    weather_ranges_t walk;
    describe_weather_limits(walk, environment_weather_access::weather(saved));
    ASSERT_EQ(walk.ranges.size(), 9u);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < walk.ranges.size(); ++i) {
        const weather_ranges_t::range_t& range = walk.ranges[i];
        const float kept = *range.value;
        for (const float bad : {std::nanf(""), infinity, -infinity, 1e30f, -1e30f, -1.5f, 2.0f}) {
            *range.value = bad;
            environment_e restored;
            int32_t written = 0;
            ASSERT_EQ(round_trip(saved, restored, 14, &written), 63) << "set to " << bad;
            // Every real the file holds is a level, a probability or the drift: within -1..1.
            const int file = api::vfs_open("/section.bin", 0, 0);
            uint8_t bytes[63] = {};
            ASSERT_EQ(api::vfs_read(file, bytes, sizeof bytes), 63);
            api::vfs_close(file);
            for (const size_t at : {18, 22, 26, 30, 34, 40, 44, 48, 52}) {
                float written_value = 0.0f;
                std::memcpy(&written_value, bytes + at, sizeof written_value);
                EXPECT_TRUE(written_value >= -1.0f && written_value <= 1.0f) << "set to " << bad << ", at " << at;
            }
            weather_ranges_t read;
            describe_weather_limits(read, environment_weather_access::weather(restored));
            EXPECT_GE(*read.ranges[i].value, range.low) << "set to " << bad;
            EXPECT_LE(*read.ranges[i].value, range.high) << "set to " << bad;
        }
        *range.value = kept;
    }
}

TEST_F(environment_test, a_section_with_another_magic_or_bad_values_changes_nothing_unsafe)
{
    // The first section is an 'x' and zeros, so its magic differs: load returns -1 and leaves the
    // cloudiness at 0.3. Then a saved NaN cloudiness loads as 0, and a sky index of 5 with no sky
    // held loads as -1 and logs the index with the count of skies.
    const int out = api::vfs_open("/bad.bin", 0x301, 0x1b6);
    uint8_t bytes[63] = {'x'};
    api::vfs_write(out, bytes, sizeof bytes);
    api::vfs_close(out);
    environment_e e;
    environment_weather_access::weather(e).cloudiness = 0.3f;
    int in = api::vfs_open("/bad.bin", 0, 0);
    EXPECT_EQ(e.load(in, 14), -1);
    api::vfs_close(in);
    EXPECT_FLOAT_EQ(e.weather().cloudiness, 0.3f);

    // A sky beyond the skies held and a cloud cover that is not a number are not taken as they stand.
    environment_e saved;
    environment_weather_access::weather(saved).cloudiness = std::numeric_limits<float>::quiet_NaN();
    int32_t written = 0;
    const int file = api::vfs_open("/nan.bin", 0x301, 0x1b6);
    saved.save(file);
    api::vfs_close(file);
    in = api::vfs_open("/nan.bin", 0, 0);
    EXPECT_EQ(e.load(in, 14), 63);
    api::vfs_close(in);
    EXPECT_FLOAT_EQ(e.weather().cloudiness, 0.0f);
    (void)written;

    uint8_t section[63] = "3nv1r0nm3nth34d3r";
    section[59] = 5;  // sky 5 of an environment that holds none
    const int sky_file = api::vfs_open("/sky.bin", 0x301, 0x1b6);
    api::vfs_write(sky_file, section, sizeof section);
    api::vfs_close(sky_file);
    in = api::vfs_open("/sky.bin", 0, 0);
    EXPECT_EQ(e.load(in, 14), 63);
    api::vfs_close(in);
    EXPECT_EQ(e.sky_index(), -1);
    EXPECT_FALSE(engine_log_matching("the save names sky 5, of 0").empty());
}

// A game world with the real environment and a test clock as its controller.
class environment_world_test : public environment_test {
protected:
    void SetUp() override
    {
        // The clock type is registered once per process through a static record, the environment
        // module type is registered, and the game script makes one clock and one environment
        // before the game starts.
        environment_test::SetUp();
        static const entity_reg_t record = test_entity_type<test_clock_e>("test.clock");
        if (!entity_find_type(record.type_name))
            entity_register(&record);
        register_module_type("environment");
        write_data_file("scripts/game/game.esc",
                        "entity test.clock { name = \"clock\"; }\nentity environment { name = \"environment\"; }\n");
        cdl_set({"kavrenta"});
        game_ = game_process_t::create_and_start();
    }

    game_process_t* game_ = nullptr;
};

TEST_F(environment_world_test, set_time_twenty_sets_the_clock_to_72000_seconds_and_relights_at_once)
{
    // Loading a map starts the clock at hour 8. g_set_time 20 sets 20 x 3600 = 72000 seconds and
    // relights at once, so the sky colour changes and matches the shared current colour; with no
    // argument nothing changes, and -5 gives 24 - 5 = 19 hours.
    api::cmd_execute("map xyz");
    game_bridge_t* bridge = get_game_bridge();
    ASSERT_NE(bridge, nullptr);
    const held_part_t<environment_e> environment(bridge->environment());
    const held_part_t<test_clock_e> clock(bridge->base_ctrl());
    ASSERT_NE(environment.get(), nullptr);
    ASSERT_NE(clock.get(), nullptr);
    EXPECT_FLOAT_EQ(clock.get()->clock, 8.0f * 3600.0f) << "the start hour sets the clock";
    const uint32_t morning = environment.get()->sky_colour();
    api::cmd_execute("g_set_time 20");
    EXPECT_FLOAT_EQ(clock.get()->clock, 72000.0f);
    EXPECT_NE(environment.get()->sky_colour(), morning);
    EXPECT_EQ(environment.get()->sky_colour(), environment_e::current_sky_colour);
    api::cmd_execute("g_set_time");
    EXPECT_FLOAT_EQ(clock.get()->clock, 72000.0f) << "without an argument nothing changes";
    api::cmd_execute("g_set_time -5");
    EXPECT_FLOAT_EQ(clock.get()->clock, 19.0f * 3600.0f) << "five hours before midnight";
}

TEST_F(environment_world_test, drops_under_a_dry_area_are_hidden_and_come_back_when_it_is_left)
{
    api::cmd_execute("map xyz");
    const held_part_t<test_clock_e> clock(get_game_bridge()->base_ctrl());
    ASSERT_NE(clock.get(), nullptr);
    clock.get()->has_dry = true;
    // The dry box spans -300 to 300 in x and z round the origin. Rain that does not fall is
    // updated once at the origin; a hidden drop is moved by weather_hidden_drop in y, so adding
    // that back gives where the drop stands. Moving the box 50000 away shows every drop again on
    // the next update.
    clock.get()->dry = {{0, 0, 0}, {-300, -1000, -300}, {300, 1000, 300}};
    env_rain_e rain;
    rain.item_count = 400;
    rain.falling_speed = 0.0f;
    ASSERT_EQ(rain.init(0), 0);
    rain.set_intensity(1.0f);
    rain.update(0.02f, {0, 0, 0});
    int hidden = 0;
    for (int32_t d = 0; d < rain.drop_count(); ++d) {
        const vec3_t world = rain.vertex(d, 1) + vec3_t(0, rain.hidden(d) ? weather_hidden_drop : 0.0f, 0);
        const bool dry = std::fabs(world.x) <= 300.0f && std::fabs(world.z) <= 300.0f;
        EXPECT_EQ(rain.hidden(d), dry) << d;
        hidden += rain.hidden(d);
    }
    EXPECT_GT(hidden, 0);
    clock.get()->dry = {{50000, 0, 0}, {49000, -1000, -300}, {51000, 1000, 300}};
    rain.update(0.02f, {0, 0, 0});
    for (int32_t d = 0; d < rain.drop_count(); ++d)
        EXPECT_FALSE(rain.hidden(d)) << "out of the dry area every drop shows again";
    rain.destroy(0);
}

}  // namespace

namespace {

// Each light update hands the roads the time of day's light, and the module-wide light colour (what a
// surface facing up receives) follows it: the test keys' ambient at 20:00 is 200 of 255.
TEST_F(environment_world_test, set_time_hands_the_light_to_the_roads_and_the_light_colour)
{
    api::cmd_execute("map xyz");
    game_bridge_t* bridge = get_game_bridge();
    ASSERT_NE(bridge, nullptr);
    const held_part_t<test_clock_e> clock(bridge->base_ctrl());
    ASSERT_NE(clock.get(), nullptr);
    api::cmd_execute("g_set_time 20");
    // The roads get hour 20's direction (20, 1, 0) just as the key gives it, its ambient over 255
    // and its diffuse of 0.
    EXPECT_EQ(clock.get()->road_direction, vec3_t(20.0f, 1.0f, 0.0f));
    EXPECT_NEAR(clock.get()->road_ambient.x, 200.0f / 255.0f, 1e-4f);
    EXPECT_EQ(clock.get()->road_diffuse, vec3_t(0.0f, 0.0f, 0.0f));
    // An ambient of 200 is 0xC8 in each colour byte, with full alpha; at 02:00 the ambient of 20
    // gives 0x14.
    EXPECT_EQ(environment_light_colour(), 0xFFC8C8C8u);
    api::cmd_execute("g_set_time 2");
    EXPECT_EQ(environment_light_colour(), 0xFF141414u);
}

}  // namespace
