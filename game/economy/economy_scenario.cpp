#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/def_obj.h"
#include "engine/random.h"
#include "common/def_numbers.h"
#include "common/engine_api.h"
#include "common/game_context.h"
#include "common/view_params.h"
#include "game/company_colours.h"
#include "game/economy/economy_ctrl.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_money.h"
#include "game/economy/economy_money_range.h"
#include "game/economy/economy_truck_figures.h"

// A new career's start from the scenario of the game context: money, goals, time limit, the player's
// company and the three opponents.

namespace {

// Longest time limit a scenario may set: ten years of game weeks.
constexpr float scenario_time_limit_max = 604800.0f * 520.0f;

// A text key of the game context ("" when absent).
const char* context_text(const char* key)
{
    const def_obj_t* const context = game_context_get();
    const char* const value = context ? context->get_value(key) : nullptr;
    return value ? value : "";
}

int32_t context_int(const char* key)
{
    const def_obj_t* const context = game_context_get();
    return context ? context->get_int(key) : 0;
}

}  // namespace

void economy_money_t::load_scenario()
{
    const char* const scenario = context_text("scenario_def");
    if (scenario[0] == '\0') {
        load_scenario(nullptr);
        return;
    }
    char path[160];
    if (std::snprintf(path, sizeof path, "/defs/scenarios/%s", scenario) >= static_cast<int>(sizeof path)) {
        api::error("Cannot read scenario.def !!!");
        return;
    }
    const def_file_t file = read_definition_file(path, scenario);
    load_scenario(&file);
}

void economy_money_t::load_scenario(const def_file_t* scenario)
{
    if (!scenario) {
        companies_.start_without_scenario(book().fleet().trucks().empty() ? -1 : 0);
    } else {
        if (!scenario->pool) {
            api::error("Cannot read scenario.def !!!");
            return;
        }
        const def_obj_t* const def = scenario->find("scenario");
        if (!def) {
            api::error("Cannot read scenarios.def!");
            api::error("<economy_ctrl_e> %s holds no \"scenario\" object; the career starts without its set-up",
                       scenario->path.c_str());
            return;
        }
        char text[256];
        std::snprintf(text, sizeof text, "%s", def->get_value("win") ? def->get_value("win") : "");
        // The scenario's numbers lie in the ranges the economy computes in, or are reported and left out;
        // a prestige past either end of its scale is reported and takes that end.
        const def_numbers_t numbers(*def, scenario->path.c_str());
        const int32_t money_value = numbers.whole("money", -economy_money_limit, economy_money_limit, 0);
        const float prestige = numbers.real_clamped("prestige", 0.0, 100.0, 0.0f);
        const int32_t loan = numbers.whole("loan", 0, economy_money_limit, 0);
        const float limit = numbers.real("time_limit", -1.0, scenario_time_limit_max, -1.0f);
        companies_.start_with(money_value, prestige, loan);
        const char* const colon = std::strchr(text, ':');
        const std::string word(text, colon ? static_cast<size_t>(colon - text) : std::strlen(text));
        // A goal word the game does not know keeps the goal the career had.
        int32_t goal_kind = book().career().goal_kind;
        int32_t goal_target = book().career().goal_target;
        if (word == "none") {
            goal_kind = goal_none;
            goal_target = 0;
        } else if (word == "money") {
            goal_kind = goal_money;
            goal_target = colon ? std::atoi(colon + 1) : 0;
        } else if (word == "delivered") {
            goal_kind = goal_delivered;
            goal_target = colon ? find_city(book().cities(), colon + 1) : -1;
        }
        standing_.set_terms(limit >= 0.0f ? limit : -1.0f, goal_kind, goal_target, def->get_value("instructions"));
        companies_.name_player(context_text("player_name"), context_int("comp_color"));
        instruction_delay_ = 4.5f;
        companies_.set_headquarters(0, -1);
        for (size_t c = 0; c < book().cities().size(); ++c)
            if (strcasecmp(book().cities()[c].display_name, context_text("headq_name")) == 0) {
                companies_.set_headquarters(0, static_cast<int32_t>(c));
                cities_.make_master(static_cast<int32_t>(c), 0);
                break;
            }
        // The player himself: the driver whose face he chose.
        const char* const face = context_text("face_img_name");
        int32_t player_driver = -1;
        for (size_t d = 0; d < book().drivers().size() && face[0] != '\0'; ++d) {
            char images[256];
            ::driver_def_string(book().drivers()[d].name, "imgs", images, sizeof images);
            if (std::strncmp(images, face, std::strlen(face)) == 0) {
                player_driver = static_cast<int32_t>(d);
                break;
            }
        }
        if (player_driver >= 0) {
            drivers_.make_player(player_driver);
            book().assign_truck(0, 0, book().drivers()[static_cast<size_t>(player_driver)].truck);
        } else {
            book().assign_truck(0, 0, 0);
        }
        char make[32];
        std::snprintf(make, sizeof make, "%s", def->get_value("truck") ? def->get_value("truck") : "");
        const int32_t own = book().companies()[0].trucks[0];
        if (book().fleet().trucks().has(own)) {
            if (make[0] != '\0') {
                fleet_.remake(own, make);
                fleet_.refigure_prestige(own);
            }
            // The player drives in the colour he chose for his company.
            if (book().companies()[0].colour >= 0 && book().companies()[0].colour < company_colour_count)
                fleet_.paint(own, company_truck_paint(book().companies()[0].colour));
        }
        set_up_opponents();
    }
    standing_.start_at_level(context_int("level"));
    economy_.computer_drivers().company_ai().set_level(book().career().level);
    cargos_.cut_incomes(book().career().level);
    // The graphics options' view distance setting is 20000 until the options keep their own.
    constexpr float view_distance_setting = 20000.0f;
    gfx_view_t view{};
    if (get_view_params(&view) && view.far_plane < 45000.0f) {
        view.far_plane = std::max(0.7f * view_distance_setting, 20000.0f);
        set_view_params(&view);
    }
}

