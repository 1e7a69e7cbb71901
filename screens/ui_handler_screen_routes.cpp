/*
 * Runs the notebook's routes page: a map with one button per city, job arrows, preference check
 * marks and an overlay of company flags and haul bars, beside a cargo list and a panel for the
 * selected truck slot's driver. The first showing that has an economy spawns the arrow and mark
 * views and the city buttons and fills the cargo list. After that, each showing reselects the
 * stored slot, which redraws that driver's current and planned order arrows, preference marks and
 * cargo row colours. Choosing a city (by the from/to direction) or a cargo places pooled arrows on
 * the matching jobs and hides the rest. A press with the second pointer button toggles a driver
 * preference and reassigns that driver's jobs.
 */
#include "screens/ui_handler_screen_routes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/cache.h"
#include "engine/evalue.h"
#include "engine/pml.h"
#include "engine/ui.h"
#include "engine/ui_action.h"
#include "engine/ui_view.h"
#include "engine/ui_window.h"
#include "common/format.h"
#include "common/ui_find_component.h"
#include "game/company_colours.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "ui/components/ui_comp_arrow.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "screens/notebook_texts.h"
#include "screens/notebook_trucks.h"
#include "screens/options/options_controls.h"

namespace {

// Bytes of the overlay's markup buffer.
constexpr size_t overlay_bytes = 4096;
// Arrow states: an order of the pool, a planned order, the current order with its progress.
constexpr uint32_t arrow_pool_state = 1;
constexpr uint32_t arrow_planned_state = 2;
constexpr uint32_t arrow_current_state = 3;
// Width passed to set_points for every arrow this page places.
constexpr int arrow_width = 4;
// The pointer button whose press sets a preference (the second one).
constexpr uint32_t preference_button = 4;
// Row colours of the cargo list: a preferred cargo, any other.
constexpr const char* preferred_row_colour = "FFC8F0C8";
constexpr const char* plain_row_colour = "00000000";
// The check mark on a preferred city.
constexpr const char* preference_mark = "<img src=/shaders/ui/check_glow.shd>";
constexpr float preference_mark_size = 32.0f;

// A spawned item keeps its view in `object`; a null item yields a null view.
ui_view_t* item_view(c_item_t* item) { return item ? static_cast<ui_view_t*>(item->object) : nullptr; }
ui_comp_arrow_t* arrow_of(c_item_t* item) { return dynamic_cast<ui_comp_arrow_t*>(item_view(item)); }

// Accepts null items and null views, so slots whose spawn failed are passed over.
void hide_item(c_item_t* item)
{
    if (ui_view_t* view = item_view(item))
        view->show(false);
}

// A cargo list row's markup: the cargo's name, then its highlight colour.
std::string cargo_row(const economy_ctrl_e& economy, const int32_t cargo, const char* colour)
{
    // The caller must pass a valid cargo index, since it is used here without a range check. The
    // result is the name, a '|' and the colour, for example "<name>|00000000".
    char name[129] = "";
    cargo_def_string(economy.book().cargos()[static_cast<size_t>(cargo)].name, "name", name, sizeof name);
    return std::string(name) + "|" + colour;
}

// A text key of a city's definition, or "" for an index out of range.
std::string city_text(const economy_ctrl_e& economy, const int32_t city, const char* key)
{
    char text[129] = "";
    // An index outside the city table leaves the text empty.
    if (economy.book().cities().has(city))
        city_def_string(economy.book().cities()[static_cast<size_t>(city)].name, key, text, sizeof text);
    return text;
}

}  // namespace

ui_handler_screen_routes_t::~ui_handler_screen_routes_t() = default;

void ui_handler_screen_routes_t::on_wcreate()
{
    ui_handler_game_base_t::on_wcreate();
    // -1 means nothing is selected.
    selected_truck = selected_cargo = selected_city = -1;
    // -1 means no direction chosen yet; the first on_wshow turns it into 0 (from) and presses the
    // from-city button.
    direction = -1;
    arrows.clear();
    // One markup buffer per window. on_wdestroy releases it, and every user checks it for null.
    overlay = std::make_unique<pml_buffer_t>(overlay_bytes);
    city_marks.clear();
}

void ui_handler_screen_routes_t::on_wdestroy()
{
    ui_handler_game_base_t::on_wdestroy();
    overlay.reset();
    city_marks.clear();
}

