#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "../decal_recorder.h"
#include "../vehicle_fixture.h"
#include "common/game_settings.h"
#include "common/world_view.h"
#include "engine/gfx_record.h"
#include "engine/psm_record.h"
#include "common/engine_api.h"
#include "world/environment.h"
#include "world/environment_colour.h"
#include "../body_state_access.h"
#include "../body_links_access.h"
#include "../body_make_access.h"
#include "../truck_make_access.h"

namespace {

class car_phys_draw_test : public vehicle_test_t {
protected:
    void SetUp() override
    {
        vehicle_test_t::SetUp();
        gfx_record_set_all_visible(true);
        psm_clear_draw_records();
    }
    void TearDown() override
    {
        gfx_record_set_all_visible(false);
        set_game_detail_level(1);
        set_drawing_secondary_view(false);
        vehicle_test_t::TearDown();
    }

    // A one-part model standing in for a piece of the build.
    psm_t* small_model(const char* name)
    {
        const std::string path = std::string("models/test/") + name + ".psm";
        write_data_file(path,
                        "psm 1\nbone root { }\npart body { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }\n");
        return api::psm_alloc(("/" + path).c_str(), 0, 0, 0);
    }

    // How many parts of `model` were drawn since the last clear.
    static size_t drawn(const psm_t* model)
    {
        const auto& records = psm_draw_records();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                                 [&](const psm_draw_record_t& r) { return r.model == model; }));
    }
};

TEST_F(car_phys_draw_test,
       a_truck_places_its_shadow_and_in_the_dark_with_headlights_its_pool_unless_a_mirror_or_the_cabin_view_draws)
{
    // The sun stands high and white at noon; the hours without data are black.
    write_data_file("defs/noon.def", "sun_data { dir12 = 0,1,0; diff12 = 255,255,255; amb12 = 128,128,128; }\n");
    environment_e environment;
    std::snprintf(environment.def_name, sizeof environment.def_name, "/defs/noon.def");
    ASSERT_TRUE(environment.load_sun_data());
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_links_access::links(*truck).environment_link = environment.handle();
    EXPECT_TRUE(truck->type_flags & 4u) << "the world calls its pre-draw";
    body_make_access::make(*truck).track_figure = 300.0f;
    body_make_access::make(*truck).length_figure = 800.0f;
    decal_recorder_t decals;
    truck->pre_draw();
    ASSERT_EQ(decals.of("/scripts/decals/shadow.esc").size(), 1u);
    const auto shadow = decals.of("/scripts/decals/shadow.esc")[0];
    const vec3_t centre = truck->get_position() + vec3_t(0.0f, 60.0f, 0.0f);
    EXPECT_NEAR(shadow.start.y, centre.y + 500.0f, 1e-2f);
    EXPECT_NEAR(shadow.end.y, centre.y - 500.0f, 1e-2f);
    EXPECT_TRUE(decals.of("scripts/decals/lights.esc").empty()) << "headlights off";

    // A decal's first size lies across the heading and its second along it: the shadow is as long as
    // the truck and the headlight pool reaches twice as far ahead as it is wide.
    EXPECT_EQ(shadow.params.scale().x, 300.0f);
    EXPECT_EQ(shadow.params.scale().y, 800.0f);

    truck->controls().lights = 1;
    environment.update_light(12.0f * 3600.0f);
    ASSERT_FALSE(environment.is_dark());
    truck->pre_draw();
    EXPECT_TRUE(decals.of("scripts/decals/lights.esc").empty()) << "no lit patch on the road in full daylight";
    environment.update_light(0.0f);
    ASSERT_TRUE(environment.is_dark());
    truck->pre_draw();
    ASSERT_EQ(decals.of("scripts/decals/lights.esc").size(), 1u);
    const decal_params_t pool_params = decals.of("scripts/decals/lights.esc")[0].params;
    const vec3_t pool = pool_params.scale();
    EXPECT_FLOAT_EQ(pool.y, 2.0f * pool.x);
    // Over uneven ground the pool covers every face of the ground within its reach, not only those in
    // the plane of the one face its ray met.
    EXPECT_LE(pool.z, 0.0f) << "the pool's depth follows its size";
    body_state_access::state(*truck).damage = 0.9f;
    truck->pre_draw();
    EXPECT_EQ(decals.of("scripts/decals/lights.esc").size(), 1u) << "broken lights cast no pool";

    decals.placements.clear();
    set_game_detail_level(0);
    truck->pre_draw();
    EXPECT_TRUE(decals.of("/scripts/decals/shadow.esc").empty()) << "no shadow at the lowest detail";
    set_game_detail_level(1);
    set_drawing_secondary_view(true);
    truck->pre_draw();
    set_drawing_secondary_view(false);
    truck->seen = car_phys_e::seen_from_t::cabin;
    truck->pre_draw();
    EXPECT_TRUE(decals.placements.empty()) << "nothing from the mirror or the cabin view";
    reset_environment_light_colour();
}

