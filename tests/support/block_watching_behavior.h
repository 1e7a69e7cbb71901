#pragma once
#include <cstdint>

#include "behaviour/grammar/psb_behavior_scan.h"

// Behaviour actions that accept every description outside the code section and keep none of it, and
// accept every blend and normalize: a derived class watches only the opening and closing of blocks.
class block_watching_behavior_t : public psb_behavior_actions_t {
public:
    bool set_process(const char*) override { return true; }
    bool add_attribute_value(const char*, const psb_attribute_value_t&) override { return true; }
    bool add_feature_state(const char*, const char*, const char*) override { return true; }
    void check_feature_states() override {}
    void set_generated_freeze(bool) override {}
    void begin_holds() override {}
    bool end_holds() override { return true; }
    void add_hold(const char*, float, uint32_t, float, bool) override {}
    bool end_blend() override { return true; }
    bool end_normalize() override { return true; }
};