void ui_handler_screen_routes_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    notebook_truck_preview(*this, first_slot_id);
    const economy_ctrl_e* economy = notebook_economy();
    // first_show is cleared only when an economy exists, so without one the one-time creation
    // waits for a later showing.
    if (first_show && economy) {
        create_map_views();
        create_city_buttons(*economy);
        fill_cargo_list(*economy);
        first_show = 0;
    }
    if (direction == -1) {
        direction = 0;
        set_button(from_city_id, true);
    }
    const int32_t slot = notebook_get_truck_slot();
    // A negative stored slot falls back to slot 0.
    select_slot(slot < 0 ? 0 : slot);
    // Without an economy the slot panel still shows its n/a texts, but the overlay, money and
    // rating keep their previous contents.
    if (!economy)
        return;
    refresh_overlay(*economy);
    char text[128];
    format_money(economy->book().companies()[0].money, text, sizeof text, format_default_colour);
    page_set_text(*this, money_id, text);
    // Prestige is scaled by 0.01 * 5, so a prestige of 80 prints as "4.000000".
    std::snprintf(text, sizeof text, "%f", static_cast<double>(economy->book().companies()[0].prestige) * 0.01 * 5.0);
    page_set_text(*this, company_rating_id, text);
}

void ui_handler_screen_routes_t::post_wdraw()
{
    ui_handler_t::post_wdraw();
    // Runs after the window's own drawing, replaying the markup rendered in refresh_overlay.
    if (overlay)
        pml_buffer_flush(*overlay, 0.0f, 0.0f);
}

bool ui_handler_screen_routes_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    if (!view)
        return false;
    const int id = view->id;
    // City buttons take ids first_city_id to first_city_id + city_id_count - 1, each one offset by
    // its city index.
    const bool city_button = id >= first_city_id && id < first_city_id + city_id_count;
    switch (code) {
    case ui_action_enter:
        quick_help(id);
        break;
    case ui_action_leave:
        quick_help(-1);
        break;
    case ui_action_pressed:
        if (city_button)
            select_city(id - first_city_id);
        else if (id >= first_slot_id && id < first_slot_id + company_truck_slots)
            select_slot(id - first_slot_id);
        else if (id == to_city_id || id == from_city_id) {
            // Direction 1 matches jobs ending at the city and 0 matches jobs starting there.
            // Reselecting the current city redraws its arrows for the new direction.
            direction = id == to_city_id ? 1 : 0;
            if (selected_city >= 0)
                select_city(selected_city);
        } else if (id == hide_id)
            hide_routes();
        break;
    case ui_action_pointer_down:
        // `buttons` is a bitmask; only events that include the preference button's bit go on.
        if (!param || !(static_cast<const ui_pointer_param_t*>(param)->buttons & preference_button))
            break;
        if (city_button)
            toggle_preferred_city(id - first_city_id);
        else if (id == cargo_list_id) {
            // The list's pointer parameter gives the row index. The row's data is the cargo index
            // stored by fill_cargo_list, so lookup goes by data and not by position.
            const auto* pointer = static_cast<const ui_list_pointer_param_t*>(param);
            ui_list_item_t item;
            item.mask = ui_list_data;
            auto* list = dynamic_cast<ui_comp_list_t*>(view);
            if (list && list->get_item(static_cast<int>(pointer->index), item))
                toggle_preferred_cargo(static_cast<int32_t>(item.data));
        }
        break;
    case ui_action_pointer_move:
        if (id == map_id && param) {
            const auto* pointer = static_cast<const ui_pointer_param_t*>(param);
            // Pointer coordinates are rounded to whole units for the arrow hit tests.
            route_tooltip(static_cast<int>(std::lround(pointer->x)), static_cast<int>(std::lround(pointer->y)));
        }
        break;
    case ui_action_item_enter:
        // Item events from any view with an id below map_id are treated as cargo-list rows, whose
        // data is a cargo index.
        if (id < map_id && param) {
            quick_help(cargo_list_id);
            cargo_tooltip(static_cast<int32_t>(static_cast<const ui_list_param_t*>(param)->data));
        }
        break;
    case ui_action_item_leave:
        if (id < map_id)
            set_tooltip("");
        break;
    case ui_action_item_selected:
        if (id == cargo_list_id && param)
            select_cargo(static_cast<int32_t>(static_cast<const ui_list_param_t*>(param)->data));
        break;
    default:
        break;
    }
    return false;
}

