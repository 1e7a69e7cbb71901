// A career saved at several points of a drive plays on from each save as it would have: a new career's
// truck drives from Tarsk Quarry's yard down its road in legs, stopping after each, and is saved from the in-game menu
// at each stop and once more at the end. For every stop a new run loads that save from the main menu,
// drives the legs that were left, and saves at the end; that save must hold what the uninterrupted
// run's holds.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drive_fixture.h"
#include "engine_testing/engine_test.h"
#include "route_driver.h"
#include "saved_game_fields.h"

namespace {

// The seed every run starts with, so that the game's own draws repeat from run to run.
constexpr uint32_t run_seed = 2;
// Frames from a save to the drive on: in the run that goes on the truck stands as long, in a run that
// loads the save they take the load and the truck's intro, and the truck stands for the rest.
constexpr int resume_frames = 420;

// How far the legs driven after a load may end from the uninterrupted run's, in seconds: the truck's
// moving state (its wheels' spin, springs and engine) is not stored, so from a load the closed-loop
// driver takes each leg a few frames faster or slower and stops the truck a few centimetres apart.
constexpr double drive_slack_seconds = 1.5;
// Game seconds in one of the world's.
constexpr double game_clock_pace = 80.0;
// Seconds a loaded game's economy waits, its scenario's instructions still to show, before it plays on.
// The loaded run stands as long more after the load, so that its economy lives the time the other's
// does; its game clock and the controller's timers run that much ahead.
constexpr double loaded_economy_wait = 4.5;
// How far the clocks that run through the economy's wait may stand apart, in seconds.
constexpr double clock_slack_seconds = drive_slack_seconds + loaded_economy_wait;
// The bits of a computer driver's flags that say a company has not met him yet.
constexpr uint32_t driver_unmet_bits = 0x1Eu;

// How one field of the two saves is compared where it is not compared whole.
enum class rule_kind_t { skipped, within, masked };
struct field_rule_t {
    const char* pattern;
    rule_kind_t kind;
    // For `within` the difference allowed, for `masked` the bits left out.
    double tolerance;
    const char* why;
    // For `within` a timer that starts its count again every `period` seconds: the difference is taken
    // round that period, so that one run just before the restart and the other just after agree.
    double period = 0.0;
};

// The fields a save holds that a game loaded from an earlier save does not bring back as they were,
// each with why; every other field must be the same to the last bit.
const field_rule_t field_rules[] = {
#define KV_WEATHER_ROLL(field)                                                                                             \
    {                                                                                                                      \
        "environment." field, rule_kind_t::skipped, 0,                                                                     \
            "drawn anew at each roll of the weather, whose timer is not stored: a loaded world rolls on a beat of its own" \
    }
    KV_WEATHER_ROLL("cloudiness"),
    KV_WEATHER_ROLL("cloud_drift"),
    KV_WEATHER_ROLL("rain_on"),
    KV_WEATHER_ROLL("snow_on"),
    KV_WEATHER_ROLL("storm_on"),
    KV_WEATHER_ROLL("rain_fading"),
    KV_WEATHER_ROLL("snow_fading"),
    KV_WEATHER_ROLL("rain_fade_level"),
    KV_WEATHER_ROLL("snow_fade_level"),
    KV_WEATHER_ROLL("rain_level"),
    KV_WEATHER_ROLL("snow_level"),
#undef KV_WEATHER_ROLL
    {"economy.companies[*].last_step_time", rule_kind_t::skipped, 0,
     "kept on the world's own clock, which starts again with every world: a load sets it to the new world's"},
    {"economy.drivers[*].leg_clock", rule_kind_t::skipped, 0,
     "kept on the world's own clock, which starts again with every world: a load sets it to the new world's"},
    {"economy.drivers[*].flags", rule_kind_t::masked, driver_unmet_bits,
     "the not-yet-met bits clear when the driver's truck spawns in the traffic near the player; the traffic is "
     "not stored and spawns anew after a load"},
    {"economy.drivers[*].next_node", rule_kind_t::skipped, 0,
     "a driver's truck in the traffic steps along his route as it drives; the traffic is not stored"},
    {"economy.drivers[*].current_node", rule_kind_t::skipped, 0,
     "a driver's truck in the traffic steps along his route as it drives; the traffic is not stored"},
    {"economy.drivers[*].covered", rule_kind_t::skipped, 0,
     "a driver's truck in the traffic steps along his route as it drives; the traffic is not stored"},
    {"economy.drivers[*].progress", rule_kind_t::within, 0.05,
     "moves with the drive's time and with the driver's truck in the traffic, which is not stored"},
    {"game_ctrl.game_clock", rule_kind_t::within, clock_slack_seconds* game_clock_pace,
     "the game clock runs on through the legs driven after the load and the economy's wait"},
    {"timestamp.game_clock", rule_kind_t::within, clock_slack_seconds* game_clock_pace,
     "the game clock runs on through the legs driven after the load and the economy's wait"},
    {"economy.offer.deadline", rule_kind_t::within, clock_slack_seconds* game_clock_pace,
     "set from the game clock when an offer is made"},
    {"game_ctrl.hazard_timer", rule_kind_t::within, clock_slack_seconds,
     "runs on through the legs driven after the load and the economy's wait"},
    {"economy.companies[*].expansion_timer", rule_kind_t::within, clock_slack_seconds,
     "runs on through the legs driven after the load and the economy's wait"},
    {"economy.companies[*].driver_check", rule_kind_t::within, clock_slack_seconds,
     "runs on through the legs driven after the load and the economy's wait, and starts again every 10 s", 10.0},
    {"economy.cargos.spare[*].*", rule_kind_t::skipped, 0,
     "a dock that comes within reach offers the one-off special load one visit in twenty, drawn from the "
     "engine's random source, which the traffic draws from as well; the traffic is not stored"},
    {"economy.jobs.spare[*].*", rule_kind_t::skipped, 0,
     "a dock that comes within reach offers the one-off special load one visit in twenty, drawn from the "
     "engine's random source, which the traffic draws from as well; the traffic is not stored"},
    {"economy.offer.countdown", rule_kind_t::within, drive_slack_seconds,
     "runs on through the legs driven after the load"},
    {"truck.position.x", rule_kind_t::within, 25.0, "where the driver stops the truck after the last leg"},
    {"truck.position.y", rule_kind_t::within, 25.0, "where the driver stops the truck after the last leg"},
    {"truck.position.z", rule_kind_t::within, 25.0, "where the driver stops the truck after the last leg"},
    {"truck.orientation.x", rule_kind_t::within, 0.005, "how the driver stops the truck after the last leg"},
    {"truck.orientation.y", rule_kind_t::within, 0.005, "how the driver stops the truck after the last leg"},
    {"truck.orientation.z", rule_kind_t::within, 0.005, "how the driver stops the truck after the last leg"},
    {"truck.orientation.w", rule_kind_t::within, 0.005, "how the driver stops the truck after the last leg"},
    {"truck.fuel", rule_kind_t::within, 0.5, "burnt by the legs driven after the load"},
};

// Expects the field `got` of the resumed run's save to hold what `expected` of the uninterrupted run's
// holds, by the field's rule.
void expect_same(const saved_field_t& expected, const saved_field_t& got)
{
    const std::string pattern = saved_field_pattern(got.name);
    for (const field_rule_t& rule : field_rules) {
        // A rule ending in ".*" holds for every field under it.
        const std::string_view ruled = rule.pattern;
        if (ruled.ends_with(".*") ? !pattern.starts_with(ruled.substr(0, ruled.size() - 1)) : pattern != ruled)
            continue;
        switch (rule.kind) {
        case rule_kind_t::skipped:
            return;
        case rule_kind_t::masked: {
            const auto mask = ~static_cast<uint32_t>(rule.tolerance);
            EXPECT_EQ(static_cast<uint32_t>(got.number) & mask, static_cast<uint32_t>(expected.number) & mask)
                << got.name << " (" << rule.why << ")";
            return;
        }
        case rule_kind_t::within: {
            double apart = std::fabs(got.number - expected.number);
            if (rule.period > 0.0) {
                apart = std::fmod(apart, rule.period);
                apart = std::min(apart, rule.period - apart);
            }
            EXPECT_LE(apart, rule.tolerance)
                << got.name << " is " << got.number << ", not " << expected.number << " (" << rule.why << ")";
            return;
        }
        }
    }
    if (got.is_text)
        EXPECT_EQ(got.text, expected.text) << got.name;
    else
        EXPECT_EQ(got.number, expected.number) << got.name;
}

class save_continues_test : public drive_fixture_t {
protected:
    // No traffic: the save does not hold it, so a car met in one run and not in another (the closed-loop
    // driver does not see cars) would show as a difference the save is not to blame for.
    void SetUp() override
    {
        drive_fixture_t::SetUp();
        add_player_settings("set g_traffic \"0\"\n");
    }

