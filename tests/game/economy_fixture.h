#pragma once
#include <string>

#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "game/economy/economy_ctrl.h"
#include "fake_economy_world.h"

// A bound engine whose data root holds a small economy: three cities with a trader each, cargos,
// drivers, a dealer, a truck make and a scenario.
class economy_test : public engine_test_t {
protected:
    void SetUp() override;
    // An economy controller on the fake world with the definitions loaded.
    void load(economy_ctrl_e& economy);

    fake_economy_world_t world;
};
