// The rows of a list: their layout, the scroll slider, and the actions that reach the list.
#include <algorithm>
#include <cstdint>

#include "engine/cache.h"
#include "engine/ui.h"
#include "common/c_item_ops.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_slider_base.h"

namespace {

// A row reports a double press with this code (bit 1 of the parameter's first byte).
constexpr int action_row_activate = 14;

// How many items of `size` fit into `room` with `gap` between them: none when not even one fits.
int fitting_count(const float room, const float size, const float gap)
{
    if (size <= 0.0f || room < size)
        return 0;
    const float step = gap + size;
    return step > 0.0f ? static_cast<int>((room - size) / step) + 1 : 1;
}

// Makes a spawned view live inside `group` of `window`: initialised, appended and set up.
bool adopt_view(ui_window_t* window, ui_group_t* group, ui_view_t* view)
{
    if (!ui_init_ci(view->item) || !window->append_view(view, group))
        return false;
    view->ui_setup();
    return true;
}

}  // namespace

void ui_comp_list_t::place_row(ui_comp_button_t* row, const int k) const
{
    const int per_line = std::max(items_per_line, 1);
    const int line = k / per_line;
    const int column = k % per_line;
    const float top = rect.top - static_cast<float>(line) * (item_gap + item_height);
    pml_rect_t placed{rect.left, rect.right, top, top - item_height};
    // Without columns, a row spans the list's full width.
    if (multi_column) {
        placed.left = rect.left + static_cast<float>(column) * (item_gap + item_width);
        placed.right = placed.left + item_width;
    }
    row->rect = placed;
    row->area = placed;
    row->changed(ui_change_rect | ui_change_area);
}

void ui_comp_list_t::add_rows(const int wanted)
{
    ui_window_t* own = window();
    // This stops short without a window, or when a row cannot be made or adopted, so there may be
    // fewer rows than wanted. The loop below copes with any number of rows.
    while (own && static_cast<int>(rows.size()) < wanted) {
        ui_comp_button_t* row = create_item_view();
        if (!row)
            return;
        row->button_type = ui_button_radio;
        row->layer = layer;
        row->set_name("_list item");
        // A new row stays hidden until the loop in rebuild_views gives it an item to show.
        row->show(false);
        if (!adopt_view(own, row_group, row))
            return;
        // The row is placed before it is pushed, so k is the slot it takes in rows.
        place_row(row, static_cast<int>(rows.size()));
        rows.push_back(row);
    }
}

void ui_comp_list_t::rebuild_views(const bool full)
{
    ui_window_t* own = window();
    if (!own)
        return;
    // The row group is spawned on the first rebuild; if spawning or adopting it fails, nothing is
    // built this time.
    if (!row_group) {
        c_item_t* item = ui_spawn_ci("ui.comp.group");
        auto* group = item ? dynamic_cast<ui_group_t*>(static_cast<ui_view_t*>(item->object)) : nullptr;
        if (!group)
            return;
        group->rect = rect;
        group->set_name("_list group");
        if (!adopt_view(own, this, group))
            return;
        row_group = group;
    }
    visible_lines = fitting_count(rect.top - rect.bottom, item_height, item_gap);
    // When no line fits, first_visible becomes -1, which hides every row below.
    if (visible_lines == 0)
        first_visible = -1;
    else if (first_visible == -1)
        first_visible = 0;
    items_per_line = multi_column ? fitting_count(rect.right - rect.left, item_width, item_gap) : 1;
    const int shown = visible_lines * items_per_line;
    // At least one row is made even when no line fits.
    add_rows(std::max(shown, 1));
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        ui_comp_button_t* row = rows[static_cast<size_t>(k)];
        // Row k shows item first_visible + k. With first_visible 6, row 2 shows item 8 and takes
        // id 100008.
        const int index = first_visible + k;
        if (k >= shown || first_visible < 0 || index >= count()) {
            row->show(false);
            continue;
        }
        // Without `full`, rows keep their last places and only their content changes.
        if (full)
            place_row(row, k);
        row->id = row_id_base + index;
        update_item_view(row, item_pml_at(index));
        row->set_pressed(index == selection);
        row->activate(item_active_at(index));
        row->show(true);
    }
    update_slider();
    // This records the item count these rows were built for.
    built_count = count();
}

