/*
 * Implements a drop-down group that makes its own check button, the same size as the group, and
 * opens and closes a child list below it. `layout` runs from `ui_setup` and from the handler
 * whenever `layout_due` is set. It makes the button, finds or forgets the list, and places the
 * list when it is managed. Opening asks the window to capture events for the group. `handle_event`
 * then deals with cancel, keys and pointer events, while `hover` tracks the marked view. A list
 * choice returns through `action`, fills `chosen` and redraws the button. The `selecting` flag
 * keeps `select_item` choices from reaching the handler.
 */
#include "ui/components/ui_dropbutton_group.h"

#include <algorithm>

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_window.h"
#include "ui/components/ui_button_forms.h"
#include "ui/components/ui_comp_button.h"

namespace {

// The four markup properties share `markup_status`, and each defaults to "%s".
constexpr evalue_def_t drop_markup(const char* name, evalue_member_fn member, const evalue_def_t* next)
{
    return evalue_member(name, evalue_dstring, sizeof(dstring_t), member, next, "%s",
                         evalue_bind_status<&ui_dropbutton_group_t::markup_status>);
}

// The deepest visible, active view of `group`'s tree under (x, y), children last first; null for none.
ui_view_t* view_under(ui_group_t* group, const float x, const float y)
{
    // Children are searched last first, and a group's inner views before the group itself; hidden
    // or inactive children and their subtrees are skipped.
    for (auto it = group->children.rbegin(); it != group->children.rend(); ++it) {
        ui_view_t* child = *it;
        if (!child->visible || !child->active)
            continue;
        if (child->is_group())
            if (ui_view_t* inner = view_under(static_cast<ui_group_t*>(child), x, y))
                return inner;
        if (child->hit(x, y))
            return child;
    }
    return nullptr;
}

}  // namespace

// The group's "fitting" declared again with the default false.
const evalue_def_t ui_dropbutton_group_t::evd_fitting =
    evalue_member("fitting", evalue_bool, sizeof(bool), evalue_bind<&ui_group_t::fitting>, &ui_view_t::evd_id, "false",
                  evalue_bind_status<&ui_group_t::group_status>);
// The chain runs "d_pml", "p_pml", "s_pml", "n_pml", "list_management", "fitting", then the view's
// "id".
const evalue_def_t ui_dropbutton_group_t::evd_list_management =
    evalue_member("list_management", evalue_bool, sizeof(bool), evalue_bind<&ui_dropbutton_group_t::list_management>,
                  &evd_fitting, "false", evalue_bind_status<&ui_dropbutton_group_t::management_status>);
const evalue_def_t ui_dropbutton_group_t::evd_n_pml =
    drop_markup("n_pml", evalue_bind<&ui_dropbutton_group_t::n_pml>, &evd_list_management);
const evalue_def_t ui_dropbutton_group_t::evd_s_pml =
    drop_markup("s_pml", evalue_bind<&ui_dropbutton_group_t::s_pml>, &evd_n_pml);
const evalue_def_t ui_dropbutton_group_t::evd_p_pml =
    drop_markup("p_pml", evalue_bind<&ui_dropbutton_group_t::p_pml>, &evd_s_pml);
const evalue_def_t ui_dropbutton_group_t::evd_d_pml =
    drop_markup("d_pml", evalue_bind<&ui_dropbutton_group_t::d_pml>, &evd_p_pml);

ui_dropbutton_group_t::ui_dropbutton_group_t()
{
    // The drop-down does not fit its children unless the script says so.
    view_flags |= view_flag;
    fitting = false;
}

ui_comp_button_t* ui_dropbutton_group_t::create_item_view()
{
    c_item_t* item = ui_spawn_ci("ui.comp.button");
    auto* button = item ? dynamic_cast<ui_comp_button_t*>(static_cast<ui_view_t*>(item->object)) : nullptr;
    if (!button)
        return nullptr;
    // A check button keeps its pressed state, which shows whether the drop-down is open.
    button->button_type = ui_button_check;
    update_item_view(button, "");
    return button;
}

void ui_dropbutton_group_t::update_item_view(ui_comp_button_t* button, const char* text)
{
    ui_button_set_forms(*button, {n_pml, s_pml, p_pml, d_pml}, text, markup_size);
    // The property change makes the button rebuild its markup.
    button->changed(ui_change_property);
}

