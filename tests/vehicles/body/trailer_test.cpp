#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../support/sample_game.h"
#include "engine/eblock.h"
#include "engine/gfx_view.h"
#include "engine/ui.h"
#include "engine/ui_draw3d.h"
#include "engine/ui_window.h"
#include "engine/entity_reg.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "common/world_view.h"
#include "../vehicle_fixture.h"
#include "physics/cd_geo_box.h"
#include "physics/contact_owner.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/links/job_label.h"
#include "vehicles/links/vehicle_links.h"
#include "vehicles/traffic/traffic.h"
#include "../truck_state_access.h"
#include "../body_links_access.h"
#include "../trailer_job_access.h"
#include "../traffic_cars_access.h"

namespace {

// The economy's side of the trailers, counting what it is told.
class test_economy_e : public entity_t, public vehicle_economy_t {
public:
    void set_hud_damage(float) override {}
    void set_player_job(int32_t job, const vec3_t* target) override { jobs.push_back({job, target != nullptr}); }
    void deliver_player_job(int32_t job, float) override { deliveries.push_back(job); }
    void dock_slot_release(int32_t owner, int32_t slot) override { released.push_back(owner * 100 + slot); }
    void set_current_road(int32_t) override {}
    int32_t dock_at(const vec3_t&) const override { return -1; }
    void set_current_dock(int32_t) override {}
    void add_prestige(float, bool) override {}

    struct job_call_t {
        int32_t job;
        bool with_target;
    };
    std::vector<job_call_t> jobs;
    std::vector<int32_t> deliveries;
    std::vector<int32_t> released;
};

// A truck that tows like the player's: it forgets its trailer when told and asks the trailer to
// detach again, as the player's own detach does.
class towing_truck_e : public test_truck_e, public trailer_tower_t {
public:
    void detach_trailer(bool) override
    {
        ++detach_calls;
        const entity_handle_t trailer = release_hitched_trailer();
        if (auto* const towed = dynamic_cast<car_trailor_e*>(trailer.resolve()))
            towed->detach();
    }
    void set_trailer_damage_text(int32_t percent) override { damage_text = percent; }
    void start_notice() override { ++notices; }

    int detach_calls = 0;
    int notices = 0;
    int32_t damage_text = -1;
};

// Trailers of the sample makes behind a truck on the flat ground.
class trailer_test : public vehicle_test_t {
protected:
    bool sample_data() const override { return true; }

    void SetUp() override
    {
        vehicle_test_t::SetUp();
        economy_ = std::make_unique<test_economy_e>();
    }
    void TearDown() override
    {
        vehicle_test_t::TearDown();
        economy_.reset();
    }

    // A towing truck at `where` facing -Z, dropped and settled.
    towing_truck_e* towing_truck(const vec3_t& where) { return truck_at<towing_truck_e>(where); }
    // A "boxvan" job trailer standing on the ground at `where`, facing -Z, with a job and a target.
    car_trailor_e* job_trailer(const vec3_t& where, const vec3_t& target, int32_t job = 7)
    {
        auto* const trailer = add(std::make_unique<car_trailor_e>());
        body_links_access::links(*trailer).economy_link = economy_->handle();
        EXPECT_TRUE(trailer->setup_cargo("boxvan", 0, 1.0f, 2.0f, where, quat_t(), 3, 4, job, target, 0));
        return trailer;
    }
    // A job trailer at (2000, z) and a towing truck whose hitch stands on its kingpin (the truck's rays
    // and sweeps pass through trailers).
    towing_truck_e* rig(car_trailor_e*& trailer, const vec3_t& target, float z = 190000.0f, int32_t job = 7)
    {
        trailer = job_trailer({2000.0f, 300.0f, z}, target, job);
        const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);
        towing_truck_e* const truck = towing_truck({kingpin.x, 400.0f, kingpin.z});
        trailer->link_player(truck->handle());
        return truck;
    }
    // A rig at (2000, z) hitched and towed standing for longer than the first 1.5 s, in which the trailer
    // is never lost.
    towing_truck_e* rig_past_the_grace(car_trailor_e*& trailer, float z)
    {
        towing_truck_e* const truck = rig(trailer, {0.0f, 0.0f, 0.0f}, z);
        run_seconds(0.5f);
        hitch(*truck, *trailer);
        run_seconds(1.6f);
        return truck;
    }
    // The truck takes the trailer as the player's truck will: it stores itself, then hitches.
    static void hitch(towing_truck_e& truck, car_trailor_e& trailer)
    {
        body_links_access::links(truck).hitched_trailer = trailer.handle();
        body_links_access::links(trailer).towing_truck = truck.handle();
        trailer.attach();
    }

