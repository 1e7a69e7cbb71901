#pragma once
#include <gtest/gtest.h>

#include "../support/sample_game.h"
#include "engine/entity_reg.h"
#include "frame/world_types.h"
#include "frame_fixture.h"

// A reset engine over the sample game in data/, with the module's entity types registered as its
// registration gives them to the host: the tests start the game as "kavrenta -map mainland" starts it.
class sample_game_test_t : public world_test_t {
protected:
    void SetUp() override
    {
        world_test_t::SetUp();
        ASSERT_TRUE(use_sample_data());
        if (!entity_find_type("world.map"))
            register_world_types();
        register_module_types();
    }
};