void ui_dropbutton_group_t::layout()
{
    // Cleared at once, so a layout that stops for want of a window waits for the next trigger.
    layout_due = false;
    ui_window_t* own = window();
    if (!own)
        return;
    if (!drop_button) {
        ui_comp_button_t* button = create_item_view();
        if (button) {
            button->rect = rect;
            button->area = rect;
            button->layer = layer;
            button->tooltip = tooltip;
            button->set_name("_drop button");
            // The button is kept only when both its init and its attachment succeed; otherwise the
            // next layout tries again.
            if (ui_init_ci(button->item) && own->append_view(button, this)) {
                button->ui_setup();
                drop_button = button;
            }
        }
    }
    if (list) {
        bool still_child = false;
        for (ui_view_t* child : children)
            still_child = still_child || child == list;
        // A list that is no longer a child is forgotten, and the group is deactivated.
        if (!still_child) {
            list = nullptr;
            activate(false);
        }
    } else {
        // Takes the first child that has the list flag and is a list component.
        for (ui_view_t* child : children)
            if ((child->view_flags & ui_view_list) && (list = dynamic_cast<ui_comp_list_t*>(child)))
                break;
        if (list) {
            // A newly found list starts closed, and the group is active only while it has a list.
            set_open(false);
            activate(true);
        } else {
            activate(false);
        }
    }
    // The managed list keeps its height and hangs from the group's bottom with the same width: a
    // group bottom at 100 and a list 60 high give a list from 100 down to 40.
    if (list_management && list) {
        const float height = list->rect.top - list->rect.bottom;
        list->rect = {rect.left, rect.right, rect.bottom, rect.bottom - height};
        list->area = list->rect;
        list->changed(ui_change_rect | ui_change_area);
    }
}

void ui_dropbutton_group_t::ui_setup()
{
    // The base setup runs first, so the list is searched for among children that are already set
    // up.
    ui_group_t::ui_setup();
    layout();
}

void ui_dropbutton_group_t::handler()
{
    ui_group_t::handler();
    // A changed "list_management" needs the list placed again.
    if (evalue_take_changed(this, &evd_list_management))
        layout_due = true;
    if (layout_due)
        layout();
}

void ui_dropbutton_group_t::set_open(const bool on)
{
    // The selection is remembered only when a closed drop-down opens, so a cancel can restore it.
    if (on && !open)
        shown_selection_ = list ? list->selection : -1;
    open = on;
    if (drop_button)
        drop_button->set_pressed(on);
    if (list)
        list->show(on);
    // Closing sends a leave to the view the drop-down had marked.
    if (!on)
        hover(nullptr);
}

void ui_dropbutton_group_t::close_routed()
{
    set_open(false);
    if (ui_window_t* own = window())
        own->capture_events(this, false, true);
}

void ui_dropbutton_group_t::hover(ui_view_t* view)
{
    // Moving to the same view sends no repeated leave or enter.
    if (view == hovered_)
        return;
    if (hovered_) {
        hovered_->selected = false;
        hovered_->action(hovered_, ui_action_leave, nullptr);
    }
    hovered_ = view;
    if (view) {
        view->selected = true;
        view->action(view, ui_action_enter, nullptr);
    }
}

bool ui_dropbutton_group_t::select_item(const int index)
{
    if (!list)
        return false;
    // While set, the list's selected action is not passed to the handler.
    selecting = true;
    const bool selected = list->select_item(index, true);
    selecting = false;
    return selected;
}

void ui_dropbutton_group_t::clear()
{
    if (drop_button)
        update_item_view(drop_button, "");
    if (list)
        list->clear();
}

bool ui_dropbutton_group_t::handle_event(ui_event_t* event)
{
    if (open && event) {
        const uint32_t control = ui_get_ctrlcallback()(event);
        if (control & ui_control_cancel) {
            // The entry shown before the keys moved stays the choice.
            if (list && shown_selection_ >= 0 && list->selection != shown_selection_)
                list->select_item(shown_selection_, false);
            close_routed();
            event->consume();
            return true;
        }
        // Keys are taken only while the list has entries; any other key falls through to the
        // group.
        if (event->type == ui_event_key && event->down && list && list->count() > 0 && take_key(*event, control)) {
            event->consume();
            return true;
        }
        // Pointer and move events are swallowed while open: the view under the pointer gets them,
        // and a press over nothing closes the list.
        if (event->type == ui_event_pointer || event->type == ui_event_move) {
            ui_view_t* target = view_under(this, event->x, event->y);
            if (event->type == ui_event_move)
                hover(target);
            if (target)
                return target->handle_event(event);
            if (event->type == ui_event_pointer && event->down) {
                close_routed();
                event->consume();
            }
            return true;
        }
    }
    return ui_group_t::handle_event(event);
}

