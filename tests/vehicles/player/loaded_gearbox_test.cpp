// The automatic gearbox of every sample truck climbs through its gears with the heaviest sample cargo
// hitched, the throttle held by the keys on a flat road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sample_rig_fixture.h"
#include "../../support/sample_files.h"

namespace {

struct sample_cargo_t {
    std::string trailer;
    float weight = 0.0f;
};

// The sample cargo that weighs most, with the trailer make that carries it.
sample_cargo_t heaviest_sample_cargo()
{
    sample_cargo_t heaviest;
    for (const auto& entry : std::filesystem::directory_iterator(sample_path("defs/cargos"))) {
        std::ifstream in(entry.path());
        sample_cargo_t cargo;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string key, equals, value;
            if (words >> key >> equals >> value && equals == "=") {
                if (key == "trailer")
                    cargo.trailer = value;
                else if (key == "weight")
                    cargo.weight = std::stof(value);
            }
        }
        if (cargo.weight > heaviest.weight)
            heaviest = cargo;
    }
    return heaviest;
}

using loaded_gearbox_test = sample_rig_test_t;

// Up held from standing for at most half a minute at 15 frames a second: each make with each of its
// gearboxes reaches fourth gear and passes 50 km/h, shifting up as the engine reaches its 3000 rpm.
TEST_F(loaded_gearbox_test, a_rig_with_the_heaviest_sample_cargo_shifts_up_past_fourth_gear_on_the_flat)
{
    const sample_cargo_t cargo = heaviest_sample_cargo();
    ASSERT_FALSE(cargo.trailer.empty());
    struct case_t {
        const char* make;
        const char* transmission;
    };
    const case_t cases[] = {{"kestrel", "transmission"},
                            {"kestrel", "transmission_close"},
                            {"tarrow", "transmission"},
                            {"tarrow", "transmission_close"}};
    constexpr float rate = 15.0f;
    constexpr float fifty_kmh = 50.0f / 3.6f;
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.make << " with " << c.transmission << ", " << cargo.trailer << " of "
                                        << cargo.weight);
        // The ground is a road: rough ground drags every truck down to its second gear.
        ground_.ground_kind = 4;
        car_player_e* truck = sample_truck(c.make, c.transmission);
        hitched_trailer(*truck, cargo.trailer.c_str(), cargo.weight);
        script("0 press up\n");
        float reached = -1.0f;
        for (int i = 0; i < static_cast<int>(30.0f * rate) && reached < 0.0f; ++i) {
            frames(1, 1.0 / rate);
            if (truck->body_state().gear >= 4 && truck->metres_per_second() > fifty_kmh)
                reached = static_cast<float>(i + 1) / rate;
        }
        EXPECT_GT(reached, 0.0f) << "gear " << truck->body_state().gear << ", " << truck->metres_per_second() * 3.6f
                                 << " km/h, rpm " << truck->truck_state().rpm;
        EXPECT_TRUE(truck->coupling().has_trailer());
        TearDown();
        SetUp();
    }
}

}  // namespace