c_item_t* ui_handler_screen_routes_t::spawn_view(const char* type)
{
    // Spawns, initialises and inserts the view under the anchor component, sets it up and leaves
    // it hidden. Returns null if any step fails.
    c_item_t* item = ui_spawn_ci(type);
    ui_view_t* view = item_view(item);
    auto* root = dynamic_cast<ui_window_t*>(item_view(window));
    if (!view || !root || !ui_init_ci(item) || !root->insert_view(view, ui_window_component(window, anchor_id)))
        return nullptr;
    view->ui_setup();
    view->show(false);
    return item;
}

void ui_handler_screen_routes_t::create_map_views()
{
    for (int s = 0; s < company_truck_slots; ++s) {
        // Each slot gets one current-order arrow and a row of planned-order arrows.
        slot_arrows[s] = spawn_view("ui.comp.arrow");
        for (c_item_t*& planned : job_arrows[s])
            planned = spawn_view("ui.comp.arrow");
    }
    for (c_item_t*& mark : pref_marks) {
        // Text views on layer 2 holding the check-mark image. refresh_driver positions and shows
        // them.
        mark = spawn_view("ui.comp.text");
        if (ui_view_t* view = item_view(mark)) {
            evalue_set(view, "layer", 0, "2");
            evalue_set(view, "text", 0, preference_mark);
        }
    }
}

void ui_handler_screen_routes_t::create_city_buttons(const economy_ctrl_e& economy)
{
    const ui_view_t* map = page_view(*this, map_id);
    if (!map)
        return;
    const pml_rect_t area = map->rect;
    // Only the first city_id_count cities get buttons and overlay marks.
    const int count = std::min(static_cast<int>(economy.book().cities().size()), city_id_count);
    // Holds an x,y pair per city in overlay coordinates, read by refresh_overlay.
    city_marks.assign(static_cast<size_t>(count) * 2, 0.0f);
    for (int i = 0; i < count; ++i) {
        const char* const city = economy.book().cities()[static_cast<size_t>(i)].name;
        int32_t posx = 0, posy = 0, hoffset = 0;
        city_def_int(city, "posx", posx);
        city_def_int(city, "posy", posy);
        city_def_int(city, "hoffset", hoffset);
        char halign[17] = "", valign[17] = "", name[65] = "";
        city_def_string(city, "halign", halign, sizeof halign);
        city_def_string(city, "valign", valign, sizeof valign);
        city_def_string(city, "name", name, sizeof name);
        // Maps picture pixels linearly onto the map rect. Pixel 0 lands on area.left and pixel
        // map_picture_width - 1 on area.right. Picture y grows downward, so it is subtracted from
        // area.top.
        const float x = area.left + static_cast<float>(posx) * (area.right - area.left) / (map_picture_width - 1.0f);
        const float y = area.top - static_cast<float>(posy) * (area.top - area.bottom) / (map_picture_height - 1.0f);
        city_marks[static_cast<size_t>(i) * 2] = x - 16.0f;
        // Overlay y is 768 minus map y. For example, a city at y 500 gets 268 when valign starts
        // with 't' and 228 otherwise.
        city_marks[static_cast<size_t>(i) * 2 + 1] = valign[0] == 't' ? 768.0f - y : 768.0f - (y + 40.0f);
        c_item_t* item = ui_spawn_ci("ui.comp.common.button");
        ui_view_t* button = item_view(item);
        auto* root = dynamic_cast<ui_window_t*>(item_view(window));
        // When the button cannot be made, the city's overlay mark is still kept.
        if (!button || !root)
            continue;
        // A 200 by 32 rect centred on the city point (top is the larger y).
        button->rect = pml_rect_t{x - 100.0f, x + 100.0f, y + 16.0f, y - 16.0f};
        char text[128];
        // The id encodes the city index, which handle and city_centre decode.
        std::snprintf(text, sizeof text, "%d", first_city_id + i);
        evalue_set(button, "id", 0, text);
        evalue_set(button, "look", 0, "city");
        evalue_set(button, "layer", 0, "3");
        // The packed value is halign|valign|hoffset|name for the "city" look.
        std::snprintf(text, sizeof text, "%s|%s|%d|%s", halign, valign, hoffset, name);
        evalue_set(button, "value", 0, text);
        // The button is set up only when both initialisation and insertion succeed.
        if (ui_init_ci(item) && root->insert_view(button, ui_window_component(window, anchor_id)))
            button->ui_setup();
    }
}

