/*
 * Covers placed sounds, their editor hooks and the box helper. A sound is built through
 * made_sound_t, which names a file, sets the flags and runs init, so a test must write that file
 * first. Activation then goes through set_active and handler, and the recorded voices show how
 * many play. The editor tests feed values by field name and read back the corrected fields and the
 * problem text. The box helper tests read its outline and the segment command it gives the editor.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "../frame/frame_fixture.h"
#include "common/engine_api.h"
#include "engine/snd_record.h"
#include "world/box_helper.h"
#include "world/plain_sound.h"

namespace {

using sound_helper_test = frame_test_t;

// A sound entity with a file, initialised.
struct made_sound_t {
    // Builds a sound with a fixed data path and the given loop and multi-play flags; init runs
    // after they are set, and the destructor pairs it with destroy(0).
    explicit made_sound_t(bool looped, bool multi)
    {
        std::snprintf(sound.file, sizeof sound.file, "/sounds/ui/gas_stop.ogg");
        sound.looped = looped;
        sound.multi_play = multi;
        sound.init(0);
    }
    ~made_sound_t() { sound.destroy(0); }
    plain_sound_e sound;
};

TEST_F(sound_helper_test, multi_play_adds_a_voice_per_activation_while_the_others_play_but_a_loop_keeps_one)
{
    // The file must exist in the data root before the sounds below call init.
    write_data_file("sounds/ui/gas_stop.ogg", "kavrenta sample sound: test\n");
    made_sound_t multi(false, true);
    // Each pass raises the input and runs one handler; with multi-play each pass starts another
    // voice while the earlier ones still play, so three passes give three voices.
    for (int i = 0; i < 3; ++i) {
        multi.sound.set_active(true);
        multi.sound.handler();
        EXPECT_FALSE(multi.sound.active) << "the input falls back: a trigger";
    }
    EXPECT_EQ(multi.sound.voices().size(), 3u);

    // The same three passes on a sound that is both looped and multi-play end with a single voice.
    made_sound_t looped(true, true);
    for (int i = 0; i < 3; ++i) {
        looped.sound.set_active(true);
        looped.sound.handler();
    }
    EXPECT_EQ(looped.sound.voices().size(), 1u);

    // A placed sound of a game world is one of the game's sounds: pausing the game silences it.
    api::snd_disable_tag(10);
    // The looped sound's one voice is looked up in the sound record, which must show tag 10 and,
    // after that tag was disabled, silenced.
    snd_state_t state;
    ASSERT_TRUE(snd_record_state(looped.sound.voices().front(), state));
    EXPECT_EQ(state.tag, 10);
    EXPECT_TRUE(state.silenced);
}

TEST_F(sound_helper_test, the_editor_corrects_volumes_and_distances_and_names_the_problems)
{
    sound_e sound;
    sound.max_dist = 300.0f;
    // min_dist is clamped: 0 becomes 1, and 500 against a max_dist of 300 becomes 299, one below
    // it.
    EXPECT_TRUE(sound.edit_val_changed("min_dist", 0, "0"));
    EXPECT_FLOAT_EQ(sound.min_dist, 1.0f);
    EXPECT_TRUE(sound.edit_val_changed("min_dist", 0, "500"));
    EXPECT_FLOAT_EQ(sound.min_dist, 299.0f);
    // A volume of 150 is held to 100 percent.
    EXPECT_TRUE(sound.edit_val_changed("volume", 0, "150"));
    EXPECT_EQ(sound.volume_percent, 100);
    // A field this entity does not handle, here rate, returns false.
    EXPECT_FALSE(sound.edit_val_changed("rate", 0, "2"));

    plain_sound_e plain;
    // On a plain sound, a min_dist of 50 ends with max_dist at 500.
    EXPECT_TRUE(plain.edit_val_changed("min_dist", 0, "50"));
    EXPECT_FLOAT_EQ(plain.max_dist, 500.0f);

    // An ambient sound hides max_dist from the editor but keeps volume editable.
    sound.ambient = true;
    EXPECT_FALSE(sound.edit_evalue_valid("max_dist"));
    EXPECT_TRUE(sound.edit_evalue_valid("volume"));
    char text[200];
    sound.volume_percent = 120;
    sound.min_dist = 400.0f;
    // edit_check_me returns true and writes each problem into text, joined by "; ". With min_dist
    // back below max_dist only the volume problem remains, and once both are fixed it returns
    // false.
    ASSERT_TRUE(sound.edit_check_me(text, sizeof text));
    EXPECT_STREQ(text, "Sound volume is out of range (120); Min distance is greater than or equal to max distance.");
    sound.min_dist = 10.0f;
    ASSERT_TRUE(sound.edit_check_me(text, sizeof text));
    EXPECT_STREQ(text, "Sound volume is out of range (120)");
    sound.volume_percent = 50;
    EXPECT_FALSE(sound.edit_check_me(text, sizeof text));
}

TEST_F(sound_helper_test, a_box_helper_outlines_its_cube_and_a_flat_one_a_rectangle)
{
    box_helper_e box;
    const box_outline_t outline = box.outline();
    // Colours pack red, green and blue into the low three bytes, so the default is grey 128 in
    // each. Every point of the default box lies 50 from its centre on all three axes.
    EXPECT_EQ(outline.colour, 128u | 128u << 8 | 128u << 16);
    for (const vec3_t& p : outline.points) {
        EXPECT_EQ(std::fabs(p.x), 50.0f);
        EXPECT_EQ(std::fabs(p.y), 50.0f);
        EXPECT_EQ(std::fabs(p.z), 50.0f);
    }
    // A zero height flattens every point to y 0, and draw_color channels are held to a byte: 300
    // gives 255, −5 gives 0, 10.4 gives 10.
    box.size.y = 0.0f;
    box.draw_color = {300.0f, -5.0f, 10.4f};
    const box_outline_t flat = box.outline();
    for (const vec3_t& p : flat.points)
        EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(flat.colour, 255u | 0u << 8 | 10u << 16) << "channels limited to a byte";
    EXPECT_STREQ(box.get_default_name(), "dummy_box");
}

TEST_F(sound_helper_test, the_editor_draws_a_placed_box_helper_as_twelve_segments_along_its_edges_in_its_colour)
{
    box_helper_e box;
    box.position = {1000.0f, 20.0f, -300.0f};
    box.size = {200.0f, 40.0f, 60.0f};
    box.draw_color = {255.0f, 0.0f, 64.0f};
    entity_base_t& entity = box;
    edit_draw_cmd_t command;
    // reserved starts at 7 so the test can see edit_draw clear it.
    command.reserved = 7;
    // Room for 24 points, two per segment for twelve segments.
    float points[24 * 3];
    // edit_draw is reached through the entity_base_t reference and fills one command.
    ASSERT_EQ(entity.edit_draw(&command, points, 0), 1);
    EXPECT_EQ(command.kind, edit_draw_segments);
    EXPECT_EQ(command.reserved, 0);
    EXPECT_EQ(command.segment_count, 12);
    // 255 red and 64 blue packed as above; green 0 adds nothing.
    EXPECT_EQ(command.colour, 255u | 64u << 16);
    // Each segment joins two corners that differ along one axis by the box's size there; the twelve
    // are the box's twelve edges, four along each axis.
    const float low[3] = {900.0f, 0.0f, -330.0f};
    // The low corner is the position less half the size: 1000 − 100 = 900, 20 − 20 = 0, −300 − 30
    // = −330; each segment end sits on that or on that plus the size.
    const float size[3] = {200.0f, 40.0f, 60.0f};
    std::set<std::tuple<float, float, float, float, float, float>> edges;
    int along[3] = {};
    // For each segment, every end coordinate must lie on a face of the box, and exactly one axis
    // may differ between the ends, by the full size.
    for (int s = 0; s < 12; ++s) {
        const float* a = points + s * 6;
        const float* b = a + 3;
        int axes = 0;
        for (int c = 0; c < 3; ++c) {
            for (const float end : {a[c], b[c]})
                EXPECT_TRUE(end == low[c] || end == low[c] + size[c]) << "segment " << s << " axis " << c;
            if (a[c] != b[c]) {
                ++axes;
                ++along[c];
                EXPECT_EQ(std::fabs(a[c] - b[c]), size[c]);
            }
        }
        EXPECT_EQ(axes, 1) << "segment " << s;
        const auto from = std::make_tuple(a[0], a[1], a[2]);
        const auto to = std::make_tuple(b[0], b[1], b[2]);
        // Endpoints are ordered before insertion so an edge drawn either way counts once; twelve
        // distinct entries then mean no edge repeats.
        edges.insert(from < to ? std::tuple_cat(from, to) : std::tuple_cat(to, from));
    }
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(along[0], 4);
    EXPECT_EQ(along[1], 4);
    EXPECT_EQ(along[2], 4);
    // A null point buffer yields no command.
    EXPECT_EQ(entity.edit_draw(&command, nullptr, 0), 0) << "nothing to fill";
}

}  // namespace
