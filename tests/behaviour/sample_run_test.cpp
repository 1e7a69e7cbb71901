// The sample driver's behaviours built into their models (animations read from their files and added
// to the driver's model), compiled into their runner records and run on an instance of the driver until
// they end.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/sample_game.h"
#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_behavior.h"
#include "behaviour/psb_behavior_runner.h"
#include "behaviour/psb_layer_load.h"
#include "behaviour_fixture.h"
#include "engine/host.h"
#include "engine/psm.h"
#include "engine/vfs.h"
#include "entry_block.h"

namespace {

// Reads the sample driver's idle and wave behaviours from their XML files, compiles each one into
// an entry block together with the animations read so far, and steps its runner on a freshly
// allocated driver model until it ends. driver_sources_t links reading to compiling. While a
// behaviour is read, it numbers each animation file on first request. It then gives lay_out_entry
// that same list in the same order, so the ids stored in the behaviour match the compiled entry.
// SetUp reads the layer and allocates the model before it builds the sources, because the sources
// keep both.
const std::string run_character = "/behaviour/driver/";

// The driver's animations and sounds, read on first use.
class driver_sources_t : public psb_behavior_sources_t {
public:
    driver_sources_t(const psb_layer_t& layer, psm_info_t* model) : layer_(layer), model_(model) {}

    // An animation's id is its position in animations_: the first file asked for gets 0 and the
    // next new one gets 1. Asking again for a known file returns the cached entry without reading
    // it. A failed read stores nothing, so the same file is read again on its next request.
    bool find_animation(const char* file, uint16_t* out_id, float* out_length, int32_t* out_frames) override
    {
        auto found = by_name_.find(file);
        if (found == by_name_.end()) {
            auto animation = std::make_unique<psb_animation_t>(static_cast<uint16_t>(animations_.size()), layer_,
                                                               model_, run_character);
            if (!animation->read((run_character + file).c_str()))
                return false;
            // The index is taken before the push, so it equals the id the animation was just built
            // with.
            found = by_name_.emplace(file, animations_.size()).first;
            animations_.push_back(std::move(animation));
        }
        const psb_animation_t& animation = *animations_[found->second];
        *out_id = animation.id();
        *out_length = animation.length();
        *out_frames = animation.frame_count();
        return true;
    }
    // Sound indices come from sound_index over the public sounds list, which the wave test checks
    // after reading.
    int32_t find_sound(const char* name) override { return sound_index(sounds, name); }
    int32_t frame_count(uint16_t id) const override
    {
        // An unknown id gives zero frames instead of indexing past the end.
        return id < animations_.size() ? animations_[id]->frame_count() : 0;
    }

    // The animations read so far, as a layer entry compiles them.
    std::vector<entry_animation_t> compiled() const
    {
        std::vector<entry_animation_t> out;
        // Entries keep the order of animations_, so each entry's position is the id the behaviour
        // recorded for that animation.
        for (const auto& animation : animations_)
            out.push_back({animation->psm_index(), animation->frame_count(), animation->length()});
        return out;
    }

    std::vector<std::string> sounds;

private:
    // A reference to the base fixture's layer, which outlives sources_ because derived members are
    // destroyed first.
    const psb_layer_t& layer_;
    psm_info_t* model_;
    std::map<std::string, size_t> by_name_;
    std::vector<std::unique_ptr<psb_animation_t>> animations_;
};

class sample_run_test : public layer_test_t {
protected:
    void SetUp() override
    {
        layer_test_t::SetUp();
        ASSERT_TRUE(use_sample_data());
        std::string text;
        ASSERT_TRUE(vfs_read_whole((run_character + "body.layer.xml").c_str(), text));
        ASSERT_TRUE(read_layer(text));
        instance_ = api::psm_alloc("/models/driver/driver.psm", 0, 0, 0);
        ASSERT_NE(instance_, nullptr);
        // The sources get this instance's model info, so the model must be allocated before this
        // line.
        sources_ = std::make_unique<driver_sources_t>(layer_, api::psm_get_info(instance_));
        mark_log();
    }

    void TearDown() override
    {
        // Frees the model allocated in SetUp; the base teardown runs only after it.
        api::psm_free(instance_);
        layer_test_t::TearDown();
    }

