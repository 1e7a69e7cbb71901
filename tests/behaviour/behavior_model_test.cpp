// The behaviour model: attribute values checked against their layer types, holds resolved to frames
// (never before the first), and an empty hold list making the behaviour unusable.
#include <cstring>
#include <string>
#include <vector>

#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_behavior.h"
#include "behaviour/psb_layer_load.h"
#include "behaviour_fixture.h"

namespace {

// The layer declares "f" with no type, "i" as int and "b" as boolean, in that order, so "f" sits
// at index 0, "i" at 1 and "b" at 2; the tests below treat the untyped "f" as a float.
const char* const layer_file = R"(<?xml version="1.0"?><kuvra><layer version="1.0" name="body">
<processes><process name="idle"/></processes>
<attributes><attribute name="f"/><attribute name="i" type="int"/><attribute name="b" type="boolean"/></attributes>
<features><group><feature name="stance"><state>sit</state><state>stand</state></feature></group></features>
<load_behaviors file="b.xml"/></layer></kuvra>)";

// One animation, "a10", of 10 frames and 1 s.
class ten_frames_t : public psb_behavior_sources_t {
public:
    bool find_animation(const char* file, uint16_t* out_id, float* out_length, int32_t* out_frames) override
    {
        // Only "a10" is found; any other name, such as "missing" below, reports failure, so that
        // hold is dropped.
        if (std::string(file) != "a10")
            return false;
        *out_id = 0;
        *out_length = 1;
        *out_frames = 10;
        return true;
    }
    int32_t find_sound(const char*) override { return 0; }
    // Matches the 10 frames that find_animation reports, so the valid frames are 0 to 9.
    int32_t frame_count(uint16_t) const override { return 10; }
};

class behavior_model_test : public layer_test_t {
protected:
    void SetUp() override
    {
        layer_test_t::SetUp();
        ASSERT_TRUE(read_layer(layer_file));
    }

    ten_frames_t sources_;
    // Every behaviour built in one test adds its sets to this shared store, so sets.back() is the
    // set the latest behaviour produced.
    psb_hold_sets_t holds_;
};

TEST_F(behavior_model_test, holds_resolve_to_frames_of_their_animation)
{
    struct hold_case_t {
        float value;
        uint32_t unit;
        int32_t frame;
        std::vector<std::string> messages;
    };
    // Percent holds scale to the animation's frames: 50% lands on 4, 0% on 0, and 150% clamps to
    // 9, the last frame, with no message. Frame holds outside 0..9 are clamped and logged: 12
    // becomes 9, and -2 becomes 0.
    const std::vector<hold_case_t> cases = {
        {50, psb_hold_percent, 4, {}},
        {150, psb_hold_percent, 9, {}},
        {0, psb_hold_percent, 0, {}},
        {3, psb_hold_frames, 3, {}},
        {12, psb_hold_frames, 9, {"<psb> hold frame bigger than animation frames (12) - setting to (9)"}},
        {-2, psb_hold_frames, 0, {"<psb> hold frame below the first frame (-2) - setting to (0)"}},
    };
    for (const hold_case_t& c : cases) {
        // Marks the log so that logged() shows only this case's messages.
        mark_log();
        // A new behaviour for each case, so each end_holds adds exactly one fresh set.
        psb_behavior_t behavior(0, layer_, sources_, holds_);
        behavior.begin_holds();
        behavior.add_hold("a10", c.value, c.unit, 1, false);
        ASSERT_TRUE(behavior.end_holds());
        EXPECT_EQ(holds_.sets.back().at(0).frame, c.frame) << c.value;
        EXPECT_EQ(logged(), c.messages) << c.value;
    }
    mark_log();
    psb_behavior_t empty(1, layer_, sources_, holds_);
    empty.begin_holds();
    // The only hold names an unknown animation and is ignored, so end_holds sees an empty list.
    // The behaviour then turns invalid, and hold_set reports -1.
    empty.add_hold("missing", 1, psb_hold_frames, 1, false);
    EXPECT_FALSE(empty.end_holds());
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.hold_set(), -1);
    EXPECT_EQ(logged(), std::vector<std::string>{"hold animation (missing) ignored"});
}

