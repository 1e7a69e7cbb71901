/*
 * Gives the menu screens their shared helpers: finding or creating menu windows through the game
 * bridge, moving between them, playing the menu music and listing saved games. menu_window and
 * menu_open feed menu_back, which picks the menu from the bridge's mode. The music lives in a
 * single file-level sound handle that menu_music_play replaces and menu_music_stop frees.
 * savegame_list_fill fills a window's list from save_list_entries and orders it with
 * savegame_list_compare.
 */
#include "game/menu_shared.h"

#include <string>

#include "engine/cache.h"
#include "engine/snd.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/sound_tags.h"
#include "common/ui_find_component.h"
#include "game/save_list.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_handler_game_base.h"

namespace {

// The music of the menus, and the sound it plays as while one plays.
constexpr const char* menu_music_path = "/music/Faster than Wind.ogg";
// The one menu sound: menu_music_play creates it, menu_music_stop deletes it, and it is null while
// no menu music exists.
snd_sound_t* menu_music = nullptr;

// The view behind a kept item, or null.
ui_view_t* item_view(c_item_t* item) { return item ? static_cast<ui_view_t*>(item->object) : nullptr; }

}  // namespace

c_item_t* menu_window(const char* group, const char* name, const unsigned number, const char* script)
{
    game_bridge_t* bridge = get_game_bridge();
    if (!bridge)
        return nullptr;
    // A window the bridge already holds is returned without running its script again.
    if (c_item_t* found = bridge->find_window(group, name))
        return found;
    // Built hidden: whoever asked for it shows it (a switch fades it in).
    c_item_t* window = ui_winsert(group, name, number, script, false);
    // Adopting the window lets the next lookup through find_window return it instead of inserting
    // a second copy.
    bridge->adopt_window(window);
    return window;
}

void menu_open(ui_handler_game_base_t& from, const char* group, const char* name, const unsigned number,
               const char* script)
{
    c_item_t* target = menu_window(group, name, number, script);
    from.show_flag = 1;
    from.switch_window(target, 0);
}

const menu_page_t* menu_button_page(const std::span<const menu_button_t> buttons, const int id)
{
    // The first button with a matching id wins; later duplicates are never reached.
    for (const menu_button_t& button : buttons)
        if (button.id == id)
            return &button.page;
    return nullptr;
}

void menu_back(ui_handler_game_base_t& from)
{
    const game_bridge_t* bridge = get_game_bridge();
    const int32_t mode = bridge ? bridge->mode() : 0;
    // Without a bridge the mode reads as 0, which takes the last branch: `from`'s window is left
    // with no target.
    if (mode == game_mode_menu) {
        menu_open(from, "menu", "main", 0, "/ui/mmain.esc");
    } else if (mode == game_mode_game || mode == game_mode_preview) {
        menu_open(from, "menu", "game", 1, "/ui/mgame.esc");
    } else {
        from.show_flag = 1;
        from.switch_window(nullptr, 0);
    }
}

ui_handler_game_base_t* window_handler(c_item_t* window)
{
    // item_view gives null for a null item, and the dynamic_cast gives null when the view is not a
    // window, so both cases end in null here.
    auto* view = dynamic_cast<ui_window_t*>(item_view(window));
    if (!view || !view->handler_item)
        return nullptr;
    return dynamic_cast<ui_handler_game_base_t*>(static_cast<entity_t*>(view->handler_item->object));
}

void menu_back_from(const char* group, const char* name)
{
    game_bridge_t* bridge = get_game_bridge();
    if (ui_handler_game_base_t* handler = bridge ? window_handler(bridge->find_window(group, name)) : nullptr)
        menu_back(*handler);
}

void menu_music_start() { menu_music_play(menu_music_path); }

void menu_music_play(const char* path)
{
    // Stopping first frees the previous handle before it is overwritten; otherwise every call
    // would leave an undeleted sound behind.
    menu_music_stop();
    menu_music = api::snd_new(path, 14, menu_sound_tag);
    if (menu_music)
        api::snd_play(menu_music);
}

void menu_music_stop()
{
    if (!menu_music)
        return;
    // The sound is stopped only while it is playing but is deleted in every case, and the handle
    // is then cleared so that a second stop does nothing.
    if (api::snd_playing(menu_music))
        api::snd_stop(menu_music);
    api::snd_delete(menu_music);
    menu_music = nullptr;
}

bool menu_music_playing() { return menu_music && api::snd_playing(menu_music); }

ui_comp_list_t* window_list(ui_handler_game_base_t& handler, const int id)
{
    return dynamic_cast<ui_comp_list_t*>(ui_window_component(handler.window, id));
}

int savegame_list_compare(ui_comp_list_t* list, const int a, const int b)
{
    const uint32_t first = list->item_data_at(a);
    const uint32_t second = list->item_data_at(b);
    // The order is descending by item data: data of 200 against 100 gives -1, so the larger data
    // comes first.
    return first > second ? -1 : first < second ? 1 : 0;
}

bool savegame_name_valid(const char* name)
{
    // A null name runs no iterations and counts as valid, like the empty string; any character
    // outside the listed ASCII set, including bytes with the high bit set, fails.
    for (const char* at = name; at && *at; ++at) {
        const char c = *at;
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                             c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

void savegame_list_fill(ui_handler_game_base_t& handler, const int list_id)
{
    ui_comp_list_t* list = window_list(handler, list_id);
    if (!list)
        return;
    list->clear();
    for (const save_list_entry_t& entry : save_list_entries()) {
        // The file time, truncated to 32 bits, becomes the item data that savegame_list_compare
        // orders by.
        list->append_item(entry.line.c_str(), entry.name.c_str(), static_cast<uint32_t>(entry.file_time));
    }
    // Sorting after the fill makes the result independent of the folder's order.
    list->sort_items(savegame_list_compare);
}
