#pragma once
// The sample game's trucks and job trailers on the flat ground of the player's fixture, driven by the
// default keys at the frame rates a slow machine runs the window at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "player_fixture.h"
#include "common/input_actions.h"
#include "vehicles/body/car_trailor.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"
#include "../body_links_access.h"

class sample_rig_test_t : public player_test_t {
protected:
    using player_test_t::player_test_t;

    bool sample_data() const override { return true; }

    // A truck of the sample make `make` with its standard parts and the gearbox `transmission`, as the
    // scenario builds it, standing at `where` with its engine running, in first gear of its automatic
    // gearbox, the default keys bound and its crash sounds loaded.
    car_player_e* sample_truck(const char* make = "tarrow", const char* transmission = "transmission",
                               const vec3_t& where = {2000.0f, 300.0f, 150000.0f})
    {
        car_player_e* const truck = player(where);
        const char* names[] = {"base",       "cabin",  "interior", "pipes",        "wheels",     "engine",
                               transmission, "brakes", "paint",    "lights_front", "lights_tail"};
        EXPECT_TRUE(static_cast<car_truck_e*>(truck)->build(make, names, 11));
        truck->position = where;
        static_cast<car_truck_e*>(truck)->create_body(0);
        EXPECT_TRUE(static_cast<car_truck_e*>(truck)->place_on_ground(0));
        truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
        body_state_access::state(*truck).air_pressure = 100.0f;
        truck->sounds().load();
        apply_default_bindings();
        frames(50);
        truck->odometer().restart(truck->get_position());
        return truck;
    }

    // A job trailer of the make `make` carrying a cargo of `weight`, facing the truck's way and standing
    // behind it with its kingpin on the truck's coupling, hitched by T.
    car_trailor_e* hitched_trailer(car_player_e& truck, const char* make = "boxvan", float weight = 2.0f)
    {
        auto* const trailer = add(std::make_unique<car_trailor_e>());
        body_links_access::links(*trailer).economy_link = economy_->handle();
        const vec3_t at{truck.get_position().x, 300.0f, truck.get_position().z + 10000.0f};
        EXPECT_TRUE(trailer->setup_cargo(make, 0, 1.0f, weight, at, quat_t(), 3, 4, 7, at, 0));
        trailer->link_player(truck.handle());
        frames(5);
        const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);
        const vec3_t coupling = truck.get_position();
        trailer->place_at(trailer->get_position() + vec3_t{coupling.x - kingpin.x, 0.0f, coupling.z - kingpin.z},
                          trailer->get_orientation());
        frames(2);
        truck.input().set_switch_timer(1.0f);
        script("0 impulse 155 1\n0.05 impulse 155 0\n");
        frames(5);
        EXPECT_TRUE(truck.coupling().has_trailer());
        return trailer;
    }

    // Frames of 1 / `rate` s for `seconds`; the highest speed the truck reached (m/s).
    float drive_for(const car_player_e& truck, float seconds, float rate)
    {
        float fastest = 0.0f;
        const int count = static_cast<int>(std::lround(seconds * rate));
        for (int i = 0; i < count; ++i) {
            frames(1, 1.0 / rate);
            fastest = std::max(fastest, truck.metres_per_second());
        }
        return fastest;
    }
};