void economy_money_t::set_up_opponents()
{
    const auto city_count = static_cast<int32_t>(book().cities().size());
    const auto driver_count = static_cast<int32_t>(book().drivers().size());
    for (int32_t c = 1; c < economy_company_count; ++c) {
        companies_.name_opponent(c, nearest(2.0f * sys_rand()) + 1, world().world_time());
        // Headquarters and colour are drawn again while an earlier company has them, as long as a free
        // one is left; a free city is taken in order when the draws keep missing it. Only with no free
        // city left is one shared, and then not the player's while an opponent's is there.
        const auto taken = [&](const int32_t city) {
            for (int32_t e = 0; e < c; ++e)
                if (book().companies()[e].headquarters == city)
                    return true;
            return false;
        };
        int32_t free_city = -1;
        for (int32_t i = 0; i < city_count && free_city == -1; ++i)
            if (!taken(i))
                free_city = i;
        int32_t city = -1;
        for (int tries = 0; tries < 64 && city_count > 0; ++tries) {
            city = draw_index(sys_rand(), city_count);
            if (!taken(city) || free_city == -1)
                break;
        }
        if (city >= 0 && free_city != -1 && taken(city))
            city = free_city;
        for (int32_t i = 0; i < city_count && city >= 0 && city == book().companies()[0].headquarters; ++i)
            if (i != book().companies()[0].headquarters)
                city = i;
        companies_.set_headquarters(c, city);
        companies_.set_target_city(c, city);
        cities_.make_master(city, c);
        int32_t colour = 0;
        for (int tries = 0; tries < 64; ++tries) {
            colour = nearest(sys_rand() * 5.0f);
            bool taken = false;
            for (int32_t e = 0; e < c; ++e)
                taken = taken || book().companies()[e].colour == colour;
            if (!taken)
                break;
        }
        companies_.set_colour(c, colour);
        int32_t joined = -1;
        for (int32_t d = 0; d < driver_count && joined == -1; ++d) {
            const driver_t& driver = book().drivers()[static_cast<size_t>(d)];
            if (city >= 0 && book().job_source_city(driver.jobs[0]) == city && driver.truck >= 0 &&
                driver.truck < static_cast<int32_t>(book().fleet().trucks().size()) &&
                !(book().fleet().trucks()[static_cast<size_t>(driver.truck)].flags & truck_assigned))
                joined = d;
        }
        for (int tries = 0; tries < 64 && joined == -1 && driver_count > 0; ++tries) {
            const int32_t d = draw_index(sys_rand(), driver_count);
            bool taken = false;
            for (int32_t e = 0; e < c; ++e)
                taken = taken || book().companies()[e].trucks[0] == book().drivers()[static_cast<size_t>(d)].truck;
            if (!taken)
                joined = d;
        }
        if (joined != -1) {
            const driver_t& driver = book().drivers()[static_cast<size_t>(joined)];
            drivers_.set_company(joined, c);
            drivers_.make_known(joined, c);
            if (book().fleet().trucks().has(driver.truck)) {
                fleet_.mark_assigned(driver.truck);
                companies_.set_truck(c, 0, driver.truck);
            }
        }
    }
}
