/*
 * Serves the economy's view of a running game by reaching the engine parts it needs on every call.
 * The world process's clocks come through the economy controller, and the game controller, the
 * player's truck and the traffic come through the bridge pointer, which may still be null. Each
 * call wraps an entity handle from the bridge in a held_part_t of the type it needs. When the
 * bridge or that part is absent it falls back to a neutral answer (0, -1, false, a zero vector) or
 * does nothing. The HUD is looked up by group and name each time, the cash sound is the one
 * resource owned and freed here, and trailers cross the interface as handle words, 0 meaning none.
 */
#include "game/economy/economy_bridge_world.h"

#include "engine/eblock.h"
#include "engine/entity_proc.h"
#include "engine/evalue.h"
#include "engine/process.h"
#include "engine/psm.h"
#include "engine/snd.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/notebook_host.h"
#include "common/sound_tags.h"
#include "common/ui_find_component.h"
#include "common/ui_show_window.h"
#include "game/economy/economy_ctrl.h"
#include "road/controller/game_ctrl.h"
#include "road/segments/server/seg_server.h"
#include "vehicles/player/car_player.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/traffic/traffic.h"

namespace {

// The main HUD window's group, name and script.
constexpr const char* hud_group = "game3";
constexpr const char* hud_name = "mainhud";
constexpr const char* hud_script = "/ui/gmainhud.esc";

}  // namespace

// The sound made by cash_sound is the only thing this object frees; before any delivery there is
// nothing to give back.
economy_bridge_world_t::~economy_bridge_world_t()
{
    if (cash_)
        api::snd_delete(cash_);
}

double economy_bridge_world_t::world_time() const
{
    // With no process behind the controller the clock reads 0 instead of failing.
    const vprocess_t* const owner = ctrl_.process();
    return owner ? owner->process_time() : 0.0;
}

float economy_bridge_world_t::frame_time() const
{
    const vprocess_t* const owner = ctrl_.process();
    return owner ? static_cast<float>(owner->frame_seconds()) : 0.0f;
}

float economy_bridge_world_t::game_time() const
{
    // Without a bridge or a game controller the fixed value 28800 is returned, so callers always
    // get a number.
    const held_part_t<game_ctrl_e> game(bridge_ ? bridge_->base_ctrl() : entity_handle_t{});
    return game.get() ? game.get()->get_game_time() : 28800.0f;
}

int32_t economy_bridge_world_t::current_city() const
{
    const held_part_t<game_ctrl_e> game(bridge_ ? bridge_->base_ctrl() : entity_handle_t{});
    // -1 stands for no city when no game controller is reachable.
    return game.get() ? game.get()->map_view().city() : -1;
}

vec3_t economy_bridge_world_t::edge_start(const int32_t edge) const
{
    // `out` starts zeroed, so a missing controller yields the origin rather than unset
    // coordinates.
    vec3_t out{};
    const held_part_t<game_ctrl_e> game(bridge_ ? bridge_->base_ctrl() : entity_handle_t{});
    if (game.get())
        game.get()->navigation().get_edge_start_pos(edge, out);
    return out;
}

bool economy_bridge_world_t::truck_position(vec3_t& out) const
{
    const held_part_t<ctrl_truck_t> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    if (!truck.get())
        return false;
    out = truck.get()->truck_position();
    return true;
}

bool economy_bridge_world_t::truck_state(player_truck_state_t& out) const
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    car_player_e* const player = truck.get();
    // On false `out` is left untouched; every field is filled only when the player's truck is
    // present.
    if (!player)
        return false;
    out.position = player->get_position();
    out.orientation = player->get_orientation();
    const player_coupling_t& coupling = player->coupling();
    out.has_trailer = coupling.has_trailer();
    // The trailer's position, orientation and damage are requested whether or not has_trailer is
    // true.
    coupling.get_trailer_position(out.trailer_position);
    coupling.get_trailer_orientation(out.trailer_orientation);
    coupling.get_trailer_damage(out.trailer_damage);
    out.fuel = player->truck_state().fuel;
    return true;
}

