#include <gtest/gtest.h>

#include <vector>

#include "../../support/sample_files.h"
#include "../../support/sample_game.h"
#include "engine/bind.h"
#include "engine/input.h"
#include "engine/input_queue.h"
#include "engine/ui.h"
#include "game_ctrl_fixture.h"

namespace {

// The trigger code of the key "m".
constexpr uint32_t key_m = 0x32;
constexpr double frame_seconds = 1.0 / 60.0;

// The game controller with the sample game's map window, outside every city (the segment server has
// none), where the map key cycles shown and hidden; "m" is bound to the map key.
class map_key_test : public ctrl_on_bridge_test_t {
protected:
    void SetUp() override
    {
        ctrl_on_bridge_test_t::SetUp();
        register_module_types("ui.");
        ui_init();
        write_data_file("ui/gmap.esc", sample_file("ui/gmap.esc"));
        ASSERT_STREQ(inp_trigger(key_m)->name, "m");
        ASSERT_TRUE(bind_add_imp("m", inp_impulse_get(160)->name, 0, 0));
        ctrl.map_view().open_window();
    }

    // Runs frames of 1/60 s for `seconds`, each applying the input due and stepping the controller.
    void run(const double seconds)
    {
        for (double t = 0.0; t < seconds; t += frame_seconds) {
            inp_run_frame(frame_seconds);
            ctrl.tick(frame_seconds);
        }
    }
};

// Each case: the times the key goes down and up again (seconds from the start), and whether the map's
// state has flipped (an odd number of cycles) half a second after the last release. A press counts
// only once the 0.4 s key delay of the press before has run out, whether the key was let go meanwhile
// or held.
TEST_F(map_key_test, a_press_of_the_map_key_counts_once_the_key_delay_has_run_out)
{
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> presses;
        bool flips;
    } cases[] = {
        {"a tap shorter than a frame", {{0.002, 0.006}}, true},
        {"two presses 0.15 s apart: the second comes within the delay", {{0.0, 0.05}, {0.15, 0.2}}, true},
        {"two presses 0.5 s apart: both count", {{0.0, 0.05}, {0.5, 0.55}}, false},
        {"presses at 0, 0.2 and 0.45 s: the first and the last count", {{0.0, 0.04}, {0.2, 0.24}, {0.45, 0.49}}, false},
        {"three presses in a quarter second", {{0.0, 0.04}, {0.1, 0.14}, {0.2, 0.24}}, true},
        {"held for a second: cycled at once, at 0.4 s and at 0.8 s", {{0.0, 1.0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<inp_event_t> events;
        for (const auto& [down, up] : c.presses) {
            inp_event_t press;
            press.time = down;
            press.code = key_m;
            events.push_back(press);
            press.time = up;
            press.kind = inp_event_kind_t::release;
            events.push_back(press);
        }
        const bool before = ctrl.map_view().shown();
        inp_queue_events(events);
        run(c.presses.back().second + 0.5);
        EXPECT_EQ(ctrl.map_view().shown(), before != c.flips);
        EXPECT_EQ(parts->hud, !ctrl.map_view().shown()) << "the truck's HUD shows while the map does not";
    }
}

}  // namespace