    std::unique_ptr<test_economy_e> economy_;
};

TEST_F(trailer_test, the_sample_make_gives_the_kingpin_wheels_and_box_and_ends_its_list_at_the_last_key)
{
    car_trailor_e* trailer = nullptr;
    rig(trailer, {0.0f, 0.0f, 0.0f});
    EXPECT_STREQ(trailer->trailer_make().make_name, "boxvan");
    EXPECT_EQ(trailer->trailer_make().wheel_count, 4);
    EXPECT_EQ(trailer->trailer_make().kingpin_local, (vec3_t{0.0f, 20.0f, -520.0f}));
    EXPECT_FLOAT_EQ(trailer->body_make().size.x, 250.0f);
    EXPECT_FLOAT_EQ(trailer->body_make().box_length, 1200.0f);
    EXPECT_NE(trailer->trailer_make().rear_wheel_model, nullptr);
    EXPECT_NE(trailer->body_make().models[2].model, nullptr);
    EXPECT_STREQ(trailer->trailer_make().accessory_names[1], "wheels");
    EXPECT_STREQ(trailer->trailer_make().accessory_names[2], "base");
    EXPECT_STREQ(trailer->trailer_make().accessory_names[3], "lights_rear");
    EXPECT_STREQ(trailer->trailer_make().accessory_names[4], "lights_tail");
    EXPECT_STREQ(trailer->trailer_make().accessory_names[5], "box");
    EXPECT_EQ(trailer->body_make().models[3].light_bits, 2)
        << "a type beginning with \"lights\" reads the light entries";
    EXPECT_EQ(trailer->body_make().models[4].light_bits, 1) << "the tail lights light with the headlights";
    ASSERT_EQ(trailer->body_make().models[4].flares.size(), 2u);
    EXPECT_EQ(trailer->body_make().models[4].flares[0].direction, (vec3_t{0.0f, 0.0f, 1.0f}));
    EXPECT_NE(trailer->body_make().models[4].flares[0].shader, nullptr) << "tail.shd from the accessory's folder";
    EXPECT_EQ(trailer->trailer_make().next_slot, 6);
    EXPECT_EQ(trailer->contact_owner.tag, contact_kind_parked_trailer) << "a waiting trailer stands in the way";
    EXPECT_TRUE(trailer->job().dock_slot_held);
    EXPECT_EQ(trailer->trailer_state().fade_state, 1);
}

// A large step asks for each rig's records ahead by ranges between their fields; a record whose fields
// were reordered would make one of them run backwards (asserted in this build).
TEST_F(trailer_test, a_hitched_rig_asks_for_its_records_ahead_in_forward_ranges)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f});
    hitch(*truck, *trailer);
    truck->prefetch_step();
    trailer->prefetch_step();
}

