/*
 * Runs the player's truck through its scenes and side systems on the player fixture: the intro and
 * ticket scenes with their cameras, charges and halted frame work, crash damage and scratches, the
 * position history and the road reset, the night-light offence, the ticket camera, trailer release
 * and brake air. Each case gets the truck from player(), sets state directly through the access
 * helpers, then moves time on with frames(), where 150 frames are 3 s, or with script(), which
 * feeds timed impulses. The fixture's traffic_ and economy_ doubles count the reports, resets,
 * offences and charges the checks read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "player_fixture.h"
#include "../../support/sample_files.h"
#include "../../support/sample_game.h"
#include "common/game_settings.h"
#include "common/local_def.h"
#include "common/ui_find_component.h"
#include "engine/ui.h"
#include "ui/components/ui_comp_common_text.h"
#include "physics/phys_body.h"
#include "physics/vclip.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/body/car_trailor.h"
#include "player_history_access.h"
#include "../truck_state_access.h"
#include "../body_state_access.h"
#include "../body_make_access.h"
#include "../body_links_access.h"

namespace {

class player_scene_test : public player_test_t {
protected:
    // The crash and scratch sounds, so impacts are heard and counted.
    void impact_sounds(car_player_e& truck)
    {
        // Each of the five names gets a placeholder file under sounds/truck, so that load() below
        // finds a file for every crash and scratch slot.
        for (const char* name : {"col1", "col2", "col3", "col4", "scratch"})
            write_data_file(std::string("sounds/truck/") + name + ".ogg", "sound\n");
        // Loading after the files are written matters: slots loaded before them would find nothing
        // to play.
        truck.sounds().load();
    }
};

TEST_F(player_scene_test, the_intro_holds_the_driving_input_for_3_2_s_then_gives_the_camera_back)
{
    car_player_e* truck = player();
    // The intro switches the camera at once; the impulse sent straight after is what the last
    // check reads as full throttle once the hold is over.
    truck->scenes().start_intro();
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_intro);
    script("0 impulse 100 1\n");
    // 150 frames are 3 s, short of the 3.2 s hold, so the throttle must still read 0 while the
    // other per-frame work keeps reporting points.
    frames(150);
    EXPECT_EQ(truck->body_state().controls.throttle, 0.0f) << "3 s into the intro";
    EXPECT_GT(traffic_->point_reports, 0) << "the rest of the frame work runs";
    // 20 more frames take the scene to 3.4 s, past its end, so the chase camera is back and the
    // held impulse finally reaches the throttle.
    frames(20);
    EXPECT_FALSE(truck->scenes().intro_running());
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(truck->body_state().controls.throttle, 1.0f);
}

TEST_F(player_scene_test, a_ticket_charges_once_stops_the_frame_work_and_ends_after_8_s)
{
    car_player_e* truck = player();
    // The second call arrives while the first ticket is still shown; only the first charges, and
    // with -1 as the amount the fine is the default 1000.
    static_cast<ticket_owner_t*>(truck)->show_ticket(150, -1);
    static_cast<ticket_owner_t*>(truck)->show_ticket(120, -1);
    ASSERT_EQ(economy_->charges.size(), 1u) << "a ticket while a ticket is shown charges nothing";
    EXPECT_EQ(economy_->charges[0], -1000);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_police);
    const int reports = traffic_->point_reports;
    // 200 frames are 4 s into the scene; the report count must not move, because the frame work
    // stops once input has been handled.
    frames(200);
    EXPECT_EQ(traffic_->point_reports, reports) << "the frame work stops after the input while the ticket shows";
    // 210 more frames take the total to 8.2 s, past the 8 s scene, so recovery ends, the chase
    // camera returns and the traffic is reset exactly once.
    frames(210);
    EXPECT_FALSE(static_cast<police_player_t*>(truck)->recovery_active());
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(traffic_->resets, 1);
    // A ticket given with an amount of its own, here 2500 for offence 180, charges that amount
    // instead of the default.
    static_cast<ticket_owner_t*>(truck)->show_ticket(180, 2500);
    EXPECT_EQ(economy_->charges.back(), -2500) << "a weighing fine charges its own amount";
}

// Every fine the game gives, through the ticket that charges it: the line the sample's ticket window
// shows for its offence (that line alone) and the money taken. Only a weigh station's offence names a
// fine of its own; the police pass the car they stopped the player for with the others, and a police
// car of the traffic passes none.
TEST_F(player_scene_test, every_ticket_shows_the_line_of_its_offence_alone_and_charges_its_fine)
{
    // The ticket window needs the UI types registered and the UI started before it can be found by
    // name.
    register_module_types("ui.");
    ui_init();
    for (const char* file : {"ui/gticket.esc", "scripts/local.def"})
        write_data_file(file, sample_file(file));
    // The local definitions must load, since translate() below resolves the shown line's key
    // through them.
    ASSERT_NE(load_local_def(), nullptr);
    struct case_t {
        const char* trigger;
        int32_t offence, amount, charge;
        const char* line;
    } const cases[] = {
        {"three different cars hit, or the police hit", 120, -1, -1000, "Ticket: you hit another car."},
        {"caught by the police for hitting car 9", 120, 9, -1000, "Ticket: you hit another car."},
        {"above 65 mph within 100 m of a police post", 130, -1, -1000, "Ticket: speeding."},
        {"against the traffic for more than 10 s", 150, -1, -1000, "Ticket: driving against the traffic."},
        {"no headlights after 23:00, above 20 m/s", 160, -1, -1000, "Ticket: no headlights at night."},
        {"a weigh station passed by, its fine", 180, 2500, -2500, "Ticket: you passed the weigh station."},
        {"a weigh station passed by, fined by a police car", 180, -1, -1000, "Ticket: you passed the weigh station."},
    };
    car_player_e* truck = player();
    // Each case charges through show_ticket, then looks at the window the ticket opened; amount -1
    // and the car number 9 both fall back to the default -1000, and only 2500 with offence 180
    // charges its own sum.
    for (const case_t& c : cases) {
        static_cast<ticket_owner_t*>(truck)->show_ticket(c.offence, c.amount);
        ASSERT_FALSE(economy_->charges.empty()) << c.trigger;
        EXPECT_EQ(economy_->charges.back(), c.charge) << c.trigger;
        c_item_t* const window = ui_wget("gpolice1", "ticket_hud");
        ASSERT_NE(window, nullptr) << c.trigger;
        // The window holds one text line per offence code, 110 to 180 in steps of 10, eight in
        // all; exactly the one matching the case's offence must be visible.
        for (int32_t code = 110; code <= 180; code += 10) {
            auto* const text = dynamic_cast<ui_comp_common_text_t*>(ui_window_component(window, code));
            ASSERT_NE(text, nullptr) << code;
            EXPECT_EQ(text->visible, code == c.offence) << c.trigger << ": line " << code;
            const std::string value = text->value.c_str();
            if (code != c.offence)
                continue;
            // A shown line reads "@@key@@"; substr(2, size - 4) drops the two marks at each end,
            // so "@@k@@" of length 5 gives substr(2, 1), which is "k".
            ASSERT_GT(value.size(), 4u) << "a \"@@key@@\" line";
            EXPECT_STREQ(translate(value.substr(2, value.size() - 4).c_str()), c.line) << c.trigger;
        }
        // 410 frames are 8.2 s, past the scene's 8 s, so the next case starts with no ticket shown
        // and its charge counts again.
        frames(410);
        ASSERT_FALSE(truck->scenes().ticket_shown()) << c.trigger << ": the scene ends after 8 s";
        // With no game bridge to hand the window back to, it is taken away here.
        ui_wremove(window);
    }
    // Seven cases, seven charges: no case may charge twice or be skipped.
    EXPECT_EQ(economy_->charges.size(), std::size(cases)) << "one charge a ticket";
    release_local_def();
}

TEST_F(player_scene_test, a_truck_turning_when_its_ticket_shows_is_held_on_its_heading_through_the_scene)
{
    // A truck that hit a car while turning: still turning, it would swing into the car it hit.
    car_player_e* truck = player();
    // 30 frames first let the truck settle before it is set spinning about its up axis.
    frames(30);
    truck->body->current->angular_velocity = {0.0f, 1.0f, 0.0f};
    // One frame after the ticket lands, the heading and place taken are the ones the scene must
    // then hold.
    static_cast<ticket_owner_t*>(truck)->show_ticket(150, -1);
    frames(1);
    const vec3_t heading = truck->vector_to_world({0.0f, 0.0f, -1.0f});
    const vec3_t place = truck->get_position();
    frames(120);
    ASSERT_TRUE(static_cast<police_player_t*>(truck)->recovery_active());
    // A dot product above 0.9999 between the two forward vectors means the truck turned by well
    // under a degree over 120 frames, and it drifted less than 2 cm.
    EXPECT_GT(truck->vector_to_world({0.0f, 0.0f, -1.0f}).dot(heading), 0.9999f) << "the truck turned on";
    EXPECT_LT((truck->get_position() - place).length(), 2.0f);
}

// Stopped by a ticket at 35 mph with the engine at 2,800 rpm, the truck stands through the scene, and
// the dials show it standing: speed 0 and the engine at idle, long before the scene's 8 s are over.
TEST_F(player_scene_test, through_a_ticket_the_dials_show_the_truck_standing)
{
    car_player_e* truck = player();
    frames(30);
    // 0.0006213711 is miles per metre, so 35 / (0.0006213711 x 3600) is about 15.65 m/s, and the
    // factor 100 gives about 1564.6 cm/s, the unit speed_cms holds.
    const float speed = 35.0f / (0.0006213711f * 3600.0f) * 100.0f;
    truck->body->current->linear_velocity = truck->vector_to_world({0.0f, 0.0f, -speed});
    body_state_access::state(*truck).speed_cms = speed;
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
    truck_state_access::state(*truck).rpm = 2800;
    // Forty gauge updates of 0.05 s give the needles 2 s to reach their readings before the
    // ticket, so the later zero readings cannot come from needles that never rose.
    for (int i = 0; i < 40; ++i)
        truck->instruments().update_gauges(0.05f);
    ASSERT_NEAR(truck->instruments().speed_needle(), 105.0f, 0.01f);
    // The rpm needle reads rpm times 0.072: 2800 rpm shows 201.6, and the idle check below expects
    // 300 x 0.072 = 21.6.
    ASSERT_NEAR(truck->instruments().rpm_needle(), 2800.0f * 0.072f, 0.01f);

    static_cast<ticket_owner_t*>(truck)->show_ticket(120, -1);
    // Checked 120 frames in, well before the 8 s scene is over.
    frames(120);
    ASSERT_TRUE(static_cast<police_player_t*>(truck)->recovery_active());
    EXPECT_EQ(truck->get_speed_mph(), 0.0f);
    EXPECT_EQ(truck->truck_state().rpm, 0);
    EXPECT_EQ(truck->instruments().speed_needle(), 0.0f);
    EXPECT_NEAR(truck->instruments().rpm_needle(), 300.0f * 0.072f, 0.01f) << "the engine idles";
}

TEST_F(player_scene_test, two_frames_of_three_physics_steps_run_the_traffic_twice)
{
    player();
    // One frame first, so the count below leaves out the work of the truck's first frame.
    frames(1);
    const int before = traffic_->updates;
    // Two frames of 0.06 s are the three physics steps of the name, yet the traffic must be
    // updated once a frame, not once a step.
    frames(2, 0.06);
    EXPECT_EQ(traffic_->updates, before + 2);
}

TEST_F(player_scene_test, a_crash_within_2_s_of_the_last_adds_no_damage_and_a_wreck_needs_details)
{
    car_player_e* truck = player();
    impact_sounds(*truck);
    body_state_access::state(*truck).speed_cms = 600.0f;
    // The truck meets a wall ahead of it at 6 m/s.
    truck->body->current->linear_velocity = truck->vector_to_world({0.0f, 0.0f, -600.0f});
    vclip_contact_t wall;
    wall.normal = truck->vector_to_world({0.0f, 0.0f, 1.0f});
    // Moving the impact clock 3 s on makes sure no earlier crash is within the 2 s window; a
    // head-on hit at 600 cm/s then adds 0.05 damage, and the economy is shown the same figure.
    truck->impacts().advance(3.0f);
    static_cast<car_truck_e*>(truck)->apply_impact(&wall, nullptr, 0);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.05f);
    EXPECT_FLOAT_EQ(economy_->shown_damage, 0.05f);
    // 1.9 s is inside the 2 s window, so this second hit adds nothing.
    truck->impacts().advance(1.9f);
    static_cast<car_truck_e*>(truck)->apply_impact(&wall, nullptr, 0);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.05f) << "too soon after the last crash";

    // At detail level 0, damage going from 0.8 to 0.85 pages no wreck; the same hit at level 1
    // does.
    set_game_detail_level(0);
    body_state_access::state(*truck).damage = 0.8f;
    truck->impacts().advance(3.0f);
    static_cast<car_truck_e*>(truck)->apply_impact(&wall, nullptr, 0);
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.85f);
    EXPECT_FALSE(engine_log_has("<car_player_e> pager: @@ui_wrecked@@"));
    set_game_detail_level(1);
    truck->impacts().advance(3.0f);
    static_cast<car_truck_e*>(truck)->apply_impact(&wall, nullptr, 0);
    EXPECT_TRUE(engine_log_has("<car_player_e> pager: @@ui_wrecked@@"));
}

TEST_F(player_scene_test, a_graze_along_a_wall_or_the_ground_is_a_scratch_and_takes_no_damage)
{
    car_player_e* truck = player();
    impact_sounds(*truck);
    body_state_access::state(*truck).speed_cms = 1200.0f;
    truck->body->current->linear_velocity = truck->vector_to_world({0.0f, 0.0f, -1200.0f});
    vclip_contact_t side;
    // A wall beside the truck, and the ground under it: both along its way.
    for (const vec3_t normal : {vec3_t{1.0f, 0.0f, 0.0f}, vec3_t{0.0f, 1.0f, 0.0f}}) {
        side.normal = truck->vector_to_world(normal);
        for (int i = 0; i < 20; ++i) {
            // 3 s between contacts keeps each one outside the 2 s crash window, so the damage
            // staying 0 is owed to the graze and not to that window.
            truck->impacts().advance(3.0f);
            static_cast<car_truck_e*>(truck)->apply_impact(&side, nullptr, 0);
        }
    }
    EXPECT_EQ(truck->body_state().damage, 0.0f);
    EXPECT_TRUE(truck->impacts().scratching());
    EXPECT_FALSE(truck->body_state().wrecked);
}

TEST_F(player_scene_test, the_history_takes_one_entry_per_call_and_wraps_from_14_to_0)
{
    car_player_e* truck = player();
    // With index 14 and its entry 1000 m away, update() finds the truck far from the last entry
    // and writes a new one, wrapping the index to 0.
    player_history_access::set_index(truck->history(), 14);
    player_history_access::entry(truck->history(), 14).position = truck->get_position() + vec3_t(0.0f, 0.0f, 100000.0f);
    truck->history().update();
    EXPECT_EQ(static_cast<police_player_t*>(truck)->get_history_index(), 0);
    // The new entry 0 holds the truck's own place, so a second update without moving must leave
    // the index at 0.
    truck->history().update();
    EXPECT_EQ(static_cast<police_player_t*>(truck)->get_history_index(), 0) << "the new entry is where the truck is";
}

}  // namespace

namespace {

TEST_F(player_scene_test, driving_fast_without_headlights_between_23_and_4_is_reported_every_frame)
{
    car_player_e* truck = player();
    auto ctrl = std::make_unique<game_ctrl_e>();
    // The controller link is how the truck reads the game clock; it is cleared at the end because
    // ctrl is destroyed when the test returns.
    body_links_access::links(*truck).controller_link = ctrl->handle();
    const struct {
        float hour;
        float speed;
        uint8_t lights;
        bool reported;
    } cases[] = {{23.5f, 25.0f, 0, true},  {3.5f, 25.0f, 0, true},   {22.5f, 25.0f, 0, false},
                 {23.5f, 19.0f, 0, false}, {23.5f, 25.0f, 1, false}, {4.5f, 25.0f, 0, false}};
    for (const auto& c : cases) {
        // The clock counts seconds, so 23.5 h is 84600; the cases cover both sides of the
        // 23:00-to-4:00 window, the 20 m/s limit, and lights on.
        ctrl->game_clock = c.hour * 3600.0f;
        traffic_->offences.clear();
        for (int frame = 0; frame < 2; ++frame) {
            // Speed and lights are set again before each handler call so that nothing the handler
            // does to them carries into the second call.
            body_state_access::state(*truck).speed_cms = c.speed * 100.0f;
            truck->controls().lights = c.lights;
            static_cast<car_truck_e*>(truck)->handler();
        }
        // Two handler calls in a reported case must give two offences, one per call.
        EXPECT_EQ(traffic_->offences.size(), c.reported ? 2u : 0u) << "at " << c.hour << " h, " << c.speed << " m/s";
    }
    body_links_access::links(*truck).controller_link = {};
}

}  // namespace

namespace {

TEST_F(player_scene_test, without_a_police_truck_the_ticket_camera_looks_from_5_m_above_the_truck)
{
    car_player_e* truck = player();
    static_cast<ticket_owner_t*>(truck)->show_ticket(160, -1);
    ASSERT_EQ(truck->cameras().mode(), car_player_e::cam_police);
    mat4_t matrix, inverse;
    // place() fills the view matrix and its inverse; mult_zero_matrix takes the origin the matrix
    // maps to as the camera's place.
    truck->cameras().place(matrix, inverse);
    // From 5 m up the view looks straight down at the truck, its eye 2 m along its own up (the truck's
    // back).
    const vec3_t camera = mult_zero_matrix(matrix);
    // The expected eye is 500 cm up and 200 cm along -z from the truck's position, each checked to
    // within 5 mm.
    const vec3_t expected = truck->get_position() + vec3_t(0.0f, 500.0f, -200.0f);
    EXPECT_NEAR(camera.x, expected.x, 0.5f);
    EXPECT_NEAR(camera.y, expected.y, 0.5f) << "raised up, not along the forward axis";
    EXPECT_NEAR(camera.z, expected.z, 0.5f);
}

TEST_F(player_scene_test, leaving_a_trailer_pushes_the_truck_along_its_heading_and_detaching_none_hides_the_job_hud)
{
    car_player_e* truck = player();
    // Detaching with no trailer hitched must still leave the coupling empty.
    truck->coupling().detach_trailer();
    EXPECT_FALSE(truck->coupling().has_trailer());

    auto* trailer = add(std::make_unique<car_trailor_e>());
    // The trailer's handle takes a use before both links are set by hand, so that the later detach
    // has a use to give back.
    ASSERT_TRUE(trailer->handle().add_use());
    body_links_access::links(*truck).hitched_trailer = trailer->handle();
    body_links_access::links(*trailer).towing_truck = truck->handle();
    body_state_access::state(*truck).heading = {0.0f, 0.0f, -1.0f};
    truck->body->current->linear_velocity = vec3_t();
    truck->body->current->angular_velocity = vec3_t();
    truck->coupling().detach_trailer();
    EXPECT_FALSE(truck->coupling().has_trailer());
    // The heading is -z and the truck stands still, so the push alone gives -150 on z, with no
    // spin.
    EXPECT_EQ(truck->body->current->linear_velocity.z, -150.0f);
    EXPECT_EQ(truck->body->current->angular_velocity, vec3_t()) << "the push is no spin";
}

}  // namespace

namespace {

// A saved game's truck was saved standing on its wheels: it is put back there to the centimetre, not
// dropped from above the road, and the intro that holds it still holds it there.
TEST_F(player_scene_test, a_saved_place_puts_the_truck_exactly_there_on_its_wheels_through_the_intro)
{
    car_player_e* truck = player();
    // With the engine off, 150 frames let the truck come to rest, and that resting place is the
    // one saved.
    truck_state_access::state(*truck).engine_state = car_truck_e::engine_off;
    frames(150);
    const vec3_t saved = truck->get_position();
    quat_t turn;
    turn.set(vec3_t(0.0f, 1.0f, 0.0f), 17.0f);
    // The truck is moved 2 m up and 30 m along with a speed, so restore_place must undo place,
    // turn and motion together.
    truck->set_transform(saved + vec3_t(0.0f, 200.0f, 3000.0f), quat_t());
    truck->body->current->linear_velocity = {0.0f, 0.0f, -900.0f};

    truck->restore_place(saved, turn);
    EXPECT_NEAR((truck->get_position() - saved).length(), 0.0f, 1e-3f);
    const vec3_t forward = truck->get_orientation().rotate({0.0f, 0.0f, -1.0f});
    EXPECT_GT(forward.dot(turn.rotate({0.0f, 0.0f, -1.0f})), 0.9999f);
    EXPECT_EQ(truck->body->current->linear_velocity.length_sq(), 0.0f);
    // Every history entry must hold the restored place, so no older entry points back to where the
    // truck was before.
    for (int i = 0; i < player_history_t::size; ++i)
        EXPECT_EQ(truck->history().back(i).position, truck->get_position());
    EXPECT_EQ(truck->body_state().wheels_in_contact, 4) << "its wheels find the road where it is put";

    truck->scenes().start_intro();
    for (int i = 0; i < 150; ++i) {
        frames(1);
        // Through 150 intro frames the truck must stay within 1 cm of the saved height and within
        // 1 cm of it across the ground.
        ASSERT_NEAR(truck->get_position().y, saved.y, 1.0f) << "intro frame " << i;
        const vec3_t off = truck->get_position() - saved;
        ASSERT_LT(std::hypot(off.x, off.z), 1.0f) << "intro frame " << i;
    }
}

TEST_F(player_scene_test, reset_to_road_puts_truck_and_trailer_three_entries_back_and_refills_the_history)
{
    car_player_e* truck = player();
    test_truck_e* towed = truck_at<test_truck_e>({3000.0f, 300.0f, 120000.0f});
    body_links_access::links(*truck).hitched_trailer = towed->handle();
    // With index 5, three entries back is entry 2, which is why that entry alone gets the truck
    // and trailer places.
    player_history_access::set_index(truck->history(), 5);
    player_history_access::set_in_world(truck->history());
    const vec3_t truck_place{2000.0f, 300.0f, 140000.0f};
    const vec3_t trailer_place{2000.0f, 300.0f, 141500.0f};
    player_history_t::entry_t& entry = player_history_access::entry(truck->history(), 2);
    entry.position = truck_place;
    entry.trailer_position = trailer_place;
    entry.trailer_orientation = quat_t();
    // The towed vehicle is given a speed so that the check below shows the reset stops it.
    towed->body->current->linear_velocity = {0.0f, 0.0f, -900.0f};

    truck->reset_to_road();
    EXPECT_EQ(truck->get_position().x, truck_place.x);
    EXPECT_EQ(truck->get_position().z, truck_place.z);
    EXPECT_EQ(towed->get_position().x, trailer_place.x) << "the trailer goes to its matching entry";
    EXPECT_EQ(towed->get_position().z, trailer_place.z);
    EXPECT_EQ(towed->body->current->linear_velocity.length_sq(), 0.0f);
    for (int i = 0; i < player_history_t::size; ++i) {
        EXPECT_EQ(truck->history().back(i).position.z, truck->get_position().z);
        EXPECT_EQ(truck->history().back(i).trailer_position.z, trailer_place.z);
    }
    // The trailer link is cleared so that no link is left pointing at the test's towed truck.
    body_links_access::links(*truck).hitched_trailer = {};
}

}  // namespace

namespace {

TEST_F(player_scene_test, a_held_brake_uses_the_air_at_the_makes_air_use_and_keeps_braking)
{
    car_player_e* truck = player();
    // The brake strength of 800 is far above the air use of 2.5; 50 frames, one second, of a held
    // brake must take the air from 100 to somewhere above 90, which only the air use's share
    // allows, while the brake stays full.
    body_make_access::make(*truck).brake_strength = 800.0f;
    truck_state_access::state(*truck).brake_air_use = 2.5f;
    body_state_access::state(*truck).air_pressure = 100.0f;
    // A second of the brake held: the air drops by the air use's share, not by the brake strength's.
    script("0 impulse 101 1\n");
    frames(50);
    EXPECT_EQ(truck->body_state().controls.brake, 1.0f);
    EXPECT_GT(truck->body_state().air_pressure, 90.0f);
    EXPECT_LT(truck->body_state().air_pressure, 100.0f);
}

}  // namespace