void economy_bridge_world_t::restore_truck_state(const player_truck_state_t& state, const uint32_t colour)
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    car_player_e* const player = truck.get();
    if (!player)
        return;
    // Place first, then fuel and colour; a missing truck drops the whole restore without effect.
    player->restore_place(state.position, state.orientation);
    static_cast<ctrl_truck_t*>(player)->set_fuel(state.fuel);
    player->set_color(colour);
    // Only the reattach is begun here; the trailer entity itself is made by restore_towed_trailer.
    if (state.has_trailer)
        player->coupling().begin_trailer_reattach();
}

int32_t economy_bridge_world_t::truck_record_save(const int file)
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    // Without a truck the record of a truck fresh from the make keeps the section's layout.
    return truck.get() ? truck.get()->save_state(file) : car_player_e::save_default_state(file);
}

int32_t economy_bridge_world_t::truck_record_load(const int file, const int32_t version)
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    if (truck.get())
        return truck.get()->load_state(file, version);
    // No truck to take it: the record is passed over so that what follows is read from its own place.
    const long size = car_player_e::state_record_bytes(version);
    // Seek origin 1 is the current position, so the file moves on by exactly the record's size for
    // that version; a failed seek gives 0 instead of the size.
    return api::vfs_seek(file, size, 1) >= 0 ? static_cast<int32_t>(size) : 0;
}

int32_t economy_bridge_world_t::truck_record_bytes(const int32_t version) const
{
    // The size depends only on the version, not on whether a truck exists, so it matches what the
    // skip in truck_record_load passes over.
    return car_player_e::state_record_bytes(version);
}

void economy_bridge_world_t::pager(const char* text, const int flag)
{
    const held_part_t<pager_owner_t> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    // Without the truck the message is dropped.
    if (truck.get())
        truck.get()->pager_message(text, flag);
}

void economy_bridge_world_t::open_hud_window()
{
    // The HUD is made under the same group and name that hud_text and hud_show look it up by.
    c_item_t* const window = bridge_ ? bridge_->insert_window(hud_group, hud_name, 4, hud_script) : nullptr;
    // Showing brings a window to the front: a HUD already shown stays where it is, under the notebook
    // from which the player replaced the truck he drives.
    ui_show_if_hidden(window);
}

void economy_bridge_world_t::hud_text(const int32_t id, const char* text)
{
    c_item_t* const window = bridge_ ? bridge_->find_window(hud_group, hud_name) : nullptr;
    // `id` names a component within the HUD window; an unknown id, a missing window or no bridge
    // ends the call without effect.
    ui_view_t* const view = window ? ui_window_component(window, id) : nullptr;
    if (!view)
        return;
    // A template text (and a gauge) shows its "value": its "text" is the markup the template makes of
    // that value, which the template's next dressing would replace.
    evalue_set(view, evalue_find(view->get_evalue_root(), "value") ? "value" : "text", 0, text);
}

void economy_bridge_world_t::hud_show(const int32_t id, const bool shown)
{
    c_item_t* const window = bridge_ ? bridge_->find_window(hud_group, hud_name) : nullptr;
    // Same lookup as hud_text; any missing piece makes this a no-op.
    if (ui_view_t* const view = window ? ui_window_component(window, id) : nullptr)
        view->show(shown);
}

void economy_bridge_world_t::light_model(psm_t* const model)
{
    const held_part_t<game_ctrl_e> game(bridge_ ? bridge_->base_ctrl() : entity_handle_t{});
    // All three must exist: the segment server is handed to the callback as its context, so a
    // model is lit only while the game controller has one.
    if (model && game.get() && game.get()->seg_server)
        api::psm_set_light_callback(model, seg_server_light_callback, game.get()->seg_server);
}

void economy_bridge_world_t::cash_sound()
{
    // Made once and replayed, so deliveries do not pile up sounds; given back with the world.
    if (!cash_)
        cash_ = api::snd_new("/sounds/ui/cash.ogg", 0x20, game_sound_tag);
    if (cash_)
        api::snd_play(cash_);
}

