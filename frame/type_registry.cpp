/*
 * Builds the module's table of entity types and registers it with the engine. Each row maps a type
 * name to its class, a flag word and the shared destroy function. register_entity_types is the
 * single start-up pass: it sets the loader lock, registers the world types, then each row in
 * order, then creates the geometry pools and installs the HUD buttons. entity_type_rows and
 * entity_type_row_count expose the same table. save_game_section_checks gives the save-game
 * container the static section checks it uses when no world exists.
 */
#include "frame/type_registry.h"

#include "editor/edit_ctrl.h"
#include "editor/editor_camera_free.h"
#include "editor/editor_camera_top.h"
#include "editor/ui_handler_editor_help.h"
#include "editor/ui_handler_editor_hud.h"
#include "engine/entity_reg.h"
#include "engine/ui_group.h"
#include "engine/ui_window.h"
#include "common/geometry_pools.h"
#include "common/loader_lock.h"
#include "frame/psm_process.h"
#include "common/type_create.h"
#include "frame/world_types.h"
#include "game/economy/economy_ctrl.h"
#include "road/controller/game_ctrl.h"
#include "game/ui_handler_bugreport.h"
#include "game/ui_handler_call911.h"
#include "game/ui_handler_console.h"
#include "game/ui_handler_gameover.h"
#include "game/ui_handler_hud.h"
#include "game/ui_handler_hud_job.h"
#include "game/ui_handler_hud_job3d.h"
#include "game/ui_handler_jukebox.h"
#include "game/ui_handler_mbackground.h"
#include "game/ui_handler_menu_credits.h"
#include "game/ui_handler_menu_game.h"
#include "game/ui_handler_menu_load.h"
#include "game/ui_handler_menu_main.h"
#include "game/ui_handler_menu_newgame.h"
#include "game/ui_handler_menu_save.h"
#include "game/ui_handler_msgbox.h"
#include "game/ui_handler_showroom.h"
#include "ui/components/ui_comp_area_map.h"
#include "ui/components/ui_comp_arrow.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_color_pick.h"
#include "ui/components/ui_comp_common_button.h"
#include "ui/components/ui_comp_common_dropdown.h"
#include "ui/components/ui_comp_common_frame.h"
#include "ui/components/ui_comp_common_inputline.h"
#include "ui/components/ui_comp_common_list.h"
#include "ui/components/ui_comp_common_slider.h"
#include "ui/components/ui_comp_common_text.h"
#include "ui/components/ui_comp_double_bar.h"
#include "ui/components/ui_comp_gauge.h"
#include "ui/components/ui_comp_historyline.h"
#include "ui/components/ui_comp_logview.h"
#include "ui/components/ui_comp_make.h"
#include "ui/components/ui_comp_menu_model.h"
#include "ui/components/ui_comp_mirror.h"
#include "ui/components/ui_comp_progress.h"
#include "ui/components/ui_comp_text.h"
#include "ui/components/ui_comp_tooltip.h"
#include "ui/components/ui_comp_truckbutton.h"
#include "ui/components/ui_hud_buttons.h"
#include "screens/ui_handler_dialog_color.h"
#include "screens/ui_handler_dialog_driver.h"
#include "screens/options/ui_handler_dialog_gfxtest.h"
#include "screens/ui_handler_menu_notebook.h"
#include "screens/options/ui_handler_menu_options1.h"
#include "screens/options/ui_handler_menu_options2.h"
#include "screens/options/ui_handler_menu_options3.h"
#include "screens/options/ui_handler_menu_optionsbase.h"
#include "screens/options/ui_handler_options_informer.h"
#include "screens/ui_handler_screen_competition.h"
#include "screens/ui_handler_screen_economy.h"
#include "screens/ui_handler_screen_roadmap.h"
#include "screens/ui_handler_screen_routes.h"
#include "screens/notebook/ui_handler_screen_trucks.h"
#include "vehicles/player/car_player.h"
#include "vehicles/traffic/car_police.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/traffic/traffic.h"
#include "world/car_smoke.h"
#include "world/decals_wrap_aa.h"
#include "world/env_rain.h"
#include "world/env_snow.h"
#include "world/environment.h"