    // Saves the game from the in-game menu under `name` and goes back to the road.
    void save_and_go_on(const std::string& name)
    {
        tap("esc");
        ASSERT_TRUE(run_until_drawn("Save game", 120)) << drawn_text();
        ASSERT_TRUE(click_text("Save game"));
        ASSERT_TRUE(run_until_drawn("Delete", 120)) << drawn_text();
        // The name line keeps the name typed last: it is emptied first, from its end.
        ASSERT_TRUE(click(320, 350));
        ASSERT_TRUE(press("end"));
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(press("backspace"));
        ASSERT_TRUE(type(name));
        ASSERT_TRUE(press("enter"));
        ASSERT_TRUE(run_until_drawn("Back to the road", 120)) << drawn_text();
        ASSERT_TRUE(std::filesystem::exists(save_path(name)));
        ASSERT_TRUE(click_text("Back to the road"));
    }

    // In a new run's main menu, loads the save `name` and plays its intro; the truck then stands until
    // `resume_frames` have passed since the click on Load, and through the economy's wait after a
    // load, looked at from behind.
    void load_and_stand(const std::string& name, std::unique_ptr<truck_tracker_t>& tracker)
    {
        queue_load(name);
        ASSERT_FALSE(HasFatalFailure());
        int loading = 0;
        for (; engine_log_matching("<car_player_e> the drive starts").empty(); ++loading)
            ASSERT_TRUE(loading < resume_frames && game_.frame()) << log_tail();
        tracker = placed_truck();
        ASSERT_TRUE(tracker);
        tap("2");
        stand(*tracker, resume_frames - loading + static_cast<int>(loaded_economy_wait / game_.frame_seconds()));
    }

