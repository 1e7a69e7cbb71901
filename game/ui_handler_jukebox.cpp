/*
 * Runs the jukebox window over the game controller's music. on_wshow pauses a running world, lists
 * the tracks and calls jukebox_refresh. jukebox_refresh reads the playing stream into the slider,
 * the time text and the list's selection. handler moves the time each frame and refreshes when the
 * music reports a change. handle turns the buttons, the list and the slider's grab and release
 * into selecting, stopping, stepping and seeking. The controller is looked up anew on each call.
 */
#include "game/ui_handler_jukebox.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/cache.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_event.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/impulses.h"
#include "common/sound_tags.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "game/game_keys.h"
#include "game/menu_shared.h"
#include "road/controller/game_ctrl.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_slider_base.h"

namespace {

// Puts the slider's knob at `value` of 0 to `length`, without telling anyone.
void set_slider(ui_slider_base_t* slider, const uint32_t value, const uint32_t length)
{
    if (!slider)
        return;
    slider->minimum = 0;
    slider->maximum = static_cast<int32_t>(length);
    // The knob sits at the value's share of the length, so 30000 of 120000 gives 0.25. A length of
    // 0 puts it at the start instead of dividing by zero.
    slider->position = length ? static_cast<float>(value) / static_cast<float>(length) : 0.0f;
    slider->changed(ui_change_property);
}

}  // namespace

game_ctrl_e* ui_handler_jukebox_t::controller()
{
    game_bridge_t* bridge = get_game_bridge();
    return bridge ? dynamic_cast<game_ctrl_e*>(bridge->base_ctrl().resolve()) : nullptr;
}

snd_sound_t* ui_handler_jukebox_t::playing(const game_ctrl_e* ctrl) { return ctrl ? ctrl->music().playing() : nullptr; }

void ui_handler_jukebox_t::on_wshow()
{
    game_keys_unbind();
    api::snd_enable_tag(menu_sound_tag, 0);
    ui_pshow(0);
    ui_handler_game_base_t::on_wshow();
    // The pause is taken only when a world exists and is not already paused. paused_by_jukebox
    // records whether the pause took, so on_whide resumes only a pause this window made.
    if (get_game_bridge() && !current_world_paused()) {
        current_world_pause(true, false);
        paused_by_jukebox = current_world_paused() ? 1 : 0;
    } else {
        paused_by_jukebox = 0;
    }
    jukebox_fill_tracks();
    jukebox_refresh();
    // Arming the jukebox key lets the same key that opened the window close it again in handle.
    close_key.arm(impulse_jukebox);
}

void ui_handler_jukebox_t::on_whide()
{
    game_keys_bind();
    ui_handler_game_base_t::on_whide();
    api::snd_disable_tag(menu_sound_tag);
    ui_pshow(-1);
    if (paused_by_jukebox)
        current_world_pause(false, false);
}

void ui_handler_jukebox_t::jukebox_fill_tracks()
{
    ui_comp_list_t* list = window_list(*this, list_id);
    const game_ctrl_e* ctrl = controller();
    if (!list)
        return;
    list->clear();
    if (!ctrl)
        return;
    uint32_t index = 0;
    for (const std::string& file : ctrl->music().list()) {
        // Names keep up to 127 characters and lose everything from the last dot, so
        // "road.song.ogg" is listed as "road.song".
        std::string name = file.substr(0, 127);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
        ui_list_item_t item;
        item.pml = name.c_str();
        // The item's data is the track's index in the controller's list, which jukebox_refresh
        // matches against music().current().
        item.data = index++;
        item.mask = ui_list_pml | ui_list_data;
        list->insert_item(item, static_cast<uint32_t>(list->count()));
    }
}

void ui_handler_jukebox_t::show_time(const int position_sec, const int length_sec)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d : %02d / %02d : %02d", position_sec / 60, position_sec % 60, length_sec / 60,
                  length_sec % 60);
    if (ui_view_t* time = ui_window_component(window, time_id))
        evalue_set(time, "value", 0, text);
}

void ui_handler_jukebox_t::jukebox_refresh()
{
    game_ctrl_e* ctrl = controller();
    auto* slider = dynamic_cast<ui_slider_base_t*>(ui_window_component(window, position_id));
    if (snd_sound_t* stream = playing(ctrl)) {
        // The stream's length is kept for handler, which scales the dragged slider by it between
        // refreshes.
        stream_length = api::snd_get_stream_length(stream);
        set_slider(slider, api::snd_get_stream_position(stream), stream_length);
        stream_length_sec = static_cast<uint32_t>(api::snd_get_stream_length_sec(stream));
        show_time(api::snd_get_stream_position_sec(stream), static_cast<int>(stream_length_sec));
    } else {
        set_slider(slider, 0, 0);
        show_time(0, 0);
    }
    if (!ctrl)
        return;
    current_track = static_cast<uint32_t>(ctrl->music().current());
    if (ui_comp_list_t* list = window_list(*this, list_id)) {
        ui_list_item_t key;
        key.mask = ui_list_data;
        key.data = current_track;
        const int index = list->find_item(key, 0, false);
        // click_muted is 1 only around select_item. An index that isn't found leaves the selection
        // as it was.
        click_muted = 1;
        if (index >= 0)
            list->select_item(index, true);
        click_muted = 0;
    }
}