TEST_F(car_phys_draw_test, a_truck_draws_its_models_and_wheels_with_its_paint_and_lights_by_their_bits)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_make_access::make(*truck).models[1].model = small_model("chassis");
    ASSERT_NE(truck->body_make().models[1].model, nullptr);
    truck_make_access::make(*truck).wheel_models[0] = small_model("front_wheel");
    truck_make_access::make(*truck).wheel_models[1] = small_model("rear_wheel");
    body_make_access::make(*truck).rear_wheel_count = 2;
    truck->set_color(0x336699);
    body_make_access::make(*truck).paint_alpha = 128.0f;
    truck->draw();
    const psm_t* chassis = truck->body_make().models[1].model;
    ASSERT_GT(drawn(chassis), 0u);
    for (const psm_draw_record_t& record : psm_draw_records()) {
        if (record.model == chassis) {
            EXPECT_EQ(record.colour, 0x80336699u) << "the paint with its alpha";
        }
    }
    EXPECT_EQ(drawn(truck->truck_make().wheel_models[0]), 2u) << "both front wheels";
    EXPECT_EQ(drawn(truck->truck_make().wheel_models[1]), 2u) << "both rear wheels";

    // A light model shows only while the vehicle's lights share its bit and the damage is low.
    body_make_access::make(*truck).models[1].light_bits = 1;
    for (const auto& [lights, damage, shown] :
         {std::tuple{uint8_t{0}, 0.0f, false}, std::tuple{uint8_t{1}, 0.0f, true}, std::tuple{uint8_t{2}, 0.0f, false},
          std::tuple{uint8_t{1}, 0.85f, false}}) {
        psm_clear_draw_records();
        truck->controls().lights = lights;
        body_state_access::state(*truck).damage = damage;
        truck->draw();
        EXPECT_EQ(drawn(chassis) > 0, shown) << int(lights) << " " << damage;
    }
}

// The body is drawn on its wheels from the moment it is placed: the wheel rays of the new place are cast
// there and then, not at its first physics step (till which a new vehicle's drawn wheels lift it 48).
TEST_F(car_phys_draw_test, a_vehicle_is_drawn_on_its_wheels_where_it_is_placed_before_its_first_physics_step)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_make_access::make(*truck).models[1].model = small_model("placed_chassis");
    ASSERT_NE(truck->body_make().models[1].model, nullptr);
    const auto drawn_height = [&] {
        psm_clear_draw_records();
        truck->draw();
        for (const psm_draw_record_t& record : psm_draw_records())
            if (record.model == truck->body_make().models[1].model)
                return record.world[7];
        ADD_FAILURE() << "no chassis drawn";
        return 0.0f;
    };
    // Dropped onto the road, its springs hang long: the body is drawn where it is.
    const float dropped_spring = truck->body_state().front_visual[0];
    EXPECT_GT(dropped_spring, 55.0f);
    EXPECT_NEAR(drawn_height(), truck->get_position().y, 0.01f);

    // Put down lower, on springs 40 long, the front is drawn raised by what they lack of 55; and put
    // back up, not at all.
    for (const float spring : {40.0f, dropped_spring}) {
        const vec3_t place = truck->get_position() + vec3_t(300.0f, spring - truck->body_state().front_visual[0], 0.0f);
        truck->set_transform(place, truck->get_orientation());
        EXPECT_NEAR(truck->body_state().front_visual[0], spring, 0.5f);
        EXPECT_NEAR(truck->body_state().front_visual[1], spring, 0.5f);
        EXPECT_NEAR(drawn_height(), place.y + std::max(55.0f - spring, 0.0f), 0.5f) << spring;
    }
}

