/*
 * The root view of a UI tree. It passes actions to the handler of its handler item, takes views
 * into its groups, and tracks the focused and capturing views. Markup is compiled per layer into
 * buffers kept sorted by key, each flagged for rebuild when its views change. precache_layers
 * recompiles the flagged layers, and draw_layers replays each layer in key order, flushing each
 * view's markup just before that view draws itself.
 */
#include "engine/ui_window.h"

#include <algorithm>

#include "engine/cache.h"
#include "engine/gfx_record.h"
#include "engine/ui_action.h"
#include "engine/ui_handler.h"
#include "ui_items.h"

ui_window_t::ui_window_t() { class_flags |= ui_class_window; }

bool ui_window_t::action(ui_view_t* sender, int code, void* param)
{
    // The handler is looked up from its item on each action; without one, the action is not
    // handled.
    ui_handler_t* handler = ui_item_handler(handler_item);
    return handler && handler->handle(sender, code, param);
}

bool ui_window_t::insert_view(ui_view_t* view, ui_view_t* before)
{
    if (!view || view->parent_group || view == this)
        return false;
    ui_group_t* group = this;
    if (before) {
        // `before` must belong to this window and sit in a group; the view joins that group just
        // ahead of it.
        if (before->window() != this || !before->parent_group)
            return false;
        group = before->parent_group;
    }
    if (!group->insert_child(view, before))
        return false;
    ui_items_link(view);
    invalidate_layers();
    return true;
}

bool ui_window_t::append_view(ui_view_t* view, ui_group_t* group)
{
    if (!view || !group || view->parent_group || view == this || group->window() != this)
        return false;
    if (!group->insert_child(view, nullptr))
        return false;
    ui_items_link(view);
    invalidate_layers();
    return true;
}

void ui_window_t::focus(ui_view_t* view)
{
    if (view == focus_view)
        return;
    ui_view_t* previous = focus_view;
    focus_view = view;
    // The old view receives focus_lost through its action chain; the new one is only marked
    // selected.
    if (previous) {
        previous->selected = false;
        previous->action(previous, ui_action_focus_lost, nullptr);
    }
    if (view)
        view->selected = true;
}

void ui_window_t::capture_events(ui_view_t* view, bool on, bool notify)
{
    // Turning capture on replaces any view holding it, without notice. Turning it off acts only
    // for the view that holds it.
    if (on) {
        capture_view = view;
        return;
    }
    if (!view || capture_view != view)
        return;
    capture_view = nullptr;
    if (notify)
        view->notify(ui_notify_capture_lost);
}

void ui_window_t::layer_change(ui_view_t* view, int new_layer)
{
    if (!view || view->layer == new_layer)
        return;
    // Both the old and the new layer are recompiled; a layer with no entry yet gets none here.
    for (ui_layer_entry_t& entry : layer_buffers)
        if (entry.key == view->layer || entry.key == new_layer)
            entry.rebuild = true;
    view->layer = new_layer;
}

ui_layer_entry_t* ui_window_t::layer_entry(int key, bool create)
{
    auto position = layer_buffers.begin();
    // Entries stay sorted by key, so the walk stops at the first key not below the one sought,
    // which is also where a new entry goes.
    while (position != layer_buffers.end() && position->key < key)
        ++position;
    if (position != layer_buffers.end() && position->key == key)
        return &*position;
    if (!create)
        return nullptr;
    ui_layer_entry_t entry;
    entry.key = key;
    return &*layer_buffers.insert(position, std::move(entry));
}

void ui_window_t::invalidate_layers()
{
    for (ui_layer_entry_t& entry : layer_buffers)
        entry.rebuild = true;
}

namespace {

// Calls `visit(view, shown)` for every view of `group`'s tree in tree order (a group before its
// children); `shown` tells whether the view and every group above it are visible.
template <typename visit_t> void walk_views(ui_group_t* group, const bool shown, visit_t&& visit)
{
    for (ui_view_t* child : group->children) {
        const bool child_shown = shown && child->visible;
        visit(child, child_shown);
        if (child->is_group())
            walk_views(static_cast<ui_group_t*>(child), child_shown, visit);
    }
}

// Compiles `entry`'s layer: every visible markup view of the layer copies its markup in, in tree order,
// and every view that is not a group marks where it stands.
void precache_layer(ui_group_t* window, ui_layer_entry_t& entry)
{
    entry.marks.clear();
    walk_views(window, true, [&entry](ui_view_t* view, const bool shown) {
        if (view->layer != entry.key)
            return;
        if (shown && (view->class_flags & ui_class_markup))
            view->pml_precache();
        // Each mark is the buffer size after the view's markup. Marks are taken even for hidden
        // views, so they line up with draw_layers, which counts every view of the layer. With view
        // A adding 5 items and view B adding 3, the marks are 5 and 8.
        if (!view->is_group())
            entry.marks.push_back(entry.buffer.items().size());
    });
}

}  // namespace

void ui_window_t::precache_layers()
{
    for (ui_layer_entry_t& entry : layer_buffers) {
        if (!entry.rebuild)
            continue;
        entry.buffer.clear();
        entry.rebuild = false;
        entry.created = false;
        precache_layer(this, entry);
    }
    current_target = nullptr;
}

void ui_window_t::draw_layers()
{
    gfx_record_ui_begin();
    // The layers that hold markup, and those of views that draw themselves without any.
    draw_keys_.clear();
    for (const ui_layer_entry_t& entry : layer_buffers)
        draw_keys_.push_back(entry.key);
    // Layers with no buffer still get a turn when a view on them draws itself.
    walk_views(this, true, [this](const ui_view_t* view, bool) {
        if (!view->is_group() && std::find(draw_keys_.begin(), draw_keys_.end(), view->layer) == draw_keys_.end())
            draw_keys_.push_back(view->layer);
    });
    // Keys go in ascending order, so lower layers draw first, beneath higher ones.
    std::sort(draw_keys_.begin(), draw_keys_.end());
    for (const int32_t key : draw_keys_) {
        const ui_layer_entry_t* entry = layer_entry(key, false);
        size_t flushed = 0;
        size_t next = 0;
        const auto flush_to = [entry, &flushed](const size_t end) {
            if (entry && end > flushed) {
                pml_bin_flush(entry->buffer, flushed, end, 0.0f, 0.0f);
                flushed = end;
            }
        };
        // Each view of the layer first flushes up to its mark, so its own markup goes out before
        // it draws. With marks 5 and 8, items 0 to 5 go out before A draws and items 5 to 8 before
        // B draws.
        walk_views(this, true, [&](ui_view_t* view, const bool shown) {
            if (view->is_group() || view->layer != key)
                return;
            // A view added since the layer was compiled has no mark; it draws over what came before.
            if (entry && next < entry->marks.size())
                flush_to(entry->marks[next]);
            ++next;
            if (shown)
                view->draw();
        });
        // Sends what remains past the last mark; a layer with no buffer sends nothing.
        flush_to(entry ? entry->buffer.items().size() : 0);
    }
    gfx_record_ui_end();
}