TEST_F(trailer_test, a_hitched_trailer_follows_the_truck_with_its_kingpin_on_the_hitch)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f});
    run_seconds(0.5f);
    hitch(*truck, *trailer);
    EXPECT_EQ(trailer->contact_owner.tag, contact_kind_trailer) << "a towed trailer does not push its truck";
    ASSERT_EQ(economy_->jobs.size(), 1u);
    EXPECT_EQ(economy_->jobs[0].job, 7);
    EXPECT_TRUE(economy_->jobs[0].with_target);
    EXPECT_TRUE(trailer->trailer_state().vehicle_active);

    truck->controls().throttle = 1.0f;
    run_seconds(10.0f);
    EXPECT_TRUE(trailer->trailer_state().vehicle_active) << "not lost on a straight road";
    EXPECT_GT(forward_speed(*truck), 300.0f);
    const vec3_t start_z{0.0f, 0.0f, 190000.0f};
    EXPECT_LT(truck->get_position().z, start_z.z - 1000.0f);
    vec3_t hitch_point;
    truck->get_hitch_point(hitch_point);
    const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);
    EXPECT_NEAR(kingpin.x, hitch_point.x, 5.0f);
    EXPECT_NEAR(kingpin.z, hitch_point.z, 40.0f) << "the kingpin stays on the hitch";
    EXPECT_LT(trailer->trailer_state().last_yaw, 10.0f);

    // Steering: the trailer turns after the truck.
    truck->controls().steering = 15.0f;
    run_seconds(3.0f);
    const vec3_t truck_forward = truck->vector_to_world({0.0f, 0.0f, -1.0f});
    const vec3_t trailer_forward = trailer->vector_to_world({0.0f, 0.0f, -1.0f});
    EXPECT_GT(std::fabs(truck_forward.x), 0.1f) << "the truck turned";
    EXPECT_GT(trailer_forward.x * truck_forward.x, 0.0f) << "the trailer turns the same way";
    EXPECT_TRUE(trailer->trailer_state().vehicle_active);
}

// The traffic's cars stop for the player's truck and for knocked cars only: a trailer, towed or let go
// standing, puts nothing into their path, and a car heading at its rear from 5 m behind has its way
// clear.
TEST_F(trailer_test, a_trailer_towed_or_let_go_puts_nothing_in_the_path_of_the_traffics_cars)
{
    struct case_t {
        const char* what;
        bool let_go;
    } const cases[] = {{"towed", false}, {"let go", true}};
    auto* const traffic = add(std::make_unique<traffic_e>());
    ASSERT_TRUE(traffic->slots().is_open());
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        car_trailor_e* trailer = nullptr;
        towing_truck_e* const truck = rig(trailer, {0.0f, 0.0f, 0.0f}, c.let_go ? 150000.0f : 190000.0f);
        body_links_access::links(*trailer).traffic_link = traffic->handle();
        run_seconds(0.5f);
        hitch(*truck, *trailer);
        run_seconds(0.5f);
        if (c.let_go)
            truck->detach_trailer(true);
        run_seconds(0.5f);

        const vec3_t rear = trailer->to_world(trailer->trailer_make().kingpin_local +
                                              vec3_t(0.0f, 0.0f, trailer->body_make().length_figure));
        const vec3_t forward = trailer->vector_to_world({0.0f, 0.0f, -1.0f});
        const int32_t car = traffic->slots().take();
        traffic_car_t& coming = traffic_cars_access::car(*traffic, car);
        coming.route.position = rear - forward * 500.0f;
        coming.route.tangent = forward;
        coming.state = 1;
        traffic->driving().car_step(car);
        EXPECT_NE(coming.state, 4) << "the car was blocked";
    }
}

TEST_F(trailer_test, trailer_damage_is_scaled_by_its_cargo_and_shown_by_the_towing_truck)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f});
    trailer_job_access::job(*trailer).damage_factor = 2.0f;
    hitch(*truck, *trailer);
    trailer->set_damage(0.1f);
    EXPECT_FLOAT_EQ(trailer->body_state().damage, 0.2f);
    EXPECT_EQ(truck->damage_text, 20);
    trailer->set_damage(1.0f);
    EXPECT_FLOAT_EQ(trailer->body_state().damage, 1.0f);
    EXPECT_EQ(truck->damage_text, 100);
}

