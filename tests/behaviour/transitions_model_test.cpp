// The transitions model on its own: names that do not resolve make the transition being read invalid
// with their message, and nothing of it is filed.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_behavior.h"
#include "behaviour/psb_layer_load.h"
#include "behaviour/psb_transitions.h"
#include "behaviour_fixture.h"

namespace {

// Knows one behaviour file, "idle.xml" (id 0), and no animations.
class one_behavior_t : public psb_transition_sources_t {
public:
    // Tests psb_transitions_t directly by calling its actions in the order the parser would, with
    // no XML involved: set_feature, then begin_simple, set_from_to, an action and end_transition,
    // or begin_compound, the compound features, an action and end_compound. one_behavior_t
    // resolves only "idle.xml" and generates no behaviours. generating_t gives every animation a
    // fixed length and frame count and keeps the behaviours a blend generates, so the test can
    // check whether they are valid. The tests check the logged messages and that nothing is filed
    // when a name fails to resolve, a blend lacks its second animation or no behaviour can be
    // generated.
    explicit one_behavior_t(const psb_layer_t& layer) : layer_(layer) {}
    const psb_layer_t& layer() const override { return layer_; }
    bool find_animation_id(const char*, uint16_t*) override { return false; }
    // Writes id 0 for any file, so only the return value tells whether it was found.
    bool find_behavior(const char* file, uint32_t* out_id) override
    {
        *out_id = 0;
        return strcmp(file, "idle.xml") == 0;
    }
    // A null result stands for a layer with no behaviour ids left, as the last test relies on.
    psb_behavior_t* new_generated_behavior(uint32_t*) override { return nullptr; }

private:
    const psb_layer_t& layer_;
};

// Every animation a second long of 30 frames; generated behaviours are kept here.
class generating_t : public one_behavior_t, public psb_behavior_sources_t {
public:
    // Adds the behaviour sources so that generated behaviours can read their animations through
    // the same object.
    explicit generating_t(const psb_layer_t& layer) : one_behavior_t(layer) {}
    // Every animation is 1 s long with 30 frames, which makes generated blend lengths easy to
    // predict.
    bool find_animation(const char*, uint16_t* out_id, float* out_length, int32_t* out_frames) override
    {
        *out_id = 0;
        *out_length = 1;
        *out_frames = 30;
        return true;
    }
    int32_t find_sound(const char*) override { return 0; }
    int32_t frame_count(uint16_t) const override { return 30; }
    // The id handed back is the behaviour's position in generated, even though the behaviour
    // itself is built with id 0.
    psb_behavior_t* new_generated_behavior(uint32_t* out_id) override
    {
        *out_id = static_cast<uint32_t>(generated.size());
        generated.push_back(std::make_unique<psb_behavior_t>(0, layer(), *this, holds));
        // Marked before it is handed back, so the transitions model only ever sees a generated
        // behaviour.
        generated.back()->mark_generated();
        return generated.back().get();
    }
    psb_hold_sets_t holds;
    std::vector<std::unique_ptr<psb_behavior_t>> generated;
};

class transitions_model_test : public layer_test_t {
protected:
    void SetUp() override
    {
        layer_test_t::SetUp();
        // Every test resolves its names against this layer: stance with sit and stand, and arm
        // with down and up.
        ASSERT_TRUE(read_layer(two_feature_layer));
        mark_log();
    }

    // Files a half-and-half blend from "sit" to "stand" of the sitting animation and,
    // with `complete`, the standing one.
    static void file_sit_to_stand_blend(psb_transitions_t& transitions, const bool complete)
    {
        transitions.begin_simple();
        transitions.set_from_to("sit", "stand");
        // A 50 percent overlay means the two 1 s animations overlap by 0.5 s.
        transitions.begin_blend_action(50, psb_overlay_percent);
        // Side 1 is the from side and side 0 the to side, matching the order the parser reports
        // them.
        transitions.add_blend_animation(1, "sit.anim.xml", false, 0, false, 0);
        if (complete)
            transitions.add_blend_animation(0, "stand.anim.xml", false, 0, false, 0);
        transitions.end_blend_action();
        transitions.end_transition();
    }
};

TEST_F(transitions_model_test, simple_transitions_with_names_that_do_not_resolve_are_not_filed)
{
    struct case_t {
        const char* feature;
        const char* from;
        const char* to;
        const char* behavior;
        std::vector<std::string> messages;
    };
    const std::vector<case_t> cases = {
        {"legs",
         "sit",
         "stand",
         "idle.xml",
         {"<psb> invalid feature name (legs) !", "feature not found in current layer (legs)",
          "ignoring single transition from (sit) to (stand) - bad feature",
          "ignoring transition behavior action (idle.xml)"}},
        {"stance",
         "lie",
         "stand",
         "idle.xml",
         {"begin state (lie) not found in current layer for feature (stance)",
          "ignoring transition behavior action (idle.xml)"}},
        {"stance",
         "sit",
         "fly",
         "idle.xml",
         {"end state (fly) not found in current layer for feature (stance)",
          "ignoring transition behavior action (idle.xml)"}},
        {"stance", "sit", "stand", "missing.xml", {}},
    };
    // Each case gets new sources, a new transitions table and its own log mark, so messages and
    // filing from earlier cases cannot leak into it.
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + c.from + " " + c.to + " " + c.behavior);
        one_behavior_t sources(layer_);
        psb_transitions_t transitions(sources);
        mark_log();
        transitions.set_feature(c.feature);
        transitions.begin_simple();
        transitions.set_from_to(c.from, c.to);
        transitions.set_play_behavior(c.behavior);
        transitions.end_transition();
        EXPECT_EQ(logged(), c.messages);
        // Matrix cells count actions from 1, as the compound test indexes actions with action - 1,
        // so all zeros means nothing was filed.
        for (const psb_feature_matrix_t& matrix : transitions.matrices())
            EXPECT_EQ(matrix.cells, std::vector<uint32_t>(4, 0));
    }
}