void ui_handler_screen_routes_t::fill_cargo_list(const economy_ctrl_e& economy)
{
    auto* list = dynamic_cast<ui_comp_list_t*>(page_view(*this, cargo_list_id));
    if (!list)
        return;
    list->clear();
    // Only cargos flagged cargo_offered get a row. Each row carries its cargo index and starts in
    // the plain colour; refresh_driver recolours them later.
    for (int32_t cargo = 0; cargo < economy.book().cargos().count(); ++cargo)
        if (economy.book().cargos()[static_cast<size_t>(cargo)].flags & cargo_offered)
            list_append(*list, cargo_row(economy, cargo, plain_row_colour).c_str(), nullptr,
                        static_cast<uint32_t>(cargo));
    // After sorting, row order need not follow cargo index, which is why rows are always matched
    // by their data.
    list->sort_items(nullptr);
}

// Gives the centre of the city's button in map coordinates, or false for an index out of range or
// a missing button.
bool ui_handler_screen_routes_t::city_centre(const int32_t city, int& out_x, int& out_y)
{
    const ui_view_t* button = page_view(*this, first_city_id + city);
    if (city < 0 || city >= city_id_count || !button)
        return false;
    out_x = static_cast<int>((button->rect.left + button->rect.right) / 2.0f);
    out_y = static_cast<int>((button->rect.top + button->rect.bottom) / 2.0f);
    return true;
}

bool ui_handler_screen_routes_t::place_arrow(const economy_ctrl_e& economy, c_item_t* item, const int32_t job,
                                             const uint32_t state, const float fraction)
{
    // Both ends must resolve to city buttons. Otherwise it returns false and leaves the arrow as
    // it was.
    ui_comp_arrow_t* arrow = arrow_of(item);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!arrow || !city_centre(economy.book().job_source_city(job), x1, y1) ||
        !city_centre(economy.book().job_dest_city(job), x2, y2))
        return false;
    arrow->set_state(state);
    // The job is stored in the arrow and read back by route_tooltip through get_params; fraction
    // is the progress along the order.
    arrow->set_points(x1, y1, x2, y2, arrow_width, job, fraction);
    arrow->show(true);
    return true;
}

void ui_handler_screen_routes_t::add_arrow(const economy_ctrl_e& economy, const int k, const int32_t job)
{
    // Grows the pool a block of arrow_pool_step at a time until index k exists. A pool of exactly
    // k entries gets one more block. Entries may be null when spawning fails, and arrow_of passes
    // them over.
    while (static_cast<size_t>(k) >= arrows.size())
        for (int n = 0; n < arrow_pool_step; ++n)
            arrows.push_back(spawn_view("ui.comp.arrow"));
    place_arrow(economy, arrows[static_cast<size_t>(k)], job, arrow_pool_state, 0.0f);
}

void ui_handler_screen_routes_t::hide_arrows(const size_t from)
{
    for (size_t k = from; k < arrows.size(); ++k)
        hide_item(arrows[k]);
}

void ui_handler_screen_routes_t::select_city(const int32_t city)
{
    const economy_ctrl_e* economy = notebook_economy();
    // A city choice replaces any cargo choice, so the list selection is cleared.
    if (auto* list = dynamic_cast<ui_comp_list_t*>(page_view(*this, cargo_list_id)))
        list->select_item(-1, false);
    selected_city = city;
    selected_cargo = -1;
    if (!economy)
        return;
    // k counts matching jobs. Arrows 0 to k-1 are placed and every later pool arrow is hidden.
    int k = 0;
    for (int32_t job = 0; job < economy->book().job_board().count(); ++job) {
        const int32_t end = direction == 1 ? economy->book().job_dest_city(job) : economy->book().job_source_city(job);
        if (end == city)
            add_arrow(*economy, k++, job);
    }
    hide_arrows(static_cast<size_t>(k));
}

void ui_handler_screen_routes_t::select_cargo(const int32_t cargo)
{
    // A cargo choice replaces any city choice, so the pressed city button is released.
    if (selected_city >= 0) {
        set_button(first_city_id + selected_city, false);
        selected_city = -1;
    }
    selected_cargo = cargo;
    const economy_ctrl_e* economy = notebook_economy();
    if (!economy)
        return;
    int k = 0;
    for (int32_t job = 0; job < economy->book().job_board().count(); ++job)
        if (economy->book().job_board()[static_cast<size_t>(job)].cargo == cargo)
            add_arrow(*economy, k++, job);
    hide_arrows(static_cast<size_t>(k));
}