TEST_F(trailer_test, a_trailer_is_lost_past_ten_degrees_only_after_one_and_a_half_seconds)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f});
    run_seconds(0.5f);
    hitch(*truck, *trailer);
    // Turned 30 degrees off the truck's line right after hitching: the first 1.5 s never lose it.
    auto twist = [&] {
        quat_t turn;
        turn.set({0.0f, 1.0f, 0.0f}, 30.0f);
        trailer->geometry->set_orientation(turn * trailer->get_orientation());
        trailer->geometry->pose.update_matrices();
    };
    twist();
    run(10);
    EXPECT_TRUE(trailer->trailer_state().vehicle_active);
    run_seconds(1.5f);
    EXPECT_TRUE(trailer->trailer_state().vehicle_active);
    twist();
    run(1);
    EXPECT_FALSE(trailer->trailer_state().vehicle_active) << "lost past 10 degrees";
    EXPECT_EQ(truck->messages, std::vector<std::string>{"@@ui_trailer_lost@@"});
    EXPECT_EQ(truck->notices, 1);
    EXPECT_EQ(truck->detach_calls, 1) << "the truck is told once";
    EXPECT_TRUE(truck->links().hitched_trailer.is_null());
    EXPECT_TRUE(trailer->links().towing_truck.is_null());
    EXPECT_TRUE(trailer->job().left_behind);
    EXPECT_EQ(trailer->contact_owner.tag, contact_kind_parked_trailer) << "a lost trailer stands in the way";
    EXPECT_TRUE(economy_->deliveries.empty()) << "far from the target: no delivery";
}

// The articulation is the angle between the truck's heading and the trailer's, whichever side the
// trailer swings to and however far round: the trailer turned about its kingpin by a right angle or 95
// degrees stays hitched, by 100 degrees or more it is lost (the limit is 1.7 radians, 97.4 degrees).
TEST_F(trailer_test, a_trailer_swung_round_its_kingpin_is_lost_past_1_7_radians_to_either_side)
{
    const struct {
        float degrees;
        bool lost;
    } cases[] = {{90.0f, false}, {-95.0f, false}, {95.0f, false}, {100.0f, true}, {-100.0f, true}, {180.0f, true}};
    float z = 190000.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        car_trailor_e* trailer = nullptr;
        towing_truck_e* truck = rig_past_the_grace(trailer, z);
        z -= 5000.0f;
        ASSERT_TRUE(trailer->trailer_state().vehicle_active);
        const vec3_t kingpin = trailer->to_world(trailer->trailer_make().kingpin_local);
        quat_t swing;
        swing.set({0.0f, 1.0f, 0.0f}, c.degrees);
        trailer->geometry->set_position(kingpin + swing.rotate(trailer->get_position() - kingpin));
        trailer->geometry->set_orientation(swing * trailer->get_orientation());
        trailer->geometry->pose.update_matrices();
        trailer->hitch_step(*truck);
        EXPECT_NEAR(trailer->trailer_state().last_articulation, std::fabs(c.degrees) / 57.29578f, 0.05f);
        EXPECT_LT(trailer->trailer_state().last_yaw, 10.0f);
        EXPECT_EQ(!trailer->trailer_state().vehicle_active, c.lost);
    }
}

TEST_F(trailer_test, a_kingpin_jerk_loses_the_trailer_of_a_truck_below_one_metre_a_second_only)
{
    // The truck's speed is in centimetres a second: below 100 the kingpin may be corrected by 20 m/s
    // at most, at 100 and above by 80 m/s.
    const struct {
        float speed;
        bool lost;
    } cases[] = {{0.0f, true}, {99.0f, true}, {100.0f, false}, {2500.0f, false}};
    float z = 190000.0f;
    for (const auto& c : cases) {
        car_trailor_e* trailer = nullptr;
        towing_truck_e* truck = rig_past_the_grace(trailer, z);
        z -= 5000.0f;
        ASSERT_TRUE(trailer->trailer_state().vehicle_active);
        // Pushed straight back along its line by a metre within one step (0.02 s): 50 m/s.
        trailer->geometry->set_position(trailer->get_position() + vec3_t(0.0f, 0.0f, 100.0f));
        trailer->geometry->pose.update_matrices();
        body_state_access::state(*truck).speed_cms = c.speed;
        trailer->hitch_step(*truck);
        EXPECT_EQ(!trailer->trailer_state().vehicle_active, c.lost) << "at " << c.speed << " cm/s";
    }
}

