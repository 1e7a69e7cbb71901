/*
 * Creates the truck's main and job HUD windows and hands them to the game bridge. Every component
 * change goes through view, which finds a component by id in either window and returns null when
 * the window or component is absent, so each setter then does nothing. Pager and route calls
 * instead reach the window's handler object through with_handler, which locks the handler item,
 * checks its dynamic type and releases it. main_ and job_ stay set until forget clears them.
 */
#include "vehicles/player/player_huds.h"

#include <charconv>
#include <cstdio>

#include "engine/evalue.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "engine/ui_window.h"
#include "common/c_item_ops.h"
#include "common/game_bridge.h"
#include "common/hud_components.h"
#include "common/hud_pager.h"
#include "common/ui_find_component.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/links/player_links.h"
#include "vehicles/player/car_player.h"

namespace {

// Runs `use` on the handler of `window` when it is a `handler_t`; false when it is not there.
template <typename handler_t, typename use_t> bool with_handler(c_item_t* window, const use_t& use)
{
    // A missing window, or one with no object, counts the same as a handler of the wrong type: the
    // result is false and `use` never runs.
    if (!window || !window->object)
        return false;
    const auto* const view = static_cast<const ui_window_t*>(window->object);
    bool used = false;
    if (auto* const handler = static_cast<ui_handler_t*>(c_item_lock(view->handler_item))) {
        if (auto* const typed = dynamic_cast<handler_t*>(handler)) {
            use(*typed);
            used = true;
        }
        // The release follows every successful lock, whether or not the type matched, so the
        // handler item is never left locked.
        c_item_release(view->handler_item);
    }
    return used;
}

c_item_t* adopted(c_item_t* window)
{
    game_bridge_t* const bridge = get_game_bridge();
    // A window that failed to insert comes back as null, and the bridge is not touched.
    if (window && bridge)
        bridge->adopt_window(window);
    return window;
}

}  // namespace

void player_huds_t::open_main()
{
    main_ = adopted(ui_winsert("game1", "hud", 4, "/ui/ghud.esc", true));
    if (main_)
        ui_wshow(main_, 0);
}

void player_huds_t::open_job()
{
    job_ = adopted(ui_winsert("game2", "jobhud", 4, "/ui/gjobhud.esc", true));
    show_job(false);
}

void player_huds_t::forget() { main_ = job_ = nullptr; }

void player_huds_t::set_detail(const uint32_t detail, const bool map_shown)
{
    detail_ = detail;
    // Bit 1 drives the rear mirror and bit 2 both side mirrors: detail 3 with the map shown shows
    // rear and left, while right stays hidden.
    show(truck_hud_rear_mirror, (detail_ & 1u) != 0);
    show(truck_hud_left_mirror, (detail_ & 2u) != 0);
    show(truck_hud_right_mirror, !map_shown && (detail_ & 2u) != 0);
}

ui_view_t* player_huds_t::view(const int32_t id, const bool job) const
{
    c_item_t* const window = job ? job_ : main_;
    return window ? ui_window_component(window, id) : nullptr;
}

void player_huds_t::show(const int32_t id, const bool shown, const bool job) const
{
    if (ui_view_t* const component = view(id, job))
        component->show(shown);
}

void player_huds_t::value(const int32_t id, const float value) const
{
    if (ui_view_t* const component = view(id)) {
        // Set every frame: cheaper than printf.
        char text[32];
        // The last byte is held back from to_chars so the terminator written after the digits
        // always fits in the buffer.
        const auto written = std::to_chars(text, text + sizeof text - 1, value);
        *written.ptr = '\0';
        evalue_set(component, "value", 0, text);
    }
}

void player_huds_t::text(const int32_t id, const char* text, const bool job) const
{
    if (ui_view_t* const component = view(id, job))
        evalue_set(component, "text", 0, text);
}

void player_huds_t::press(const int32_t id, const bool pressed) const
{
    ui_view_t* const component = view(id);
    // With no HUD button set, the press is dropped.
    if (component && hud_buttons())
        hud_buttons()->set_pressed(component, pressed);
}

bool player_huds_t::push_pager(const char* text) const
{
    return with_handler<hud_pager_t>(main_, [text](hud_pager_t& pager) { pager.push_message(text); });
}

void player_huds_t::start_notice() const
{
    with_handler<hud_pager_t>(main_, [](hud_pager_t& pager) { pager.start_notice(); });
}

void player_huds_t::show_job(const bool shown) const
{
    if (!job_ || !job_->object)
        return;
    // The window is shown or hidden only when its state differs, so a visible job HUD is not shown
    // again.
    const bool visible = static_cast<const ui_view_t*>(job_->object)->is_visible();
    if (shown && !visible)
        ui_wshow(job_, 0);
    else if (!shown && visible)
        ui_whide(job_);
}

void player_huds_t::show_suggested_route(const int32_t job, char* out_text, const size_t out_size) const
{
    with_handler<job_route_hud_t>(job_,
                                  [&](job_route_hud_t& route) { route.show_suggested_route(job, out_text, out_size); });
}

void player_huds_t::show_trailer_damage(const int32_t percent) const
{
    if (!job_)
        return;
    char text[32];
    // %% prints a literal percent sign: 42 becomes "42 %".
    std::snprintf(text, sizeof text, "%d %%", percent);
    this->text(job_hud_trailer_damage, text, true);
}

bool player_huds_t::hud_hidden_by_ctrl() const
{
    const game_ctrl_e* const ctrl = truck_.game_ctrl();
    return ctrl && ctrl->map_view().shown();
}

bool player_huds_t::hud_groups_visible() const { return truck_.input().hud_visible() && !hud_hidden_by_ctrl(); }

void player_huds_t::show_hud_groups(const bool shown) const
{
    show(job_hud_group, shown, true);
    // In the cabin camera the main HUD's dial group keeps its current visibility, and only the job
    // panel follows `shown`.
    if (truck_.cameras().mode() != car_player_e::cam_cabin)
        show(truck_hud_group, shown);
}