    std::filesystem::path save_path(const std::string& name) const { return game_.home() + "/saves/" + name + ".sav"; }

    // The legs of the drive: from Tarsk Quarry's back gate, where a career in Brenmoor starts, through
    // its yard and down its road to the crossing east of Brenmoor, cut in three.
    std::vector<std::vector<route_point_t>> legs()
    {
        const int32_t back_gate = roads_.nearest_node({58900.0f, 100.0f, -80000.0f});
        const int32_t junction_north = roads_.nearest_node({80000.0f, 300.0f, -22000.0f});
        std::vector<route_point_t> route;
        EXPECT_TRUE(roads_.route(back_gate, junction_north, 400.0f, route));
        std::vector<std::vector<route_point_t>> out;
        const size_t count = 3;
        for (size_t i = 0; i < count; ++i)
            out.emplace_back(route.begin() + static_cast<std::ptrdiff_t>(route.size() * i / count),
                             route.begin() + static_cast<std::ptrdiff_t>(route.size() * (i + 1) / count));
        return out;
    }

    // Runs `count` frames, the truck looked at in each.
    void stand(truck_tracker_t& tracker, const int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(game_.frame());
            tracker.update();
        }
    }

    // The random source from stop `stop` on: the same in every run, as the save does not hold it.
    static void seed_from(const size_t stop) { engine_seed_random(run_seed + static_cast<uint32_t>(stop)); }

    // Drives legs `first` on, saving after each as "`run`_N" and after the last as "`run`_end". At each
    // stop before the last the truck stands, once saved, as long as a run that loads the save there
    // takes to load it and play its intro, so that both live the same game time from the save on.
    void drive_from(const size_t first, truck_tracker_t& tracker, const std::string& run)
    {
        const std::vector<std::vector<route_point_t>> all = legs();
        seed_from(first);
        stand(tracker, 120);
        for (size_t leg = first; leg < all.size(); ++leg) {
            drive(all[leg], tracker, 300.0f, "a leg of the quarry's road");
            ASSERT_FALSE(HasFatalFailure());
            // The truck rolls to a stop.
            stand(tracker, 180);
            const bool last = leg + 1 == all.size();
            save_and_go_on(run + "_" + (last ? "end" : std::to_string(leg + 1)));
            ASSERT_FALSE(HasFatalFailure());
            if (last)
                break;
            stand(tracker, resume_frames);
            seed_from(leg + 1);
            stand(tracker, 120);
        }
    }
};

TEST_F(save_continues_test, a_career_saved_at_each_stop_and_loaded_plays_on_to_the_same_save)
{
    std::string error;
    engine_seed_random(run_seed);
    ASSERT_TRUE(start_career("The first million", "Brenmoor", error)) << error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    const std::unique_ptr<truck_tracker_t> tracker = placed_truck();
    ASSERT_TRUE(tracker);
    tap("2");
    drive_from(0, *tracker, "whole");
    ASSERT_FALSE(HasFatalFailure());
    const std::string whole = file_bytes(save_path("whole_end"));
    game_.stop();

    for (size_t stop = 1; stop < legs().size(); ++stop) {
        SCOPED_TRACE("loaded at stop " + std::to_string(stop));
        engine_seed_random(run_seed);
        ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
        std::unique_ptr<truck_tracker_t> loaded;
        load_and_stand("whole_" + std::to_string(stop), loaded);
        ASSERT_FALSE(HasFatalFailure());
        const std::string run = "resumed_" + std::to_string(stop);
        drive_from(stop, *loaded, run);
        ASSERT_FALSE(HasFatalFailure());
        const std::string resumed = file_bytes(save_path(run + "_end"));
        game_.stop();
        std::vector<saved_field_t> expected, got;
        ASSERT_TRUE(saved_game_fields(whole, expected, error)) << error;
        ASSERT_TRUE(saved_game_fields(resumed, got, error)) << error;
        ASSERT_EQ(got.size(), expected.size()) << "the saves hold different numbers of records";
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].name, expected[i].name);
            expect_same(expected[i], got[i]);
        }
    }
}

}  // namespace