TEST_F(transitions_model_test, a_compound_transition_with_a_bad_name_is_dropped_and_the_next_one_is_filed)
{
    one_behavior_t sources(layer_);
    psb_transitions_t transitions(sources);
    // The stance part resolves but arm's sideways does not, so the whole compound transition is
    // dropped, valid part included.
    transitions.begin_compound();
    transitions.add_compound_feature("stance", "sit", "stand");
    transitions.add_compound_feature("arm", "down", "sideways");
    transitions.set_play_behavior("idle.xml");
    transitions.end_compound();
    EXPECT_EQ(logged(), (std::vector<std::string>{"state (sideways) not found in current layer feature (arm)",
                                                  "ignoring transition behavior action (idle.xml)"}));
    EXPECT_TRUE(transitions.groups().empty());

    // Arm is listed first here, yet the filed features come out in feature order.
    transitions.begin_compound();
    transitions.add_compound_feature("arm", "down", "up");
    transitions.add_compound_feature("stance", "sit", "stand");
    transitions.set_play_behavior("idle.xml");
    transitions.end_compound();
    ASSERT_EQ(transitions.groups().size(), 1u);
    ASSERT_EQ(transitions.groups()[0].size(), 1u);
    // Sorted by feature: stance (0) before arm (1).
    EXPECT_EQ(transitions.groups()[0][0].features, (std::vector<uint8_t>{0, 1}));
    const psb_transition_action_t& action =
        transitions.actions()[transitions.groups()[0][0].combinations[0].action - 1];
    EXPECT_EQ(action.type, uint32_t{psb_action_compound});
    ASSERT_EQ(action.features.size(), 2u);
    EXPECT_EQ(action.features[1].end, 1);
}

TEST_F(transitions_model_test, a_blend_without_its_second_animation_is_never_filed_nor_run)
{
    generating_t sources(layer_);
    psb_transitions_t transitions(sources);
    transitions.set_feature("stance");
    file_sit_to_stand_blend(transitions, false);
    // Only the blend message is logged, but one behaviour was still generated and is left invalid.
    EXPECT_EQ(logged(), std::vector<std::string>{"blend block has to contain two subblocks !"});
    ASSERT_EQ(sources.generated.size(), 1u);
    EXPECT_FALSE(sources.generated[0]->valid());
    EXPECT_EQ(transitions.matrices()[0].cells, std::vector<uint32_t>(4, 0));

    // The same blend with both animations is filed.
    file_sit_to_stand_blend(transitions, true);
    EXPECT_TRUE(sources.generated[1]->valid());
    // Two 1 s animations overlapping by 0.5 s give 1 + 1 - 0.5 = 1.5 s.
    EXPECT_FLOAT_EQ(sources.generated[1]->base_length(), 1.5f);
    EXPECT_EQ(transitions.matrices()[0].cells[1], 2u);
}

TEST_F(transitions_model_test, a_blend_for_which_no_behavior_id_is_left_is_not_filed)
{
    one_behavior_t full(layer_);  // makes no generated behaviour, as a layer whose ids are spent
    psb_transitions_t transitions(full);
    transitions.set_feature("stance");
    file_sit_to_stand_blend(transitions, true);
    // Not even an action is recorded when no behaviour can be generated.
    EXPECT_TRUE(transitions.actions().empty());
    EXPECT_EQ(transitions.matrices()[0].cells, std::vector<uint32_t>(4, 0));
}

}  // namespace