// A light's flares glow only while its light is on, and then from everywhere at full brightness: the
// camera looks down -z, and a headlight facing -z shows to it as well as a tail light facing +z.
TEST_F(car_phys_draw_test, a_light_shows_all_its_flares_while_it_is_on_whichever_way_they_face)
{
    test_truck_e* truck = truck_at({2000.0f, 400.0f, 190000.0f});
    body_make_access::make(*truck).models[1].model = small_model("lamps");
    body_make_access::make(*truck).models[1].light_bits = 1;
    write_data_file("makes/test/glow.shd", "texture 32 32\n");
    for (const vec3_t& direction : {vec3_t{0.0f, 0.0f, 1.0f}, vec3_t{0.0f, 0.0f, -1.0f}}) {
        vehicle_flare_t flare;
        flare.kind = 1;
        flare.offset = {80.0f, 50.0f, 350.0f};
        flare.direction = direction;
        flare.scale = 8.0f;
        flare.shader = api::mm_precache("/makes/test/glow.shd");
        ASSERT_NE(flare.shader, nullptr);
        body_make_access::make(*truck).models[1].flares.push_back(flare);
    }
    const size_t before = gfx_record_current().sprites.size();
    truck->controls().lights = 0;
    truck->draw();
    EXPECT_EQ(gfx_record_current().sprites.size(), before) << "lights off";
    truck->controls().lights = 1;
    truck->draw();
    const std::vector<gfx_recorded_sprites_t>& sprites = gfx_record_current().sprites;
    ASSERT_EQ(sprites.size(), before + 2) << "both flares";
    for (size_t i = before; i < sprites.size(); ++i) {
        EXPECT_EQ(sprites[i].shader_path, "/makes/test/glow.shd");
        EXPECT_FLOAT_EQ(sprites[i].size, 80.0f);
        EXPECT_EQ(sprites[i].sprites[0].colour, 0xFFFFFFFFu);
    }
}

// The traffic's trucks show a flare only where its direction faces the camera (looking down -z): one
// facing +z at full brightness, one facing -z not at all, one without a direction always.
TEST_F(car_phys_draw_test, flares_seen_facing_the_camera_show_only_where_they_face_it)
{
    write_data_file("makes/test/glow.shd", "texture 32 32\n");
    std::vector<vehicle_flare_t> flares;
    for (const vec3_t& direction : {vec3_t{0.0f, 0.0f, 1.0f}, vec3_t{0.0f, 0.0f, -1.0f}, vec3_t{}}) {
        vehicle_flare_t flare;
        flare.kind = 2;
        flare.direction = direction;
        flare.shader = api::mm_precache("/makes/test/glow.shd");
        flares.push_back(flare);
    }
    const size_t before = gfx_record_current().sprites.size();
    draw_vehicle_flares(flares, 2, flare_view_t::facing_camera);
    const std::vector<gfx_recorded_sprites_t>& sprites = gfx_record_current().sprites;
    ASSERT_EQ(sprites.size(), before + 2);
    EXPECT_EQ(sprites[before].sprites[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(sprites[before + 1].sprites[0].colour, 0xFFFFFFFFu);
    free_vehicle_flares(flares);
}

}  // namespace
