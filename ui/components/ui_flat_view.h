#pragma once
#include "engine/ui_view.h"

// What the flat views (arrow, bars, gauge, stars, area map) share: one init phase and one destroy
// phase, phase 0. At init the view is set up first, then it takes what it draws with (its shaders);
// at destroy it gives them back before the view goes.
class ui_flat_view_t : public ui_view_t {
public:
    static const level_list_t flat_init_list;
    static const level_list_t flat_destroy_list;

    const level_list_t* get_init_list() const override { return &flat_init_list; }
    const level_list_t* get_destroy_list() const override { return &flat_destroy_list; }
    int init(int phase) override;
    int destroy(int phase) override;

protected:
    // Phase 0 of an init the view passed: loads the shaders and shows the first state.
    virtual void set_up_drawing() = 0;
    // Phase 0 of destroy: gives the shaders back (and whatever else was built to draw).
    virtual void release_drawing() = 0;
};