bool ui_dropbutton_group_t::take_key(const ui_event_t& event, const uint32_t control)
{
    // Up and Down walk the entries (the list scrolls to keep the marked one in sight), Enter picks the
    // marked one as a click on it would: every entry is reached without the pointer.
    if (control & (ui_control_older | ui_control_newer)) {
        const int step = (control & ui_control_newer) ? 1 : -1;
        // With nothing selected, Down starts at -1 and reaches entry 0, and Up starts past the end
        // and reaches the last entry; Up on entry 0 clamps to 0 and changes nothing.
        const int from = list->selection < 0 ? (step > 0 ? -1 : list->count()) : list->selection;
        const int to = std::clamp(from + step, 0, list->count() - 1);
        if (to != list->selection)
            list->select_item(to, false);
        return true;
    }
    if (event.scan == ui_key_enter || event.scan == ui_key_pad_enter) {
        // Picking with notification sends the list's selected action, which closes the drop-down.
        if (list->selection >= 0)
            list->select_item(list->selection, true);
        return true;
    }
    return false;
}

bool ui_dropbutton_group_t::action(ui_view_t* sender, const int code, void* param)
{
    // Key actions skip the drop-down's own handling.
    if (code == ui_action_key_down || code == ui_action_key_up)
        return ui_view_t::action(sender, code, param);
    // Actions from the drop button are consumed here, apart from enter and leave.
    if (sender && sender == drop_button) {
        if (code == ui_action_enter || code == ui_action_leave)
            return ui_view_t::action(sender, code, param);
        if (code == ui_action_pressed) {
            set_open(!open);
            if (ui_window_t* own = window())
                own->capture_events(this, open, false);
        }
        return true;
    }
    if (sender && sender == list && code == ui_action_item_selected) {
        const auto* picked = static_cast<const ui_list_param_t*>(param);
        // Without a parameter, `chosen` stays empty and the button shows no text.
        chosen = ui_list_item_t{};
        chosen.mask = ui_list_all;
        if (picked)
            list->get_item(static_cast<int>(picked->index), chosen);
        if (drop_button)
            update_item_view(drop_button, chosen.pml.c_str());
        if (open)
            close_routed();
        // Choices made through `select_item` are consumed here; choices the player makes go on to
        // the handler.
        return selecting ? true : ui_view_t::action(sender, code, param);
    }
    return ui_view_t::action(sender, code, param);
}

void ui_dropbutton_group_t::notify(const int code)
{
    ui_group_t::notify(code);
    // Once the capture is already lost, only the open state is cleared, with no second release.
    if (code == ui_notify_capture_lost && open)
        set_open(false);
}

void ui_dropbutton_group_t::changed(const unsigned mask)
{
    if ((mask & ui_change_rect) && drop_button) {
        drop_button->rect = rect;
        drop_button->area = rect;
        drop_button->changed(ui_change_rect | ui_change_area);
        // A new rectangle places the list again only when the list is managed.
        layout_due = list_management;
    }
    if (mask & 16)
        layout_due = true;
    if ((mask & 32) && drop_button)
        if (ui_window_t* own = window())
            own->layer_change(drop_button, layer);
    ui_group_t::changed(mask);
}

bool ui_dropbutton_group_t::public_component(const ui_view_t* view) const
{
    // The drop button is not offered as a public component.
    return view != drop_button && ui_group_t::public_component(view);
}

int ui_dropbutton_group_t::destroy(const int phase)
{
    if (phase == 0) {
        // The pointers are dropped before the base destroys the tree, so nothing later reaches
        // views that are being torn down.
        drop_button = nullptr;
        list = nullptr;
        hovered_ = nullptr;
    }
    return ui_group_t::destroy(phase);
}
