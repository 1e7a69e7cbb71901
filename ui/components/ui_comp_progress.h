#pragma once
#include <cstdint>

#include "ui/components/ui_flat_view.h"

struct c_item_t;

// A bar filled from the left of its rectangle to a fraction ("ui.comp.progress"), drawn as one white,
// mostly transparent quad. The loading screen moves it with `set_progress`.
class ui_comp_progress_t : public ui_flat_view_t {
public:
    const char* get_default_name() const override { return "ui.comp.progress"; }
    // Submits the quad while the view is visible.
    void draw() override;
    // A moved rectangle or a set property shows the first value again (0, or 0.5 in a preview window).
    void changed(unsigned mask) override;

    // Fills the bar to `fraction` of its width: 1 or more fills it, 0 or less (or no number) empties it.
    void set_progress(float fraction);

    float vertices[4][3] = {};                                               // the quad, as a strip
    uint32_t colours[4] = {0x33FFFFFF, 0x33FFFFFF, 0x33FFFFFF, 0x33FFFFFF};  // 0xAABBGGRR a corner
    c_item_t* shader = nullptr;                                              // "/shaders/ui/white.shd"

private:
    // Phase 0 of init: shows the first value.
    void set_up_drawing() override { show_first_value(); }
    // Phase 0 of destroy: gives the shader back.
    void release_drawing() override;
    // Loads the shader and shows the first value when the window is known.
    void show_first_value();
};
