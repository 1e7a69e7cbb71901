// What the OpenAL output makes a player hear, measured from OpenAL Soft's wave output: each test plays
// in real time (the wave writer keeps the pace of a sound card) and reads the mix back.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../support/sample_files.h"
#include "engine/cvar.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/snd.h"
#include "engine/snd_record.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/wave_capture.h"

namespace {

using clock_type = std::chrono::steady_clock;

class openal_output_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        // OpenAL reads its settings once a process: one recording folder for the process, removed at its end.
        static const struct recording_folder_t {
            std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("kavrenta_wave_" + std::to_string(getpid()));
            std::filesystem::path wav = wave_capture_start(folder);
            ~recording_folder_t()
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        } recording;
        wav_ = recording.wav;
        host_settings().sound_driver = "openal";
        for (const char* file : {"sounds/ai/ai_carmotor1.ogg", "music/Morning Sun.ogg"})
            copy_sample(file);
        // A device opened anew starts a new recording: none of an earlier test's may count.
        std::error_code absent;
        std::filesystem::remove(wav_, absent);
        snd_init_devices();
    }

    void TearDown() override
    {
        snd_device_shutdown();
        engine_test_t::TearDown();
    }

    void copy_sample(const std::string& relative) { write_data_file(relative, sample_file(relative)); }

    // Seconds since the output opened, which is where its recording starts.
    // Seconds of mix the output has written so far: the test's clock. The writer keeps a sound card's
    // pace only while the machine gives it time; timed by the recording, a change lands where the test
    // reads it however busy the machine is.
    double now() const
    {
        std::error_code unread;
        const std::uintmax_t size = std::filesystem::file_size(wav_, unread);
        constexpr double header_bytes = 44.0, bytes_per_second = 44100.0 * 2 * 2;
        return unread || size < header_bytes ? 0.0 : (static_cast<double>(size) - header_bytes) / bytes_per_second;
    }

    // Runs frames of 1/60 s in real time until `seconds` have passed since the output opened, calling
    // `each` (with the time) before every frame.
    void play_until(double seconds, const std::function<void(double)>& each = nullptr)
    {
        const clock_type::time_point given_up = clock_type::now() + std::chrono::seconds(60);
        for (double at = now(); at < seconds; at = now()) {
            ASSERT_LT(clock_type::now(), given_up) << "the output wrote " << at << " s of its mix in a minute";
            if (each)
                each(at);
            snd_record_advance(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Closes the output, so the recording is whole, and reads it.
    wave_recording_t heard()
    {
        snd_device_shutdown();
        wave_recording_t recording;
        std::string problem;
        EXPECT_TRUE(recording.read(wav_, problem)) << problem;
        return recording;
    }

    std::filesystem::path wav_;
};

TEST_F(openal_output_test, a_car_passing_from_left_to_right_moves_from_the_left_channel_to_the_right)
{
    // The listener at the origin looking down -Z; a car 5 m ahead drives from 30 m left to 30 m right.
    snd_distance_factor(100.0f);
    snd_sound_t* motor = snd_new("/sounds/ai/ai_carmotor1.ogg", 21, 10);
    ASSERT_NE(motor, nullptr);
    snd_distances(motor, 500.0f, 10000.0f);
    snd_play(motor);
    play_until(3.0, [&](double at) {
        const float where[3] = {static_cast<float>(-3000.0 + 2000.0 * at), 0.0f, -500.0f};
        snd_position(motor, where);
    });
    const wave_recording_t recording = heard();
    ASSERT_GT(recording.seconds(), 2.9);
    EXPECT_GT(recording.rms(0, 0.3, 0.9), 2.0 * recording.rms(1, 0.3, 0.9)) << "the car starts on the left";
    EXPECT_GT(recording.rms(1, 2.1, 2.7), 2.0 * recording.rms(0, 2.1, 2.7)) << "the car ends on the right";
    EXPECT_GT(recording.rms(0, 1.4, 1.6), 0.01) << "the car is heard as it passes";
}

TEST_F(openal_output_test, a_disabled_tag_falls_silent_and_its_sound_goes_on_where_it_paused)
{
    snd_sound_t* motor = snd_new("/sounds/ai/ai_carmotor1.ogg", 20, 10);
    snd_play(motor);
    play_until(1.0);
    snd_disable_tag(10);
    play_until(2.0);
    snd_enable_tag(10, 0);
    play_until(3.0);
    const wave_recording_t recording = heard();
    const double playing = recording.rms(0, 0.3, 0.9);
    EXPECT_GT(playing, 0.05);
    EXPECT_LT(recording.rms(0, 1.3, 1.9), playing * 0.01) << "paused";
    EXPECT_GT(recording.rms(0, 2.3, 2.9), playing * 0.5) << "resumed";
}

TEST_F(openal_output_test, the_engine_note_rises_with_its_rate_and_the_effects_volume_scales_it)
{
    snd_sound_t* motor = snd_new("/sounds/ai/ai_carmotor1.ogg", 20, 10);
    snd_play(motor);
    play_until(1.2);
    // Each change is measured from where the recording stood when it was made: on a busy machine the
    // output may write a stretch at once before this thread runs again.
    snd_rate(motor, 2.0f);
    const double faster = now();
    play_until(faster + 1.2);
    cvar_get("s_sfx_volume")->set("0.25");
    snd_apply();
    const double quieter = now();
    play_until(quieter + 1.2);
    const wave_recording_t recording = heard();
    // The motor's firing note is 110 Hz: twice that at rate 2.
    const double low = recording.dominant_hz(0.2, 1.1, 40.0, 1000.0);
    const double high = recording.dominant_hz(faster + 0.2, faster + 1.1, 40.0, 1000.0);
    EXPECT_NEAR(low, 110.0, 4.0);
    EXPECT_NEAR(high / low, 2.0, 0.1);
    EXPECT_NEAR(recording.rms(0, quieter + 0.3, quieter + 1.1) / recording.rms(0, faster + 0.2, quieter - 0.1), 0.25,
                0.05);
}

TEST_F(openal_output_test, music_streams_on_past_its_first_buffers_and_the_music_switch_silences_it)
{
    snd_sound_t* music = snd_new("/music/Morning Sun.ogg", 10, 10);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(snd_get_stream_length_sec(music), 20);
    snd_play(music);
    play_until(2.5);
    // Read while the output still writes: the file so far.
    wave_recording_t streamed;
    std::string problem;
    ASSERT_TRUE(streamed.read(wav_, problem)) << problem;
    // More than the first second a stream queues at its start: the stream was read on as it played.
    EXPECT_GT(streamed.rms(0, 1.6, 2.3), 0.02);

    // The switch restarts the output (a new recording), which leaves the music out.
    cvar_get("s_music_enabled")->set("0");
    snd_restart();
    play_until(1.0);
    EXPECT_TRUE(snd_playing(music));
    EXPECT_LT(heard().rms(0, 0.2, 0.9), 0.0005);
}

// Bands of the horn's spectrum where a partial stands: as loud as the bands up to 40 Hz either side and
// 10 dB over the quietest band within 80 Hz.
int partials_in(const std::vector<double>& bands)
{
    int partials = 0;
    for (size_t i = 4; i + 4 < bands.size(); ++i) {
        const double quietest =
            *std::min_element(bands.begin() + static_cast<long>(i) - 4, bands.begin() + static_cast<long>(i) + 5);
        const double loudest =
            *std::max_element(bands.begin() + static_cast<long>(i) - 2, bands.begin() + static_cast<long>(i) + 3);
        if (bands[i] == loudest && bands[i] > quietest + 10.0)
            ++partials;
    }
    return partials;
}

TEST_F(openal_output_test, the_horn_buzzes_with_many_partials_and_air_between_them)
{
    copy_sample("makes/truck/kestrel/acc/cabin/horn.ogg");
    snd_sound_t* horn = snd_new("/makes/truck/kestrel/acc/cabin/horn.ogg", 0, 10);
    ASSERT_NE(horn, nullptr);
    play_until(0.2);
    const double sounded = now();
    snd_play(horn);
    play_until(sounded + 0.6);
    const wave_recording_t recording = heard();
    const std::vector<double> bands = recording.band_levels_db(sounded + 0.1, sounded + 0.42, 100.0, 4000.0, 20.0);
    std::vector<double> sorted = bands;
    std::sort(sorted.begin(), sorted.end());
    const double between = sorted[sorted.size() / 2] - sorted.back();
    std::printf("horn: %d partials below 4 kHz, the middle band %.1f dB under the loudest\n", partials_in(bands),
                between);
    EXPECT_GE(partials_in(bands), 10) << "a buzz rich in partials";
    EXPECT_GT(between, -40.0) << "the air's rush fills the spectrum between the partials: not a chord of sines";
}

TEST_F(openal_output_test, a_file_that_is_not_ogg_vorbis_is_reported_once_and_stays_silent)
{
    // Two seconds long for the recorder, at its 16000 bytes a second.
    write_data_file("sounds/bad.ogg", std::string(32000, 'x'));
    snd_sound_t* first = snd_new("/sounds/bad.ogg", 0, 10);
    snd_sound_t* second = snd_new("/sounds/bad.ogg", 0, 10);
    ASSERT_NE(first, nullptr);
    snd_play(first);
    snd_play(second);
    play_until(0.5);
    EXPECT_TRUE(snd_playing(first)) << "the recorder goes on";
    EXPECT_EQ(engine_log_matching("\"/sounds/bad.ogg\" is not an Ogg Vorbis file").size(), 1u);
    EXPECT_TRUE(engine_log_has("sound: \"/sounds/bad.ogg\" is not an Ogg Vorbis file; it stays silent"));
}

TEST_F(openal_output_test, a_device_this_machine_lacks_gives_way_to_the_default_device)
{
    // A named device unplugged since, and the recorder's name that a silent run of an older host kept.
    const struct {
        const char* kept;
        const char* said;
    } cases[] = {
        {"openal:No Such Device",
         "sound: the audio device \"No Such Device\" does not answer: playing through the default device"},
        {"headless", "sound: this host has no device \"headless\": playing through the default device"},
    };
    for (const auto& c : cases) {
        log_clear_capture();
        cvar_get("s_device")->set(c.kept);
        snd_restart();
        EXPECT_TRUE(engine_log_has(c.said)) << c.kept;
        EXPECT_TRUE(engine_log_has("sound: playing through the default device at 44100 Hz")) << c.kept;
        EXPECT_STREQ(cvar_get("s_device")->value(), c.kept) << "the player's choice stays as it was";
    }
    // The player's "no sound" is kept silent.
    log_clear_capture();
    cvar_get("s_device")->set("");
    snd_restart();
    EXPECT_TRUE(engine_log_has("sound: no sound was chosen (\"s_device\" is empty): sounds are recorded, not heard"));
    EXPECT_FALSE(engine_log_has("playing through"));
    // The list offers OpenAL's default and the machine's own devices, not the recorder.
    ASSERT_GE(snd_device_count(), 1);
    EXPECT_STREQ(snd_device_get(0)->device_string(), "openal");
    for (int i = 0; i < snd_device_count(); ++i)
        EXPECT_STRNE(snd_device_get(i)->device_string(), "headless");
}

}  // namespace
