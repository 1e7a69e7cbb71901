/*
 * Exercises the sound layer against a recording backend. The snd_record_* calls read back a
 * handle's state, advance simulated time, and count live handles, restarts and applies. The tests
 * cover creation from data files, play, stop and finish, looping, pausing by tag, stream length
 * and clamped seeks, per-handle settings that are clamped or refused with a log line, and the
 * device list together with the s_device cvar.
 */
#include <string>

#include "engine/cvar.h"
#include "engine/snd.h"
#include "engine/snd_record.h"
#include "engine_testing/engine_test.h"

namespace {

class snd_test : public engine_test_t {
protected:
    // A sound file of `seconds` at the family's nominal 16000 bytes a second.
    void write_sound(const std::string& path, int seconds)
    {
        // Two seconds give 32000 zero bytes. The stream test shows the length is read from the
        // byte count at this rate: 90 s gives 90000 ms.
        write_data_file(path, std::string(static_cast<size_t>(seconds) * 16000, '\0'));
    }

    static snd_state_t state_of(snd_sound_t* sound)
    {
        snd_state_t state;
        // snd_record_state returns false for a handle that is no longer live (see the deleted
        // click below), and that would fail this check.
        EXPECT_TRUE(snd_record_state(sound, state));
        return state;
    }
};

TEST_F(snd_test, a_sound_whose_file_does_not_exist_is_null)
{
    // The last argument is the tag that snd_disable_tag and snd_enable_tag act on. A path that
    // climbs above the data root is refused just like a missing file, and neither leaves a live
    // handle.
    EXPECT_EQ(snd_new("/sounds/ui/click.ogg", 0, 20), nullptr);
    EXPECT_TRUE(engine_log_has("snd_new: cannot open sound \"/sounds/ui/click.ogg\""));
    EXPECT_EQ(snd_new("/../outside.ogg", 0, 20), nullptr);
    EXPECT_EQ(snd_record_live(), 0);
}

TEST_F(snd_test, a_played_sound_plays_until_stopped_or_finished)
{
    write_sound("sounds/ui/click.ogg", 2);
    snd_sound_t* click = snd_new("/sounds/ui/click.ogg", 0, 20);
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(snd_playing(click));
    snd_play(click);
    EXPECT_TRUE(snd_playing(click));
    snd_stop(click);
    EXPECT_FALSE(snd_playing(click));

    snd_play(click);
    // The sound is ended as if it had reached its end. plays counts each snd_play call, so it is 2
    // here.
    snd_record_finish(click);
    EXPECT_FALSE(snd_playing(click));
    EXPECT_EQ(state_of(click).plays, 2);

    // Time runs the sound out unless it loops.
    snd_play(click);
    // The file lasts 2 s, so the sound is still playing at 1.5 s and has ended by 2.5 s.
    snd_record_advance(1.5);
    EXPECT_TRUE(snd_playing(click));
    snd_record_advance(1.0);
    EXPECT_FALSE(snd_playing(click));

    // The path without a leading slash finds the same file. Looped, 5 s over a 2 s sound wraps to
    // 5000 mod 2000 = 1000 ms.
    snd_sound_t* loop = snd_new("sounds/ui/click.ogg", snd_looped, 10);
    snd_play(loop);
    snd_record_advance(5.0);
    EXPECT_TRUE(snd_playing(loop));
    EXPECT_EQ(state_of(loop).position_ms, 1000u);

    // Deleting the freed handle a second time only logs once. The one live handle left is the
    // loop.
    snd_delete(click);
    snd_state_t gone;
    EXPECT_FALSE(snd_record_state(click, gone));
    snd_delete(click);
    EXPECT_EQ(engine_log_matching("snd_delete: ").size(), 1u);
    EXPECT_EQ(snd_record_live(), 1);
}

TEST_F(snd_test, a_disabled_tag_pauses_its_sounds_without_stopping_them)
{
    write_sound("music/track.ogg", 10);
    snd_sound_t* music = snd_new("/music/track.ogg", snd_streamed, 10);
    ASSERT_NE(music, nullptr);
    snd_play(music);
    // A disabled tag keeps the sound counted as playing but silenced, and its position stays at 0
    // while time passes. After re-enabling, 3 s of advance reads back as 3 s.
    snd_disable_tag(10);
    EXPECT_TRUE(snd_playing(music));
    EXPECT_TRUE(state_of(music).silenced);
    snd_record_advance(3.0);
    EXPECT_EQ(snd_get_stream_position(music), 0u);
    snd_enable_tag(10, 0);
    snd_record_advance(3.0);
    EXPECT_EQ(snd_get_stream_position_sec(music), 3);
    EXPECT_FALSE(state_of(music).silenced);
}

TEST_F(snd_test, streams_report_length_and_position_and_clamp_a_seek)
{
    write_sound("music/track.ogg", 90);
    snd_sound_t* music = snd_new("/music/track.ogg", snd_streamed, 10);
    // The same file opened without snd_streamed reports a length of 0. Only streamed handles give
    // a length.
    snd_sound_t* effect = snd_new("/music/track.ogg", 0, 10);
    EXPECT_EQ(snd_get_stream_length(music), 90000u);
    EXPECT_EQ(snd_get_stream_length_sec(music), 90);
    EXPECT_EQ(snd_get_stream_length(effect), 0u);
    snd_play(music);
    // The seconds value drops the fraction: 61500 ms reads as 61. A seek past the end is clamped
    // to the 90000 ms length.
    snd_set_stream_position(music, 61500);
    EXPECT_EQ(snd_get_stream_position_sec(music), 61);
    snd_set_stream_position(music, 500000);
    EXPECT_EQ(snd_get_stream_position(music), 90000u);
}

TEST_F(snd_test, each_handle_keeps_its_placement_volume_rate_and_distances)
{
    write_sound("sounds/ai/horn.ogg", 1);
    // The defaults set here are taken into each handle created afterwards.
    snd_def_mm_distances(6000.0f, 35000.0f);
    snd_sound_t* horn = snd_new("/sounds/ai/horn.ogg", snd_positional, 10);
    EXPECT_FLOAT_EQ(state_of(horn).near_distance, 6000.0f);
    EXPECT_FLOAT_EQ(state_of(horn).far_distance, 35000.0f);

    const float at[3] = {1, 2, 3};
    snd_position(horn, at);
    // A volume of 1.5 is clamped to 1.0. A rate of 0 and a far distance below the near one are
    // refused with a log line and keep the earlier values of 0.5 and 10000.
    snd_volume(horn, 1.5f);
    snd_rate(horn, 0.5f);
    snd_rate(horn, 0.0f);
    snd_distances(horn, 5000.0f, 10000.0f);
    snd_distances(horn, 5000.0f, 10.0f);
    const snd_state_t state = state_of(horn);
    EXPECT_FLOAT_EQ(state.position[2], 3.0f);
    EXPECT_FLOAT_EQ(state.volume, 1.0f);
    EXPECT_FLOAT_EQ(state.rate, 0.5f);
    EXPECT_TRUE(engine_log_has("snd_rate: 0 is not a positive rate"));
    EXPECT_FLOAT_EQ(state.far_distance, 10000.0f);
    EXPECT_TRUE(engine_log_has("snd_distances: bad range 5000 .. 10"));
}

TEST_F(snd_test, devices_and_the_listener_are_recorded)
{
    EXPECT_EQ(snd_device_count(), 0);
    // Headless, there is exactly one row. Its device string is the player's stored choice, and an
    // index past the end gives null.
    snd_init_devices();
    ASSERT_EQ(snd_device_count(), 1);
    EXPECT_STREQ(snd_device_get(0)->name(), "Headless output");
    EXPECT_STREQ(snd_device_get(0)->device_string(), "openal") << "the player's default output";
    EXPECT_EQ(snd_device_get(1), nullptr);
    snd_restart();
    snd_apply();
    EXPECT_EQ(snd_record_restarts(), 1);
    EXPECT_EQ(snd_record_applies(), 1);
    const float at[3] = {10, 20, 30};
    const float still[3] = {0, 0, 0};
    // A null second argument is accepted, and the listener's position is still recorded.
    snd_listener(at, nullptr, still);
    EXPECT_FLOAT_EQ(snd_record_listener().position[1], 20.0f);
    snd_set_current_tag(20);
    EXPECT_EQ(snd_record_current_tag(), 20);
    snd_device_shutdown();
    EXPECT_EQ(snd_device_count(), 0);
}

TEST_F(snd_test, a_silent_run_keeps_the_players_device_as_it_was)
{
    // Silent by the host's option (no --sound): the one row carries the kept choice, so picking it on
    // the sound page writes nothing new.
    snd_init_devices();
    // The choice stored before the restart reappears as the single row's device string, and the
    // cvar is left unchanged.
    cvar_get("s_device")->set("openal:USB Headset");
    snd_device_shutdown();
    snd_init_devices();
    ASSERT_EQ(snd_device_count(), 1);
    EXPECT_STREQ(snd_device_get(0)->device_string(), "openal:USB Headset");
    EXPECT_STREQ(cvar_get("s_device")->value(), "openal:USB Headset");
    EXPECT_FALSE(engine_log_has("plays nothing"));
    snd_device_shutdown();
}

}  // namespace