namespace {

// A row of the registry with the shared destroy function.
template <typename class_t> constexpr entity_reg_t row(const char* type_name, uint32_t flags = 0)
{
    // Every row gets entity_type_destroy as its destroy function. flags defaults to 0; only five
    // rows below pass 1.
    return registered_type<class_t>(type_name, flags, entity_type_destroy);
}

// The registration table: 71 rows, registered in this order by register_entity_types. The array
// has static storage, so the addresses handed to entity_register stay valid for the module's life.
// A new type needs only a row here, because entity_type_row_count follows the array's size on its
// own.
const entity_reg_t rows[] = {
    row<car_player_e>("actors.car", 1),
    row<car_trailor_e>("actors.trailer"),
    row<car_police_e>("actors.ai"),
    row<traffic_e>("traffic"),
    row<edit_ctrl_e>("editor.ctrl"),
    row<ui_handler_editor_hud_t>("ui.handler.editor.hud"),
    row<ui_handler_editor_help_t>("ui.handler.editor.help"),
    row<editor_camera_top_e>("editor.camera.top"),
    row<editor_camera_free_e>("editor.camera.free"),
    row<game_ctrl_e>("game.ctrl"),
    row<economy_ctrl_e>("economy.ctrl"),
    row<decals_wrap_aa_e>("decals.wrap_aa"),
    row<ui_handler_console_t>("ui.handler.system.console"),
    row<ui_handler_bugreport_t>("ui.handler.system.bugreport"),
    row<ui_handler_menu_main_t>("ui.handler.menu.main"),
    row<ui_handler_menu_game_t>("ui.handler.menu.game"),
    row<ui_handler_menu_load_t>("ui.handler.menu.load"),
    row<ui_handler_menu_save_t>("ui.handler.menu.save"),
    row<ui_handler_menu_optionsbase_t>("ui.handler.menu.optionsbase"),
    row<ui_handler_menu_options1_t>("ui.handler.menu.options1"),
    row<ui_handler_menu_options2_t>("ui.handler.menu.options2"),
    row<ui_handler_menu_options3_t>("ui.handler.menu.options3"),
    row<ui_handler_options_informer_t>("ui.handler.options.informer"),
    row<ui_handler_menu_newgame_t>("ui.handler.menu.newgame"),
    row<ui_handler_hud_job3d_t>("ui.handler.hud.job3d"),
    row<ui_handler_hud_job_t>("ui.handler.hud.job"),
    row<ui_handler_hud_t>("ui.handler.hud"),
    row<ui_handler_jukebox_t>("ui.handler.jukebox"),
    row<ui_handler_call911_t>("ui.handler.call911"),
    row<ui_handler_gameover_t>("ui.handler.gameover"),
    row<ui_handler_mbackground_t>("ui.handler.mbackground"),
    row<ui_handler_msgbox_t>("ui.handler.msgbox"),
    row<ui_handler_menu_credits_t>("ui.handler.menu.credits"),
    row<ui_handler_showroom_t>("ui.handler.showroom"),
    row<ui_handler_menu_notebook_t>("ui.handler.menu.notebook"),
    row<ui_handler_screen_routes_t>("ui.handler.screen.routes"),
    row<ui_handler_screen_trucks_t>("ui.handler.screen.trucks"),
    row<ui_handler_screen_economy_t>("ui.handler.screen.economy"),
    row<ui_handler_screen_competition_t>("ui.handler.screen.competition"),
    row<ui_handler_screen_roadmap_t>("ui.handler.screen.roadmap"),
    row<ui_handler_dialog_driver_t>("ui.handler.dialog.driver"),
    row<ui_handler_dialog_color_t>("ui.handler.dialog.color"),
    row<ui_handler_dialog_gfxtest_t>("ui.handler.dialog.gfxtest"),
    row<ui_window_t>("ui.window"),
    row<ui_comp_historyline_t>("ui.comp.historyline"),
    row<ui_comp_logview_t>("ui.comp.logview"),
    row<ui_comp_text_t>("ui.comp.text"),
    row<ui_comp_button_t>("ui.comp.button"),
    row<ui_group_t>("ui.comp.group"),
    row<ui_comp_common_button_t>("ui.comp.common.button"),
    row<ui_comp_common_text_t>("ui.comp.common.text"),
    row<ui_comp_common_slider_t>("ui.comp.common.slider"),
    row<ui_comp_common_frame_t>("ui.comp.common.frame"),
    row<ui_comp_common_list_t>("ui.comp.common.list"),
    row<ui_comp_common_dropdown_t>("ui.comp.common.dropdown"),
    row<ui_comp_common_inputline_t>("ui.comp.common.inputline"),
    row<ui_comp_gauge_t>("ui.comp.gauge"),
    row<ui_comp_area_map_t>("ui.comp.area_map"),
    row<ui_comp_mirror_t>("ui.comp.mirror"),
    row<ui_comp_make_t>("ui.comp.make"),
    row<ui_comp_menu_model_t>("ui.comp.menu_model"),
    row<ui_comp_truckbutton_t>("ui.comp.truckbutton"),
    row<ui_comp_arrow_t>("ui.comp.arrow"),
    row<ui_comp_progress_t>("ui.comp.progress"),
    row<ui_comp_double_bar_t>("ui.comp.double_bar"),
    row<ui_comp_color_pick_t>("ui.comp.color.pick"),
    row<ui_comp_tooltip_t>("ui.comp.tooltip"),
    row<environment_e>("environment", 1),
    row<env_snow_e>("env.snow", 1),
    row<env_rain_e>("env.rain", 1),
    row<car_smoke_e>("particle.car_smoke", 1),
};

}  // namespace