TEST_F(behavior_model_test, attribute_values_must_match_their_layer_types)
{
    psb_behavior_t behavior(0, layer_, sources_, holds_);
    psb_attribute_value_t integer;
    integer.type = psb_attribute_int;
    integer.integer = 3;
    psb_attribute_value_t real;
    real.type = psb_attribute_float;
    real.real = 0.5f;
    psb_attribute_value_t boolean;
    boolean.type = psb_attribute_boolean;
    boolean.boolean = true;
    // The int value is accepted for the float attribute "f" and stored as 3.0f, as the check on
    // entry 0 shows.
    EXPECT_TRUE(behavior.add_attribute_value("f", integer));
    EXPECT_TRUE(behavior.add_attribute_value("i", integer));
    EXPECT_TRUE(behavior.add_attribute_value("b", boolean));
    // Each rejected value is logged, naming the type the layer expects, and is not stored, so only
    // the three accepted values remain.
    EXPECT_FALSE(behavior.add_attribute_value("i", real));
    EXPECT_FALSE(behavior.add_attribute_value("b", integer));
    EXPECT_FALSE(behavior.add_attribute_value("f", boolean));
    EXPECT_FALSE(behavior.add_attribute_value("g", real));
    ASSERT_EQ(behavior.attribute_values().size(), 3u);
    EXPECT_FLOAT_EQ(behavior.attribute_values()[0].value.real, 3.0f);
    // The entry records the layer's attribute index, and "i" is index 1.
    EXPECT_EQ(behavior.attribute_values()[1].attribute, 1);
    EXPECT_EQ(logged(), (std::vector<std::string>{"invalid data type for attribute (i), should be (int)",
                                                  "invalid data type for attribute (b), should be (boolean)",
                                                  "invalid data type for attribute (f), should be (float)",
                                                  "<psb> invalid attribute name (g) !"}));
}

}  // namespace

namespace {

// Builds a behaviour leading the stance to stand with a generated freeze over one animation.
void freeze_to_stand(psb_behavior_t& behavior, bool exact)
{
    // Gives the behaviour its end state, stance going from sit to stand, which is what generated
    // freezes are grouped by.
    behavior.add_feature_state("stance", "sit", "stand");
    behavior.set_generated_freeze(exact);
    behavior.begin_blocks();
    psb_block_desc_t base;
    behavior.begin_block(base);
    psb_block_desc_t animation;
    animation.kind = psb_block_animation;
    strcpy(animation.file, "a10");
    behavior.begin_block(animation);
    // Two begin_block calls and one begin_blocks, each closed by one of these three end_block
    // calls in reverse order.
    behavior.end_block();
    behavior.end_block();
    behavior.end_block();
}

TEST_F(behavior_model_test, generated_freezes_share_a_hold_set_of_the_same_end_states_unless_exact)
{
    psb_behavior_t first(0, layer_, sources_, holds_);
    freeze_to_stand(first, false);
    psb_behavior_t second(1, layer_, sources_, holds_);
    freeze_to_stand(second, false);
    psb_behavior_t exact(2, layer_, sources_, holds_);
    freeze_to_stand(exact, true);
    // first and second have the same end states and are not exact, so they share set 0. exact gets
    // a set of its own, set 1, leaving only two sets.
    EXPECT_EQ(first.hold_set(), 0);
    EXPECT_EQ(second.hold_set(), 0);
    EXPECT_EQ(exact.hold_set(), 1);
    ASSERT_EQ(holds_.sets.size(), 2u);
    ASSERT_EQ(holds_.sets[0].size(), 1u);
    // The shared freeze holds the last frame of "a10", frame 9.
    EXPECT_EQ(holds_.sets[0][0].frame, 9);
}

}  // namespace
