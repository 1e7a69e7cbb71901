/*
 * Lets the player browse truck makes with their paints, or trailer makes with their cargo
 * variants, in a turning 3-D view with names and authors, over music played while the window is
 * shown. handle sets `truck_mode` from the trucks and trailers buttons and refills the makes list.
 * A selection in the makes list goes to showroom_fill_items, and one in the items list goes to
 * showroom_show_item with the path and number the selection carries. Each programmatic click and
 * selection runs with `click_muted` set.
 */
#include "game/ui_handler_showroom.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/sound_tags.h"
#include "common/ui_key_let_go.h"
#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/def_pool.h"
#include "engine/snd.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_event.h"
#include "engine/vfs.h"
#include "common/def_file_value.h"
#include "common/engine_api.h"
#include "common/sub_folders.h"
#include "common/ui_find_component.h"
#include "common/folder_files.h"
#include "game/menu_shared.h"
#include "game/ui_handler_menu_main.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_comp_make.h"

namespace {

// True when `path` names a file: a make's folder may hold shared pictures without a description.
bool file_exists(const std::string& path)
{
    // Only a regular file counts: a folder with the same name fails the type mask, and a failed
    // stat (non-zero) counts as absent.
    vfs_stat_t info{};
    return api::vfs_stat(path.c_str(), &info) == 0 && (info.mode & vfs_mode_type_mask) == vfs_mode_file;
}

// The first object of a definition file (any name), or a value of it; empty when missing. A folder
// without the file is not one of the browsed items, so its absence is no error worth a log line.
std::string showroom_def_value(const std::string& path, const char* object, const char* key)
{
    // A missing file answers empty without calling def_file_value, so the callers treat an unnamed
    // make and a missing file alike.
    if (!file_exists(path))
        return "";
    return def_file_value(path, object, key);
}

// The last component of a path.
std::string last_component(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Loads every file of "/defs/cargos" except names starting with '.' or '!'. It keeps cargos whose
// "trailer" matches regardless of case and whose "variant" (0 when absent) equals `variant`. For
// example, trailer "flat" with variant 1 and two matching cargos named "Logs" and "Pipes" gives
// "Logs, Pipes", in folder_files order.
std::string cargo_names_for_trailer(const char* trailer, const int variant)
{
    std::string names;
    for (const std::string& file : folder_files("/defs/cargos")) {
        if (file[0] == '.' || file[0] == '!')
            continue;
        const std::string path = "/defs/cargos/" + file;
        const std::unique_ptr<def_pool_t> pool = def_pool_t::load(path.c_str());
        const def_obj_t* cargo = pool ? pool->find("cargo") : nullptr;
        const char* carried_by = cargo ? cargo->get_value("trailer") : nullptr;
        // A file that fails to load, has no "cargo" object or lacks "trailer" is skipped.
        if (!carried_by || strcasecmp(carried_by, trailer) != 0 || cargo->get_int("variant", 0) != variant)
            continue;
        const char* name = cargo->get_value("name");
        if (!names.empty())
            names += ", ";
        // A matching cargo without a name still adds its separator, leaving an empty entry.
        names += name ? name : "";
    }
    // substr leaves a shorter string whole.
    return names.substr(0, 255);
}

void ui_handler_showroom_t::on_wshow()
{
    // Either a missing background window or a null object skips the hide.
    if (auto* background =
            static_cast<ui_view_t*>(menu_background_window() ? menu_background_window()->object : nullptr))
        background->show(false);
    ui_handler_game_base_t::on_wshow();
    // A null sound skips play here and the whole cleanup in on_whide.
    music = api::snd_new(music_path, 14, menu_sound_tag);
    if (music)
        api::snd_play(music);
    click_muted = 1;
    // A found button is clicked as if pressed. The press of trucks_id reaches handle as the mode
    // switch that fills the truck makes.
    for (const int id : {turn_id, trucks_id})
        if (auto* button = dynamic_cast<ui_comp_button_t*>(ui_window_component(window, id)))
            button->click();
    click_muted = 0;
}

void ui_handler_showroom_t::on_whide()
{
    if (auto* background =
            static_cast<ui_view_t*>(menu_background_window() ? menu_background_window()->object : nullptr))
        background->show(true);
    ui_handler_game_base_t::on_whide();
    // Stops only a sound still playing, then frees it and nulls the pointer, so a second hide does
    // nothing.
    if (music) {
        if (api::snd_playing(music))
            api::snd_stop(music);
        api::snd_delete(music);
        music = nullptr;
    }
}

void ui_handler_showroom_t::showroom_fill_makes()
{
    auto* makes = dynamic_cast<ui_comp_list_t*>(ui_window_component(window, makes_id));
    if (!makes)
        return;
    makes->clear();
    const std::string root = truck_mode ? "/makes/truck" : "/makes/trailer";
    for (const std::string& name : vfs_sub_folders(root)) {
        // "police" is left out in any case of letters.
        if (strcasecmp(name.c_str(), "police") == 0)
            continue;
        const std::string folder = root + "/" + name;
        const std::string title =
            showroom_def_value(folder + "/description.def", truck_mode ? "truck" : "trailer", "name");
        // A folder whose description has no name, or no description at all, is not listed.
        if (!title.empty())
            makes->append_item(title.c_str(), folder.c_str(), 0);
    }
    makes->sort_items(nullptr);
    click_muted = 1;
    // Selecting the first entry with click_muted set starts the chain to the items list; an empty
    // list leaves the items as they were.
    if (makes->count() > 0)
        makes->select_item(0, true);
    click_muted = 0;
}

void ui_handler_showroom_t::showroom_fill_items(const std::string& make_path)
{
    auto* items = dynamic_cast<ui_comp_list_t*>(ui_window_component(window, items_id));
    if (!items)
        return;
    items->clear();
    // Trucks: each accessory folder whose "!desc.def" type is "paint" (any case) becomes an item
    // named by its "name", with the folder as path and 0 as data.
    if (truck_mode) {
        for (const std::string& accessory : vfs_sub_folders(make_path + "/acc")) {
            const std::string folder = make_path + "/acc/" + accessory;
            if (strcasecmp(showroom_def_value(folder + "/!desc.def", "accessory", "type").c_str(), "paint") == 0)
                items->append_item(showroom_def_value(folder + "/!desc.def", "accessory", "name").c_str(),
                                   folder.c_str(), 0);
        }
    } else {
        // Trailers: the keys shader0, shader1 and so on stop at the first missing or empty one.
        // With shader0 and shader1 present and shader2 absent, there are variants 0 and 1, each
        // labelled by its cargos with the make folder as path.
        const std::string base = make_path + "/acc/base/!desc.def";
        const std::unique_ptr<def_pool_t> pool = def_pool_t::load(base.c_str());
        const def_obj_t* accessory = pool ? pool->find("accessory") : nullptr;
        // No base description, or no "accessory" object in it, lists no items.
        for (int i = 0; accessory; ++i) {
            const char* shader = accessory->get_value(("shader" + std::to_string(i)).c_str());
            if (!shader || !shader[0])
                break;
            items->append_item(cargo_names_for_trailer(last_component(make_path).c_str(), i).c_str(), make_path.c_str(),
                               static_cast<uint32_t>(i));
        }
    }
    // The variant number travels with its item, so sorting by label keeps each label on its
    // variant.
    items->sort_items(nullptr);
    click_muted = 1;
    if (items->count() > 0)
        items->select_item(0, true);
    click_muted = 0;
}

void ui_handler_showroom_t::showroom_show_item(const std::string& item_path, const uint32_t item)
{
    // rfind takes the last "/acc": "/makes/truck/x/acc/red" gives the make "/makes/truck/x". A
    // trailer's path is already its make folder.
    const size_t acc = item_path.rfind("/acc");
    const std::string make_path = truck_mode && acc != std::string::npos ? item_path.substr(0, acc) : item_path;
    const std::string description = make_path + "/description.def";
    const std::unique_ptr<def_pool_t> pool = def_pool_t::load(description.c_str());
    const def_obj_t* make = pool ? pool->find(truck_mode ? "truck" : "trailer") : nullptr;
    const char* make_name = make ? make->get_value("name") : nullptr;
    if (ui_view_t* view = ui_window_component(window, make_name_id))
        evalue_set(view, "value", 0, make_name ? make_name : "");
    // Zeroed rows, so unused slots hold empty names.
    char accessories[ui_comp_make_t::part_count][ui_comp_make_t::name_size] = {};
    int used = 0;
    // Stops at part_count - 1 names, keeping one slot for the paint. It also stops at the first
    // missing or empty "accessN" key, skips "interior" in any case, and never runs for trailers.
    // snprintf cuts a long name to name_size - 1 characters.
    for (int i = 0; truck_mode && make && used < ui_comp_make_t::part_count - 1; ++i) {
        const char* name = make->get_value(("access" + std::to_string(i)).c_str());
        if (!name || !name[0])
            break;
        if (strcasecmp(name, "interior") != 0)
            std::snprintf(accessories[used++], ui_comp_make_t::name_size, "%s", name);
    }
    std::string label;
    if (truck_mode) {
        // The chosen paint goes with the make's own accessories.
        std::snprintf(accessories[used++], ui_comp_make_t::name_size, "%s", last_component(item_path).c_str());
        const std::string paint = item_path + "/!desc.def";
        const std::string name = showroom_def_value(paint, "accessory", "name");
        const std::string author = showroom_def_value(paint, "accessory", "author");
        // A paint named "Red" with author "X" shows "Red - X"; without an author, just "Red".
        label = author.empty() ? name : name + " - " + author;
    } else {
        // The cargo names of this make folder's name and variant `item`.
        const std::string cargos = cargo_names_for_trailer(last_component(item_path).c_str(), static_cast<int>(item));
        const char* author = make ? make->get_value("author") : nullptr;
        label = author && author[0] ? cargos + " - " + author : cargos;
    }
    if (ui_view_t* view = ui_window_component(window, item_name_id))
        evalue_set(view, "value", 0, label.c_str());
    // Trucks always pass variant 0, since their items carry 0 as data.
    if (auto* model = dynamic_cast<ui_comp_make_t*>(ui_window_component(window, view_id)))
        model->build_truck(last_component(make_path).c_str(), accessories, truck_mode ? "truck" : "trailer",
                           static_cast<int>(item));
}

void ui_handler_showroom_t::showroom_leave()
{
    // An empty make name and no accessories empty the view before the window goes back.
    if (auto* model = dynamic_cast<ui_comp_make_t*>(ui_window_component(window, view_id)))
        model->build_truck("", nullptr, "truck", 0);
    for (const int id : {make_name_id, item_name_id})
        if (ui_view_t* view = ui_window_component(window, id))
            evalue_set(view, "value", 0, "");
    menu_back(*this);
}

bool ui_handler_showroom_t::handle(ui_view_t* view, const int code, void* param)
{
    // The base handler sees every event first, whatever this one decides.
    ui_handler_game_base_t::handle(view, code, param);
    // Escape leaves on release whatever view the event names, even none.
    if (ui_key_let_go(code, param, ui_key_escape)) {
        showroom_leave();
        return true;
    }
    if (!view)
        return false;
    if (code == ui_action_pressed) {
        switch (view->id) {
        case back_id:
            showroom_leave();
            return true;
        case turn_id:
            if (auto* model = dynamic_cast<ui_comp_make_t*>(ui_window_component(window, view_id)))
                model->auto_turn = param ? *static_cast<const uint8_t*>(param) : 0;
            return false;
        case trucks_id:
        case trailers_id:
            // Either button refills the makes of its mode, which in turn refills the items.
            truck_mode = view->id == trucks_id ? 1 : 0;
            showroom_fill_makes();
            return false;
        default:
            return false;
        }
    }
    // The selection's text is taken as the make path in the makes list, and as the item path with
    // its data as the variant in the items list.
    if (code == ui_action_item_selected && param) {
        const auto* item = static_cast<const ui_list_param_t*>(param);
        if (view->id == makes_id)
            showroom_fill_items(item->text);
        else if (view->id == items_id)
            showroom_show_item(item->text, item->data);
    }
    return false;
}
