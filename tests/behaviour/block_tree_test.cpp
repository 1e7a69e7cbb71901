// The block tree of a behaviour: lengths of sequences, parallels and blends, blend overlays, base
// fades, normalize stretching and the refused descriptions, each with its message.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "behaviour/psb_block.h"
#include "behaviour_fixture.h"

namespace {

// Animations "a1" (1 s), "a2" (2 s) and "a3" (3 s) of 10 frames per second, and "a0" of no length;
// sounds by first use.
class fixed_sources_t : public psb_block_sources_t {
public:
    // Only "a0" to "a3" are known. Any other name returns false, which the tree handles by falling
    // back to a parallel block, as shown by "nowhere" below. The id is the name's digit, and the
    // frame count is length × 10 + 1, so "a2" has 21 frames.
    bool find_animation(const char* file, uint16_t* out_id, float* out_length, int32_t* out_frames) override
    {
        const std::map<std::string, float> lengths = {{"a0", 0.0f}, {"a1", 1.0f}, {"a2", 2.0f}, {"a3", 3.0f}};
        const auto found = lengths.find(file);
        if (found == lengths.end())
            return false;
        *out_id = static_cast<uint16_t>(file[1] - '0');
        *out_length = found->second;
        *out_frames = static_cast<int32_t>(found->second * 10) + 1;
        return true;
    }
    // Sound indices come from sound_index, so each new name is appended and a repeated name gets
    // its first index back.
    int32_t find_sound(const char* name) override { return sound_index(sounds, name); }
    std::vector<std::string> sounds;
};

// A description of `kind`.
psb_block_desc_t block(uint32_t kind)
{
    // Every other field keeps psb_block_desc_t's defaults, so only the fields a test sets are
    // "given".
    psb_block_desc_t desc;
    desc.kind = kind;
    return desc;
}

// An animation block description of `file`.
psb_block_desc_t animation(const char* file)
{
    psb_block_desc_t desc = block(psb_block_animation);
    // The name is copied into the fixed buffer desc.file, so it must fit there.
    strcpy(desc.file, file);
    return desc;
}

class block_tree_test : public behaviour_test_t {
protected:
    // Opens and closes a childless animation block of `file`.
    void add_animation(const char* file, const psb_block_desc_t* desc = nullptr)
    {
        // A caller may pass a prepared description, such as one with a speed set, in place of the
        // plain animation of `file`.
        ASSERT_TRUE(tree_.begin_block(desc ? *desc : animation(file)));
        ASSERT_TRUE(tree_.end_block());
    }

