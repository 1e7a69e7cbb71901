/*
 * Shows a window item whose view is hidden; null items and items without the window class flag are
 * left alone.
 */
#include "common/ui_show_window.h"

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_view.h"

void ui_show_if_hidden(c_item_t* window)
{
    const auto* const view =
        window && (window->class_flags & ui_class_window) ? static_cast<const ui_view_t*>(window->object) : nullptr;
    if (view && !view->visible)
        ui_wshow(window, 0);
}
