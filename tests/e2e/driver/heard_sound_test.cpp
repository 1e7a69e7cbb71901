// What a player hears on the sample map, through OpenAL with its mix written to a WAV file (OpenAL
// Soft's wave output) and measured: the engine at idle and at full throttle, the horn held and let go,
// and the paused game. The game runs in real time, as the wave writer keeps a sound card's pace.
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

TEST_F(heard_sound_test, the_engine_rises_with_the_throttle_the_horn_sounds_while_held_and_a_paused_game_is_silent)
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
    hold_key("up", true);
    ASSERT_TRUE(play_until(13.0));
    hold_key("up", false);
    tap("pause");
    ASSERT_TRUE(play_until(16.0));
    game_.stop();

    wave_recording_t heard;
    ASSERT_TRUE(heard.read(wav_, error)) << error;
    ASSERT_GT(heard.seconds(), 15.5);
    const double idle_from = 2.2, idle_to = 3.8;
    const double full_from = 11.3, full_to = 12.9;
    const double idle_hz = heard.dominant_hz(idle_from, idle_to, 30.0, 600.0);
    const double full_hz = heard.dominant_hz(full_from, full_to, 30.0, 600.0);
    // The engine's level as the ear weighs it, below the birds' song of the sample map (2 to 4 kHz).
    const double idle_db = heard.heard_db(idle_from, idle_to, 20.0, 1500.0);
    const double full_db = heard.heard_db(full_from, full_to, 20.0, 1500.0);
    std::printf("engine: idle %.1f Hz %.1f dB(A); full throttle %.1f Hz %.1f dB(A)\n", idle_hz, idle_db, full_hz,
                full_db);
    EXPECT_GT(full_hz, idle_hz * 1.5) << "the engine's note rises with its revolutions";
    EXPECT_GT(full_db, idle_db + 6.0) << "the engine sounds louder at full throttle";

    // The horn's notes (220 and 277 Hz) stand out while H is held and are gone a second after.
    const double held_db = heard.band_db(4.4, 5.8, 210.0, 290.0);
    const double after_db = heard.band_db(6.8, 8.2, 210.0, 290.0);
    std::printf("horn band: held %.1f dB, after %.1f dB\n", held_db, after_db);
    EXPECT_GT(held_db, after_db + 10.0);

    const double paused = std::max(heard.rms(0, 14.0, 15.5), heard.rms(1, 14.0, 15.5));
    std::printf("paused: rms %.5f against %.5f at idle\n", paused, heard.rms(0, idle_from, idle_to));
    EXPECT_LT(paused, heard.rms(0, idle_from, idle_to) * 0.01) << "the paused game is silent";
}

}  // namespace