TEST_F(trailer_test, a_trailer_lost_near_its_target_is_delivered_once)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {2000.0f, 0.0f, 190800.0f});
    run_seconds(0.5f);
    hitch(*truck, *trailer);
    run_seconds(2.0f);
    quat_t turn;
    turn.set({0.0f, 1.0f, 0.0f}, 30.0f);
    trailer->geometry->set_orientation(turn * trailer->get_orientation());
    run(1);
    ASSERT_FALSE(trailer->trailer_state().vehicle_active);
    EXPECT_EQ(economy_->deliveries, std::vector<int32_t>{7}) << "the truck's detach calls back: paid once";
    EXPECT_EQ(trailer->trailer_state().fade_state, -1);
    run_seconds(0.5f);
    EXPECT_TRUE(trailer->trailer_state().destroy_requested) << "faded out within 0.5 s";

    // Delivered: its destroy leaves the player's job alone.
    const size_t job_calls = economy_->jobs.size();
    trailer->destroy(0);
    EXPECT_EQ(economy_->jobs.size(), job_calls);
}

TEST_F(trailer_test, unhitching_delivers_within_twenty_metres_of_the_target_and_not_at_twenty)
{
    struct case_t {
        float distance;
        bool delivered;
    };
    for (const case_t c : {case_t{1999.0f, true}, case_t{2000.5f, false}}) {
        car_trailor_e* trailer = nullptr;
        towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f}, c.delivered ? 150000.0f : 120000.0f);
        run(5);
        hitch(*truck, *trailer);
        run(5);
        trailer_job_access::job(*trailer).spawn_target = trailer->get_position() + vec3_t{c.distance, 0.0f, 0.0f};
        economy_->deliveries.clear();
        truck->detach_trailer(true);
        EXPECT_EQ(!economy_->deliveries.empty(), c.delivered) << c.distance;
        EXPECT_EQ(trailer->trailer_state().fade_state, c.delivered ? -1 : 0) << c.distance;
        EXPECT_TRUE(trailer->job().left_behind);
    }
}

TEST_F(trailer_test, an_undelivered_player_trailer_gives_its_job_back_and_an_ai_or_unhitched_one_does_not)
{
    car_trailor_e* towed = nullptr;
    towing_truck_e* truck = rig(towed, {0.0f, 0.0f, 0.0f}, 190000.0f, 2);
    car_trailor_e* never_hitched = job_trailer({2000.0f, 300.0f, 150000.0f}, {0.0f, 0.0f, 0.0f}, 1);
    trailer_job_access::job(*never_hitched).dock_slot_held = false;
    never_hitched->destroy(0);
    EXPECT_TRUE(economy_->jobs.empty()) << "a trailer the player never took is not the player's job";

    run(5);
    hitch(*truck, *towed);
    truck->detach_trailer(true);
    trailer_job_access::job(*towed).dock_slot_held = false;
    economy_->jobs.clear();
    towed->destroy(0);
    ASSERT_EQ(economy_->jobs.size(), 1u);
    EXPECT_EQ(economy_->jobs[0].job, 2);
    EXPECT_FALSE(economy_->jobs[0].with_target);
}

TEST_F(trailer_test, a_left_behind_trailer_is_offered_near_the_kingpin_and_removed_past_200_metres)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f});
    run(5);
    EXPECT_EQ(truck->links().offered_trailer, trailer->handle()) << "the kingpin is within 2 m of the truck";
    hitch(*truck, *trailer);
    truck->detach_trailer(true);
    run(1);
    EXPECT_EQ(truck->links().offered_trailer, trailer->handle()) << "offered again while the truck is near";
    truck->set_transform({2000.0f, 130.0f, 190000.0f - 19000.0f}, truck->get_orientation());
    run(1);
    EXPECT_TRUE(truck->links().offered_trailer.is_null());
    EXPECT_FALSE(trailer->trailer_state().destroy_requested) << "190 m away it stays";
    truck->set_transform({2000.0f, 130.0f, 190000.0f - 21000.0f}, truck->get_orientation());
    run(1);
    EXPECT_TRUE(trailer->trailer_state().destroy_requested);
    EXPECT_EQ(economy_->released, std::vector<int32_t>{304}) << "its dock slot is given back";
}