void register_entity_types()
{
    // First step, before any type is registered: the model library process's lock and unlock
    // become the loader lock. DLL_register creates that process only after this function has
    // returned.
    set_loader_lock(psm_process_lock, psm_process_unlock);
    // The world's own types go in before the rows of this table.
    register_world_types();
    // Each row is registered by its address in the static array, in table order.
    for (const entity_reg_t& record : rows)
        entity_register(&record);
    // These pools are freed by DLL_shutdown through geometry_pools_free, after the configuration
    // is written.
    geometry_pools_create();
    // Installs the shared HUD button set returned by ui_hud_buttons as the last step of
    // registration.
    hud_buttons_install(&ui_hud_buttons());
}

// The destroy function of every row: it passes the object and the in-place flag straight to
// destroy_registered.
void entity_type_destroy(entity_t* object, bool in_place) { destroy_registered(object, in_place); }

// The same static array that was registered; entity_type_row_count gives its length.
const entity_reg_t* entity_type_rows() { return rows; }

// Gives the section checks that frame_save_games_t::check_file hands to save_game_check, so a save
// file can be judged without a world or its owners.
const save_game_checks_t& save_game_section_checks()
{
    // The entries must stay in section-index order (environment, game controller, traffic,
    // economy, as save_section_name names them), because the container calls
    // checks.sections[section] by index. Each entry must also be non-null, which save_game_check
    // asserts. The function-local static is built on the first call and reused after that.
    static const save_game_checks_t checks{{environment_e::check_section, game_ctrl_e::check_section,
                                            traffic_e::check_section, economy_ctrl_e::check_section}};
    return checks;
}

// Computed from the array's size, so it always matches the table: 71 for the rows listed.
int entity_type_row_count() { return static_cast<int>(sizeof rows / sizeof rows[0]); }
