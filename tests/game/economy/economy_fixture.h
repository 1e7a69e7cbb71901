#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine_testing/engine_test.h"
#include "common/engine_api.h"
#include "economy_book_access.h"
#include "game/economy/economy_ctrl.h"
#include "fake_economy_world.h"

// A bound engine with the random source reset, whose data root holds a small economy: three cities with
// a trader each, cargos, drivers, a dealer, a truck make and a scenario.
class economy_test : public engine_test_t {
protected:
    void SetUp() override;
    // Writes the economy's definition files into the data root; a test of its own economy writes others.
    virtual void write_definitions();
    // An economy controller on the fake world with the definitions loaded.
    void load(economy_ctrl_e& economy);
    // The economy's book, writable through the tests' seam, for a test that stands its records up.
    static economy_book_t& records(economy_ctrl_e& economy) { return economy_book_access::book(economy); }

    fake_economy_world_t world;
};

// One route of a route table image: from dock `from` to dock `to` (from < to) over `edges`, with their
// running lengths in metres and `distance` metres in all.
struct route_image_t {
    uint16_t from = 0;
    uint16_t to = 0;
    std::vector<uint16_t> edges;
    std::vector<uint16_t> lengths;
    uint32_t distance = 0;
};

// A route table image of `docks` docks holding `routes`, as the editor writes it beside a map.
std::vector<uint8_t> route_table_image(uint16_t docks, const std::vector<route_image_t>& routes);
