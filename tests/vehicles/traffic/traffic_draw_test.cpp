/*
 * Tests how traffic cars are drawn and heard: the model part and wheels chosen by distance, light
 * and siren flares, motor sound channels and pitch, and shadow and light-pool decals. The fixture
 * writes a two-car catalogue and its models into the data files before building the traffic,
 * because the traffic reads its catalogue when it is constructed. Cars are put straight into slots
 * and edited through `traffic_cars_access`, so each test sets exactly the state it checks. Drawing
 * goes through the recording graphics, model and sound layers, and the tests read back what was
 * recorded. The last test drives a ring of roads for a minute and checks that motor channels and
 * draw levels stay consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../decal_recorder.h"
#include "../../support/sample_files.h"
#include "traffic_ring_fixture.h"
#include "../vehicle_fixture.h"
#include "../traffic_cars_access.h"
#include "common/game_settings.h"
#include "common/world_view.h"
#include "engine/gfx_record.h"
#include "engine/psm_record.h"
#include "engine/random.h"
#include "engine/snd_record.h"
#include "frame/world_process.h"
#include "frame/world_types.h"
#include "vehicles/traffic/traffic.h"
#include "world/decal_cache.h"

namespace {

// A car model with the three detail parts and the bones of `wheels` wheels, two front and two rear
// lights, blinkers, two siren lights and its box.
std::string wheeled_car_model(int wheels)
{
    // Each bone is a child of root whose matrix is row-major, with its offset in the last column.
    std::string text = "psm 1\nbone root { }\n";
    const auto bone = [&](const std::string& name, float x, float y, float z) {
        text += "bone " + name + " { parent root matrix 1 0 0 " + std::to_string(x) + " 0 1 0 " + std::to_string(y) +
                " 0 0 1 " + std::to_string(z) + " 0 0 0 1 }\n";
    };
    // Even-numbered wheels sit at x -70 and odd ones at +70; the first two are at z -150 and any
    // others at +150, so the two-wheeled model has both wheels at z -150.
    for (int k = 0; k < wheels; ++k)
        bone("wheel" + std::to_string(k), k % 2 ? 70.0f : -70.0f, 30.0f, k < 2 ? -150.0f : 150.0f);
    for (int k = 0; k < 2; ++k) {
        const float x = k ? 60.0f : -60.0f;
        bone("fl" + std::to_string(k), x, 60.0f, -220.0f);
        bone("bl" + std::to_string(k), x, 60.0f, 220.0f);
        bone("dl" + std::to_string(k), -80.0f, 60.0f, k ? 220.0f : -220.0f);
        bone("dr" + std::to_string(k), 80.0f, 60.0f, k ? 220.0f : -220.0f);
        bone("s" + std::to_string(k), x * 0.5f, 150.0f, 0.0f);
    }
    // The box's two opposite corners, the second set higher and slightly further back than the
    // first.
    bone("bb0", -90.0f, 0.0f, -220.0f);
    bone("bb1", 90.0f, 140.0f, 230.0f);
    // The three parts are each a single triangle, enough for the draw records to name which part
    // was drawn.
    for (const char* part : {"lod0", "lod1", "lod2"})
        text += std::string("part ") + part + " { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }\n";
    return text;
}

// A traffic in the world with a catalogue of a four-wheeled car (sound class 0) and a two-wheeler
// (sound class 2); the camera stands at the origin looking along -z, the viewer there too.
class traffic_draw_test : public vehicle_test_t {
protected:
    void SetUp() override
    {
        vehicle_test_t::SetUp();
        // The catalogue's order gives the model indices: 0 is the saloon and 1 the bike, as
        // `car_at` uses them.
        write_data_file("defs/ai/cars.def", "cars {\ncar_count = 2\ncar0 = saloon\ncar1 = bike\n}\n");
        write_data_file("models/ai/saloon/car.def", "car {\nmodel = car.psm\nwheel = wheel.psm\nsnd = 0\n}\n");
        write_data_file("models/ai/saloon/car.psm", wheeled_car_model(4));
        write_data_file("models/ai/bike/car.def", "car {\nmodel = car.psm\nwheel = wheel.psm\nsnd = 2\n}\n");
        write_data_file("models/ai/bike/car.psm", wheeled_car_model(2));
        write_data_file("models/ai/wheel.psm",
                        "psm 1\nbone root { }\npart wheel { positions { 0 0 0 1 0 0 0 1 0 } indices { 0 1 2 } }\n");
        for (const char* sound : {"ai_carmotor1", "ai_carmotor2", "ai_carmotor3", "ai_ambsiren"})
            write_data_file(std::string("sounds/ai/") + sound + ".ogg", "a motor sound standing in for samples\n");
        // The traffic is added only after every file it loads has been written.
        traffic = add(std::make_unique<traffic_e>());
        ASSERT_EQ(traffic->catalogue().size(), 2u);
        // With everything reported visible, only the distance rules decide what is drawn, until a
        // test turns visibility off.
        gfx_record_set_all_visible(true);
        psm_clear_draw_records();
    }
    void TearDown() override
    {
        // Visibility and detail level are global, so they are reset here so that they don't carry
        // into later tests.
        gfx_record_set_all_visible(false);
        set_game_detail_level(1);
        vehicle_test_t::TearDown();
    }

    // Spawns a car of `model` at `position` (no lane list needed for drawing).
    int32_t car_at(const vec3_t& position, uint8_t model = 0)
    {
        // The slot is taken directly, without the spawner or a lane. Setting the speed equal to
        // the reference speed keeps the car from tilting.
        const int32_t car = traffic->slots().take();
        traffic_car_t& c = traffic_cars_access::car(*traffic, car);
        c.model = model;
        c.route.position = position;
        c.route.speed = 1000.0f;
        c.reference_speed = 1000.0f;
        return car;
    }
    traffic_car_t& car(int32_t index) { return traffic_cars_access::car(*traffic, index); }

    // Draws one frame of the traffic; the model parts it drew and the sprites it queued.
    struct drawn_t {
        std::vector<psm_draw_record_t> parts;
        std::vector<gfx_recorded_sprites_t> sprites;
    };
    drawn_t draw()
    {
        psm_clear_draw_records();
        // The sprite record keeps growing across draws, so only the sprites queued by this draw
        // are returned.
        const size_t sprites_before = gfx_record_current().sprites.size();
        traffic->draw();
        // A world depth of 1 and a view depth of 0 after drawing show that every push done while
        // drawing was popped again.
        EXPECT_EQ(gfx_record_world_depth(), 1) << "the matrix stack is balanced";
        EXPECT_EQ(gfx_record_view_depth(), 0);
        const auto& sprites = gfx_record_current().sprites;
        return {psm_draw_records(), {sprites.begin() + static_cast<ptrdiff_t>(sprites_before), sprites.end()}};
    }

    traffic_e* traffic = nullptr;
};

TEST_F(traffic_draw_test, a_car_is_drawn_with_the_part_and_wheels_of_its_distance)
{
    const ai_car_def_t& def = traffic->catalogue().entries()[0];
    struct case_t {
        float metres;
        int32_t level;
        int part;  // -1: nothing drawn
        int wheels;
    } const cases[] = {{50.0f, 3, 0, 4}, {80.0f, 2, 1, 4}, {120.0f, 1, 2, 0}, {400.0f, 7, -1, 0}};
    for (const case_t& test : cases) {
        const int32_t c = car_at({0.0f, 0.0f, -test.metres * 100.0f});
        car(c).draw_level = 7;
        const drawn_t drawn = draw();
        EXPECT_EQ(car(c).draw_level, test.level) << test.metres << " m";
        const auto bodies = std::ranges::count(drawn.parts, def.model, &psm_draw_record_t::model);
        const auto wheels = std::ranges::count(drawn.parts, def.wheel, &psm_draw_record_t::model);
        EXPECT_EQ(bodies, test.part < 0 ? 0 : 1) << test.metres << " m";
        if (test.part >= 0 && bodies == 1) {
            EXPECT_EQ(std::ranges::find(drawn.parts, def.model, &psm_draw_record_t::model)->part, test.part);
        }
        EXPECT_EQ(wheels, test.wheels) << test.metres << " m";
        // Each case releases its car, so the next case draws only one car.
        traffic->release_car(c, true);
    }
}

TEST_F(traffic_draw_test, a_car_placed_in_a_world_without_car_colours_is_painted_white_not_in_the_slots_old_colour)
{
    // With no bridge, the world has no car colours for `place_car` to choose from.
    traffic->set_bridge(nullptr);
    traffic->register_road(4, 40, 0, -1);
    const int32_t c = car_at({0.0f, 0.0f, -3000.0f});
    // The slot is given an old colour first so that the test shows placement overwrites it.
    car(c).colour = 0xFF102030u;
    car(c).road_slot = 0;
    ASSERT_TRUE(traffic->spawner().place_car(c, 0, 0));
    EXPECT_EQ(car(c).colour, 0xFFFFFFFFu);
    const drawn_t drawn = draw();
    ASSERT_FALSE(drawn.parts.empty());
    EXPECT_EQ(drawn.parts[0].colour, 0xFFFFFFFFu);
}

TEST_F(traffic_draw_test, a_mirror_draws_the_cars_without_changing_their_distances_or_levels)
{
    const int32_t c = car_at({0.0f, 0.0f, -5000.0f});
    // With a zero speed against a reference speed of 1000, the first draw gives the car a positive
    // tilt to compare against later.
    car(c).route.speed = 0.0f;  // below its reference speed: it leans back
    traffic->frame().set_time_step(0.02f);
    draw();
    // The car is copied so that its distances, level and tilt can be compared after the mirror
    // draw.
    const traffic_car_t before = car(c);
    ASSERT_GT(before.tilt, 0.0f);
    // Moved to 90 m, the mirror draws part 1, as the 80 m case does. The car's stored values must
    // still be those from 50 m.
    car(c).route.position = {0.0f, 0.0f, -9000.0f};
    set_drawing_secondary_view(true);
    const drawn_t mirrored = draw();
    set_drawing_secondary_view(false);
    EXPECT_EQ(std::ranges::count(mirrored.parts, traffic->catalogue().entries()[0].model, &psm_draw_record_t::model),
              1);
    EXPECT_EQ(
        std::ranges::find(mirrored.parts, traffic->catalogue().entries()[0].model, &psm_draw_record_t::model)->part, 1)
        << "its part by the mirror's distance";
    EXPECT_EQ(car(c).draw_level, before.draw_level);
    EXPECT_EQ(car(c).viewer_distance, before.viewer_distance);
    EXPECT_EQ(car(c).previous_viewer_distance, before.previous_viewer_distance);
    EXPECT_EQ(car(c).tilt, before.tilt);
}

TEST_F(traffic_draw_test, a_frame_without_time_keeps_the_steer_and_a_timed_frame_turns_it_by_100_degrees_a_second)
{
    const int32_t c = car_at({0.0f, 0.0f, -3000.0f});
    // Both a zero and a negative time step must leave the steer at 5 even though the heading has
    // turned.
    for (const float step : {0.0f, -0.02f}) {
        car(c).steer = 5.0f;
        car(c).previous_heading = {1.0f, 0.0f, 0.0f};  // the heading turned a quarter since then
        traffic->frame().set_time_step(step);
        draw();
        EXPECT_EQ(car(c).steer, 5.0f) << "time step " << step;
    }
    car(c).previous_heading = {1.0f, 0.0f, 0.0f};
    traffic->frame().set_time_step(0.02f);
    draw();
    EXPECT_TRUE(std::isfinite(car(c).steer));
    // At 100 degrees a second, a 0.02 s step turns the steer by 2 towards the new heading.
    EXPECT_NEAR(std::fabs(car(c).steer - 5.0f), 2.0f, 1e-4f) << "100 degrees a second for 0.02 s";
}

TEST_F(traffic_draw_test, a_car_outside_the_view_is_not_drawn)
{
    const int32_t c = car_at({0.0f, 0.0f, -5000.0f});
    car(c).draw_level = 3;
    gfx_record_set_all_visible(false);
    // Turning visibility off and placing the car behind the camera makes it fail the view test
    // rather than the distance test, and that case resets its level to 0.
    car(c).route.position = {0.0f, 0.0f, 500000.0f};  // 5 km behind the camera
    EXPECT_TRUE(draw().parts.empty());
    EXPECT_EQ(car(c).draw_level, 0) << "out of view, unlike a car only too far away";
}

TEST_F(traffic_draw_test, brake_lights_blinkers_and_headlights_show_as_flares_facing_the_camera)
{
    // The car drives away from the camera: only its rear lamps face it.
    const int32_t c = car_at({0.0f, 0.0f, -3000.0f});
    // A timer of 0.75 falls in the second half of the blink second, so the blinkers are lit. This
    // only shows once `left_blinker` is set.
    traffic->drawing().set_blink_timer(0.75f);
    EXPECT_TRUE(draw().sprites.empty()) << "no lights, no brakes, no blinkers";

    car(c).status |= traffic_car_t::status_braking;
    const drawn_t braking = draw();
    ASSERT_EQ(braking.sprites.size(), 2u) << "the two rear lamps as brake lights";
    // A flare that faces the camera squarely is drawn in full white.
    EXPECT_EQ(braking.sprites[0].sprites[0].colour, 0xFFFFFFFFu) << "facing the camera squarely";
    EXPECT_FLOAT_EQ(braking.sprites[0].sprites[0].scale, 0.35f);
    EXPECT_FLOAT_EQ(braking.sprites[0].size, 10.0f);

    car(c).lights = 1;
    // Lights and brakes each add a flare for the two rear lamps, making four. The front lamps face
    // away and add none.
    EXPECT_EQ(draw().sprites.size(), 4u) << "rear lamps lit and braking: shown twice; the front ones face away";

    car(c).lights = 0;
    car(c).status = 0;
    car(c).left_blinker = 1;
    EXPECT_EQ(draw().sprites.size(), 1u) << "the left rear blinker in the second half of the blink second";
    traffic->drawing().set_blink_timer(0.25f);
    EXPECT_TRUE(draw().sprites.empty()) << "first half: dark";

    // Far away only the lamps are drawn, braking or not.
    car(c).route.position = {0.0f, 0.0f, -15000.0f};
    car(c).status |= traffic_car_t::status_braking;
    EXPECT_TRUE(draw().sprites.empty());
    car(c).lights = 1;
    EXPECT_EQ(draw().sprites.size(), 2u);
}

TEST_F(traffic_draw_test, a_police_car_with_its_siren_on_shows_its_turning_siren_flares)
{
    const int32_t c = car_at({0.0f, 0.0f, -3000.0f});
    car(c).siren_bits = 1;
    // At phase 0 neither siren faces the camera, which looks along -z while the car drives away
    // from it.
    traffic->drawing().set_siren_phase(0.0f);
    drawn_t drawn = draw();
    // Siren 0 faces ahead (away from the camera), siren 1 is turned 30 degrees: also away.
    EXPECT_TRUE(drawn.sprites.empty());
    // Half a turn later the sirens face back towards the camera, and the flares are drawn at scale
    // 0.7.
    traffic->drawing().set_siren_phase(180.0f);
    drawn = draw();
    ASSERT_FALSE(drawn.sprites.empty()) << "turned round, the sirens face the camera";
    EXPECT_FLOAT_EQ(drawn.sprites[0].sprites[0].scale, 0.7f);
}

TEST_F(traffic_draw_test, the_nine_motor_channels_go_to_near_cars_by_sound_class)
{
    std::vector<int32_t> saloons;
    // Seven saloons at 10 m to 70 m are stepped nearest first, so the six class-0 channels, 3 to
    // 8, go in order and the seventh car waits.
    for (int i = 0; i < 7; ++i) {
        saloons.push_back(car_at({0.0f, 0.0f, -1000.0f * static_cast<float>(i + 1)}));
        car(saloons.back()).draw_level = 3;
        traffic->drawing().motor_sounds().step(saloons.back());
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(car(saloons[static_cast<size_t>(i)]).motor_channel, 3 + i);
    EXPECT_EQ(car(saloons[6]).motor_channel, -1) << "class 0 has six channels";
    snd_state_t state;
    ASSERT_TRUE(snd_record_state(traffic->drawing().motor_sounds().channel(3).sound, state));
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.path, "/sounds/ai/ai_carmotor1.ogg");

    // A removed car gives its channel back, and the waiting car gets it.
    traffic->release_car(saloons[0], true);
    EXPECT_EQ(traffic->drawing().motor_sounds().channel(3).car, -1);
    traffic->drawing().motor_sounds().step(saloons[6]);
    EXPECT_EQ(car(saloons[6]).motor_channel, 3);

    // A car drawn far away or knocked lets its channel go.
    car(saloons[1]).draw_level = 1;
    traffic->drawing().motor_sounds().step(saloons[1]);
    EXPECT_EQ(car(saloons[1]).motor_channel, -1);
    ASSERT_TRUE(snd_record_state(traffic->drawing().motor_sounds().channel(4).sound, state));
    EXPECT_FALSE(state.playing);
    car(saloons[2]).status |= traffic_car_t::status_knocked;
    traffic->drawing().motor_sounds().step(saloons[2]);
    EXPECT_EQ(car(saloons[2]).motor_channel, -1);

    // Class 2 has channel 0 alone.
    const int32_t bike = car_at({0.0f, 0.0f, -900.0f}, 1);
    const int32_t second_bike = car_at({0.0f, 0.0f, -800.0f}, 1);
    car(bike).draw_level = car(second_bike).draw_level = 2;
    traffic->drawing().motor_sounds().step(bike);
    traffic->drawing().motor_sounds().step(second_bike);
    EXPECT_EQ(car(bike).motor_channel, 0);
    EXPECT_EQ(car(second_bike).motor_channel, -1);
    ASSERT_TRUE(snd_record_state(traffic->drawing().motor_sounds().channel(0).sound, state));
    EXPECT_EQ(state.path, "/sounds/ai/ai_carmotor3.ogg");
}

TEST_F(traffic_draw_test, the_motor_pitch_rises_as_a_car_comes_nearer_and_falls_as_it_leaves)
{
    const int32_t c = car_at({0.0f, 0.0f, -1000.0f});
    car(c).draw_level = 3;
    traffic->drawing().motor_sounds().step(c);
    snd_sound_t* const sound = traffic->drawing().motor_sounds().channel(car(c).motor_channel).sound;
    struct case_t {
        float before, now;  // metres from the viewer
        float pitch;
    } const cases[] = {{10.0f, 9.9f, 1.2f}, {9.9f, 10.0f, 0.8f}, {20.0f, 10.0f, 2.0f}, {10.0f, 20.0f, 0.5f}};
    for (const case_t& test : cases) {
        // Viewer distances are squared and in hundredths of a metre, so 10 m is stored as
        // 10·10·1e4. Moving closer raises the pitch: from 10 m to 9.9 m gives 1.2, and from 20 m
        // to 10 m gives 2.0. Moving away lowers it: from 10 m to 20 m gives 0.5.
        car(c).previous_viewer_distance = test.before * test.before * 1e4f;
        car(c).viewer_distance = test.now * test.now * 1e4f;
        traffic->drawing().motor_sounds().update(c);
        snd_state_t state;
        ASSERT_TRUE(snd_record_state(sound, state));
        EXPECT_NEAR(state.rate, test.pitch, 1e-3f) << test.before << " m to " << test.now << " m";
    }
    // A change below 1 % is not given to the sound.
    car(c).previous_viewer_distance = 10.0f * 10.0f * 1e4f;
    car(c).viewer_distance = 10.248f * 10.248f * 1e4f;  // a pitch of 0.504
    traffic->drawing().motor_sounds().update(c);
    snd_state_t state;
    ASSERT_TRUE(snd_record_state(sound, state));
    EXPECT_FLOAT_EQ(state.rate, 0.5f);
    EXPECT_FLOAT_EQ(car(c).motor_pitch, 0.5f);
}

TEST(traffic_decal_colour, a_cars_decals_are_opaque_within_60_m_and_fade_out_by_100_m)
{
    const struct {
        float metres;
        uint32_t colour;
    } cases[] = {{0.0f, 0xFFFFFFFFu}, {60.0f, 0xFFFFFFFFu}, {80.0f, 0x8F8F8F8Fu}, {100.0f, 0u}, {150.0f, 0u}};
    // A decal is full white up to 60 m and cleared by 100 m. At 80 m, halfway through the fade,
    // each byte is 0x8F.
    for (const auto& test : cases)
        EXPECT_EQ(traffic_drawing_t::decal_colour(test.metres * test.metres * 1e4f), test.colour)
            << test.metres << " m";
}

TEST_F(traffic_draw_test, near_cars_place_shadows_and_at_night_light_pools_unless_details_are_off_or_a_mirror_draws)
{
    decal_recorder_t decals;
    const int32_t saloon = car_at({0.0f, 0.0f, -3000.0f});
    const int32_t bike = car_at({500.0f, 0.0f, -3000.0f}, 1);
    const int32_t far_car = car_at({0.0f, 0.0f, -15000.0f});
    // The far car is at level 1, so it gets no decals even with its lights on.
    car(saloon).draw_level = car(bike).draw_level = 3;
    car(far_car).draw_level = 1;
    for (const int32_t c : {saloon, bike, far_car})
        car(c).lights = 1;

    // `pre_draw` places the decals. The recorder catches each placement by script.
    traffic->pre_draw();
    ASSERT_EQ(decals.of("/scripts/decals/shadow.esc").size(), 2u) << "the near cars' shadows";
    const auto shadow = decals.of("/scripts/decals/shadow.esc")[0];
    // The shadow is projected along a vertical segment from 5 m above the car to 5 m below it.
    EXPECT_EQ(shadow.start, vec3_t(0.0f, 500.0f, -3000.0f));
    EXPECT_EQ(shadow.end, vec3_t(0.0f, -500.0f, -3000.0f));
    EXPECT_FLOAT_EQ(shadow.params.scale().x, traffic->catalogue().entries()[0].width) << "across the car";
    EXPECT_FLOAT_EQ(shadow.params.scale().y, traffic->catalogue().entries()[0].length) << "along the car";
    EXPECT_EQ(decals.placements.size(), 2u) << "no light pools by day";

    decals.placements.clear();
    traffic->frame().set_dark(true);
    traffic->pre_draw();
    const auto pools = decals.of("/scripts/decals/lights_ai.esc");
    ASSERT_EQ(pools.size(), 1u);
    // The pool's start lies half a car length plus 5 m ahead of the car along its heading, which
    // is -z here.
    const float ahead = 0.5f * traffic->catalogue().entries()[0].length + 500.0f;
    EXPECT_NEAR(pools[0].start.z, -3000.0f - ahead, 1e-2f);
    const auto bike_pools = decals.of("/scripts/decals/lights_bike.esc");
    ASSERT_EQ(bike_pools.size(), 1u);
    EXPECT_FLOAT_EQ(bike_pools[0].params.scale().x, 400.0f);

    decals.placements.clear();
    // A mirror view and then detail level 0 each place no decals at all.
    set_drawing_secondary_view(true);
    traffic->pre_draw();
    set_drawing_secondary_view(false);
    set_game_detail_level(0);
    traffic->pre_draw();
    EXPECT_TRUE(decals.placements.empty());
}

// The points the decal of `script` hands the renderer when it draws.
std::vector<vec3_t> drawn_points(world_process_t* world, const std::string& script)
{
    // Cached decals are keyed by the world serial, a bar and the script path. If no decal was
    // placed, there are no points.
    c_item_t* const item = decal_cache().find(std::to_string(world->world_serial()) + "|" + script);
    if (!item)
        return {};
    const size_t first = gfx_record_current().data.size();
    // The cached decal's entity is drawn here, and the geometry it records after `first` is what
    // this function gathers.
    static_cast<entity_t*>(item->object)->draw();
    std::vector<vec3_t> points;
    const auto& data = gfx_record_current().data;
    // Each vertex is offset by the position of its geometry record to give world points.
    for (size_t d = first; d < data.size(); ++d) {
        const gfx_recorded_geometry_t& g = data[d].geometry;
        for (int v = 0; v < g.vertex_count(); ++v) {
            const auto k = static_cast<size_t>(v) * 3u;
            points.emplace_back(g.positions[k] + data[d].position[0], g.positions[k + 1] + data[d].position[1],
                                g.positions[k + 2] + data[d].position[2]);
        }
    }
    return points;
}

// Cars heading north, east and 45 degrees between at night on a road (its faces look down, as the road's
// collision faces do): the renderer is given each car's headlight pool as the sample's block sizes it
// (5 m across, 9 m along) lying ahead of the car along its heading, and its shadow under it with the
// car's length along the heading.
TEST_F(traffic_draw_test, a_cars_light_pool_and_shadow_are_drawn_along_its_heading_whichever_way_it_faces)
{
    // The decal module and entity types are registered only if they are missing, so running this
    // after other tests does not register them twice.
    register_module_type("decals.wrap_aa");
    if (!entity_find_type("decals.plain"))
        register_world_types();
    ASSERT_TRUE(entity_find_type("decals.wrap_aa") && entity_find_type("decals.plain"));
    decal_cache_install();
    for (const char* script : {"scripts/decals/lights_ai.esc", "scripts/decals/shadow.esc"})
        write_data_file(script, sample_file(script));
    // The ground is flipped so that its faces look down, matching the road's collision faces that
    // the decals must wrap.
    ground_.faces_down = true;
    traffic->frame().set_dark(true);
    const ai_car_def_t& def = traffic->catalogue().entries()[0];
    struct car_case_t {
        const char* name;
        vec3_t heading;
        vec3_t position;
    };
    // The cars are at least 150 m apart, so the 10 m radius that `reach` searches picks up only
    // each car's own points.
    const car_case_t cases[] = {{"north", {0.0f, 0.0f, -1.0f}, {1500.0f, 0.0f, 5500.0f}},
                                {"east", {1.0f, 0.0f, 0.0f}, {1500.0f, 0.0f, 20500.0f}},
                                {"north-east", vec3_t(1.0f, 0.0f, -1.0f).normalized(), {1500.0f, 0.0f, 40500.0f}}};
    for (const car_case_t& test : cases) {
        const int32_t c = car_at(test.position);
        car(c).route.rotation.set_cartes(test.heading);
        car(c).draw_level = 3;
        car(c).lights = 1;
    }
    traffic->pre_draw();
    const std::vector<vec3_t> pools = drawn_points(world_, "/scripts/decals/lights_ai.esc");
    const std::vector<vec3_t> shadows = drawn_points(world_, "/scripts/decals/shadow.esc");
    for (const car_case_t& test : cases) {
        SCOPED_TRACE(test.name);
        const vec3_t along = test.heading;
        // `across` is `along` turned a quarter turn in the ground plane, so the two measure
        // separate axes.
        const vec3_t across(-along.z, 0.0f, along.x);
        // The half sizes a decal of `points` near `centre` reaches across and along the heading.
        const auto reach = [&](const std::vector<vec3_t>& points, const vec3_t& centre) {
            float half_across = 0.0f, half_along = 0.0f;
            for (const vec3_t& p : points)
                if ((p - centre).length() < 1000.0f) {
                    half_across = std::max(half_across, std::fabs((p - centre).dot(across)));
                    half_along = std::max(half_along, std::fabs((p - centre).dot(along)));
                }
            return std::pair{half_across, half_along};
        };
        // The pool's centre is set as in the earlier test: half a car length plus 5 m ahead along
        // the heading.
        const vec3_t pool_centre = test.position + along * (0.5f * def.length + 500.0f);
        const auto [pool_across, pool_along] = reach(pools, pool_centre);
        EXPECT_NEAR(pool_across, 250.0f, 0.5f) << "the pool's half width across the heading";
        EXPECT_NEAR(pool_along, 450.0f, 0.5f) << "the pool's half length along the heading";
        const auto [shadow_across, shadow_along] = reach(shadows, test.position);
        EXPECT_NEAR(shadow_across, 0.5f * def.width, 0.5f) << "the shadow's half width across the heading";
        EXPECT_NEAR(shadow_along, 0.5f * def.length, 0.5f) << "the shadow's half length along the heading";
    }
    // The decal cache and ground setting are shared state, so they are cleared for later tests.
    decal_cache().clear_all();
    ground_.faces_down = false;
}

}  // namespace

namespace {

using traffic_ring_draw_test = traffic_ring_test_t;

TEST_F(traffic_ring_draw_test, over_a_minute_of_driving_and_drawing_channels_and_cars_agree_and_levels_follow_distance)
{
    // Every road's segment is built and shown but the second's, which is not built.
    ASSERT_EQ(ctrl->init(-10), 0);  // makes the render slots
    ctrl->segment_slot(0)->visible = 1;
    for (int32_t i = 0; i < 4; ++i)
        ctrl->edges[i].segment_slot = i == 1 ? -1 : 0;
    engine_seed_random(11);
    gfx_record_set_all_visible(true);
    // A fixed random seed makes the minute of traffic the same on every run. The viewer stands
    // beside the first road.
    player->viewer = {side * 0.5f, 0.0f, 500.0f};  // beside the first road
    int heard = 0;
    // 3000 steps of 0.02 s make one minute. Each step is drawn so that channels and levels are
    // updated as they would be in play.
    for (int i = 0; i < 3000; ++i) {
        traffic->step(i * 0.02, 0.02f);
        traffic->draw();
        for (int channel = 0; channel < traffic_motor_sounds_t::channel_count; ++channel) {
            const int32_t holder = traffic->drawing().motor_sounds().channel(channel).car;
            // Every channel that holds a car must be the channel recorded on that car, checked
            // every step.
            if (holder != -1) {
                ++heard;
                ASSERT_EQ(traffic_cars_access::car(*traffic, holder).motor_channel, channel) << "step " << i;
            }
        }
    }
    gfx_record_set_all_visible(false);
    EXPECT_GT(heard, 0) << "cars passed near enough to be heard";
    EXPECT_TRUE(std::ranges::any_of(traffic->slots().spawned(), [&](int32_t car) {
        return traffic_cars_access::car(*traffic, car).route.edge == 1;
    })) << "some car is on the hidden road";
    for (const int32_t car : traffic->slots().spawned()) {
        const traffic_car_t& c = traffic_cars_access::car(*traffic, car);
        // The thresholds are squared distances in the same units: 350 m, 100 m and 60 m. Beyond
        // 350 m a car keeps the level it had before.
        const int32_t expected = c.route.edge == 1              ? 0
                                 : c.viewer_distance > 1.225e9f ? c.draw_level
                                 : c.viewer_distance > 1e8f     ? 1
                                 : c.viewer_distance > 3.6e7f   ? 2
                                                                : 3;
        EXPECT_EQ(c.draw_level, expected) << "car " << car;
        // A car holding a channel must be at level 2 or higher, as the channel test showed when a
        // level-1 car gave its channel up.
        if (c.motor_channel != -1) {
            EXPECT_GE(c.draw_level, 2);
        }
    }
}

}  // namespace
