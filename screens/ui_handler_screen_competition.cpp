/*
 * Fills the competition page from notebook_economy each time it shows. Each company's components
 * have ids laid out as base 100 × (c + 1) plus a part offset, so company 0 uses 100 to 159 and
 * company 1 uses 200 to 259. fill writes the page-wide texts, then calls fill_company for every
 * company and fill_result for the contest panel. Only opponents (companies 1 and up) have their
 * fleet panels hidden at creation and toggled by their fleet buttons in handle.
 */
#include "screens/ui_handler_screen_competition.h"

#include <cstdio>

#include "engine/evalue.h"
#include "engine/ui_action.h"
#include "engine/ui_view.h"
#include "common/format.h"
#include "game/company_colours.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_ctrl.h"
#include "ui/components/ui_comp_truckbutton.h"
#include "screens/notebook_texts.h"
#include "screens/notebook_trucks.h"
#include "screens/options/options_controls.h"

namespace {

// Company 2 has base 300, so its fleet button is 358 and its fleet panel 359.
int company_base(const int c) { return 100 * (c + 1); }

// Sets the "text" of component `id` of `page`.
void set_markup(const ui_handler_game_base_t& page, const int id, const char* text)
{
    if (ui_view_t* view = page_view(page, id))
        evalue_set(view, "text", 0, text);
}

}  // namespace

void ui_handler_screen_competition_t::on_wcreate()
{
    ui_handler_game_base_t::on_wcreate();
    // The loop starts at 1, so company 0's fleet panel is left as the layout has it.
    for (int c = 1; c < economy_company_count; ++c)
        if (ui_view_t* panel = page_view(*this, company_base(c) + fleet_panel_part))
            panel->show(false);
}

void ui_handler_screen_competition_t::on_wshow()
{
    ui_handler_game_base_t::on_wshow();
    fill();
}

bool ui_handler_screen_competition_t::handle(ui_view_t* view, const int code, void* param)
{
    ui_handler_game_base_t::handle(view, code, param);
    // The button's state is read from param, so a press without one is ignored.
    if (code != ui_action_pressed || !view || !param)
        return false;
    for (int c = 1; c < economy_company_count; ++c)
        if (view->id == company_base(c) + fleet_button_part)
            if (ui_view_t* panel = page_view(*this, company_base(c) + fleet_panel_part))
                panel->show(static_cast<const ui_press_param_t*>(param)->pressed != 0);
    return false;
}

void ui_handler_screen_competition_t::fill()
{
    const economy_ctrl_e* economy = notebook_economy();
    if (!economy)
        return;
    char text[64];
    // The player's company name, its first nine characters.
    std::snprintf(text, sizeof text, "%.9s", economy->book().companies()[0].name);
    page_set_text(*this, player_name_id, text);
    // The week is stored counting from zero and shown counting from one.
    std::snprintf(text, sizeof text, "@@ui_week@@ #%d", economy->book().career().week + 1);
    page_set_text(*this, week_id, text);
    for (int c = 0; c < economy_company_count; ++c)
        fill_company(*economy, c);
    fill_result(*economy);
    static constexpr const char* levels[] = {"@@ui_easy@@", "@@ui_medium@@", "@@ui_hard@@"};
    // A level outside 0 to 2 leaves the level text unchanged.
    if (economy->book().career().level >= 0 && economy->book().career().level < 3)
        page_set_text(*this, level_id, levels[economy->book().career().level]);
}

void ui_handler_screen_competition_t::fill_company(const economy_ctrl_e& economy, const int c)
{
    const int base = company_base(c);
    const company_t& company = economy.book().companies()[c];
    char text[320];
    // The leader drives the company's first truck, which is his own.
    const int32_t leader = company.trucks[0];
    // The buffer is cleared first, so a leader missing from the driver table leaves the face
    // empty.
    text[0] = '\0';
    if (economy.book().drivers().has(leader))
        driver_face_markup(economy.book().drivers()[static_cast<size_t>(leader)].name, text, sizeof text);
    set_markup(*this, base + face_part, text);
    // A colour index outside the palette falls back to format_default_colour.
    const uint32_t colour = company.colour >= 0 && company.colour < company_colour_count
                                ? company_colours[company.colour]
                                : format_default_colour;
    // The colour is written as plain lower-case hex into the tint of a stretched white image.
    std::snprintf(text, sizeof text, "<img src=/shaders/ui/white.shd xscale=stretch yscale=stretch color=%x>", colour);
    set_markup(*this, base + colour_part, text);
    const int32_t city = company.headquarters;
    // An unknown city, a failed name lookup or an empty name all show @@ui_na@@.
    if (!economy.book().cities().has(city) ||
        !city_def_string(economy.book().cities()[static_cast<size_t>(city)].name, "name", text, 257) || text[0] == '\0')
        std::snprintf(text, sizeof text, "@@ui_na@@");
    page_set_text(*this, base + city_part, text);
    format_money(company.money, text, sizeof text, format_default_colour);
    page_set_text(*this, base + money_part, text);
    // The rating is prestige times 0.05; prestige 80 shows 4.000000.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(company.prestige) * 0.01 * 5.0);
    page_set_text(*this, base + prestige_part, text);
    std::snprintf(text, sizeof text, "%d", company.deliveries);
    page_set_text(*this, base + deliveries_part, text);
    format_number(company.haul_score, text, sizeof text, format_default_colour);
    page_set_text(*this, base + haul_part, text);
    int hired = 0;
    for (int s = 0; s < company_truck_slots; ++s) {
        const int32_t truck = company.trucks[s];
        if (!economy.book().fleet().trucks().has(truck))
            continue;
        // Slot 0 is the leader's own truck, so only trucks in slots 1 and up count as hired; empty
        // slots are skipped.
        hired += s > 0 ? 1 : 0;
        const company_truck_t& record = economy.book().fleet().trucks()[static_cast<size_t>(truck)];
        // Buttons of empty slots are not touched and keep whatever they showed before.
        if (auto* button = dynamic_cast<ui_comp_truckbutton_t*>(page_view(*this, base + truck_part + s))) {
            button->build_model(record.make, record.accessories);
            button->set_color(record.colour);
        }
    }
    std::snprintf(text, sizeof text, "%d", hired);
    page_set_text(*this, base + fleet_count_part, text);
}

void ui_handler_screen_competition_t::fill_result(const economy_ctrl_e& economy)
{
    ui_view_t* panel = page_view(*this, result_panel_id);
    // Outcome 0 means undecided, and the panel is hidden; above 0 is a win, below 0 a loss.
    if (economy.book().career().outcome == 0) {
        if (panel)
            panel->show(false);
        return;
    }
    if (economy.book().career().outcome > 0) {
        page_set_text(*this, result_title_id, "@@ui_congratulations@@");
        page_set_text(*this, result_text_id, "@@ui_you_have_won_the_contest@@");
    } else {
        page_set_text(*this, result_title_id, "@@ui_game_over@@");
        const int32_t reason = economy.book().career().game_over_reason;
        char text[128];
        // The first opponent reason and the two after it print reason - 1 as the opponent's
        // number.
        if (reason >= game_over_opponent_1 && reason <= game_over_opponent_1 + 2)
            std::snprintf(text, sizeof text, "@@ui_opponent@@ %d @@ui_has_won_the_contest@@", reason - 1);
        else if (reason == game_over_time)
            std::snprintf(text, sizeof text, "@@ui_contest_time_over@@");
        else
            std::snprintf(text, sizeof text, "@@ui_contest_wrong_city@@");
        page_set_text(*this, result_text_id, text);
    }
    if (panel)
        panel->show(true);
}