TEST_F(trailer_test, a_trailer_placed_from_its_entity_block_leaves_the_physics_with_its_block)
{
    // The trailer's registered type, so that the block can make it.
    register_module_type("actors.trailer");
    // The sample game's job trailer block, as the economy places it.
    eblock_t* const block = world_->eblock_from_name("/scripts/game/trailer.esc");
    ASSERT_TRUE(block && world_->init_eblock(block));
    auto* const trailer = dynamic_cast<car_trailor_e*>(block->root());
    ASSERT_NE(trailer, nullptr);
    ASSERT_TRUE(trailer->setup_cargo("boxvan", 0, 1.0f, 2.0f, {2000.0f, 300.0f, 190000.0f}, quat_t(), 3, 4, 7,
                                     {0.0f, 0.0f, 0.0f}, 0));
    const cd_geo_t* const geometry = trailer->geometry;
    ASSERT_TRUE(world_->physics().in_hash(const_cast<cd_geo_t*>(geometry)));
    // The block's destroy phases run after the process let the trailer go: the geometry must still leave.
    world_->destroy_eblock(block);
    EXPECT_FALSE(world_->physics().in_hash(const_cast<cd_geo_t*>(geometry)));
}

TEST_F(trailer_test, an_unhitched_trailer_sleeps_two_seconds_after_it_is_placed)
{
    car_trailor_e* trailer = nullptr;
    towing_truck_e* truck = rig(trailer, {0.0f, 0.0f, 0.0f}, 100000.0f);
    truck->set_transform({2000.0f, 130.0f, 50000.0f}, truck->get_orientation());
    run_seconds(1.9f);
    EXPECT_FALSE(trailer->trailer_state().settled);
    run_seconds(0.3f);
    EXPECT_TRUE(trailer->trailer_state().settled);
    EXPECT_TRUE(trailer->body->body_flags & phys_body_t::body_held);
}

TEST_F(trailer_test, the_job_label_stands_7_m_up_and_10_m_ahead_of_the_trailers_middle_on_an_11_5_by_10_m_quad)
{
    // The UI runs, so that each trailer makes its label window from the sample "/ui/job.esc".
    register_module_types("ui.");
    ui_init();
    // Each sample make, turned a quarter, faded in and seen by the camera at the origin from 35 m or less.
    quat_t turned;
    turned.set({0.0f, 1.0f, 0.0f}, 90.0f);
    std::vector<car_trailor_e*> trailers;
    for (const char* make : {"boxvan", "flatbed"}) {
        trailers.push_back(add(std::make_unique<car_trailor_e>()));
        body_links_access::links(*trailers.back()).economy_link = economy_->handle();
        const float x = trailers.size() == 1 ? 1000.0f : -1000.0f;
        ASSERT_TRUE(trailers.back()->setup_cargo(make, 0, 1.0f, 2.0f, {x, 300.0f, -3000.0f}, turned, 3, 4, 7,
                                                 {0.0f, 0.0f, 0.0f}, 0));
    }
    // While a trailer fades in its label is not drawn in the world, and its window (as wide as the
    // screen) stays hidden, out of the screen's own pass.
    const auto label_window = [](const car_trailor_e* trailer) {
        c_item_t* const item = trailer->trailer_state().job_window;
        return item && (item->class_flags & ui_class_window) ? static_cast<const ui_window_t*>(item->object) : nullptr;
    };
    for (const car_trailor_e* const trailer : trailers) {
        ASSERT_NE(label_window(trailer), nullptr);
        EXPECT_FALSE(label_window(trailer)->visible) << trailer->trailer_make().make_name;
    }
    run_seconds(3.0f);
    // Faded in, each is put back where it was set up: with no ground under them they fell meanwhile.
    for (car_trailor_e* const trailer : trailers)
        trailer->place_at(trailer->job().spawn_position, turned);
    for (car_trailor_e* const trailer : trailers) {
        const char* const make = trailer->trailer_make().make_name;
        api::gfx_camera_reset();
        ui_draw3d_clear();
        trailer->draw();
        ASSERT_EQ(ui_draw3d_record().size(), 1u) << make;
        const ui_draw3d_t& label = ui_draw3d_record()[0];
        const vec3_t local = trailer->vector_to_local(label.origin - trailer->get_position());
        EXPECT_NEAR(local.x, 0.0f, 1.0f) << make;
        EXPECT_NEAR(local.y, 700.0f, 1.0f) << make;
        EXPECT_NEAR(local.z, -1000.0f, 1.0f) << make;
        EXPECT_EQ(label.x_axis, vec3_t(1150.0f, 0.0f, 0.0f)) << make;
        EXPECT_EQ(label.y_axis, vec3_t(0.0f, 1000.0f, 0.0f)) << make;
        EXPECT_TRUE(label.facing) << make;
        // Shown once drawn in the world, and drawn there only, not in the screen's own pass.
        EXPECT_TRUE(label_window(trailer)->visible && label_window(trailer)->drawn_in_3d) << make;
        // A mirror's view of the world shows the label as well.
        ui_draw3d_clear();
        set_drawing_secondary_view(true);
        trailer->draw();
        set_drawing_secondary_view(false);
        EXPECT_EQ(ui_draw3d_record().size(), 1u) << make;
    }
}

