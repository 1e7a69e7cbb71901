// Feeds arbitrary text to the behaviour-file grammar: nothing may crash or overrun, block descriptions
// keep their fields in range, and blocks open and close in pairs.
#include <cstring>
#include <vector>

#include "behaviour/grammar/psb_behavior_scan.h"
#include "fuzz_grammar.h"

namespace {

// Keeps the block stack the grammar drives and checks each description.
class checking_behavior_t : public psb_behavior_actions_t {
public:
    bool set_process(const char*) override { return true; }
    bool add_attribute_value(const char*, const psb_attribute_value_t& value) override { return value.type <= 2; }
    bool add_feature_state(const char*, const char*, const char*) override { return true; }
    void check_feature_states() override {}
    void set_generated_freeze(bool) override {}
    void begin_holds() override {}
    bool end_holds() override { return true; }
    void add_hold(const char* file, float, uint32_t unit, float, bool) override
    {
        if (strlen(file) > psb_hold_file_limit || (unit != psb_hold_percent && unit != psb_hold_frames))
            __builtin_trap();
    }
    // The stack starts as one false entry for the root, so a block may open, and the root's
    // context reads false.
    void begin_blocks() override { contexts_.assign(1, false); }
    void begin_block(const psb_block_desc_t& desc) override
    {
        // Traps on event data longer than the buffer, a file name unterminated within
        // psb_block_file_size, a kind past normalize, or a nested root.
        if (desc.event_data_length > psb_event_data_size ||
            strnlen(desc.file, psb_block_file_size) >= psb_block_file_size || desc.kind > psb_block_normalize ||
            desc.kind == psb_block_root || contexts_.empty())
            __builtin_trap();
        // Pushing each block's context lets current_block_animation_context answer for the
        // innermost open block.
        contexts_.push_back(desc.animation_context);
    }
    bool end_block() override
    {
        // An end_block that pops the root empties the stack, so one more end_block, or any
        // begin_block, traps.
        if (contexts_.empty())
            __builtin_trap();
        contexts_.pop_back();
        return true;
    }
    bool end_blend() override { return true; }
    bool end_normalize() override { return true; }
    // False on an empty stack rather than reading past it.
    bool current_block_animation_context() const override { return !contexts_.empty() && contexts_.back(); }

private:
    std::vector<bool> contexts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh object per input, so the stack starts empty each run.
    checking_behavior_t behavior;
    fuzz_grammar_run(psb_current_behavior, behavior, psb_behavior_parse_text, data, size);
    return 0;
}
