/*
 * Everything here works on the truck in the notebook's chosen slot (slot_truck). refill_lists
 * rebuilds the for-sale and fitted lists for part_group and resets the tried-on part.
 * pick_accessory fits the picked row into a copy of the accessory table, so the truck record
 * changes only when buy_part or sell_part go through the economy's truck shop. Each purchase or
 * sale ends in after_part_change, which redraws from the record. The paint methods recolour the
 * models while the colour dialog is open; in buy_mode the colour goes to the pending offer instead
 * of the shop.
 */
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/ui.h"
#include "engine/vfs.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "game/menu_shared.h"
#include "game/msgbox.h"
#include "ui/components/ui_comp_double_bar.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_comp_make.h"
#include "ui/components/ui_comp_truckbutton.h"
#include "screens/notebook_trucks.h"
#include "screens/notebook/shop_lines.h"
#include "game/economy/truck_shop.h"
#include "screens/notebook/ui_handler_screen_trucks.h"
#include "screens/options/options_controls.h"
#include "screens/ui_handler_dialog_color.h"
#include "vehicles/player/car_player.h"

// The parts side of the truck shop: the accessories of the current part group for sale and fitted, a
// part tried on, parts bought and sold, the attribute bars, and the paint through the colour dialog.

namespace {

// The message box's set with one Close button.
constexpr uint32_t msgbox_close_set = 2;
// The part group whose parts can be sold.
constexpr int32_t sellable_group = 4;
// The bars of an attribute set, from its base id, and the key each shows.
constexpr struct {
    // offset is added to the base id given to show_attributes (slot_bars or offer_bars); with
    // slot_bars the "maint" bar is component slot_bars + 20.
    int offset;
    const char* key;
} attribute_bars[] = {{10, "power"}, {20, "maint"}, {30, "handling"}, {40, "prestige"}};

// Whether `accessories` holds `name` (ignoring case).
bool carries(const char (*accessories)[32], const char* name)
{
    // Empty entries are skipped, so an empty name never matches a free slot; the limit of 32
    // covers entries that fill all 32 bytes without a terminator.
    for (int i = 0; i < truck_accessory_count; ++i)
        if (accessories[i][0] != '\0' && strncasecmp(accessories[i], name, 32) == 0)
            return true;
    return false;
}

// The text of the selected item of `list`, empty for none.
void selected_text(const ui_comp_list_t* list, char (&out)[128])
{
    // Cleared first, so a missing list or a selection of -1 or past the end yields ""; longer
    // texts are cut to 127 characters.
    out[0] = '\0';
    if (list && list->selection >= 0 && list->selection < list->count())
        std::snprintf(out, sizeof out, "%s", list->item_text_at(list->selection));
}

}  // namespace

// Selling is enabled only while the sellable group is shown; refill_lists also drops any part
// being tried on.
void ui_handler_screen_trucks_t::select_part_group(const int32_t group)
{
    part_group = group;
    page_activate(*this, sell_part_button, group == sellable_group);
    refill_lists();
}

