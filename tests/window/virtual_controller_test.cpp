// A game controller steers the truck through SDL: SDL's virtual joystick is plugged in, its steering
// axis moved, and what SDL reports reaches the game through the window's input as a player's pad would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/input_queue.h"
#include "engine/psm_record.h"
#include "sdl_input.h"

namespace {

// The largest angle, in degrees, between the axle of a wheel the newest frame drew near the truck and
// the truck's own crosswise axis: how far the front wheels are turned, as drawn.
float drawn_wheel_turn(const truck_tracker_t& truck)
{
    const std::vector<psm_draw_record_t>& records = psm_draw_records();
    int newest = -1;
    for (const psm_draw_record_t& record : records)
        newest = std::max(newest, record.frame);
    const vec3_t forward = truck.pose().forward;
    const vec3_t across = vec3_t{-forward.z, 0.0f, forward.x}.normalized();
    float largest = -1.0f;
    for (const psm_draw_record_t& record : records) {
        if (record.frame != newest || !record.model_path.ends_with("/wheel.psm"))
            continue;
        const vec3_t at{record.world[3], record.world[7], record.world[11]};
        if ((at - truck.pose().position).length() > 1000.0f)
            continue;  // a wheel of another truck
        // Column vectors stored row by row: the axle, the model's X axis, is the first column. A wheel
        // drawn turned round (the other side's) points its axle the other way: the angle is folded.
        const vec3_t axle = vec3_t{record.world[0], 0.0f, record.world[8]}.normalized();
        const float cosine = std::min(1.0f, std::fabs(axle.dot(across)));
        largest = std::max(largest, std::acos(cosine) * 180.0f / static_cast<float>(M_PI));
    }
    return largest;
}

class virtual_controller_test : public drive_fixture_t {
protected:
    void SetUp() override
    {
        drive_fixture_t::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "SDL's joysticks cannot start: " << SDL_GetError();
        sdl_started_ = true;
    }
    void TearDown() override
    {
        if (sdl_started_)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        drive_fixture_t::TearDown();
    }

    // Hands what SDL reported to the game, as the host does before each frame.
    static void pump(sdl_input_t& input)
    {
        std::vector<inp_event_t> events;
        input.poll(events);
        inp_queue_events(events);
    }

    // Starts the sample map with a virtual pad as the steering device, holds its steering axis at
    // `axis` (SDL's units) for two seconds, and answers how far the truck's front wheels are drawn
    // turned then, in degrees (negative when none was found).
    // With `pull_out`, the pad is pulled out after that and the turn is taken two seconds later.
    float wheel_turn_with_axis(int16_t axis, bool pull_out = false)
    {
        std::filesystem::create_directories(documents_ / "Kavrenta");
        // Joystick 0, its first axis steering, the pedals on the keys.
        std::ofstream(documents_ / "Kavrenta" / "config.cfg")
            << "set i_joystick1 \"0\"\nset g_joy_axis_steer \"0\"\nset g_joy_axis_throttle \"16\"\n"
               "set g_joy_axis_brake \"16\"\n";
        std::string error;
        EXPECT_TRUE(game_.start(data_root, documents_.string(), {"-map", "mainland", "-default_controls"}, error))
            << error;
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 1);
        EXPECT_GE(device, 0) << SDL_GetError();
        SDL_Joystick* const pad = SDL_JoystickOpen(device);
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        float turn = -1.0f;
        {
            sdl_input_t input(nullptr);
            pump(input);
            EXPECT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
            std::unique_ptr<truck_tracker_t> truck = placed_truck();
            SDL_JoystickSetVirtualAxis(pad, 0, axis);
            pump(input);
            EXPECT_TRUE(frames(120));
            if (pull_out) {
                SDL_JoystickClose(pad);
                SDL_JoystickDetachVirtual(device);
                pump(input);
                EXPECT_TRUE(frames(120));
            }
            if (truck && truck->update())
                turn = drawn_wheel_turn(*truck);
            input.close();
        }
        if (!pull_out) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(device);
        }
        game_.stop();
        return turn;
    }

    bool sdl_started_ = false;
};

TEST_F(virtual_controller_test, half_the_steering_axis_turns_the_truck_half_as_hard_as_full)
{
    const float rest = wheel_turn_with_axis(0);
    const float full = wheel_turn_with_axis(32767);
    const float half = wheel_turn_with_axis(16384);
    ASSERT_GE(rest, 0.0f) << "no wheel of the truck was drawn";
    EXPECT_NEAR(rest, 0.0f, 0.5f);
    EXPECT_NEAR(full, 30.0f, 1.0f);
    EXPECT_NEAR(half / full, 0.5f, 0.02f) << "half " << half << " degrees, full " << full;
}

// A pad pulled out while its stick is held leaves nothing held: the wheels come back straight.
TEST_F(virtual_controller_test, a_pad_pulled_out_lets_the_steering_come_back)
{
    const float turn = wheel_turn_with_axis(32767, true);
    ASSERT_GE(turn, 0.0f) << "no wheel of the truck was drawn";
    EXPECT_NEAR(turn, 0.0f, 0.5f);
}

}  // namespace
