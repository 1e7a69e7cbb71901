/*
 * Builds the new game window's choices from def files and keeps the player's picks in members.
 * newgame_fill runs at every show and fills the faces, colours, name, level and scenarios. The
 * chosen scenario's location then decides the city list through newgame_scenario_changed and
 * newgame_fill_cities. List selections in handle update the members. Start checks the name, stops
 * the menu music, hides the window and has newgame_write_context copy the members into the game
 * context before "map mainland" runs. The leaving flag tells on_whide whether the window closes
 * for a started game or for a return to the menus.
 */
#include "game/ui_handler_menu_newgame.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "common/sound_tags.h"
#include "common/ui_key_let_go.h"
#include "engine/cache.h"
#include "engine/def_obj.h"
#include "engine/lcl.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_window.h"
#include "common/def_file_value.h"
#include "common/engine_api.h"
#include "common/game_context.h"
#include "common/ui_find_component.h"
#include "common/world_pause.h"
#include "game/company_colours.h"
#include "common/folder_files.h"
#include "game/menu_return.h"
#include "game/menu_shared.h"
#include "game/msgbox.h"
#include "game/ui_handler_menu_main.h"
#include "game/ui_handler_msgbox.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_editline.h"

namespace {

// A text cut to the longest choice kept.
std::string cut(const char* text)
{
    // Example: a 200-character name keeps its first 127 characters, and null gives an empty
    // string.
    return std::string(text ? text : "").substr(0, ui_handler_menu_newgame_t::choice_limit);
}

// Orders items by the text the player reads: their markups with the text keys translated (a scenario's
// name is a key such as "@@sc_free_mode@@"), without regard to case.
int compare_shown(ui_comp_list_t* list, const int a, const int b)
{
    // Both markups are translated anew on each call, so a sort translates items once per
    // comparison.
    const std::string first = lcl_translate(list->item_pml_at(a));
    const std::string second = lcl_translate(list->item_pml_at(b));
    return strcasecmp(first.c_str(), second.c_str());
}

// A face list item's picture: the portrait (the first of the driver's "imgs") from the faces folder.
std::string face_picture(const std::string& images)
{
    // Example: "face03.shd|face03b.shd" gives src=/ui/faces/face03.shd. A list with no '|' is used
    // whole, since find gives npos.
    return "<img src=/ui/faces/" + images.substr(0, images.find('|')) + " width=56 height=56>";
}

// A colour list item's swatch: a white picture painted in the colour, well inside the row, so that the
// row's own look shows round it which colour is chosen, and a green swatch is not taken for the green
// of a chosen row.
std::string colour_swatch(const uint32_t colour)
{
    char pml[128];
    // %08x writes the colour as eight hex digits, so 0xff0000 becomes 00ff0000.
    std::snprintf(pml, sizeof pml, "<img src=/shaders/2d/uidefault.shd width=96 height=14 color=%08x>", colour);
    return pml;
}

// The file name without ".def".
std::string stem(const std::string& file)
{
    // Example: "oslo.DEF" gives "oslo", since the suffix test ignores case. ".def" alone has four
    // characters, not more than four, so it is kept.
    return file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".def") == 0 ? file.substr(0, file.size() - 4)
                                                                                      : file;
}

}  // namespace

ui_comp_list_t* ui_handler_menu_newgame_t::list(const int id) { return window_list(*this, id); }

void ui_handler_menu_newgame_t::on_wcreate()
{
    ui_handler_game_base_t::on_wcreate();
    // These are only the first values; newgame_fill sets most of them again at each show.
    face = "face01.shd";
    headquarters.clear();
    colour = 0;
    level = 1;
    scenario.clear();
    leaving = 0;
}

void ui_handler_menu_newgame_t::on_wshow()
{
    // leaving is cleared first, so the window counts as closing for good unless the next way out
    // sets it again.
    leaving = 0;
    ui_handler_game_base_t::on_wshow();
    newgame_fill();
}

void ui_handler_menu_newgame_t::on_whide()
{
    // Only a close that is not a return to the menus gives the game its sounds back, hides the
    // menu background and resumes the world. A return leaves all three as they are.
    if (!leaving) {
        sound_to_game();
        if (c_item_t* background = menu_background_window())
            ui_whide(background);
        current_world_pause(false, false);
    }
    ui_handler_game_base_t::on_whide();
}