void ui_handler_screen_trucks_t::refill_lists()
{
    ui_comp_list_t* const for_sale = page_list(*this, parts_list);
    ui_comp_list_t* const fitted = page_list(*this, fitted_list);
    // Both lists are emptied even without a truck, so an empty slot shows empty lists.
    if (for_sale)
        for_sale->clear();
    if (fitted)
        fitted->clear();
    const company_truck_t* const truck = slot_truck();
    if (truck && for_sale && fitted) {
        const truck_make_text_t make(*truck);
        char folder[96];
        std::snprintf(folder, sizeof folder, "/makes/truck/%s/acc", make.text);
        char line[shop_line_size];
        for (const std::string& name : list_folder(folder)) {
            // Each accessory is a sub-folder of the make's acc folder; dot entries, the "shared"
            // folder and plain files are not parts.
            if (name[0] == '.' || strcasecmp(name.c_str(), "shared") == 0 || !is_entry(folder, name, vfs_mode_folder))
                continue;
            // A part already fitted, or of another group, is not offered.
            if (carries(truck->accessories, name.c_str()) || part_group_of(make.text, name.c_str()) != part_group)
                continue;
            accessory_line(make.text, name.c_str(), is_paint_job(make.text, name.c_str()), line);
            // The row's text is the folder name, which selected_text hands to buy_part; the markup
            // line is only what is shown. The data word is all ones, not a table index.
            list_append(*for_sale, line, name.c_str(), 0xFFFFFFFFu);
        }
        for_sale->sort_items(list_item_text_compare);
        for (int i = 0; i < truck_accessory_count; ++i) {
            char name[33];
            // Copied through %.32s into 33 bytes, because a full 32-byte entry has no terminator.
            std::snprintf(name, sizeof name, "%.32s", truck->accessories[i]);
            // Paint jobs are left out of the fitted list, as are empty slots and parts of other
            // groups.
            if (!name[0] || is_paint_job(make.text, name) || part_group_of(make.text, name) != part_group)
                continue;
            accessory_line(make.text, name, false, line);
            // A fitted row's data is its index in the truck's accessory table.
            list_append(*fitted, line, name, static_cast<uint32_t>(i));
        }
        fitted->sort_items(list_item_text_compare);
    }
    // The "more" markers appear past 6 for-sale rows and from 3 fitted rows.
    show_view(parts_more, for_sale && for_sale->count() > 6);
    show_view(fitted_more, fitted && fitted->count() >= 3);
    // -1 means no part is tried on, so the next pick of any row counts as a new pick.
    picked_part = -1;
    refresh_attribute_panels();
}

void ui_handler_screen_trucks_t::pick_accessory()
{
    ui_comp_list_t* const for_sale = page_list(*this, parts_list);
    const company_truck_t* const truck = slot_truck();
    if (!for_sale || !truck)
        return;
    // The row index is compared with picked_part to tell a new pick from a second click on the
    // same row.
    const int picked = for_sale->selection;
    char name[128];
    selected_text(for_sale, name);
    const truck_make_text_t make(*truck);
    char copy[truck_accessory_count][32];
    // Fitting works on this copy, so the truck record is untouched until the part is bought.
    std::memcpy(copy, truck->accessories, sizeof copy);
    // Clicking the tried-on row again takes it off: e.g. row 2 picked twice gives picked_part 2,
    // then -1. The selection is cleared and the bars show the truck alone.
    if (picked == picked_part) {
        picked_part = -1;
        for_sale->select_item(-1, false);
        show_attributes(make.text, truck->accessories, nullptr, slot_bars);
    } else {
        picked_part = picked;
        // fit_part puts the named part into the copy, which then holds the truck as it would be
        // after buying.
        truck_shop_t::fit_part(make.text, copy, name);
        // Two lists give the double bars: the truck as it is against the truck with the part.
        show_attributes(make.text, truck->accessories, copy, slot_bars);
    }
    // A picked part is tried on, an unpicked one taken off again.
    show_truck_model(*truck, copy, truck->colour);
    // Buying is possible only while a part is tried on.
    page_activate(*this, buy_button, picked_part != -1);
}

void ui_handler_screen_trucks_t::buy_part()
{
    char name[128];
    selected_text(page_list(*this, parts_list), name);
    api::message("selected acc: %s", name);
    economy_ctrl_e* const books = notebook_economy();
    if (!books || !slot_truck())
        return;
    // Only the too_dear outcome is reported to the player; any other outcome goes straight to the
    // redraw.
    if (books->truck_shop().buy_part(slot(), name) == truck_shop_t::part_outcome_t::too_dear)
        msgbox_open("@@ui_warning@@", "@@ui_not_enough_money@@", msgbox_close_set, 0);
    // Runs whatever the shop decided, so the page shows the record as it now stands.
    after_part_change();
}