void ui_comp_list_t::update_slider()
{
    if (!slider)
        return;
    const int per_line = std::max(items_per_line, 1);
    const int shown = visible_lines * items_per_line;
    // The slider's value is the first visible line. A slider's value grows upwards, so a standing
    // scroll bar counts from its bottom end: line 0 at the top, where the list's first rows are.
    const bool standing = slider->rect.top - slider->rect.bottom > slider->rect.right - slider->rect.left;
    const auto set_range = [&](int32_t hidden_lines) {
        slider->minimum = standing ? hidden_lines : 0;
        slider->maximum = standing ? 0 : hidden_lines;
    };
    const auto place = [&](float value) {
        const float range = static_cast<float>(slider->maximum - slider->minimum);
        slider->position = range != 0.0f ? (value - static_cast<float>(slider->minimum)) / range : 0.0f;
    };
    if (shown < count()) {
        slider->activate(true);
        // The range is the number of lines that do not fit. With 3 visible lines, 2 per line and
        // 11 items: ((1 - 3) * 2 + 10) / 2 = 3, that is 6 lines less 3 shown.
        set_range(((1 - visible_lines) * per_line + count() - 1) / per_line);
        place(static_cast<float>(std::max(first_visible, 0) / per_line));
    } else {
        slider->activate(false);
        // A range of 1 keeps the division in place() non-zero while every item fits.
        set_range(1);
        place(0.0f);
    }
    slider->changed(ui_change_property);
}

void ui_comp_list_t::place_slider()
{
    // Only the first child flagged as a slider is tried; if it is not a ui_slider_base_t, the
    // search stops anyway.
    if (!slider)
        for (ui_view_t* child : children)
            if (child->view_flags & ui_view_slider) {
                slider = dynamic_cast<ui_slider_base_t*>(child);
                if (slider) {
                    slider->action_on_drag = true;
                    // The rebuild gives the newly adopted slider its range and position.
                    rebuild_views(false);
                }
                break;
            }
    slider_pending = false;
    if (!slider || !slider_management)
        return;
    // The slider is made as high as the list, keeping its bottom, then moved so that its left edge
    // meets the list's right edge and its bottom the list's bottom.
    slider->rect.top = slider->rect.bottom + (rect.top - rect.bottom);
    slider->changed(ui_change_rect);
    slider->offset(rect.right - slider->rect.left, rect.bottom - slider->rect.bottom, ui_offset_area);
    // Made as high as the list, the slider may now stand where it lay.
    update_slider();
}

bool ui_comp_list_t::action(ui_view_t* sender, const int code, void* param)
{
    // Scroll codes step the slider by its tick whatever sent them; the clamp uses the lower and
    // upper bounds because a standing slider has its minimum above its maximum.
    if (slider && (code == ui_action_scroll_back || code == ui_action_scroll_on)) {
        // Back toward the first line or on toward the last, held within the range in either order.
        const int64_t value = slider->get_int_value();
        const int64_t tick = slider->tick;
        const int64_t low = std::min(slider->minimum, slider->maximum);
        const int64_t high = std::max(slider->minimum, slider->maximum);
        const auto moved =
            static_cast<int32_t>(std::clamp(code == ui_action_scroll_back ? value - tick : value + tick, low, high));
        if (moved != value)
            slider->set_int_value(moved, true);
        return true;
    }
    if (slider && sender == slider && code == ui_action_pressed) {
        if (param)
            scroll_to(std::max(items_per_line, 1) * *static_cast<const int32_t*>(param));
        return true;
    }
    auto* row = dynamic_cast<ui_comp_button_t*>(sender);
    // Only buttons inside this list's own row group are treated as rows.
    if (row && row_group && row->parent_group == row_group)
        return row_action(row, code, param);
    if (code == ui_action_pointer_move)
        return true;
    return ui_view_t::action(sender, code, param);
}

bool ui_comp_list_t::row_action(ui_comp_button_t* row, const int code, void* param)
{
    // Row ids carry row_id_base plus the item index, so subtracting gives the item.
    const int index = row->id - row_id_base;
    switch (code) {
    case ui_action_pressed:
        // The old item's unselected code goes out before the new item's selected code, and the
        // selection is already updated when the latter is sent.
        if (selection >= 0)
            send_item(ui_action_item_unselected, selection);
        selection = index;
        return send_item(ui_action_item_selected, index);
    case ui_action_enter:
        return send_item(ui_action_item_enter, index);
    case ui_action_leave:
        return send_item(ui_action_item_leave, index);
    case action_row_activate:
        // Only a set lowest bit in the parameter's first byte counts as an activation; otherwise
        // the code is just consumed.
        if (param && (*static_cast<const uint8_t*>(param) & 1))
            return send_item(ui_action_item_activated, index);
        return true;
    case ui_action_pointer_down:
    case ui_action_pointer_up: {
        // The row's pointer data is copied and wrapped with the item index, then passed on as
        // coming from the row.
        ui_list_pointer_param_t passed{};
        if (param)
            passed.pointer = *static_cast<const ui_pointer_param_t*>(param);
        passed.index = static_cast<uint32_t>(index);
        return ui_view_t::action(row, code, &passed);
    }
    case ui_action_key_down:
    case ui_action_key_up:
        return ui_view_t::action(row, code, param);
    // Any other row code is consumed here.
    default:
        return true;
    }
}
