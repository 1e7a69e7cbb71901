/*
 * Drives a truck towing a flatbed trailer for 60 s of scripted controls and hashes their final
 * physical and drive state. Any change to the arithmetic or to the order of the simulation changes
 * the hash, which is printed in hex when it differs. state_hash_t folds raw bytes with 64-bit
 * FNV-1a, and the test adds each body's four motion members and then the truck's rpm, gear and
 * fuel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../vehicle_fixture.h"
#include "vehicles/body/car_trailor.h"
#include "../body_links_access.h"

namespace {

// FNV-1a over the bytes of a vehicle's body state and the truck's drive state.
class state_hash_t {
public:
    // Unsigned 64-bit multiplication wraps modulo 2^64, which is what the hash relies on. Each
    // byte is XORed in and then multiplied by the FNV prime.
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // Only these four members' bytes enter the hash, so no other member of phys_state_t affects
    // it.
    void add_body(const car_phys_e& vehicle)
    {
        const phys_state_t& state = *vehicle.body->current;
        add(&state.position, sizeof state.position);
        add(&state.orientation, sizeof state.orientation);
        add(&state.linear_velocity, sizeof state.linear_velocity);
        add(&state.angular_velocity, sizeof state.angular_velocity);
    }
    uint64_t value = 1469598104349813061ull;
};

// A field 1 km wide: the bend takes the rig tens of metres to the side.
class determinism_test : public vehicle_test_t {
protected:
    determinism_test() : vehicle_test_t(100, 200) {}
    bool sample_data() const override { return true; }
};

TEST_F(determinism_test, a_truck_with_a_trailer_driven_for_60_seconds_ends_on_a_fixed_state)
{
    auto* trailer = add(std::make_unique<car_trailor_e>());
    ASSERT_TRUE(trailer->setup_cargo("flatbed", 0, 1.0f, 1.0f, {50000.0f, 300.0f, 195000.0f}, quat_t(), 1, 1, 3,
                                     {0.0f, 0.0f, 0.0f}, 0));
    // The kingpin's local point is taken to the world, and the truck stands over it so the hitch
    // lines up when the trailer attaches.
    const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);
    test_truck_e* truck = truck_at({kingpin.x, 400.0f, kingpin.z});
    // The truck and trailer are linked both ways before attach is called.
    trailer->link_player(truck->handle());
    body_links_access::links(*truck).hitched_trailer = trailer->handle();
    body_links_access::links(*trailer).towing_truck = truck->handle();
    trailer->attach();

    // 60 s of 0.02 s steps: full throttle, a bend to the left and back, a brake to a stop.
    for (int step = 0; step < 3000; ++step) {
        // With 0.02 s steps, 3000 steps give 60 s. Full throttle runs until 40 s, the steering is
        // 6 from 15 to 18 s and -6 from 18 to 21 s, and the brake is held from 45 s on.
        const float t = step * dt;
        truck->controls().throttle = t < 40.0f ? 1.0f : 0.0f;
        truck->controls().steering = t >= 15.0f && t < 18.0f ? 6.0f : (t >= 18.0f && t < 21.0f ? -6.0f : 0.0f);
        truck->controls().brake = t >= 45.0f ? 1.0f : 0.0f;
        run(1);
    }
    ASSERT_TRUE(trailer->trailer_state().vehicle_active) << "the trailer followed all the way";
    EXPECT_LT(truck->get_position().z, 195000.0f - 20000.0f) << "it drove more than 200 m";

    state_hash_t hash;
    hash.add_body(*truck);
    hash.add_body(*trailer);
    hash.add(&truck->truck_state().rpm, sizeof truck->truck_state().rpm);
    hash.add(&truck->body_state().gear, sizeof truck->body_state().gear);
    hash.add(&truck->truck_state().fuel, sizeof truck->truck_state().fuel);
    // The expected value matches bit for bit, so it must be replaced by the printed value whenever
    // a change in behaviour is intended.
    EXPECT_EQ(hash.value, 0xe3ae46232d8df868ull) << std::hex << hash.value;
}

}  // namespace
