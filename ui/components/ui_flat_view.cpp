/*
 * Gives the flat views a single phase, 0, at both ends: drawing is set up only after the base init
 * returns 0, and released before the base destroy.
 */
#include "ui/components/ui_flat_view.h"

const level_list_t ui_flat_view_t::flat_init_list(&entity_t::init_list, {0});
const level_list_t ui_flat_view_t::flat_destroy_list(&entity_t::destroy_list, {0});

int ui_flat_view_t::init(const int phase)
{
    const int result = ui_view_t::init(phase);
    if (result == 0 && phase == 0)
        set_up_drawing();
    return result;
}

int ui_flat_view_t::destroy(const int phase)
{
    if (phase == 0)
        release_drawing();
    return ui_view_t::destroy(phase);
}