namespace {

// A trailer spawned from its script and set up for `order`; `mode` 0 holds a dock's slot and settles
// the trailer on the ground, 1 stands it exactly where the order says. Null when it cannot be made.
car_trailor_e* spawn_trailer(entity_proc_t* const world, const trailer_order_t& order, const int mode)
{
    // The trailer script is instantiated as a fresh block in the world process; failing to find or
    // initialise it yields null.
    eblock_t* const block = world ? world->eblock_from_name("/scripts/game/trailer.esc") : nullptr;
    if (!block || !world->init_eblock(block))
        return nullptr;
    // The dynamic_cast turns a root that is not a trailer into a null result.
    auto* const trailer = dynamic_cast<car_trailor_e*>(block->root());
    // setup_cargo receives every field of the order plus `mode`; its refusal also gives null.
    if (!trailer ||
        !trailer->setup_cargo(order.make, order.variant, order.fragility, order.weight, order.position,
                              order.orientation, order.dock, order.slot, order.job, order.destination, mode))
        return nullptr;
    return trailer;
}

}  // namespace

uint32_t economy_bridge_world_t::place_trailer(const trailer_order_t& order)
{
    car_trailor_e* const trailer = spawn_trailer(ctrl_.process(), order, 0);
    // The handle's word is the trailer's identity across the economy interface; 0 reports a
    // trailer that could not be made.
    return trailer ? trailer->handle().word() : 0;
}

uint32_t economy_bridge_world_t::restore_towed_trailer(const trailer_order_t& order, const float damage)
{
    // Mode 1 stands the trailer at the order's exact saved position instead of settling it in a
    // dock slot.
    car_trailor_e* const trailer = spawn_trailer(ctrl_.process(), order, 1);
    if (!trailer)
        return 0;
    // Damage is restored before hitching, so the truck takes a trailer that already carries its
    // saved damage.
    trailer->restore_damage(damage);
    // Saved hitched, the trailer is hitched again before the first frame draws it.
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    // Without a truck the trailer is still made and its handle returned, left unhitched.
    if (truck.get())
        truck.get()->hitch_restored_trailer(trailer->handle());
    return trailer->handle().word();
}

void economy_bridge_world_t::rebuild_player_truck(const player_truck_build_t& build, const bool keep_position)
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    // The build's make, accessories and colour go through as given; with no truck nothing is
    // rebuilt.
    if (truck.get())
        truck.get()->rebuild(build.make, build.accessories, build.accessory_count, build.colour, keep_position);
}

float economy_bridge_world_t::player_truck_damage() const
{
    const held_part_t<car_player_e> truck(bridge_ ? bridge_->avatar() : entity_handle_t{});
    // No truck reports 0 damage.
    return truck.get() ? truck.get()->body_state().damage : 0.0f;
}

void economy_bridge_world_t::show_driver_truck(const driver_truck_order_t& order)
{
    const held_part_t<traffic_e> traffic(bridge_ ? bridge_->traffic() : entity_handle_t{});
    // The truck is spawned by the traffic part as an AI truck; with no traffic part nothing is
    // shown.
    if (traffic.get())
        traffic.get()->spawn_ai_truck(order.route_node, order.driver, order.trailer_make, order.trailer_variant,
                                      order.truck_make, order.accessories, order.colour);
}

void economy_bridge_world_t::release_trailer(const uint32_t trailer)
{
    // The word is turned back into a handle; a word that resolves to no entity, or to one that is
    // not a trailer, is ignored.
    entity_handle_t handle = entity_handle_t::from_word(trailer);
    if (auto* const entity = dynamic_cast<car_trailor_e*>(handle.resolve()))
        entity->flag_if_unhitched();
}

void economy_bridge_world_t::show_game_over_window(const bool notebook)
{
    // Without a bridge neither window can be reached.
    if (!bridge_)
        return;
    // With `notebook` set the existing notebook is reused and turned to its competition page;
    // otherwise a game-over dialog is inserted from its script.
    c_item_t* const window = notebook ? bridge_->find_window("menu", "notebook")
                                      : bridge_->insert_window("dialog", "game_over", 1, "/ui/gameover.esc");
    if (window)
        ui_wshow(window, 0x20000000);
    if (notebook_host_t* const host = notebook ? notebook_host(window) : nullptr)
        host->show_page(notebook_host_t::page_competition);
}
