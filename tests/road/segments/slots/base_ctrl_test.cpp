/*
 * Drives the base map controller through its staged init and destroy levels, map load, save and
 * replacement, and the per-frame mover updates. A subclass records each pose that the controller
 * hands to on_mover_moved, so placements can be checked frame by frame. Each test runs init before
 * using the controller and destroy(0) before it ends.
 */
#include "road/segments/slots/base_ctrl.h"

#include <filesystem>
#include <vector>

#include "../../map_sample.h"
#include "road/segments/terrain/noise.h"
#include "../../road_fixture.h"
#include "../../seg_server_access.h"

namespace {

// A controller that remembers where its movers were placed.
class recording_ctrl_e : public base_ctrl_e {
public:
    // Each call is one placement; the mover tests count and read these.
    void on_mover_moved(map_miscitem_t&, const mover_pose_t& pose) override { placed.push_back(pose.position); }
    std::vector<vec3_t> placed;

    // A new mover of one straight segment, 10 m along x, which it crosses in 2 s.
    map_miscitem_t& add_mover()
    {
        map_miscitem_t& mover = miscitems[add_miscitem()];
        mover.type = map_misc_mover;
        mover.points[1] = vec3_t(1000.0f, 0.0f, 0.0f);
        mover.params[0] = 500000;
        mover.flags = 1;
        return mover;
    }
};

using base_ctrl_test = road_test_t;

// Init runs at levels -10, 0 and 10, and destroy at 0 and 10. The noise table is shared and
// counted per controller: two initialised controllers make the count 2. destroy(0) frees one
// controller's node array but leaves the table for the other.
TEST_F(base_ctrl_test, init_and_destroy_phases_hold_the_arrays_and_the_noise)
{
    EXPECT_EQ(base_ctrl_e::base_ctrl_init_list.levels(), (std::vector<int>{-10, 0, 10}));
    EXPECT_EQ(base_ctrl_e::base_ctrl_destroy_list.levels(), (std::vector<int>{0, 10}));
    {
        base_ctrl_e first;
        base_ctrl_e second;
        for (base_ctrl_e* ctrl : {&first, &second}) {
            ASSERT_EQ(ctrl->init(-10), 0);
            ASSERT_EQ(ctrl->init(0), 0);
        }
        EXPECT_EQ(first.nodes.capacity, 64);
        // The node array keeps an entry at index -1, whose first link is 0.
        EXPECT_EQ(first.nodes.data[-1].links[0], 0);
        EXPECT_EQ(noise_users, 2);
        first.destroy(0);
        EXPECT_EQ(first.nodes.data, nullptr);
        EXPECT_NE(noise_table, nullptr);
    }
    // The second controller never ran its destroy phases: its destructor still gives its use back.
    EXPECT_EQ(noise_users, 0);
    EXPECT_EQ(noise_table, nullptr);
}

// A sample network is saved, loaded through the controller and saved again under another name.
// release_segments then clears the nodes, semaphores and active movers, and the copy loads back to
// the same size.
TEST_F(base_ctrl_test, a_map_is_loaded_saved_and_replaced_through_the_controller)
{
    std::filesystem::create_directories(home_ / "maps");
    road_network_t sample;
    make_sample_network(sample);
    ASSERT_GT(map_file_save(sample, "/maps/a.mbd"), 0);

    base_ctrl_e ctrl;
    ASSERT_EQ(ctrl.init(-10), 0);
    ASSERT_EQ(ctrl.load_map("/maps/a.mbd", nullptr), static_cast<int32_t>(map_file_size(sample)));
    EXPECT_EQ(ctrl.edges.count, 2);
    vec3_t start;
    // The rotation starts non-default, so the check shows that get_start_pos overwrites it.
    quat_t rotation(1.0f, 0.0f, 0.0f, 0.0f);
    ctrl.get_start_pos(start, rotation);
    EXPECT_EQ(start, vec3_t(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(rotation, quat_t{});
    EXPECT_EQ(ctrl.save_map("/maps/b.mbd"), static_cast<int32_t>(map_file_size(sample)));

    ctrl.activate_miscitem(ctrl.miscitems[0]);
    ctrl.release_segments();
    EXPECT_EQ(ctrl.nodes.count, 0);
    EXPECT_EQ(ctrl.semaphore_count, 0);
    EXPECT_TRUE(ctrl.active_list(base_ctrl_movers).is_empty());
    EXPECT_EQ(ctrl.load_map("/maps/b.mbd", nullptr), static_cast<int32_t>(map_file_size(sample)));
    EXPECT_EQ(ctrl.nodes.count, 2);
    ctrl.destroy(0);
}

// Activating twice lists the mover once, and an item not stored in the controller is not listed.
// Activation marks the mover active and clears its instance.
TEST_F(base_ctrl_test, active_movers_move_each_frame_and_activate_once)
{
    recording_ctrl_e ctrl;
    ASSERT_EQ(ctrl.init(-10), 0);
    map_miscitem_t& mover = ctrl.add_mover();
    mover.instance = 42;
    ctrl.activate_miscitem(mover);
    ctrl.activate_miscitem(mover);
    map_miscitem_t stranger{};
    ctrl.activate_miscitem(stranger);
    EXPECT_EQ(ctrl.active_list(base_ctrl_movers).count(), 1u);
    EXPECT_EQ(mover.instance, 0u);
    EXPECT_NE(mover.active, 0u);

    // Each update advances 0.5 s of a mover that crosses 1000 units in 2 s, placing it at 250 and
    // then 500.
    ctrl.update_movers(0.5f);
    ctrl.update_movers(0.5f);
    ASSERT_EQ(ctrl.placed.size(), 2u);
    EXPECT_FLOAT_EQ(ctrl.placed[0].x, 250.0f);
    EXPECT_FLOAT_EQ(ctrl.placed[1].x, 500.0f);
    ctrl.destroy(0);
}

// The server holds a single free-item model, and the copy's first model word of 7 names a model it
// lacks.
TEST_F(base_ctrl_test, a_mover_shows_its_model_where_it_moves_until_it_leaves_the_view)
{
    recording_ctrl_e ctrl;
    ctrl.seg_server = new seg_server_t;
    seg_server_access::defs(*ctrl.seg_server).freeitem_models.resize(1);
    ASSERT_EQ(ctrl.init(-10), 0);
    map_miscitem_t& mover = ctrl.add_mover();
    mover.bounds.set_empty();
    mover.bounds.add_point(0.0f, 0.0f, 0.0f);
    mover.bounds.add_point(1000.0f, 0.0f, 0.0f);
    map_miscitem_t& broken = ctrl.miscitems[ctrl.add_miscitem()];
    broken = mover;
    broken.model_words[0] = 7;
    ctrl.activate_miscitem(ctrl.miscitems[0]);
    ctrl.activate_miscitem(ctrl.miscitems[1]);

    ctrl.update_movers(0.5f);
    const mover_instance_t* model = ctrl.seg_server->instances().mover_of(ctrl.miscitems[0].instance);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->position.x, 250.0f);
    ctrl.update_movers(0.5f);
    EXPECT_FLOAT_EQ(model->position.x, 500.0f);
    // A model the server does not hold is reported once; its mover runs on without one.
    ctrl.update_movers(0.5f);
    EXPECT_EQ(ctrl.miscitems[1].instance, mover_refused);
    EXPECT_EQ(engine_log_matching("Mover of free-item model 7").size(), 1u);
    // Two movers over three updates give six placements, the refused one included.
    EXPECT_EQ(ctrl.placed.size(), 6u);

    // Out of the view the mover and its model go; back in view it gets a new one.
    cd_bounds_t far_away;
    far_away.set_empty();
    far_away.add_point(90000.0f, 0.0f, 90000.0f);
    // Bounds far from both movers' boxes take the first mover and its model off, clearing its
    // instance.
    ctrl.draw_roads(far_away);
    EXPECT_EQ(ctrl.miscitems[0].instance, 0u);
    EXPECT_EQ(ctrl.seg_server->instances().movers().count(), 0u);
    // Activating the mover again gives it a new model on the next update.
    ctrl.activate_miscitem(ctrl.miscitems[0]);
    ctrl.update_movers(0.5f);
    EXPECT_EQ(ctrl.seg_server->instances().movers().count(), 1u);
    ctrl.destroy(0);
    ctrl.destroy(10);
}

}  // namespace