void ui_handler_screen_routes_t::hide_routes()
{
    // Clears everything: all pool arrows, the hide button, the city button and the list selection.
    hide_arrows(0);
    set_button(hide_id, false);
    if (selected_city >= 0)
        set_button(first_city_id + selected_city, false);
    selected_city = -1;
    if (auto* list = dynamic_cast<ui_comp_list_t*>(page_view(*this, cargo_list_id)))
        list->select_item(-1, false);
    selected_cargo = -1;
}

void ui_handler_screen_routes_t::select_slot(const int32_t slot)
{
    // Out-of-range slots are ignored and nothing changes.
    if (slot < 0 || slot >= company_truck_slots)
        return;
    notebook_set_truck_slot(slot);
    const economy_ctrl_e* economy = notebook_economy();
    // A negative entry marks an empty slot. An index past the fleet's end is also treated as no
    // truck.
    selected_truck = economy ? economy->book().companies()[0].trucks[slot] : -1;
    if (economy && selected_truck >= static_cast<int32_t>(economy->book().fleet().trucks().size()))
        selected_truck = -1;
    // refresh_driver reads the stored slot and selected_truck, so both must be set before it runs.
    refresh_driver();
    ui_view_t* face = page_view(*this, face_id);
    const int32_t driver = economy ? selected_driver(*economy) : -1;
    // With no driver, the panel shows n/a placeholders and a rating of 0.
    if (driver < 0) {
        if (face)
            evalue_set(face, "text", 0, "");
        page_set_text(*this, salary_id, "@@ui_na@@");
        page_set_text(*this, driver_name_id, "@@ui_na@@");
        page_set_text(*this, rating_id, "0");
        return;
    }
    const char* const name = economy->book().drivers()[static_cast<size_t>(driver)].name;
    char text[160];
    driver_face_markup(name, text, sizeof text);
    if (face)
        evalue_set(face, "text", 0, text);
    // Slot 0 is the player's own truck. The panel shows the company's name and prestige, with no
    // salary.
    if (slot == 0) {
        page_set_text(*this, driver_name_id, economy->book().companies()[0].name);
        page_set_text(*this, salary_id, "@@ui_na@@");
        std::snprintf(text, sizeof text, "%f",
                      static_cast<double>(static_cast<int32_t>(economy->book().companies()[0].prestige)) * 0.01 * 5.0);
    } else {
        // Falls back to the definition name when it has no "name" text.
        if (!driver_def_string(name, "name", text, sizeof text))
            std::snprintf(text, sizeof text, "%s", name);
        page_set_text(*this, driver_name_id, text);
        format_money(economy->book().drivers()[static_cast<size_t>(driver)].salary, text, sizeof text,
                     format_default_colour);
        page_set_text(*this, salary_id, text);
        int32_t prestige = 0;
        driver_def_int(name, "prestige", prestige);
        // Uses the same scale as the company rating, so a prestige of 60 prints as "3.000000".
        std::snprintf(text, sizeof text, "%f", static_cast<double>(prestige) * 0.01 * 5.0);
    }
    page_set_text(*this, rating_id, text);
}

int32_t ui_handler_screen_routes_t::selected_driver(const economy_ctrl_e& economy) const
{
    // The truck's owner field is a driver index. The result is -1 unless both the truck and that
    // driver exist.
    if (!economy.book().fleet().trucks().has(selected_truck))
        return -1;
    const int32_t owner = economy.book().fleet().trucks()[static_cast<size_t>(selected_truck)].owner;
    return economy.book().drivers().has(owner) ? owner : -1;
}