void ui_handler_jukebox_t::jukebox_seek(const uint32_t position)
{
    if (snd_sound_t* stream = playing(controller()))
        api::snd_set_stream_position(stream, position);
}

void ui_handler_jukebox_t::jukebox_step(const int step)
{
    game_ctrl_e* ctrl = controller();
    const auto count = ctrl ? static_cast<int64_t>(ctrl->music().list().size()) : 0;
    if (count == 0)
        return;
    // The sum is wrapped twice so that a negative step lands in range: with current 0, step -1 and
    // 5 tracks, ((-1 % 5) + 5) % 5 = 4.
    const int64_t next = ((static_cast<int64_t>(ctrl->music().current()) + step) % count + count) % count;
    ctrl->music().select(static_cast<int32_t>(next));
    jukebox_refresh();
}

void ui_handler_jukebox_t::handler()
{
    ui_handler_game_base_t::handler();
    game_ctrl_e* ctrl = controller();
    if (snd_sound_t* stream = playing(ctrl)) {
        auto* slider = dynamic_cast<ui_slider_base_t*>(ui_window_component(window, position_id));
        int position_sec = api::snd_get_stream_position_sec(stream);
        // While follow is 1 the knob follows the stream. While the slider is held, the time shows
        // the knob's point instead: 60000 of a 240000 length, in a 200-second track, shows 50
        // seconds.
        if (follow) {
            set_slider(slider, api::snd_get_stream_position(stream), stream_length);
        } else if (slider && stream_length) {
            position_sec = static_cast<int>(static_cast<float>(slider->get_int_value()) /
                                            static_cast<float>(stream_length) * static_cast<float>(stream_length_sec));
        }
        show_time(position_sec, static_cast<int>(stream_length_sec));
    }
    // When update() returns true the music has changed on its own, so the slider, the time and the
    // selection are read again.
    if (ctrl && ctrl->music().update())
        jukebox_refresh();
}

bool ui_handler_jukebox_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if ((code == ui_action_key_down || code == ui_action_key_up) && param) {
        const uint32_t key = static_cast<const ui_key_param_t*>(param)->key;
        // Escape closes the window only on release, and close_key decides for the jukebox key. Any
        // other key returns false.
        if ((code == ui_action_key_up && key == ui_key_escape) || close_key.closes(code, key)) {
            ui_whide(window);
            return true;
        }
        return false;
    }
    if (!view)
        return false;
    game_ctrl_e* ctrl = controller();
    // Starting or stopping a track reads its length and position anew: the frame's update only follows
    // a track already measured, so the time and the slider would stand at nothing until the next track.
    if (code == ui_action_pressed) {
        switch (view->id) {
        case close_id:
            ui_whide(window);
            break;
        case play_id:
            if (ctrl)
                ctrl->music().select(static_cast<int32_t>(current_track));
            jukebox_refresh();
            break;
        case stop_id:
            if (ctrl)
                ctrl->music().stop();
            jukebox_refresh();
            break;
        case previous_id:
            jukebox_step(-1);
            break;
        case next_id:
            jukebox_step(1);
            break;
        case position_id:
            if (auto* slider = dynamic_cast<ui_slider_base_t*>(view))
                jukebox_seek(static_cast<uint32_t>(std::max(slider->get_int_value(), 0)));
            break;
        default:
            break;
        }
        return false;
    }
    if (view->id == position_id && (code == ui_action_grab || code == ui_action_let_go)) {
        // Grabbing the slider stops the per-frame follow so the drag isn't overwritten; letting go
        // starts it again.
        follow = code == ui_action_let_go ? 1 : 0;
        return false;
    }
    if (view->id == list_id && param && (code == ui_action_item_selected || code == ui_action_item_activated)) {
        // Selecting an item only remembers the track for the play button; activating it plays the
        // track at once.
        current_track = static_cast<const ui_list_param_t*>(param)->data;
        if (code == ui_action_item_activated && ctrl) {
            ctrl->music().select(static_cast<int32_t>(current_track));
            jukebox_refresh();
        }
    }
    return false;
}