void ui_handler_menu_newgame_t::newgame_fill()
{
    if (ui_comp_list_t* faces = list(face_list_id)) {
        faces->clear();
        // A driver file without an "imgs" value is left out. The item text keeps the whole image
        // list; face is cut to its first entry only when the context is written.
        for (const std::string& file : folder_files("/defs/drivers")) {
            const std::string images = def_file_value("/defs/drivers/" + file, "driver", "imgs");
            if (!images.empty())
                faces->append_item(face_picture(images).c_str(), images.c_str(), 0);
        }
        faces->sort_items(nullptr);
        if (faces->count() > 0) {
            // Until the player picks, face follows the first sorted item. With no drivers listed
            // it keeps its earlier value.
            faces->select_item(0, false);
            face = faces->item_text_at(0);
        }
    }
    if (ui_comp_list_t* swatches = list(colour_list_id)) {
        swatches->clear();
        for (uint32_t i = 0; i < std::size(company_colours); ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%x", company_colours[i]);
            swatches->append_item(colour_swatch(company_colours[i]).c_str(), text, i);
        }
        swatches->sort_items(nullptr);
        // The random value is scaled by 5 and rounded to an index: 0.62 gives 3.1, so index 3.
        colour = static_cast<int32_t>(std::nearbyint(api::sys_rand() * 5.0f));
        // The colour is picked by its index, which the sort has moved: find its item by data.
        ui_list_item_t key;
        key.mask = ui_list_data;
        key.data = static_cast<uint32_t>(colour);
        // The search matches the data field only, as the mask says. If no item has that index,
        // nothing is selected, while colour still holds it.
        const int index = swatches->find_item(key, 0, false);
        if (index >= 0)
            swatches->select_item(index, false);
    }
    if (auto* name_line = dynamic_cast<ui_editline_t*>(ui_window_component(window, name_id))) {
        name_line->set_text("Player", false);
        // The name takes the keys at once: the player types his own without clicking first.
        if (ui_window_t* const owner = name_line->window())
            owner->focus(name_line);
    }
    // Level 1 is preset together with the pressed look of the middle level button, so the member
    // and the buttons agree.
    level = 1;
    if (auto* button = dynamic_cast<ui_comp_button_t*>(ui_window_component(window, level_ids[1])))
        button->set_pressed(true);
    if (ui_comp_list_t* scenarios = list(scenario_list_id)) {
        scenarios->clear();
        for (const std::string& file : folder_files("/defs/scenarios")) {
            // A scenario without a "name" is shown under its file's stem. The item text stays the
            // file name, which is what scenario holds and what the default is looked up by.
            const std::string name = def_file_value("/defs/scenarios/" + file, "scenario", "name");
            scenarios->append_item((name.empty() ? stem(file) : name).c_str(), file.c_str(), 0);
        }
        scenarios->sort_items(compare_shown);
        // scenario is set even when no item matches free_mode.def, so the cities below follow the
        // default's file whether or not it is listed.
        scenario = default_scenario;
        ui_list_item_t key;
        key.mask = ui_list_text;
        key.text = default_scenario;
        const int index = scenarios->find_item(key, 0, false);
        if (index >= 0)
            scenarios->select_item(index, false);
    }
    newgame_scenario_changed();
}

void ui_handler_menu_newgame_t::newgame_scenario_changed()
{
    const std::string location = def_file_value("/defs/scenarios/" + scenario, "scenario", "location");
    // An empty location is passed as null, which offers every city. -1 asks for the first city to
    // be preselected.
    newgame_fill_cities(location.empty() ? nullptr : location.c_str(), -1);
}