void ui_handler_screen_routes_t::refresh_driver()
{
    // Every slot's arrows are hidden first, so only the selected slot's arrows can show.
    for (int s = 0; s < company_truck_slots; ++s) {
        hide_item(slot_arrows[s]);
        for (c_item_t* planned : job_arrows[s])
            hide_item(planned);
    }
    const economy_ctrl_e* economy = notebook_economy();
    const int32_t slot = notebook_get_truck_slot();
    const int32_t driver_index = economy ? selected_driver(*economy) : -1;
    // Slot 0 never counts as hired, so the own truck shows no order arrows.
    const bool hired = slot > 0 && slot < company_truck_slots && driver_index >= 0;
    if (hired) {
        const driver_t& driver = economy->book().drivers()[static_cast<size_t>(driver_index)];
        // jobs[0] is the current order and the later entries are planned orders.
        const int32_t current = driver.jobs[0];
        if (current >= 0 && current < economy->book().job_board().count()) {
            // While loading the progress counts seconds, not the way along the order.
            const float progress = driver.flags & driver_loading ? 0.0f : std::clamp(driver.progress, 0.0f, 1.0f);
            place_arrow(*economy, slot_arrows[slot], current, arrow_current_state, progress);
            char name[129] = "";
            cargo_def_string(
                economy->book()
                    .cargos()[static_cast<size_t>(economy->book().job_board()[static_cast<size_t>(current)].cargo)]
                    .name,
                "name", name, sizeof name);
            page_set_text(*this, order_cargo_id, name);
            page_set_text(*this, order_source_id,
                          city_text(*economy, economy->book().job_source_city(current), "name").c_str());
            page_set_text(*this, order_destination_id,
                          city_text(*economy, economy->book().job_dest_city(current), "name").c_str());
        }
        // Planned order q is drawn with job_arrows[slot][q - 1].
        for (int q = 1; q < driver_job_slots; ++q) {
            const int32_t job = driver.jobs[q];
            if (job >= 0 && job < economy->book().job_board().count())
                place_arrow(*economy, job_arrows[slot][q - 1], job, arrow_planned_state, 0.0f);
        }
    }
    // The order texts are blanked when there is no hired driver or no current order.
    if (!hired || driver_index < 0 || economy->book().drivers()[static_cast<size_t>(driver_index)].jobs[0] < 0)
        for (const int id : {order_cargo_id, order_source_id, order_destination_id})
            page_set_text(*this, id, " ");
    auto* list = dynamic_cast<ui_comp_list_t*>(page_view(*this, cargo_list_id));
    const driver_t* driver =
        driver_index >= 0 ? &economy->book().drivers()[static_cast<size_t>(driver_index)] : nullptr;
    // Three marks, one per preferred city. A mark with no driver or no city button is hidden.
    for (int p = 0; p < 3; ++p) {
        ui_view_t* mark = item_view(pref_marks[p]);
        int x = 0, y = 0;
        if (!mark || !driver || !city_centre(driver->pref_cities[p], x, y)) {
            if (mark)
                mark->show(false);
            continue;
        }
        const float half = preference_mark_size / 2.0f;
        // A 32 by 32 square centred on the city's button.
        mark->rect = pml_rect_t{static_cast<float>(x) - half, static_cast<float>(x) + half,
                                static_cast<float>(y) + half, static_cast<float>(y) - half};
        mark->changed(ui_change_rect);
        mark->show(true);
    }
    if (!list || !economy)
        return;
    // Rows whose cargo is among the driver's preferred cargos get the highlight colour; all other
    // rows go back to plain.
    for (int row = 0; row < list->count(); ++row) {
        ui_list_item_t item;
        item.mask = ui_list_data;
        if (!list->get_item(row, item))
            continue;
        const int32_t cargo = static_cast<int32_t>(item.data);
        // Preferred cargos are stored as int8_t, so the cargo index is narrowed before the
        // comparison.
        const bool preferred = driver && std::find(std::begin(driver->pref_cargos), std::end(driver->pref_cargos),
                                                   static_cast<int8_t>(cargo)) != std::end(driver->pref_cargos);
        if (cargo < 0 || cargo >= economy->book().cargos().count())
            continue;
        item.pml = cargo_row(*economy, cargo, preferred ? preferred_row_colour : plain_row_colour).c_str();
        item.mask = ui_list_pml;
        list->set_item(row, item);
    }
}

