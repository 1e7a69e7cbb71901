// A truck a player ran off the Brenmoor-Halvik road after the weigh station, onto the grass between the
// guard rail and the open road's wall, loaded from the game saved there: with Up held, the wheel first
// held over towards the rail, away from it or straight, it drives on forwards. Steered into a rail whose
// top stood at its body's underside it ended astride the board and stood for good with Up held.
#include <filesystem>
#include <memory>
#include <string>

#include "drive_fixture.h"

namespace {

using beside_the_rail_test = drive_fixture_t;

struct hold_t {
    const char* name;
    const char* steer;
};

TEST_F(beside_the_rail_test, a_truck_beside_the_guard_rail_drives_on_forwards_with_up_held)
{
    for (const hold_t& hold :
         {hold_t{"up", nullptr}, hold_t{"into_the_rail", "left"}, hold_t{"to_the_wall", "right"}}) {
        SCOPED_TRACE(hold.name);
        std::filesystem::create_directories(documents_ / "Kavrenta" / "saves");
        std::filesystem::copy_file(std::string(KAVRENTA_SOURCE_DIR) + "/tests/e2e/driver/saves/beside_the_rail.sav",
                                   documents_ / "Kavrenta" / "saves" / "beside_the_rail.sav",
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
        queue_load("beside_the_rail");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(run_until_logged("placed at", 3000)) << log_tail();
        const std::unique_ptr<truck_tracker_t> tracker = placed_truck();
        ASSERT_TRUE(tracker);
        ASSERT_TRUE(run_until_truck_drawn(*tracker, 600));
        ASSERT_TRUE(frames(120));

        // Up held with the wheel over for ten seconds, then Up alone for ten: the truck goes on forwards
        // some metres in those ten.
        hold_key("up", true);
        if (hold.steer)
            hold_key(hold.steer, true);
        ASSERT_TRUE(frames(hold.steer ? 600 : 1));
        if (hold.steer)
            hold_key(hold.steer, false);
        ASSERT_TRUE(tracker->update());
        const truck_pose_t turned = tracker->pose();
        ASSERT_TRUE(frames(600));
        hold_key("up", false);
        ASSERT_TRUE(tracker->update());
        const vec3_t moved = tracker->pose().position - turned.position;
        EXPECT_GT(moved.x * turned.forward.x + moved.z * turned.forward.z, 300.0f) << "the truck did not drive on";
        EXPECT_LT(ground_distance(tracker->pose().position, turned.position), 10000.0f)
            << "the truck was put elsewhere" << log_tail();
        game_.stop();
    }
}

}  // namespace
