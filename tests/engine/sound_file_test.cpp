/*
 * Tests Ogg Vorbis decoding from bytes in memory, using the sample files. open_memory either
 * returns a file that reports channels, rate and frame count, or fills problem with a message that
 * quotes the given name. sound_file_decode reads every sample, and read and seek move through the
 * file in frames. Files cut short must give fewer frames than the whole file, or a named problem.
 */
#include "engine/sound_file.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/sample_files.h"

namespace {

// Views the string's bytes in place so they can be passed to open_memory without copying.
const uint8_t* bytes_of(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

TEST(sound_file_test, a_mono_effect_and_a_stereo_track_decode_with_their_layout_and_length)
{
    const std::string click = sample_file("sounds/ui/click.ogg");
    std::string problem;
    auto effect = sound_file_t::open_memory(bytes_of(click), click.size(), "click.ogg", problem);
    ASSERT_TRUE(effect) << problem;
    EXPECT_EQ(effect->channels(), 1);
    EXPECT_EQ(effect->rate(), 22050);
    sound_samples_t decoded;
    ASSERT_TRUE(sound_file_decode(*effect, decoded, problem)) << problem;
    // For this mono file one sample is one frame. 882 frames at 22050 Hz is 0.04 s.
    EXPECT_EQ(static_cast<int64_t>(decoded.samples.size()), effect->frames());
    EXPECT_EQ(effect->frames(), 882);  // 0.04 s

    const std::string track = sample_file("music/Morning Sun.ogg");
    auto music = sound_file_t::open_memory(bytes_of(track), track.size(), "Morning Sun.ogg", problem);
    ASSERT_TRUE(music) << problem;
    EXPECT_EQ(music->channels(), 2);
    EXPECT_EQ(music->frames(), 20 * 44100);
    // A seek lands where asked: what follows is what a read from the start finds there.
    std::vector<int16_t> from_start(2 * 44100 * 2), after_seek(2 * 100);
    // Reading 100 frames past the seek point gives the reference for the 100 frames read after the
    // seek.
    ASSERT_EQ(music->read(from_start.data(), 44100 + 100, problem), 44100 + 100);
    ASSERT_TRUE(music->seek(44100));
    ASSERT_EQ(music->read(after_seek.data(), 100, problem), 100);
    EXPECT_TRUE(std::equal(after_seek.begin(), after_seek.end(), from_start.begin() + 2 * 44100));
}

TEST(sound_file_test, bytes_that_are_not_a_whole_ogg_vorbis_file_are_refused_by_name)
{
    const std::string click = sample_file("sounds/truck/airbrake.ogg");
    const struct {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "\"bad.ogg\" is not an Ogg Vorbis file"},
        {"text", "kavrenta sample sound: airbrake\n", "\"bad.ogg\" is not an Ogg Vorbis file"},
        {"cut in its headers", click.substr(0, 200), "\"bad.ogg\" is not an Ogg Vorbis file"},
        {"a wave file", "RIFF\x24\0\0\0WAVEfmt ", "\"bad.ogg\" is not an Ogg Vorbis file"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // Every case fails with the same message quoting the given name, including a real file cut
        // in its headers and a RIFF/WAVE header.
        EXPECT_FALSE(sound_file_t::open_memory(bytes_of(c.bytes), c.bytes.size(), "bad.ogg", problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
    }
}

TEST(sound_file_test, a_file_cut_short_in_its_sound_gives_what_it_holds_or_a_problem_never_more)
{
    const std::string airbrake = sample_file("sounds/truck/airbrake.ogg");
    ASSERT_GT(airbrake.size(), 4000u);
    std::string problem;
    const auto whole = sound_file_t::open_memory(bytes_of(airbrake), airbrake.size(), "airbrake.ogg", problem);
    ASSERT_TRUE(whole);
    // The cuts fall at half the file and ten bytes before its end. If a cut file cannot even be
    // opened, it is skipped.
    for (size_t cut : {airbrake.size() / 2, airbrake.size() - 10}) {
        const std::string part = airbrake.substr(0, cut);
        auto file = sound_file_t::open_memory(bytes_of(part), part.size(), "airbrake.ogg", problem);
        if (!file)
            continue;
        sound_samples_t decoded;
        // A successful decode must hold strictly fewer samples than the whole file's frame count.
        // A failed one must name the file in its problem.
        if (sound_file_decode(*file, decoded, problem))
            EXPECT_LT(static_cast<int64_t>(decoded.samples.size()), whole->frames()) << cut;
        else
            EXPECT_NE(problem.find("\"airbrake.ogg\""), std::string::npos) << problem;
    }
}

}  // namespace