    fixed_sources_t sources_;
    // tree_ is built from sources_, so sources_ must be declared first, because members are
    // constructed in declaration order.
    psb_block_tree_t tree_{sources_};
};

TEST_F(block_tree_test, a_sequence_adds_its_children_and_a_parallel_takes_the_longest)
{
    // begin_blocks starts a fresh tree; the later checks show the current block is then the root,
    // at depth 1.
    tree_.begin_blocks();
    // Four combinations are checked: a sequence of a1 and a2 lasts 1 + 2 = 3 s and a parallel
    // lasts max(1, 2) = 2 s; speed 2 halves them to 1.5 s and 1 s.
    for (const uint32_t kind : {psb_block_sequence, psb_block_parallel}) {
        for (const bool fast : {false, true}) {
            psb_block_desc_t desc = block(kind);
            desc.speed_given = fast;
            desc.speed = 2;
            ASSERT_TRUE(tree_.begin_block(desc));
            add_animation("a1");
            add_animation("a2");
            // The block is taken before end_block, because current() returns to the parent once
            // the block is closed.
            psb_block_t& made = *tree_.current();
            ASSERT_TRUE(tree_.end_block());
            const float expected = (kind == psb_block_sequence ? 3.0f : 2.0f) / (fast ? 2.0f : 1.0f);
            EXPECT_FLOAT_EQ(tree_.length(made), expected) << kind << " " << fast;
        }
    }
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

TEST_F(block_tree_test, a_blend_overlay_is_settled_from_its_shorter_child)
{
    struct blend_case_t {
        const char* title;
        float overlay;
        uint8_t unit;
        float expected_overlay, expected_start, expected_length;
        std::vector<std::string> messages;
    };
    // The overlay is measured against the shorter child, a2 (2 s). 50 % gives 1 s, starting at 2 −
    // 1 = 1 s, with a total of 2 + 3 − 1 = 4 s. A 5 s overlay is cut to 2 s, starting at 0 with a
    // total of 3 s, and logs "too long". A 0.5 s overlay starts at 1.5 s, with a total of 4.5 s.
    const std::vector<blend_case_t> cases = {
        {"50 % of 2 s and 3 s", 50, psb_overlay_percent, 1, 1, 4, {}},
        {"5 s over a 2 s child", 5, psb_overlay_time, 2, 0, 3, {"<psb> overlay length too long"}},
        {"0.5 s", 0.5f, psb_overlay_time, 0.5f, 1.5f, 4.5f, {}},
    };
    for (const blend_case_t& c : cases) {
        // The fixture is not reset between cases, so each case marks the log to see only its own
        // messages.
        mark_log();
        tree_.begin_blocks();
        psb_block_desc_t desc = block(psb_block_blend);
        desc.overlay_given = true;
        desc.overlay = c.overlay;
        desc.overlay_unit = c.unit;
        ASSERT_TRUE(tree_.begin_block(desc));
        add_animation("a2");
        add_animation("a3");
        psb_block_t& blend = *tree_.current();
        // end_blend settles the overlay from the finished children, so it runs before end_block
        // closes the blend.
        ASSERT_TRUE(tree_.end_blend());
        ASSERT_TRUE(tree_.end_block());
        EXPECT_FLOAT_EQ(blend.overlay, c.expected_overlay) << c.title;
        EXPECT_FLOAT_EQ(blend.overlay_start, c.expected_start) << c.title;
        EXPECT_FLOAT_EQ(tree_.length(blend), c.expected_length) << c.title;
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
}

TEST_F(block_tree_test, blends_need_two_children_and_an_overlay)
{
    tree_.begin_blocks();
    psb_block_desc_t desc = block(psb_block_blend);
    desc.overlay_given = true;
    desc.overlay = 1;
    desc.overlay_unit = psb_overlay_time;
    ASSERT_TRUE(tree_.begin_block(desc));
    add_animation("a1");
    // With one child, end_blend is refused and logs a message, but the block can still be closed.
    EXPECT_FALSE(tree_.end_blend());
    ASSERT_TRUE(tree_.end_block());
    // A blend without overlay_given is turned into a parallel block at begin_block, with a
    // message.
    ASSERT_TRUE(tree_.begin_block(block(psb_block_blend)));
    EXPECT_EQ(tree_.current()->kind, psb_block_parallel);
    EXPECT_EQ(logged(), (std::vector<std::string>{"blend block has to contain two subblocks !",
                                                  "blend block overlay parameter not set - falling back to parallel"}));
}

TEST_F(block_tree_test, a_base_block_settles_its_fade_and_refuses_to_be_empty)
{
    struct fade_case_t {
        const char* title;
        bool time_given, length_given;
        float time, fade_length;
        float expected_time, expected_length;
        std::vector<std::string> messages;
    };
    // The fade time plus the fade length always equals the base length of 2 s. A length of 3 s is
    // cut to 2 s with a time of 0, and a length of 0.5 s gives a time of 1.5 s. A time of 3 s is
    // cut to 2 s with a length of 0, and a time of 0.5 s leaves a length of 1.5 s. Only the cut
    // values log a message.
    const std::vector<fade_case_t> cases = {
        {"fade length 3 s over 2 s",
         false,
         true,
         0,
         3,
         0,
         2,
         {"fade out length longer than base block length ! resizing length to 2.000000"}},
        {"fade length 0.5 s", false, true, 0, 0.5f, 1.5f, 0.5f, {}},
        {"fade time 3 s over 2 s", true, false, 3, 0, 2, 0, {"fade out time set after base block end !"}},
        {"fade time 0.5 s", true, false, 0.5f, 0, 0.5f, 1.5f, {}},
    };
    for (const fade_case_t& c : cases) {
        mark_log();
        tree_.begin_blocks();
        psb_block_desc_t desc = block(psb_block_base);
        desc.fade_time_given = c.time_given;
        desc.fade_length_given = c.length_given;
        desc.fade_time = c.time;
        desc.fade_length = c.fade_length;
        ASSERT_TRUE(tree_.begin_block(desc));
        add_animation("a2");
        psb_block_t& base = *tree_.current();
        ASSERT_TRUE(tree_.end_block());
        // fade_set is true in every case, including the ones that were cut back.
        EXPECT_TRUE(base.fade_set) << c.title;
        EXPECT_FLOAT_EQ(base.fade_time, c.expected_time) << c.title;
        EXPECT_FLOAT_EQ(base.fade_length, c.expected_length) << c.title;
        EXPECT_FLOAT_EQ(tree_.base_length(), 2) << c.title;
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
    mark_log();
    tree_.begin_blocks();
    // A base whose only child is an empty parallel is refused as empty. The refusal still returns
    // current() to the root, so later blocks attach there.
    ASSERT_TRUE(tree_.begin_block(block(psb_block_base)));
    ASSERT_TRUE(tree_.begin_block(block(psb_block_parallel)));
    ASSERT_TRUE(tree_.end_block());
    EXPECT_FALSE(tree_.end_block());
    EXPECT_EQ(tree_.current(), tree_.root());
    EXPECT_EQ(logged(), std::vector<std::string>{"base block cannot be empty !"});
}

TEST_F(block_tree_test, a_normalize_block_stretches_its_children_over_the_longest)
{
    tree_.begin_blocks();
    psb_block_desc_t desc = block(psb_block_normalize);
    // With stretch, the shorter child a1 gets speed 0.5, so its 1 s lasts 2 s. The longest child,
    // a2, is left with no speed.
    desc.stretch = true;
    ASSERT_TRUE(tree_.begin_block(desc));
    add_animation("a1");
    add_animation("a2");
    psb_block_t& normalize = *tree_.current();
    ASSERT_TRUE(tree_.end_normalize());
    ASSERT_TRUE(tree_.end_block());
    // Children are kept in the order they were added, so index 0 is a1 and index 1 is a2.
    const psb_block_t& short_one = *normalize.children[0];
    const psb_block_t& long_one = *normalize.children[1];
    EXPECT_TRUE(short_one.has_speed);
    EXPECT_FLOAT_EQ(short_one.speed, 0.5f);
    EXPECT_FLOAT_EQ(short_one.cached_length, 2);
    EXPECT_FALSE(long_one.has_speed);
    EXPECT_FLOAT_EQ(long_one.cached_length, 2);
}

TEST_F(block_tree_test, a_normalize_child_of_no_length_gets_no_pace_of_zero)
{
    // An animation of no length stretched by its child, and a block that starts only at its end.
    tree_.begin_blocks();
    ASSERT_TRUE(tree_.begin_block(block(psb_block_normalize)));
    add_animation("a2");
    // a0 has no length but holds a1. The expected results leave a0 without a speed while a1 inside
    // it is stretched to 2 s with speed 0.5.
    ASSERT_TRUE(tree_.begin_block(animation("a0")));
    add_animation("a1");
    ASSERT_TRUE(tree_.end_block());
    // A childless parallel triggered at 2 s, which is the normalize length. It is given no speed
    // and keeps its trigger of 2.
    psb_block_desc_t late = block(psb_block_parallel);
    late.time_given = true;
    late.time_trigger = 2;
    ASSERT_TRUE(tree_.begin_block(late));
    ASSERT_TRUE(tree_.end_block());
    psb_block_t& normalize = *tree_.current();
    ASSERT_TRUE(tree_.end_normalize());
    const psb_block_t& empty = *normalize.children[1];
    EXPECT_FALSE(empty.has_speed);
    EXPECT_FLOAT_EQ(empty.children[0]->speed, 0.5f);
    EXPECT_FALSE(normalize.children[2]->has_speed);
    EXPECT_FLOAT_EQ(normalize.children[2]->time_trigger, 2);
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

TEST_F(block_tree_test, refused_descriptions_keep_the_current_block_and_zero_speeds_are_ignored)
{
    tree_.begin_blocks();
    // A block may not be both time-triggered and frame-triggered.
    psb_block_desc_t both = block(psb_block_parallel);
    both.time_given = both.frame_given = true;
    EXPECT_FALSE(tree_.begin_block(both));
    psb_block_desc_t bad_event = block(psb_block_parallel);
    bad_event.event_given = true;
    // Event type 4 is refused as invalid.
    bad_event.event_type = 4;
    EXPECT_FALSE(tree_.begin_block(bad_event));
    // Both refusals leave the tree as it was: still at the root, with depth 1.
    EXPECT_EQ(tree_.current(), tree_.root());
    EXPECT_EQ(tree_.depth(), 1);

    psb_block_desc_t still = animation("a2");
    still.speed_given = true;
    still.speed = 0;
    // A speed of 0 is accepted but ignored with a message, so the block keeps a2's own 2 s.
    ASSERT_TRUE(tree_.begin_block(still));
    EXPECT_FALSE(tree_.current()->has_speed);
    psb_block_t& held = *tree_.current();
    ASSERT_TRUE(tree_.end_block());
    EXPECT_FLOAT_EQ(tree_.length(held), 2);
    // A speed past every number (a very long one in the file) is no pace either.
    still.speed = INFINITY;
    ASSERT_TRUE(tree_.begin_block(still));
    EXPECT_FALSE(tree_.current()->has_speed);
    ASSERT_TRUE(tree_.end_block());

    psb_block_desc_t missing = animation("nowhere");
    // An unknown animation still opens a block, as a parallel, and logs the name that failed to
    // load.
    ASSERT_TRUE(tree_.begin_block(missing));
    EXPECT_EQ(tree_.current()->kind, psb_block_parallel);
    ASSERT_TRUE(tree_.end_block());
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"code block cannot be time and frame triggered at once !",
                                        "invalid event type !", "<psb> invalid speed (0.000000) ! ignoring speed",
                                        "<psb> invalid speed (inf) ! ignoring speed",
                                        "falling back to parallel, error loading (nowhere)"}));
}

TEST_F(block_tree_test, animation_ramps_percent_triggers_and_sound_events)
{
    tree_.begin_blocks();
    psb_block_desc_t walk = animation("a2");
    walk.ramp_in_given = walk.ramp_out_given = true;
    // Ramps are percentages of the played length, which is 2 s at speed 2, or 1 s. So 25 % gives
    // 0.25 s. A ramp-out of 0 is invalid and is reset to 10 %, giving 0.1 s starting at 1 − 0.1 =
    // 0.9 s.
    walk.ramp_in = 25;
    walk.ramp_out = 0;
    walk.speed_given = true;
    walk.speed = 2;
    ASSERT_TRUE(tree_.begin_block(walk));
    const psb_animation_params_t& params = tree_.current()->animation;
    EXPECT_FLOAT_EQ(params.ramp_in_length, 0.25f);
    EXPECT_FLOAT_EQ(params.ramp_out_length, 0.1f);
    EXPECT_FLOAT_EQ(params.ramp_out_start, 0.9f);
    psb_block_desc_t step = block(psb_block_parallel);
    step.time_given = step.time_in_percent = true;
    // A 150 % trigger is clamped to 100 %, which resolves to 2, the animation's length before its
    // speed.
    step.time_trigger = 150;
    step.event_given = true;
    step.event_type = psb_event_sound;
    strcpy(step.event_data, "/sounds/step.wav");
    // 16 is the length of "/sounds/step.wav". The stored event data is 4 bytes, and the sound is
    // registered with sources_ by first use.
    step.event_data_length = 16;
    ASSERT_TRUE(tree_.begin_block(step));
    EXPECT_FLOAT_EQ(tree_.current()->time_trigger, 2);
    ASSERT_EQ(tree_.current()->event_data.size(), 4u);
    EXPECT_EQ(sources_.sounds, std::vector<std::string>{"/sounds/step.wav"});
    ASSERT_TRUE(tree_.end_block());
    ASSERT_TRUE(tree_.end_block());
    // Opened again under the root rather than under an animation, the block is accepted but its
    // percent trigger is dropped, with a message.
    ASSERT_TRUE(tree_.begin_block(step));
    EXPECT_FALSE(tree_.current()->time_triggered);
    EXPECT_EQ(logged(), (std::vector<std::string>{"invalid ramp_out length ! resetting to 10%",
                                                  "invalid time percets (150.000000%) setting to 100%",
                                                  "percent time trigger valid only as a animation subblock !"}));
}

}  // namespace