void ui_handler_screen_routes_t::refresh_overlay(const economy_ctrl_e& economy)
{
    if (!overlay)
        return;
    // Clears the buffer, then sets 1024 by 768 bounds and resets the markup state before
    // composing.
    overlay->reset();
    pml_set_bounds(0.0f, 1024.0f, 768.0f, 0.0f, true);
    pml_reset();
    std::string text;
    char line[256];
    // Only cities that have marks from create_city_buttons are drawn.
    const size_t count = std::min(economy.book().cities().size(), city_marks.size() / 2);
    for (size_t i = 0; i < count; ++i) {
        const city_t& city = economy.book().cities()[i];
        // Cities without a valid master company get no flag.
        if (city.master < 0 || city.master >= economy_company_count)
            continue;
        const float x = city_marks[i * 2];
        const float y = city_marks[i * 2 + 1];
        // A company colour index out of range falls back to the default colour.
        const auto colour = [&](int c) {
            const int32_t index = economy.book().companies()[c].colour;
            return index >= 0 && index < company_colour_count ? company_colours[index] : format_default_colour;
        };
        std::snprintf(line, sizeof line,
                      "<offset hshift=%g vshift=%g><img src=/shaders/ui/flag.shd width=20 height=24 color=%x><ret>",
                      static_cast<double>(x), static_cast<double>(y), colour(city.master));
        text += line;
        for (int c = 0; c < economy_company_count; ++c) {
            // The master's bar is full width, 20. Other companies are scaled by haul_score /
            // record_haul_score, so 30 over 120 gives nearest(5.0) = 5. A record of 0 gives width
            // 0.
            const int width = c == city.master             ? 20
                              : city.record_haul_score > 0 ? nearest(static_cast<float>(city.haul_score[c]) /
                                                                     static_cast<float>(city.record_haul_score) * 20.0f)
                                                           : 0;
            // One 6-high bar per company, stacked downward to the right of the flag.
            std::snprintf(line, sizeof line,
                          "<offset hshift=%g vshift=%g><img src=/shaders/ui/white.shd width=%d height=6 color=%x><ret>",
                          static_cast<double>(x + 24.0f), static_cast<double>(y + 6.0f * static_cast<float>(c)), width,
                          colour(c));
            text += line;
        }
    }
    // The rendered markup is captured into the buffer, which post_wdraw flushes.
    if (!text.empty() && pml_render(text.c_str()))
        pml_buffer_get(*overlay, true);
}

void ui_handler_screen_routes_t::toggle_preferred_city(const int32_t city)
{
    toggle_preferred(&economy_computer_drivers_t::toggle_preferred_city, city);
}

void ui_handler_screen_routes_t::toggle_preferred_cargo(const int32_t cargo)
{
    toggle_preferred(&economy_computer_drivers_t::toggle_preferred_cargo, cargo);
}

// Takes a member-function pointer so cities and cargos share one path. Nothing happens for slot 0,
// with no driver, or when the toggle returns false. Otherwise the driver's jobs are reassigned and
// the panel is redrawn.
void ui_handler_screen_routes_t::toggle_preferred(bool (economy_computer_drivers_t::*toggle)(int32_t, int32_t),
                                                  const int32_t value)
{
    economy_ctrl_e* economy = notebook_economy();
    const int32_t driver = economy ? selected_driver(*economy) : -1;
    if (notebook_get_truck_slot() == 0 || driver < 0 || !(economy->computer_drivers().*toggle)(driver, value))
        return;
    economy->computer_drivers().assign_jobs(driver);
    refresh_driver();
}

void ui_handler_screen_routes_t::quick_help(const int id)
{
    const economy_ctrl_e* economy = notebook_economy();
    const int32_t slot = notebook_get_truck_slot();
    // Slot 0 or a slot with no truck chooses the "0" help variants.
    const bool own_truck = slot <= 0 || selected_truck < 0;
    const char* text = " ";
    if (id == first_slot_id)
        text = "@@qh_truck_slot1@@";
    else if (id > first_slot_id && id < first_slot_id + company_truck_slots)
        text = economy && economy->book().companies()[0].trucks[id - first_slot_id] < 0 ? "@@qh_truck_slotx_empty@@"
                                                                                        : "@@qh_truck_slotx@@";
    else if (id >= first_city_id && id < first_city_id + city_id_count)
        text = own_truck ? "@@qh_city_button0@@" : "@@qh_city_buttonx@@";
    else if (id == cargo_list_id)
        text = own_truck ? "@@qh_cargo_list0@@" : "@@qh_cargo_listx@@";
    else if (id == to_city_id)
        text = "@@qh_to_the_city@@";
    else if (id == from_city_id)
        text = "@@qh_from_the_city@@";
    else if (id == hide_id)
        text = "@@qh_hide_cargos@@";
    // Ids not matched above write " ", which blanks the help line.
    page_set_text(*this, help_id, text);
}