void ui_handler_menu_newgame_t::newgame_fill_cities(const char* location, const int selected)
{
    ui_comp_list_t* cities = list(city_list_id);
    if (!cities)
        return;
    cities->clear();
    // A city without a "name" is offered under its file's name, which is how the economy finds it.
    const auto add_city = [&](const std::string& file) {
        const std::string path = "/defs/cities/" + file;
        vfs_stat_t stat{};
        // A city named by a location but with no file behind it is skipped, not offered.
        if (api::vfs_stat(path.c_str(), &stat) != 0)
            return;
        const std::string name = def_file_value(path, "city", "name");
        // The shown markup is the city's name and the item text its file stem.
        cities->append_item((name.empty() ? stem(file) : name).c_str(), stem(file).c_str(), 0);
    };
    if (!location || strcasecmp(location, "any") == 0) {
        for (const std::string& file : folder_files("/defs/cities"))
            add_city(file);
    } else {
        std::string words = location;
        // Splits at each ';'. Example: "rome;;oslo" gives rome, then an empty word that is
        // skipped, then oslo, each with ".def" added. The last word ends at the string's end,
        // after which start passes the size and the loop stops.
        for (size_t start = 0; start <= words.size();) {
            const size_t end = std::min(words.find(';', start), words.size());
            const std::string word = words.substr(start, end - start);
            if (!word.empty())
                add_city(word + ".def");
            start = end + 1;
        }
    }
    cities->sort_items(nullptr);
    // Only -1 preselects: headquarters takes the shown name of the first sorted city. Any other
    // value leaves headquarters and the selection untouched.
    if (selected == -1 && cities->count() > 0) {
        headquarters = cut(cities->item_pml_at(0));
        cities->select_item(0, false);
    }
}

void ui_handler_menu_newgame_t::newgame_write_context()
{
    if (def_obj_t* context = game_context_get()) {
        auto* name_line = dynamic_cast<ui_editline_t*>(ui_window_component(window, name_id));
        // A missing name line writes an empty player name.
        context->set_value("player_name", name_line ? name_line->text() : "");
        context->set_value("face_img_name", face.substr(0, face.find('|')).c_str());
        context->set_value("headq_name", headquarters.c_str());
        // The load menu writes a save path into this same value before running the same command,
        // so it is emptied here to build a new world.
        context->set_value("load_game_name", "");
        context->set_int("comp_color", colour);
        context->set_int("level", level);
        context->set_value("scenario_def", scenario.c_str());
    }
    api::cmd_execute("map mainland");
}

void ui_handler_menu_newgame_t::newgame_back()
{
    // Set before menu_return, so on_whide keeps the menu's sounds, background and pause.
    leaving = 1;
    menu_return(*this);
}

bool ui_handler_menu_newgame_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if (ui_key_let_go(code, param, ui_key_escape)) {
        newgame_back();
        return true;
    }
    if (!view)
        return false;
    if (code == ui_action_pressed) {
        if (view->id == back_id) {
            newgame_back();
            return true;
        }
        if (view->id == start_id) {
            auto* line = dynamic_cast<ui_editline_t*>(ui_window_component(window, name_id));
            // The name goes through the same check as save names. A refused name keeps the window
            // open with nothing changed.
            if (!savegame_name_valid(line ? line->text() : "")) {
                msgbox_open("@@ui_error@@", "@@ui_wrong_plr_character@@", ui_handler_msgbox_t::set_close, 0);
                return true;
            }
            menu_music_stop();
            // The window is hidden while leaving is still 0, so on_whide treats this close as the
            // game starting, not as a return.
            ui_whide(window);
            newgame_write_context();
            return true;
        }
        // Any other pressed button is checked against the three level buttons; its position, 0 to
        // 2, becomes the level.
        for (int i = 0; i < 3; ++i)
            if (view->id == level_ids[i])
                level = i;
        return false;
    }
    // Only a selection that carries its item is handled further, and every case below returns
    // false.
    if (code != ui_action_item_selected || !param)
        return false;
    const auto* item = static_cast<const ui_list_param_t*>(param);
    switch (view->id) {
    case face_list_id:
        face = item->text ? item->text : "";
        break;
    case city_list_id:
        // The city is kept by its shown name, cut to choice_limit.
        headquarters = cut(item->pml);
        break;
    case colour_list_id:
        // The item data is the colour's index into company_colours, not the colour itself.
        colour = static_cast<int32_t>(item->data);
        break;
    case scenario_list_id:
        scenario = cut(item->text);
        // A new scenario refills the cities and preselects the first one, so headquarters moves to
        // a city of the new location when there is one.
        newgame_scenario_changed();
        break;
    default:
        return false;
    }
    return false;
}
