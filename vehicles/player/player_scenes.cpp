// The player's truck's scenes: the police ticket and the start-of-game intro.
#include "vehicles/player/player_scenes.h"

#include <cmath>

#include "engine/check.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "engine/ui_window.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/loading_screen.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "physics/phys_body.h"
#include "vehicles/links/player_links.h"
#include "vehicles/player/car_player.h"

void player_scenes_t::open_ticket(int32_t offence, int32_t amount)
{
    // A second offence while a ticket is shown is dropped, fine and all.
    if (ticket_shown_)
        return;
    offence_timer_ = 0.0f;
    ticket_shown_ = 1;
    // The window may fail to open; the scene, the fine and the camera still go ahead without it.
    ticket_window_ = ui_winsert("gpolice1", "ticket_hud", 0, "/ui/gticket.esc", true);
    if (ticket_window_) {
        if (game_bridge_t* const bridge = get_game_bridge())
            bridge->adopt_window(ticket_window_);
        hide_ticket_reasons();
        show_ticket_reason(offence);
        ui_wshow(ticket_window_, 0);
    }
    ticket_scene_ = 1;
    scene_timer_ = 0.0f;
    // update_ticket brings this mode back when the scene ends, and it also turns the muted engine
    // back up.
    saved_camera_mode_ = truck_.cameras().mode();
    truck_.cameras().set_mode(car_player_e::cam_police);
    truck_.sounds().set_volume(player_sounds_t::snd_engine, 0.0f);
    {
        const held_part_t<player_traffic_t> traffic(truck_.links().traffic_link);
        if (traffic.get())
            traffic.get()->stop_smoke();
    }
    {
        const held_part_t<player_economy_t> economy(truck_.links().economy_link);
        // Offence 180 with amount 500 charges 500, while offence 120 with amount 500 charges the
        // standard 1000.
        if (economy.get())
            economy.get()->add_money(offence == 180 && amount != -1 ? -amount : -standard_fine, true);
    }
    // By default the camera stands 500 units above the truck; the police roof point replaces it
    // only for a police truck within 5000 units.
    vec3_t police_point = truck_.get_position() + vec3_t(0.0f, 500.0f, 0.0f);
    game_bridge_t* const bridge = get_game_bridge();
    if (bridge && bridge->has_police()) {
        const held_part_t<player_police_t> police(bridge->police());
        if (police.get()) {
            // The police truck's own place is inside its cab: the camera stands on its roof instead,
            // looking over it at the truck it stopped.
            const vec3_t at = police.get()->police_position();
            if ((at - truck_.get_position()).length() <= 5000.0f)
                police_point = police.get()->police_camera_point();
        }
    }
    truck_.cameras().set_police_point(police_point);
}

void player_scenes_t::update_ticket(float dt)
{
    // A ticket scene only starts with its ticket shown, and both end together.
    kv_assert(!ticket_scene_ || ticket_shown_);
    // The truck is held where it was stopped, its turn too: a truck still turning after it hit a car
    // would swing into that car through the scene and climb onto it.
    if (truck_.body) {
        // Both velocities are zeroed every frame of the scene, not once.
        truck_.body->current->linear_velocity = vec3_t();
        truck_.body->current->angular_velocity = vec3_t();
    }
    scene_timer_ += dt;
    // The scene runs until just past 8 s of accumulated frame time.
    if (scene_timer_ <= 8.0f)
        return;
    ticket_scene_ = 0;
    scene_timer_ = 0.0f;
    game_bridge_t* const bridge = get_game_bridge();
    if (bridge && bridge->has_police()) {
        const held_part_t<player_police_t> police(bridge->police());
        if (police.get())
            police.get()->request_remove();
    }
    truck_.cameras().set_mode(saved_camera_mode_);
    truck_.sounds().set_volume(player_sounds_t::snd_engine, 1.0f);
    if (ticket_window_) {
        if (bridge)
            bridge->remove_window(ticket_window_);
        ticket_window_ = nullptr;
    }
    // Clearing this lets open_ticket accept the next offence.
    ticket_shown_ = 0;
    const held_part_t<player_traffic_t> traffic(truck_.links().traffic_link);
    if (traffic.get())
        traffic.get()->reset();
}

void player_scenes_t::hide_ticket_reasons()
{
    if (!ticket_window_)
        return;
    // Every reason view from 110 to 180 is hidden, so only the one shown next stays visible.
    for (int32_t code = 110; code <= 180; code += 10)
        if (ui_view_t* const view = ui_window_component(ticket_window_, code))
            view->show(false);
}

void player_scenes_t::show_ticket_reason(int32_t code)
{
    // An unknown code only logs an error: the window stays open with no reason shown and the fine
    // is still charged.
    if (!ticket_reason_known(code)) {
        api::error("<car_player_e> unknown reason %d", code);
        return;
    }
    if (ui_view_t* const view = ticket_window_ ? ui_window_component(ticket_window_, code) : nullptr)
        view->show(true);
}

void player_scenes_t::start_intro()
{
    intro_running_ = 1;
    scene_timer_ = 0.0f;
    saved_camera_mode_ = truck_.cameras().mode();
    truck_.cameras().set_mode(car_player_e::cam_intro);
}

void player_scenes_t::update_intro(float dt)
{
    if (truck_.body)
        truck_.body->current->linear_velocity = vec3_t();
    scene_timer_ += dt;
    // Progress counts hundredths of a second against 320, so it is full at 3.2 s. For example, 1.6
    // s gives 160.
    loading_screen_progress(static_cast<int>(std::lround(scene_timer_ * 100.0f)), 320);
    if (scene_timer_ <= 3.2f)
        return;
    intro_running_ = 0;
    scene_timer_ = 0.0f;
    truck_.cameras().set_mode(saved_camera_mode_);
    loading_screen_close();
    // From now on the player may pause the game.
    current_world_allow_pause(true);
    // Input is switched on only when the intro ends.
    api::inp_set_active(1);
    api::message("<car_player_e> the drive starts");
}

void player_scenes_t::release()
{
    // Only the window is removed here; the scene's flags and the camera stay as they are.
    if (!ticket_window_)
        return;
    if (game_bridge_t* const bridge = get_game_bridge())
        bridge->remove_window(ticket_window_);
    ticket_window_ = nullptr;
}