void ui_handler_screen_routes_t::route_tooltip(const int x, const int y)
{
    const economy_ctrl_e* economy = notebook_economy();
    if (!economy)
        return;
    std::string lines;
    // Only visible arrows under the pointer add a line; the job is read back from the arrow's
    // parameters.
    const auto add_line = [&](c_item_t* item, const char* colour) {
        const ui_comp_arrow_t* arrow = arrow_of(item);
        if (!arrow || !arrow->visible || !arrow->hit_test(x, y))
            return;
        uint32_t state = 0;
        int32_t job = -1;
        arrow->get_params(state, job);
        if (job < 0 || job >= economy->book().job_board().count())
            return;
        char cargo[129] = "";
        const int32_t cargo_index = economy->book().job_board()[static_cast<size_t>(job)].cargo;
        if (cargo_index >= 0 && cargo_index < economy->book().cargos().count())
            cargo_def_string(economy->book().cargos()[static_cast<size_t>(cargo_index)].name, "name", cargo,
                             sizeof cargo);
        char line[512];
        // The colour code passed in goes right after the backslash, ahead of the cargo name.
        std::snprintf(line, sizeof line, "<font @@__fnt_sml@@>\\%s%s : %s -> %s</font><br>", colour, cargo,
                      city_text(*economy, economy->book().job_source_city(job), "name").c_str(),
                      city_text(*economy, economy->book().job_dest_city(job), "name").c_str());
        // A line that would reach tooltip_limit is skipped whole, so lines are never cut partway.
        if (lines.size() + std::strlen(line) < tooltip_limit)
            lines += line;
    };
    // Pool arrows come first, then the current slot's planned arrows. The current-order arrow is
    // not listed.
    for (c_item_t* arrow : arrows)
        add_line(arrow, "w");
    const int32_t slot = notebook_get_truck_slot();
    if (slot >= 0 && slot < company_truck_slots)
        for (c_item_t* planned : job_arrows[slot])
            add_line(planned, "g");
    set_tooltip(lines.empty() ? "" : "<align>" + lines + "</align>");
}

void ui_handler_screen_routes_t::cargo_tooltip(const int32_t cargo)
{
    const economy_ctrl_e* economy = notebook_economy();
    // Cargo -1 shows the no-cargo text. Any other invalid index leaves the name empty, which
    // clears the tooltip.
    char name[129] = "@@ui_no_cargo@@";
    if (cargo != -1) {
        name[0] = '\0';
        if (economy && cargo >= 0 && cargo < economy->book().cargos().count())
            cargo_def_string(economy->book().cargos()[static_cast<size_t>(cargo)].name, "name", name, sizeof name);
    }
    set_tooltip(name[0] ? std::string("<align><font @@__fnt_sml@@>") + name + "</font></align>" : "");
}

void ui_handler_screen_routes_t::set_tooltip(const std::string& markup)
{
    // The tooltip is the tooltip_id component under pointer item 0.
    c_item_t* pointer = ui_pget(0);
    ui_view_t* tooltip = item_view(pointer ? ui_find_component(item_view(pointer), tooltip_id, false) : nullptr);
    if (!tooltip)
        return;
    if (markup.empty()) {
        evalue_set(tooltip, "text", 0, "");
        return;
    }
    // The text on a backdrop just larger than it.
    pml_set_bounds(tooltip->rect, true);
    pml_rect_t size;
    pml_get_bounds(markup.c_str(), size);
    char backdrop[160];
    // The backdrop is 2 wider and 4 taller than the measured text.
    std::snprintf(backdrop, sizeof backdrop, "<img src=/shaders/ui/desktop.shd width=%.1f height=%.1f><ret>",
                  static_cast<double>(size.right - size.left + 2.0f),
                  static_cast<double>(size.top - size.bottom + 4.0f));
    evalue_set(tooltip, "text", 0, (backdrop + markup).c_str());
}

void ui_handler_screen_routes_t::set_button(const int id, const bool pressed)
{
    if (auto* button = dynamic_cast<ui_comp_button_t*>(page_view(*this, id))) {
        // Raised only around set_pressed, as on the road-map page, so a button set from code runs
        // with click_muted on.
        click_muted = 1;
        button->set_pressed(pressed);
        click_muted = 0;
    }
}
