/*
 * Tests how truck and trailer makes are read from description files that the fixture writes into
 * its own data root. It checks which accessories land in which model slots, and the wheel, box and
 * length figures taken from a base model's bones. It also checks the caps on counts, name lengths
 * and numeric ranges, and the messages logged when something is refused. A second fixture loads
 * the sample game's data, builds a whole truck, drives it, and checks its lights and exhaust
 * smoke. Two free helpers read and average the top-left 16 x 16 texels of a sample paint picture,
 * so each paint's cell can be checked for being grey and for matching the body's cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "engine/psm.h"
#include "engine_testing/png_decode.h"
#include "common/engine_api.h"
#include "../vehicle_fixture.h"
#include "vehicles/body/car_trailor.h"
#include "world/car_smoke.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"

namespace {

// Makes written into the test's own data root.
class makes_test : public vehicle_test_t {
protected:
    // Writes an accessory's !desc.def under makes/trailer/<make>/acc/<name> and wraps the given
    // key lines in an accessory block. The keys must carry their own trailing newlines, since only
    // the closing brace follows them.
    void trailer_accessory(const std::string& make, const std::string& name, const std::string& keys)
    {
        write_data_file("makes/trailer/" + make + "/acc/" + name + "/!desc.def", "accessory {\n" + keys + "}\n");
    }
    // Same as trailer_accessory, but under makes/truck.
    void truck_accessory(const std::string& make, const std::string& name, const std::string& keys)
    {
        write_data_file("makes/truck/" + make + "/acc/" + name + "/!desc.def", "accessory {\n" + keys + "}\n");
    }
    // Each entity is handed to the fixture's add, which takes ownership and returns the raw
    // pointer the tests then use.
    car_trailor_e* trailer() { return add(std::make_unique<car_trailor_e>()); }
    test_truck_e* truck() { return add(std::make_unique<test_truck_e>()); }
};

TEST_F(makes_test, the_access_list_ends_at_its_first_gap)
{
    // Only access0 and access2 are given, so the list has a gap at access1.
    write_data_file("makes/trailer/gap/description.def", "trailer { access0 = lamp; access2 = other; }\n");
    trailer_accessory("gap", "lamp", "type = lights\nflare_offset = \"0,0,0\"\nsubtype = reverse\n");
    trailer_accessory("gap", "other", "type = lights\n");
    car_trailor_e* t = trailer();
    t->read_description("gap", 0);
    // The first accessory lands in slot 3, and subtype reverse gives it light bits 4. Reading
    // stops at the gap, so "other" is never placed, entry 4 stays empty and next_slot still points
    // at 4.
    EXPECT_STREQ(t->trailer_make().accessory_names[3], "lamp");
    EXPECT_EQ(t->body_make().models[3].light_bits, 4);
    EXPECT_STREQ(t->trailer_make().accessory_names[4], "");
    EXPECT_EQ(t->trailer_make().next_slot, 4);
}

TEST_F(makes_test, a_trailer_file_is_found_in_its_accessory_first_then_in_the_shared_folder)
{
    write_data_file("makes/trailer/look/description.def", "trailer { access0 = base; }\n");
    // shader0 names two files separated by a colon. own.shd exists both in the accessory's folder
    // and in acc/shared, while common.shd exists only in shared, so the second name can be found
    // only through the shared folder.
    trailer_accessory("look", "base", "type = base\nmodel = base.psm\nshader0 = \"own.shd:common.shd\"\n");
    // Bones: wheel0 and wheel2 with no wheel1, the hook, and the box corners bb0 and bb1.
    write_data_file("makes/trailer/look/acc/base/base.psm", model_with_bones({{"wheel0", {100, -50, 300}},
                                                                              {"wheel2", {-100, -50, 450}},
                                                                              {"hook", {0, 20, -500}},
                                                                              {"bb0", {-120, 0, -600}},
                                                                              {"bb1", {120, 100, 600}}}));
    write_data_file("makes/trailer/look/acc/base/own.shd", "");
    write_data_file("makes/trailer/look/acc/shared/own.shd", "");
    write_data_file("makes/trailer/look/acc/shared/common.shd", "");
    car_trailor_e* t = trailer();
    t->read_description("look", 0);
    ASSERT_NE(t->body_make().models[2].model, nullptr);
    // A base with wheel bones 0 and 2 but no 1 counts two wheels and keeps entry 1 empty; its length
    // runs to the last wheel found, not to the empty entry.
    EXPECT_EQ(t->trailer_make().wheel_count, 2);
    EXPECT_EQ(t->trailer_make().wheel_positions[1], vec3_t{});
    // Worked: the hook at (0,20,-500) to wheel2 at (-100,-50,450) is (-100,-70,950), and the
    // length of that vector plus 200 is the expected figure.
    EXPECT_NEAR(t->body_make().length_figure, std::sqrt(100.0f * 100.0f + 70.0f * 70.0f + 950.0f * 950.0f) + 200.0f,
                0.01f);
    EXPECT_EQ(t->trailer_make().kingpin_local, (vec3_t{0.0f, 20.0f, -500.0f}));
    // Box length is bb1.z - bb0.z = 600 - (-600) = 1200, and the width is bb1.x - bb0.x = 120 -
    // (-120) = 240.
    EXPECT_FLOAT_EQ(t->body_make().box_length, 1200.0f);
    EXPECT_FLOAT_EQ(t->body_make().size.x, 240.0f);
    // The wheel state keeps wheel2's bone place as its ray point, at the same index 2 as in the
    // bone name.
    EXPECT_EQ(t->body_state().wheels[2].ray_point, (vec3_t{-100.0f, -50.0f, 450.0f}));
}

TEST_F(makes_test, a_trailer_base_without_its_box_bones_is_reported_and_takes_the_fallback_box)
{
    write_data_file("makes/trailer/bare/description.def", "trailer { access0 = base; }\n");
    trailer_accessory("bare", "base", "type = base\nmodel = base.psm\n");
    // The model has only the hook bone: no wheel bones and neither bb0 nor bb1.
    write_data_file("makes/trailer/bare/acc/base/base.psm", model_with_bones({{"hook", {0, 0, -400}}}));
    car_trailor_e* t = trailer();
    t->read_description("bare", 0);
    EXPECT_TRUE(engine_log_has("base bb0 bone not found"));
    EXPECT_TRUE(engine_log_has("base bb1 bone not found"));
    // Without box bones the length is 0 and the centre takes the fallback (0,0,130) rather than a
    // value from the model.
    EXPECT_EQ(t->body_make().box_length, 0.0f);
    EXPECT_EQ(t->body_make().box_centre, (vec3_t{0.0f, 0.0f, 130.0f}));
    EXPECT_EQ(t->trailer_make().wheel_count, 0);
}

TEST_F(makes_test, a_missing_accessory_description_is_reported_and_left_out)
{
    write_data_file("makes/trailer/lost/description.def", "trailer { access0 = nothing; }\n");
    car_trailor_e* t = trailer();
    t->read_description("lost", 0);
    // The logged path is the data path beginning at /makes, followed by the accessory's folder and
    // !desc.def.
    EXPECT_TRUE(engine_log_has("Unable to load def /makes/trailer/lost/acc/nothing/!desc.def"));
    test_truck_e* k = truck();
    const char* names[] = {"nothing"};
    // A truck build still returns true when an accessory's file is missing; the failure shows only
    // in the log.
    EXPECT_TRUE(k->build("lost", names, 1));
    EXPECT_TRUE(engine_log_has("Unable to load def /makes/truck/lost/acc/nothing/!desc.def"));
}

TEST_F(makes_test, two_engines_the_later_wins_and_their_power_adds_up_to_at_most_100)
{
    truck_accessory("twin", "e1", "type = engine\npower = 70\ncons = 1.5\ntank = 300\n");
    truck_accessory("twin", "e2", "type = engine\npower = 45\ncons = 0.8\ntank = 500\n");
    test_truck_e* k = truck();
    // The empty middle name is skipped, and e2, read after e1, overwrites consumption and tank.
    const char* names[] = {"e1", "", "e2"};
    ASSERT_TRUE(k->build("twin", names, 3));
    EXPECT_FLOAT_EQ(k->truck_make().consumption, 0.8f);
    EXPECT_FLOAT_EQ(k->truck_make().tank, 500.0f);
    // Power is summed instead of overwritten: 70 + 45 = 115, which is capped at 100.
    EXPECT_FLOAT_EQ(k->truck_make().power, 100.0f);
    EXPECT_EQ(k->truck_make().torque_table[30], 1400) << "the table follows the capped power";
}

TEST_F(makes_test, a_truck_takes_at_most_64_models_and_64_names_and_reports_the_rest)
{
    write_data_file("makes/truck/many/acc/shared/x.shd", "");
    std::vector<std::string> names;
    // Seventy trim accessories, each with its own model, all using x.shd, which exists only in
    // acc/shared.
    for (int i = 0; i < 70; ++i) {
        names.push_back("part" + std::to_string(i));
        truck_accessory("many", names.back(), "type = trim\nmodel = m.psm\nshader = x.shd\n");
        write_data_file("makes/truck/many/acc/" + names.back() + "/m.psm", model_with_bones({}));
    }
    std::vector<const char*> list;
    for (const std::string& name : names)
        list.push_back(name.c_str());
    test_truck_e* k = truck();
    // Both caps are hit. Names past the first 64 are dropped with one message. The models of the
    // names that are read fill every slot from 2 up to model_slot_count, and the rest are dropped
    // with a second message.
    ASSERT_TRUE(k->build("many", list.data(), static_cast<int>(list.size())));
    EXPECT_TRUE(engine_log_has("a truck build names 70 accessories; only the first 64 are read"));
    EXPECT_EQ(k->body_make().model_count, car_phys_e::model_slot_count);
    EXPECT_TRUE(engine_log_has("truck many has more than 64 models; the model is left out"));
    for (int slot = 2; slot < car_phys_e::model_slot_count; ++slot)
        EXPECT_NE(k->body_make().models[slot].model, nullptr);
}

TEST_F(makes_test, names_longer_than_their_fields_are_refused_with_a_message)
{
    test_truck_e* k = truck();
    const std::string long_make(40, 'm');
    // A 40-character make is refused outright: build returns false and logs the name, which is
    // matched here by its opening characters.
    EXPECT_FALSE(k->build(long_make.c_str(), nullptr, 0));
    EXPECT_FALSE(engine_log_matching("truck make name \"mmmm").empty());
    const std::string long_name(40, 'a');
    const char* names[] = {long_name.c_str()};
    // A 40-character accessory name does not fail the build; it is logged and its entry is left
    // empty.
    EXPECT_TRUE(k->build("short", names, 1));
    EXPECT_FALSE(engine_log_matching("truck accessory name \"aaaa").empty());
    EXPECT_STREQ(k->truck_make().accessory_names[0], "");

    car_trailor_e* t = trailer();
    const std::string long_trailer(25, 't');
    // Trailers refuse a 25-character make the same way, leaving make_name empty.
    t->read_description(long_trailer.c_str(), 0);
    EXPECT_FALSE(engine_log_matching("trailer make name \"tttt").empty());
    EXPECT_STREQ(t->trailer_make().make_name, "");
}

TEST_F(makes_test, an_empty_build_keeps_only_the_two_fixed_slots)
{
    test_truck_e* k = truck();
    // Sixty-four empty names, none of which is read as an accessory.
    const char* names[64] = {};
    for (const char*& name : names)
        name = "";
    EXPECT_TRUE(k->build("any", names, 64));
    // Only slots 0 and 1 are counted, and slot 1 holds no model when no accessory supplies one.
    EXPECT_EQ(k->body_make().model_count, 2);
    EXPECT_EQ(k->body_make().models[1].model, nullptr);
}

// A light whose "bone_offset" names the cabin's deform bone 1 sits at the cabin's offset plus its own
// and moves with that bone, dents included; a number the cabin has no bone for is reported and leaves
// the light where it is.
TEST_F(makes_test, a_light_with_a_bone_offset_follows_that_deform_bone_of_the_cabin)
{
    truck_accessory("dent", "lamp",
                    "type = lights\nmodel = lamp.psm\noffset = \"0,0,-5\"\nbone_offset = 1\n"
                    "flare_offset = \"0,0,0\"\nsubtype = normal\n");
    // stray asks for deform bone 7, which the cabin model does not have.
    truck_accessory("dent", "stray", "type = lights\nmodel = lamp.psm\nbone_offset = 7\n");
    truck_accessory("dent", "cabin", "type = cabin\nmodel = cabin.psm\noffset = \"0,10,0\"\n");
    write_data_file("makes/truck/dent/acc/lamp/lamp.psm", model_with_bones({}));
    write_data_file("makes/truck/dent/acc/stray/lamp.psm", model_with_bones({}));
    // The cabin has root_deform, deform0 and deform1, so bone_offset 1 refers to deform1 at
    // (100,60,-400).
    write_data_file(
        "makes/truck/dent/acc/cabin/cabin.psm",
        model_with_bones({{"root_deform", {0, 120, -300}}, {"deform0", {0, 120, -400}}, {"deform1", {100, 60, -400}}}));
    test_truck_e* k = truck();
    const char* names[] = {"lamp", "stray", "cabin"};
    ASSERT_TRUE(k->build("dent", names, 3));
    // Slots follow the name order from 2: lamp in 2, stray in 3, cabin in 4.
    ASSERT_EQ(k->body_make().cabin_slot, 4);
    const car_model_slot_t& lamp = k->body_make().models[2];
    EXPECT_EQ(lamp.follow_bone, k->body_state().deform_bones[1].bone);
    // The lamp's own offset (0,0,-5) plus the cabin's (0,10,0) gives (0,10,-5).
    EXPECT_EQ(lamp.offset, (vec3_t{0.0f, 10.0f, -5.0f}));
    // The stray light follows no bone and, having no offset key, keeps a zero offset.
    EXPECT_EQ(k->body_make().models[3].follow_bone, -1);
    EXPECT_EQ(k->body_make().models[3].offset, vec3_t{});
    EXPECT_TRUE(engine_log_has("truck dent: a model follows deform bone 7, which the cabin does not have"));

    // Dented inwards by 1, the bone and the lamp with it move 50 back along the bone's direction.
    body_state_access::state(*k).deform_bones[1].amount = 1.0f;
    // The build is run again after the dent amount is set in the state, and the bone's matrix is
    // then read from the cabin model in slot 4.
    ASSERT_TRUE(k->build("dent", names, 3));
    mat4_t bone;
    ASSERT_TRUE(api::psm_bone_get_matrix(k->body_make().models[4].model, k->body_make().models[2].follow_bone, &bone));
    const vec3_t direction = k->body_state().deform_bones[1].direction;
    // The translation sits in column 3 of the matrix, so x and z are deform1's place less 50 along
    // the bone direction.
    EXPECT_NEAR(bone.m[0][3], 100.0f - 50.0f * direction.x, 1e-3f);
    EXPECT_NEAR(bone.m[2][3], -400.0f - 50.0f * direction.z, 1e-3f);
}

TEST_F(makes_test, numbers_of_accessories_outside_their_range_are_reported_with_file_and_key_and_left_out)
{
    // Every value in these files is NaN, infinite or outside its range.
    truck_accessory("bad", "engine", "type = engine\npower = nan\ncons = inf\ntank = -1e30\n");
    truck_accessory("bad", "gears", "type = transmission\ngear_count = 99999\nratio1 = 1e30\n");
    truck_accessory("bad", "brakes", "type = brakes\nbrakes = 12345678901234567890\npressure = -5\n");
    // bone_offset 500 lies outside -1..59, the second flare place "nan,1,2" is not a world place,
    // and flare_scale is infinite.
    truck_accessory("bad", "lamp",
                    "type = lights\nmodel = lamp.psm\noffset = \"1e30,0,0\"\nbone_offset = 500\n"
                    "flare_offset = \"0,0,0 nan,1,2\"\nflare_scale = inf\nsubtype = normal\n");
    write_data_file("makes/truck/bad/acc/lamp/lamp.psm", model_with_bones({}));
    // A trailer lamp with an infinite offset, read through the trailer's own description.
    trailer_accessory("worn", "lamp", "type = lamp\nmodel = lamp.psm\noffset = \"inf,0,0\"\n");
    write_data_file("makes/trailer/worn/acc/lamp/lamp.psm", model_with_bones({}));
    write_data_file("makes/trailer/worn/description.def", "trailer { access0 = lamp; }\n");

    test_truck_e* k = truck();
    const char* names[] = {"engine", "gears", "brakes", "lamp"};
    ASSERT_TRUE(k->build("bad", names, 4));
    // Each rejected number is replaced by 0, so the engine, gearbox and brake figures all read
    // zero.
    EXPECT_EQ(std::make_tuple(k->truck_make().power, k->truck_make().consumption, k->truck_make().tank),
              std::make_tuple(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(std::make_tuple(k->truck_make().gear_count, k->truck_make().ratios[1]),
              std::make_tuple(uint8_t{0}, 0.0f));
    EXPECT_EQ(std::make_tuple(k->body_make().brake_strength, k->truck_state().brake_air_use),
              std::make_tuple(0.0f, 0.0f));
    const car_model_slot_t& lamp = k->body_make().models[2];
    EXPECT_EQ(lamp.offset, vec3_t{});
    // The rejected bone number takes -1, so no deform bone is followed.
    EXPECT_EQ(lamp.follow_deform, -1);
    ASSERT_EQ(lamp.flares.size(), 1u) << "the flare list ends before the place that is none";
    // The rejected flare scale takes 1 rather than 0.
    EXPECT_EQ(lamp.flares[0].scale, 1.0f);
    car_trailor_e* t = trailer();
    t->read_description("worn", 0);
    // The trailer's first accessory goes in first_extra_slot, and its rejected offset is zeroed
    // there.
    EXPECT_EQ(t->body_make().models[car_trailor_e::first_extra_slot].offset, vec3_t{});

    const std::string truck_file = "/makes/truck/bad/acc/";
    // Each message names the file path from /makes, the key and the raw text, then either the
    // range with the value taken or, for places, the world bound.
    for (const std::string& reported :
         {truck_file + "engine/!desc.def: \"power\" = \"nan\" is not a number within 0..100; 0 is taken",
          truck_file + "engine/!desc.def: \"cons\" = \"inf\" is not a number within 0..100; 0 is taken",
          truck_file + "engine/!desc.def: \"tank\" = \"-1e30\" is not a number within 0..100000; 0 is taken",
          truck_file + "gears/!desc.def: \"gear_count\" = \"99999\" is not a number within 0..19; 0 is taken",
          truck_file + "gears/!desc.def: \"ratio1\" = \"1e30\" is not a number within 0..100; 0 is taken",
          truck_file + "brakes/!desc.def: \"brakes\" = \"12345678901234567890\" is not a number within 0..100000; 0 "
                       "is taken",
          truck_file + "brakes/!desc.def: \"pressure\" = \"-5\" is not a number within 0..1000; 0 is taken",
          truck_file + "lamp/!desc.def: \"offset\" = \"1e30,0,0\" is not a place within the world",
          truck_file + "lamp/!desc.def: \"bone_offset\" = \"500\" is not a number within -1..59; -1 is taken",
          truck_file + "lamp/!desc.def: \"flare_offset\" holds \"nan,1,2\", not a place within the world",
          truck_file + "lamp/!desc.def: \"flare_scale\" = \"inf\" is not a number within 0..1000; 1 is taken",
          std::string("/makes/trailer/worn/acc/lamp/!desc.def: \"offset\" = \"inf,0,0\" is not a place within the "
                      "world")})
        EXPECT_FALSE(engine_log_matching(reported).empty()) << reported;
}

// The sample game's truck makes.
class sample_truck_test : public vehicle_test_t {
protected:
    // Switches the fixture to the sample game's data instead of files written by the test.
    bool sample_data() const override { return true; }
};

TEST_F(sample_truck_test, a_sample_truck_builds_from_its_accessories_and_drives)
{
    auto* truck = add(std::make_unique<test_truck_e>());
    const char* names[] = {"base",   "cabin",  "interior", "engine", "transmission",
                           "brakes", "wheels", "pipes",    "paint",  "lights_front"};
    // The figures checked below come from the kestrel make's accessory files in the sample data.
    ASSERT_TRUE(truck->build("kestrel", names, 10));
    EXPECT_FLOAT_EQ(truck->truck_make().power, 10.0f);
    EXPECT_EQ(truck->truck_make().gear_count, 6);
    EXPECT_FLOAT_EQ(truck->truck_make().ratios[1], 5.0f);
    EXPECT_FLOAT_EQ(truck->body_make().brake_strength, 800.0f);
    EXPECT_FLOAT_EQ(truck->truck_make().tank, 600.0f);
    EXPECT_NE(truck->body_make().models[1].model, nullptr);
    ASSERT_GE(truck->body_make().cabin_slot, 2);
    EXPECT_EQ(truck->body_state().deform_count, 6);
    EXPECT_FLOAT_EQ(truck->body_make().cabin_measures[0], 220.0f);
    EXPECT_EQ(truck->body_make().rear_wheel_count, 2);
    EXPECT_FLOAT_EQ(truck->body_make().size.z, 400.0f);
    EXPECT_FLOAT_EQ(truck->body_make().size.x, 300.0f);
    EXPECT_FLOAT_EQ(truck->body_make().box_length, 700.0f);
    EXPECT_EQ(truck->truck_make().painted, 1);
    EXPECT_STREQ(truck->truck_make().paint_shader, "/makes/truck/kestrel/acc/paint/paint.shd");
    EXPECT_EQ(truck->truck_make().exhaust_pipes, 1);
    EXPECT_EQ(truck->truck_make().smoke_bone_missing, 0);
    ASSERT_GE(truck->truck_make().interior_slot, 2);
    psm_t* const interior = truck->body_make().models[truck->truck_make().interior_slot].model;
    EXPECT_TRUE(api::psm_part_get_visible(interior, api::psm_part_find(interior, "sw")));
    EXPECT_FALSE(api::psm_part_get_visible(interior, api::psm_part_find(interior, "spare")));
    EXPECT_TRUE(engine_log_matching("not found").empty()) << "every bone the build looks up is there";
    // The headlights: two flares seen from ahead, and the dash part that lights with them.
    const auto lamp = std::find_if(std::begin(truck->body_make().models), std::end(truck->body_make().models),
                                   [](const car_model_slot_t& slot) { return slot.light_bits == 1; });
    ASSERT_NE(lamp, std::end(truck->body_make().models));
    ASSERT_EQ(lamp->flares.size(), 2u);
    EXPECT_EQ(lamp->flares[0].direction, (vec3_t{0.0f, 0.0f, -1.0f}));
    EXPECT_NE(lamp->flares[0].shader, nullptr);
    const int dash = api::psm_part_find(interior, "dash_lights");
    ASSERT_GE(dash, 0);
    EXPECT_EQ(lamp->interior_parts[0], dash);
    // The dash part starts hidden. light_interior_parts reads the lights control on each call and
    // shows or hides the interior parts the lamp lists.
    EXPECT_FALSE(api::psm_part_get_visible(interior, dash));
    truck->controls().lights = 1;
    truck->light_interior_parts();
    EXPECT_TRUE(api::psm_part_get_visible(interior, dash)) << "lit with the headlights";
    truck->controls().lights = 0;
    truck->light_interior_parts();
    EXPECT_FALSE(api::psm_part_get_visible(interior, dash));

    // The truck is placed above the fixture's ground, and its body is created and dropped onto the
    // ground before the simulation runs.
    truck->position = {2000.0f, 400.0f, 190000.0f};
    truck->create_body(0);
    ASSERT_TRUE(truck->place_on_ground(0));
    // The engine state and air pressure are written straight into the state rather than reached
    // through the controls.
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
    body_state_access::state(*truck).air_pressure = 100.0f;
    run_seconds(1.0f);
    // After one second all four wheels touch the ground. Five seconds at full throttle must then
    // pass a forward speed of 300 and reach at least gear 2.
    EXPECT_EQ(truck->body_state().wheels_in_contact, 4);
    truck->controls().throttle = 1.0f;
    run_seconds(5.0f);
    EXPECT_GT(forward_speed(*truck), 300.0f);
    EXPECT_GE(truck->body_state().gear, 2);

    // The exhaust smoke follows the engine speed.
    for (const entity_handle_t& emitter : truck->truck_state().smoke)
        EXPECT_NE(dynamic_cast<car_smoke_e*>(emitter.resolve()), nullptr);
    auto* const exhaust = dynamic_cast<car_smoke_e*>(truck->truck_state().smoke[0].resolve());
    ASSERT_NE(exhaust, nullptr);
    // On this rough ground the truck runs out of pull in second gear; held in first, its engine runs up.
    truck_state_access::state(*truck).automatic = 0;
    truck_state_access::engage_gear(*truck, 1);
    // The loop stops at 2700 rpm or after 2000 physics steps in all, so a truck that never revs
    // cannot hang the test.
    while (truck->truck_state().rpm < 2700 && world_->physics().step_count() < 2000)
        run(1);
    EXPECT_TRUE(exhaust->emitting()) << truck->truck_state().rpm << " rpm";
    // The emitter must stay within 500 of the truck and more than 100 above it.
    EXPECT_LT((exhaust->position - truck->get_position()).length_sq(), 500.0f * 500.0f) << "the smoke leaves the pipes";
    EXPECT_GT(exhaust->position.y, truck->get_position().y + 100.0f);
    truck->controls().throttle = 0.0f;
    // With the throttle off and the gear set to -1, a single frame turns the emitter off.
    body_state_access::state(*truck).gear = -1;
    truck_state_access::state(*truck).automatic = 0;
    run(1);
    EXPECT_FALSE(exhaust->emitting());
}

// The pixels of a truck picture's own cell, the 16 x 16 texels its shader's "paint_rect 0 0 16 16" names.
std::vector<std::array<int, 3>> truck_paint_cell(const std::string& picture)
{
    // Returns an empty vector when the picture cannot be decoded or is smaller than 16 x 16; the
    // caller's size check then fails.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::vector<std::array<int, 3>> cell;
    if (!png_decode_rgb_file(std::string(KAVRENTA_SOURCE_DIR) + "/data/makes/truck/" + picture, width, height, rgb) ||
        width < 16 || height < 16)
        return cell;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // RGB is packed three bytes per texel, row after row, so texel (x, y) starts at byte
            // (y * width + x) * 3.
            const uint8_t* const texel = &rgb[static_cast<size_t>((y * width + x) * 3)];
            cell.push_back({texel[0], texel[1], texel[2]});
        }
    return cell;
}

std::array<int, 3> paint_cell_mean(const std::vector<std::array<int, 3>>& cell)
{
    // Integer mean per channel, truncated: texels {10,20,30} and {11,21,31} sum to {21,41,61} and
    // give {10,20,30}.
    std::array<int, 3> sum{};
    for (const std::array<int, 3>& texel : cell)
        for (size_t c = 0; c < 3; ++c)
            sum[c] += texel[c];
    // The divisor is at least 1, so an empty cell yields {0,0,0} instead of dividing by zero.
    for (int& channel : sum)
        channel /= std::max<int>(1, static_cast<int>(cell.size()));
    return sum;
}

// The paint colour of the truck's record tints a paint's own cell on the road, while the shop's truck view
// draws the cab in the body's own cell: each paint's cell is grey (it keeps the colour's hue) and a plain
// paint's is the body's grey, so the cab shows the record's colour on the road as on the Trucks page.
TEST(sample_truck_paint, every_paint_shows_the_colour_of_the_truck_record_as_the_shop_view_does)
{
    // Both sample makes are checked, each against the mean of its own shared body.png.
    for (const std::string make : {"kestrel", "tarrow"}) {
        const std::array<int, 3> body = paint_cell_mean(truck_paint_cell(make + "/acc/shared/body.png"));
        for (const std::string paint :
             {"paint/paint", "paint/paint_int", "paint_stripes/stripes", "paint_stripes/stripes_int"}) {
            const std::string picture = make + "/acc/" + paint + ".png";
            const std::vector<std::array<int, 3>> cell = truck_paint_cell(picture);
            ASSERT_EQ(cell.size(), 256u) << picture;
            for (const std::array<int, 3>& texel : cell)
                ASSERT_LE(std::ranges::max(texel) - std::ranges::min(texel), 8) << picture << " tints the paint";
            // Only the plain paint must also match the body's grey, within 8 per channel; the
            // stripes and interior pictures need only be grey.
            if (paint == "paint/paint") {
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_NEAR(paint_cell_mean(cell)[c], body[c], 8) << picture << " channel " << c;
            }
        }
    }
}

}  // namespace
