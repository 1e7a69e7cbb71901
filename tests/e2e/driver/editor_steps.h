#pragma once
#include <cmath>
#include <string>

#include "drive_fixture.h"

// What a map maker's hands do in the editor, for the e2e cases that drive it on the 640 x 480 window.

// The editor's top camera looks straight down from `height` over (x, z) with the game's vertical view
// of 70 degrees on the 640 x 480 window: the pixel over a ground point.
struct top_view_t {
    float height;
    float x = 0.0f;
    float z = 0.0f;
    float units_per_pixel() const { return height * std::tan(35.0f * 3.14159265f / 180.0f) / 240.0f; }
    int x_of(const float ground_x) const
    {
        return 320 + static_cast<int>(std::lround((ground_x - x) / units_per_pixel()));
    }
    int y_of(const float ground_z) const
    {
        return 240 + static_cast<int>(std::lround((ground_z - z) / units_per_pixel()));
    }
};

// The pixel of the middle of control (x, y, cx, cy) of a dialog cx by cy (dialog units, as its template
// lays them out) on the 640 x 480 window: dialogs stand in the middle of the screen at two reference
// units per dialog unit, under a caption bar of 22.
struct dialog_layout_t {
    int cx, cy;
    int x_of(int x, int width) const
    {
        const double left = (1024.0 - cx * 2.0) / 2.0;
        return static_cast<int>(std::lround((left + 2.0 * (x + width / 2.0)) * 640.0 / 1024.0));
    }
    int y_of(int y, int height) const
    {
        const double top = (768.0 + cy * 2.0 + 22.0) / 2.0 - 22.0;
        return static_cast<int>(std::lround((768.0 - (top - 2.0 * (y + height / 2.0))) * 480.0 / 768.0));
    }
};

// The road's dialog and the signs dialog it opens.
constexpr dialog_layout_t road_dialog_layout{370, 256};
constexpr dialog_layout_t signs_dialog_layout{320, 244};

// What a map maker does in one go while a dialog runs (the dialog takes its input from the queue): an
// input script built step by step, each step a tenth of a second after the one before.
struct input_steps_t {
    std::string text;
    double at = 0.0;

    input_steps_t& tap(const std::string& key)
    {
        text += std::to_string(at) + " press " + key + "\n" + std::to_string(at + 0.05) + " release " + key + "\n";
        at += 0.1;
        return *this;
    }
    input_steps_t& taps(const std::string& key, int count)
    {
        for (int i = 0; i < count; ++i)
            tap(key);
        return *this;
    }
    // Types lower-case letters and digits.
    input_steps_t& type(const std::string& keys)
    {
        for (const char c : keys)
            tap(std::string(1, c));
        return *this;
    }
    // Moves the pointer to pixel (x, y) of the 640 x 480 window, lets it rest there, and clicks.
    input_steps_t& click(int x, int y)
    {
        text += std::to_string(at) + " cursor " + std::to_string(x) + " " + std::to_string(y) + "\n";
        at += 0.3;
        return tap("mouse1");
    }
    // In "Item Properties", a click on a Road's first node at pixel (x, y) opens its dialog; there
    // "Edit Signs", "Add", and the new sign moved half way along the road (the signs dialog stays open).
    input_steps_t& add_sign_half_way(int x, int y)
    {
        const dialog_layout_t& road = road_dialog_layout;
        const dialog_layout_t& signs = signs_dialog_layout;
        return click(x, y)
            .click(road.x_of(100, 60), road.y_of(210, 14))
            .click(signs.x_of(10, 34), signs.y_of(172, 14))
            .click(signs.x_of(130, 150), signs.y_of(16, 14))
            .taps("pgdn", 5);
    }
    bool queue() const { return queue_input(text); }
};