// A player's truck that is only a point of view.
class viewing_player_e : public car_phys_e {
public:
    seen_from_t seen_from() const override { return seen; }
    seen_from_t seen = seen_from_t::outside;
};

// However near the camera comes, and whether the player looks from the cab or from outside, the label
// spans its whole quad at its place 7 m over the trailer and 10 m towards its front.
TEST_F(trailer_test, a_near_job_label_keeps_its_whole_quad_and_its_place_over_the_trailer)
{
    register_module_types("ui.");
    ui_init();
    car_trailor_e* const trailer = add(std::make_unique<car_trailor_e>());
    body_links_access::links(*trailer).economy_link = economy_->handle();
    viewing_player_e* const player = add(std::make_unique<viewing_player_e>());
    trailer->link_player(player->handle());
    quat_t facing;
    ASSERT_TRUE(trailer->setup_cargo("boxvan", 0, 1.0f, 2.0f, {0.0f, 300.0f, -6000.0f}, facing, 3, 4, 7,
                                     {0.0f, 0.0f, 0.0f}, 0));
    run_seconds(3.0f);
    // The camera at the origin; the trailer's middle put down `ahead` cm in front of it.
    const struct {
        float ahead;
        vehicle_seen_from_t seen;
    } cases[] = {{7000.0f, vehicle_seen_from_t::outside},
                 {2000.0f, vehicle_seen_from_t::outside},
                 {1500.0f, vehicle_seen_from_t::outside},
                 {0.0f, vehicle_seen_from_t::outside},
                 {1500.0f, vehicle_seen_from_t::cabin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << " cm ahead, seen from " << static_cast<int>(c.seen));
        player->seen = c.seen;
        trailer->place_at({0.0f, 300.0f, -c.ahead}, facing);
        api::gfx_camera_reset();
        ui_draw3d_clear();
        trailer->draw();
        ASSERT_EQ(ui_draw3d_record().size(), 1u);
        const ui_draw3d_t& label = ui_draw3d_record()[0];
        EXPECT_EQ(label.x_axis, vec3_t(1150.0f, 0.0f, 0.0f));
        EXPECT_EQ(label.y_axis, vec3_t(0.0f, 1000.0f, 0.0f));
        EXPECT_NEAR(label.origin.x, 0.0f, 1.0f);
        EXPECT_NEAR(label.origin.y, 1000.0f, 1.0f);
        EXPECT_NEAR(label.origin.z, -c.ahead - 1000.0f, 1.0f);
    }
}

TEST(job_label, the_label_is_opaque_to_70_m_fades_out_to_90_m_and_is_not_drawn_beyond)
{
    EXPECT_EQ(job_label_colour(0.0f), 0xFFFFFFFFu);
    EXPECT_EQ(job_label_colour(7000.0f * 7000.0f), 0xFFFFFFFFu);
    EXPECT_EQ(job_label_colour(8000.0f * 8000.0f), 0x87FFFFFFu) << "alpha 135 at 80 m";
    EXPECT_EQ(job_label_colour(9000.0f * 9000.0f), 0x00FFFFFFu);
    EXPECT_EQ(job_label_colour(9000.5f * 9000.5f), 0u);
}

}  // namespace