void ui_handler_screen_trucks_t::sell_part()
{
    char name[128];
    selected_text(page_list(*this, fitted_list), name);
    economy_ctrl_e* const books = notebook_economy();
    if (!books || !slot_truck())
        return;
    // The name comes from the fitted list; whether the part can be sold is left to the shop.
    books->truck_shop().sell_part(slot(), name);
    after_part_change();
}

void ui_handler_screen_trucks_t::after_part_change()
{
    // refill_lists runs before the model is rebuilt and resets picked_part, so no tried-on part
    // survives a purchase or sale.
    show_money();
    refill_lists();
    const company_truck_t* const truck = slot_truck();
    if (!truck)
        return;
    // The models are rebuilt from the record, replacing any tried-on copy.
    show_truck_model(*truck, truck->accessories, truck->colour);
    rebuild_driven_truck();
    fill_slot_view(truck, slot());
    refresh_attribute_panels();
}

void ui_handler_screen_trucks_t::show_truck_model(const company_truck_t& truck, const char (*accessories)[32],
                                                  const uint32_t colour)
{
    const truck_make_text_t make(truck);
    // The large model is redrawn first; the slot button follows only for a valid slot.
    if (auto* const model = dynamic_cast<ui_comp_make_t*>(page_view(*this, truck_view))) {
        model->build_truck(make.text, accessories, "truck", 0);
        model->set_color(colour);
    }
    const int32_t shown = slot();
    // With no slot chosen (-1) or an index past company_truck_slots, only the large model changes.
    if (shown < 0 || shown >= company_truck_slots)
        return;
    if (auto* const button = dynamic_cast<ui_comp_truckbutton_t*>(page_view(*this, slot_button_first + shown))) {
        button->build_model(make.text, accessories);
        button->set_color(colour);
    }
}

void ui_handler_screen_trucks_t::rebuild_driven_truck()
{
    // Only the truck of slot 0 is rebuilt on the avatar; any other slot leaves the avatar alone.
    const company_truck_t* const truck = slot() == 0 ? slot_truck() : nullptr;
    game_bridge_t* const bridge = get_game_bridge();
    if (!truck || !bridge)
        return;
    const held_part_t<car_player_e> driven(bridge->avatar());
    const truck_make_text_t make(*truck);
    // Nothing happens when the bridge's avatar holds no car_player_e.
    if (driven.get())
        driven.get()->rebuild(make.text, truck->accessories, truck_accessory_count, truck->colour, true);
}

void ui_handler_screen_trucks_t::open_paint_dialog()
{
    c_item_t* const window = menu_window("dialog", "color", 0, "/ui/dialog/color.esc");
    auto* const dialog = dynamic_cast<ui_handler_dialog_color_t*>(window_handler(window));
    if (!dialog)
        return;
    // Marks the trucks page as the target of the dialog's colour.
    dialog->target = ui_handler_dialog_color_t::target_trucks;
    if (const company_truck_t* const truck = slot_truck()) {
        // The truck is shown without its paint job while a colour is chosen.
        const truck_make_text_t make(*truck);
        char copy[truck_accessory_count][32];
        std::memcpy(copy, truck->accessories, sizeof copy);
        // find_part_of_type gives the index of the paint part or -1; the paint is blanked in the
        // copy only.
        const int paint = truck_shop_t::find_part_of_type(make.text, copy, "paint");
        if (paint != -1)
            copy[paint][0] = '\0';
        show_truck_model(*truck, copy, truck->colour);
    }
    // The window is shown after the model is redrawn without paint.
    ui_wshow(window, 0);
}

uint32_t ui_handler_screen_trucks_t::get_paint_color() const
{
    // In buy mode the colour belongs to the pending offer; otherwise it is the slot truck's, or 0
    // without one.
    if (buy_mode)
        return pending.colour;
    const company_truck_t* const truck = slot_truck();
    return truck ? truck->colour : 0;
}