    // Compiles `behavior` alone and runs it from its runner record in steps of 0.1 s until it ends: the
    // seconds it ran.
    float run(const psb_behavior_t& behavior, psb_instance_context_t& context)
    {
        // The block holds every animation read so far but only this one behaviour. context.block
        // points into this local vector, so it is valid only during this call.
        std::vector<uint8_t> block = lay_out_entry(sources_->compiled(), {&behavior});
        context.block = block.data();
        context.layer = 0;
        psb_behavior_runner_t* const runner = psb_block_runner(block.data(), 0, behavior.id());
        // A result of -1 cannot be a real run time, so it marks a missing runner.
        if (!runner)
            return -1;
        float total = 0;
        // Runs at most 100 steps (10 s); a behaviour still running after that also gives -1.
        for (int steps = 0; steps < 100; ++steps) {
            float step = 0.1f;
            const bool running = runner->advance(&step, context);
            // On return the code treats step as the unused part of the step. Example: after nine
            // full steps (0.9 s), if the last advance returns 0.06, then 0.04 is added and the
            // total is 0.94.
            total += running ? 0.1f : 0.1f - step;
            if (!running) {
                runner->terminate(context);
                return total;
            }
        }
        return -1;
    }

    psm_t* instance_ = nullptr;
    std::unique_ptr<driver_sources_t> sources_;
    // Shared by every behaviour read in one test, so the index of each hold set depends on read
    // order.
    psb_hold_sets_t holds_;
};

TEST_F(sample_run_test, the_idle_behaviour_plays_its_animation_once_and_holds_its_last_frame)
{
    psb_behavior_t idle(0, layer_, *sources_, holds_);
    ASSERT_TRUE(idle.read((run_character + "idle.behavior.xml").c_str()));
    ASSERT_EQ(idle.attribute_values().size(), 1u);
    EXPECT_FLOAT_EQ(idle.attribute_values()[0].value.real, 0.75f);
    ASSERT_EQ(holds_.sets.size(), 1u);
    ASSERT_EQ(holds_.sets[0].size(), 1u);
    EXPECT_EQ(holds_.sets[0][0].frame, 30);
    EXPECT_FLOAT_EQ(idle.base_length(), 1.0f);

    // Zeroed, so any feature the run sets shows as a nonzero byte.
    uint8_t features[16] = {};
    psb_instance_context_t context;
    context.model = instance_;
    context.feature_table = features;
    EXPECT_NEAR(run(idle, context), 1.0f, 1e-5f);
    EXPECT_EQ(features[0], 1);  // stance: stand
    EXPECT_EQ(context.hold_set, 0u);
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

TEST_F(sample_run_test, the_wave_cross_fades_into_a_frozen_wave_and_says_hello)
{
    // holds_ is fresh in each test, so the wave's generated freeze becomes hold set 0.
    psb_behavior_t wave(1, layer_, *sources_, holds_);
    ASSERT_TRUE(wave.read((run_character + "wave.behavior.xml").c_str()));
    EXPECT_EQ(wave.process(), 1u);
    EXPECT_TRUE(wave.hold_not_explicit());
    // The generated freeze holds the last frame of both animations of the base block.
    ASSERT_EQ(wave.hold_set(), 0);
    ASSERT_EQ(holds_.sets[0].size(), 2u);
    EXPECT_EQ(holds_.sets[0][1].frame, 10);
    EXPECT_TRUE(holds_.sets[0][1].weight_given);
    // Idle (1 s) and wave (0.5 s) overlap by half the shorter: 0.25 s from 0.75 s.
    EXPECT_FLOAT_EQ(wave.base_length(), 1.25f);
    EXPECT_EQ(sources_->sounds, std::vector<std::string>{"/sounds/driver/hello.wav"});

    recording_sink_t sink;
    uint8_t features[16] = {};
    psb_instance_context_t context;
    context.model = instance_;
    context.sink = &sink;
    context.feature_table = features;
    // Only a lower bound is checked: the 1.25 s base length ends past the tenth 0.1 s step.
    EXPECT_GT(run(wave, context), 1.0f);
    EXPECT_EQ(sink.events, (std::vector<std::pair<uint32_t, uint32_t>>{{0u, 4u}}));
    EXPECT_EQ(features[8], 1);  // arm: up
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

}  // namespace
