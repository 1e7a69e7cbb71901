#pragma once
#include <string>

#include "../support/sample_game.h"
#include "engine/entity_reg.h"
#include "engine/ui.h"
#include "engine_testing/engine_test.h"
#include "engine_testing/ui_driver.h"
#include "common/engine_api.h"

// A reset engine with the module's pointers bound and its UI types registered (without the model
// library's loader lock), and a window built from a small UI script.
class ui_test_t : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        register_module_types("ui.");
        ui_init();
        ui_driver_register_trace_handler();
        ui_driver_trace_clear();
    }

    // Builds and shows a window whose body (the children of "ui.window") is `body`, with the trace
    // handler; fails the test when it cannot be built.
    c_item_t* make_window(const std::string& body)
    {
        write_data_file("ui/test.esc", "entity ui.handler.test.trace { }\n"
                                       "entity ui.window {\n    rect = 0 1024 768 0;\n" +
                                           body + "}\n");
        c_item_t* const item = ui_winsert("test", "main", 0, "/ui/test.esc", true);
        EXPECT_NE(item, nullptr);
        return item;
    }

    // Builds the window of `body` into `window` and finds its component `id`, a `component_t`, into
    // `component`; fails the test when there is no such component.
    template <typename component_t>
    void make_component_window(c_item_t*& window, component_t*& component, const std::string& body, const int id)
    {
        window = make_window(body);
        component = dynamic_cast<component_t*>(ui_driver_find(window, id));
        ASSERT_NE(component, nullptr);
    }

    // One frame of `seconds`: the engine's frame, then the UI's frame pass.
    static void frame(double seconds = 0.02)
    {
        engine_run_frames(1, seconds);
        ui_process();
    }
};
