// What a player hears on the sample map, through OpenAL with its mix written to a WAV file (OpenAL
// Soft's wave output) and measured: the engine at idle and at full throttle, the horn held and let go,
// the indicator's tick in the cab, and the paused game. The game runs in real time, as the wave writer keeps a sound
// card's pace.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "drive_fixture.h"
#include "engine/cvar.h"
#include "engine/host.h"
#include "engine/snd.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/wave_capture.h"

namespace {

using clock_type = std::chrono::steady_clock;

class heard_sound_test : public drive_fixture_t {
protected:
    void SetUp() override
    {
        drive_fixture_t::SetUp();
        wav_ = wave_capture_start(documents_ / "wave");
        host_settings().sound_driver = "openal";
        // The player's settings: no music and no traffic, so the truck is what is heard.
        add_player_settings("set s_music_enabled \"0\"\nset g_traffic \"0\"\n");
    }

    void TearDown() override
    {
        drive_fixture_t::TearDown();
        host_settings().sound_driver = "none";
    }

    double now() const { return std::chrono::duration<double>(clock_type::now() - started_).count(); }

    // Runs frames at the wall clock's pace until `seconds` since the recording started.
    bool play_until(double seconds)
    {
        auto due = clock_type::now();
        while (now() < seconds) {
            if (!game_.frame())
                return false;
            due += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(due);
        }
        return true;
    }

    std::filesystem::path wav_;
    clock_type::time_point started_;
};

TEST_F(heard_sound_test,
       the_idle_is_heard_and_rises_with_the_throttle_the_horn_and_the_indicator_sound_and_a_paused_game_is_silent)
{
    std::string error;
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-map", "mainland", "-default_controls"}, error)) << error;
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    // The recording starts again here: the sound page's restart reopens the device.
    snd_restart();
    ASSERT_FALSE(engine_log_matching("sound: playing through").empty()) << log_tail();
    started_ = clock_type::now();

    tap("e");  // the engine starts and fades in over a second
    ASSERT_TRUE(play_until(4.0));
    hold_key("h", true);
    ASSERT_TRUE(play_until(6.0));
    hold_key("h", false);
    ASSERT_TRUE(play_until(8.5));
    tap("1");  // the cab, where the indicator relay is heard
    tap("[");
    ASSERT_TRUE(play_until(12.0));
    tap("[");
    hold_key("up", true);
    ASSERT_TRUE(play_until(16.5));
    hold_key("up", false);
    tap("pause");
    ASSERT_TRUE(play_until(19.5));
    game_.stop();

    wave_recording_t heard;
    ASSERT_TRUE(heard.read(wav_, error)) << error;
    ASSERT_GT(heard.seconds(), 19.0);
    const double idle_from = 2.2, idle_to = 3.8;
    const double full_from = 14.8, full_to = 16.4;
    // The diesel's firing note: about 30 Hz at idle.
    const double idle_hz = heard.dominant_hz(idle_from, idle_to, 20.0, 600.0);
    const double full_hz = heard.dominant_hz(full_from, full_to, 20.0, 600.0);
    // The engine's level as the ear weighs it, below the birds' song of the sample map (2 to 4 kHz).
    const double idle_db = heard.heard_db(idle_from, idle_to, 20.0, 1500.0);
    const double full_db = heard.heard_db(full_from, full_to, 20.0, 1500.0);
    std::printf("engine: idle %.1f Hz %.1f dB(A); full throttle %.1f Hz %.1f dB(A)\n", idle_hz, idle_db, full_hz,
                full_db);
    EXPECT_GT(full_hz, idle_hz * 1.5) << "the engine's note rises with its revolutions";
    EXPECT_GT(full_db, idle_db + 3.0) << "the engine sounds louder at full throttle";
    EXPECT_LT(full_db, idle_db + 12.0) << "the idle is heard: within 12 dB of full throttle";

    // The horn's partials (its notes 220 and 277 Hz and their buzz) stand out over the idle while H is
    // held and are gone a second after.
    const double held_db = heard.band_db(4.4, 5.8, 200.0, 3000.0);
    const double after_db = heard.band_db(6.8, 8.2, 200.0, 3000.0);
    std::printf("horn band: held %.1f dB, after %.1f dB\n", held_db, after_db);
    EXPECT_GT(held_db, after_db + 10.0);

    // The indicator relay ticks as the lamp goes on and off, every 0.4 s, 10 dB and more above the idle,
    // heard above 5 kHz, where neither the engine nor the sample map's birds sing.
    const double step = 0.01;
    const std::vector<double> envelope = heard.band_envelope_db(8.8, 11.8, 5000.0, 10000.0, step);
    std::vector<double> sorted = envelope;
    std::sort(sorted.begin(), sorted.end());
    const double idle_level = sorted[sorted.size() / 2];
    // A tick's onset: the level rising past the mark, a tick's length (0.1 s) after the one before.
    std::vector<double> ticks;
    for (size_t i = 0; i < envelope.size(); ++i) {
        const double at = 8.8 + static_cast<double>(i) * step;
        if (envelope[i] > idle_level + 10.0 && (ticks.empty() || at - ticks.back() > 0.1))
            ticks.push_back(at);
    }
    std::printf("ticks over the idle (%.1f dB):", idle_level);
    for (double at : ticks)
        std::printf(" %.2f", at);
    std::printf("\n");
    EXPECT_GE(ticks.size(), 6u);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.4, 0.05) << "tick " << i;

    const double paused = std::max(heard.rms(0, 17.5, 19.0), heard.rms(1, 17.5, 19.0));
    std::printf("paused: rms %.5f against %.5f at idle\n", paused, heard.rms(0, idle_from, idle_to));
    EXPECT_LT(paused, heard.rms(0, idle_from, idle_to) * 0.01) << "the paused game is silent";
}

}  // namespace