void ui_handler_screen_trucks_t::preview_paint_color(const uint32_t colour)
{
    // Only the colour changes; the models are not rebuilt, so the paint job stays hidden as
    // open_paint_dialog left it.
    if (auto* const model = dynamic_cast<ui_comp_make_t*>(page_view(*this, truck_view)))
        model->set_color(colour);
    const int32_t shown = slot();
    if (shown < 0 || shown >= company_truck_slots)
        return;
    if (auto* const button = dynamic_cast<ui_comp_truckbutton_t*>(page_view(*this, slot_button_first + shown)))
        button->set_color(colour);
}

void ui_handler_screen_trucks_t::cancel_paint()
{
    // Rebuilding from the record brings back the paint job hidden by open_paint_dialog and the
    // colour from before the preview.
    if (const company_truck_t* const truck = slot_truck())
        show_truck_model(*truck, truck->accessories, truck->colour);
}

void ui_handler_screen_trucks_t::apply_paint_color(const uint32_t colour)
{
    // In buy mode the colour is stored on the offer and shown on the large model only; the shop
    // and the slot button are not touched.
    if (buy_mode) {
        pending.colour = colour;
        if (auto* const model = dynamic_cast<ui_comp_make_t*>(page_view(*this, truck_view)))
            model->set_color(colour);
        return;
    }
    economy_ctrl_e* const books = notebook_economy();
    // When the shop refuses, nothing is redrawn and the dialog's preview colour stays on the
    // models.
    if (!books || !books->truck_shop().apply_paint(slot(), colour))
        return;
    const company_truck_t* const truck = slot_truck();
    // Rebuilt from the record, so the paint job is back and the new colour shows; the avatar's
    // truck follows.
    show_truck_model(*truck, truck->accessories, truck->colour);
    rebuild_driven_truck();
}

void ui_handler_screen_trucks_t::show_attributes(const char* make, const char (*list_a)[32], const char (*list_b)[32],
                                                 const int base)
{
    // For each of the four bars, the key's value is summed over list_a into sums[0] and over
    // list_b into sums[1].
    for (const auto& bar : attribute_bars) {
        int32_t sums[2] = {0, 0};
        // list_b counts only when list_a is given, so a null list_a gives two zero sums.
        const char(*lists[2])[32] = {list_a, list_a ? list_b : nullptr};
        for (int l = 0; l < 2; ++l) {
            for (int i = 0; lists[l] && i < truck_accessory_count; ++i) {
                int32_t value = 0;
                char name[33];
                std::snprintf(name, sizeof name, "%.32s", lists[l][i]);
                // A part whose definition lacks the key adds nothing.
                if (name[0] && truck_acc_def_int(make, name, bar.key, value))
                    sums[l] += value;
            }
        }
        // Sums are hundredths: sums of 150 and 175 set the bar to 1.5 and 1.75. The third argument
        // is true only for the "maint" bar.
        if (auto* const view = dynamic_cast<ui_comp_double_bar_t*>(page_view(*this, base + bar.offset)))
            view->set_values(static_cast<float>(sums[0]) * 0.01f, static_cast<float>(sums[1]) * 0.01f,
                             std::strcmp(bar.key, "maint") == 0);
    }
}

void ui_handler_screen_trucks_t::refresh_attribute_panels()
{
    const company_truck_t* const truck = slot_truck();
    // An offer counts as picked only in buy mode with a make set on pending.
    const bool offer_picked = buy_mode && pending.make[0] != '\0';
    // The slot bars show the truck unless a purchase is under way without an offer. In that case
    // they are zeroed by null lists.
    if (truck && (!buy_mode || offer_picked)) {
        const truck_make_text_t make(*truck);
        show_attributes(make.text, truck->accessories, nullptr, slot_bars);
    } else {
        show_attributes("", nullptr, nullptr, slot_bars);
    }
    // The offer's bars are visible only while an offer is picked.
    show_view(offer_bars, offer_picked);
    if (offer_picked) {
        const truck_make_text_t make(pending);
        show_attributes(make.text, pending.accessories, nullptr, offer_bars);
    }
}
