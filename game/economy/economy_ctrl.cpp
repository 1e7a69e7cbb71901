#include "game/economy/economy_ctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/def_obj.h"
#include "engine/random.h"
#include "common/engine_api.h"
#include "common/format.h"
#include "common/game_bridge.h"
#include "common/game_context.h"
#include "common/loading_screen.h"
#include "common/view_params.h"
#include "game/company_colours.h"
#include "game/economy/economy_bridge_world.h"
#include "game/economy/economy_defs.h"
#include "game/economy/economy_money_range.h"

const level_list_t economy_ctrl_e::economy_init_list(&entity_t::init_list, {-10, 0, 10, 11});

namespace {

// Longest time limit a scenario may set: ten years of game weeks.
constexpr float scenario_time_limit_max = 604800.0f * 520.0f;

// Whether a save game is being loaded into this world.
bool loading_a_save()
{
    const def_obj_t* const context = game_context_get();
    const char* const name = context ? context->get_value("load_game_name") : nullptr;
    return name && name[0] != '\0';
}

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

economy_ctrl_e::economy_ctrl_e()
{
    offer = {};
    offer.countdown = (sys_rand() - 0.5f) * 360.0f + 500.0f;
    bridge_world_ = new economy_bridge_world_t(*this);
    world_ = bridge_world_;
    // Drawn by its world: the target marker at the player's destination.
    type_flags |= 2;
}

economy_ctrl_e::~economy_ctrl_e() { delete bridge_world_; }

int economy_ctrl_e::init(const int phase)
{
    const int base = entity_t::init(phase);
    if (base != 0)
        return base;
    if (phase == -10) {
        if (!bridge)
            bridge = get_game_bridge();
        if (bridge && !bridge->economy().is_null()) {
            api::error("<game_bridge_t> economy controller already registered");
            return 0;
        }
        if (bridge)
            registered_ = bridge->register_economy(handle());
    } else if (phase == 0) {
        loading_screen_refresh("@@ui_preparing_economy@@");
        if (!loading_a_save())
            load_definitions();
        load_target_marker();
    } else if (phase == 10) {
        loading_screen_refresh("@@ui_generating_jobs@@");
        if (!loading_a_save()) {
            load_ai_data(bridge ? bridge->get_map_name() : "");
            generate_jobs();
            loading_screen_progress(0, 3);
            init_driver_jobs();
            loading_screen_progress(1, 3);
            load_scenario();
            loading_screen_progress(2, 3);
        }
    }
    return 0;
}

int economy_ctrl_e::destroy(const int phase)
{
    if (phase == 0) {
        book_.clear();
        docks_in_reach_.clear();
        trailer_shaders.release();
        release_target_marker();
    }
    return entity_t::destroy(phase);
}

void economy_ctrl_e::handler()
{
    entity_t::handler();
    // The clock shows from the first frame, also while the scenario's instructions wait.
    const float t = world_->game_time();
    show_clock(t);
    if (instruction_delay > 0.0f) {
        instruction_delay -= world_->frame_time();
        if (instruction_delay > 0.0f)
            return;
        instruction_delay = 0.0f;
        world_->pager(instructions, 0);
        if (cheated)
            world_->pager("@@ui_game_cheated@@", 0);
        return;
    }
    driver_step();
    company_ai_step();
    place_near_trailers();
    announce_special_offer(t);
    update_clock(t);
    promote_dock_slots();
}

void economy_ctrl_e::show_clock(const float t)
{
    if (!main_hud_open || (!clock_due && nearest(t) - last_clock_display < 61))
        return;
    clock_due = false;
    last_clock_display = nearest(t);
    char text[128];
    format_day_time(t, text, sizeof text, 0xFFFFFFFFu);
    world_->hud_text(main_hud_day_time, text);
}

void economy_ctrl_e::draw()
{
    entity_t::draw();
    if (player_job.job != -1)
        target_marker_.draw(player_job.target, world_->frame_time());
}

void economy_ctrl_e::load_definitions()
{
    book_.load_definitions(bridge);
    for (int32_t c = 0; c < book_.cargo_count(); ++c)
        trailer_shaders.precache(book_.cargos()[static_cast<size_t>(c)].trailer);
    for (const cargo_t& cargo : book_.special_cargos())
        trailer_shaders.precache(cargo.trailer);
}

int32_t economy_ctrl_e::current_truck_value() const { return book_.truck_value_at(book_.companies()[0].trucks[0]); }

void economy_ctrl_e::load_scenario()
{
    const char* const scenario = context_text("scenario_def");
    if (scenario[0] == '\0') {
        for (company_t& company : book_.companies()) {
            company.headquarters = -1;
            company.trucks[0] = book_.trucks().empty() ? -1 : 0;
        }
    } else {
        char path[160];
        if (std::snprintf(path, sizeof path, "/defs/scenarios/%s", scenario) >= static_cast<int>(sizeof path)) {
            api::error("Cannot read scenario.def !!!");
            return;
        }
        char text[256];
        if (!def_read_string(path, "scenario", "win", text, sizeof text)) {
            api::error("Cannot read scenario.def !!!");
            return;
        }
        if (!def_has_object(path, "scenario")) {
            api::error("Cannot read scenarios.def!");
            api::error("<economy_ctrl_e> %s holds no \"scenario\" object; the career starts without its set-up", path);
            return;
        }
        // The scenario's numbers lie in the ranges the economy computes in, or are reported and left out.
        int32_t money_value = 0, loan = 0;
        float prestige = 0.0f, limit = -1.0f;
        def_read_numbers(path, "scenario", [&](const def_numbers_t& numbers) {
            money_value = numbers.whole("money", -economy_money_limit, economy_money_limit, 0);
            prestige = numbers.real("prestige", 0.0, 100.0, 0.0f);
            loan = numbers.whole("loan", 0, economy_money_limit, 0);
            limit = numbers.real("time_limit", -1.0, scenario_time_limit_max, -1.0f);
        });
        for (company_t& company : book_.companies()) {
            company.money = money_value;
            company.prestige = prestige;
        }
        book_.companies()[0].loan = loan;
        time_left = limit >= 0.0f ? limit : -1.0f;
        const char* const colon = std::strchr(text, ':');
        const std::string word(text, colon ? static_cast<size_t>(colon - text) : std::strlen(text));
        if (word == "none") {
            goal_kind = goal_none;
            goal_target = 0;
        } else if (word == "money") {
            goal_kind = goal_money;
            goal_target = colon ? std::atoi(colon + 1) : 0;
        } else if (word == "delivered") {
            goal_kind = goal_delivered;
            goal_target = colon ? find_city(book_.cities(), colon + 1) : -1;
        }
        book_.companies()[0].colour = context_int("comp_color");
        def_read_string(path, "scenario", "instructions", instructions, sizeof instructions);
        instruction_delay = 4.5f;
        std::snprintf(book_.companies()[0].name, sizeof book_.companies()[0].name, "%s", context_text("player_name"));
        book_.companies()[0].headquarters = -1;
        for (size_t c = 0; c < book_.cities().size(); ++c)
            if (strcasecmp(book_.cities()[c].display_name, context_text("headq_name")) == 0) {
                book_.companies()[0].headquarters = static_cast<int32_t>(c);
                book_.cities()[c].master = 0;
                break;
            }
        // The player himself: the driver whose face he chose.
        const char* const face = context_text("face_img_name");
        int32_t player_driver = -1;
        for (size_t d = 0; d < book_.drivers().size() && face[0] != '\0'; ++d) {
            char images[256];
            ::driver_def_string(book_.drivers()[d].name, "imgs", images, sizeof images);
            if (std::strncmp(images, face, std::strlen(face)) == 0) {
                player_driver = static_cast<int32_t>(d);
                break;
            }
        }
        if (player_driver >= 0) {
            book_.drivers()[static_cast<size_t>(player_driver)].flags |= driver_is_player;
            book_.drivers()[static_cast<size_t>(player_driver)].company = 0;
            book_.assign_truck(0, 0, book_.drivers()[static_cast<size_t>(player_driver)].truck);
        } else {
            book_.assign_truck(0, 0, 0);
        }
        char make[32] = "";
        def_read_string(path, "scenario", "truck", make, sizeof make);
        const int32_t own = book_.companies()[0].trucks[0];
        if (own >= 0 && own < static_cast<int32_t>(book_.trucks().size())) {
            company_truck_t& truck = book_.trucks()[static_cast<size_t>(own)];
            if (make[0] != '\0') {
                std::snprintf(truck.make, sizeof truck.make, "%s", make);
                truck_standard_accessories(truck);
                truck.prestige = book_.truck_sum_prestige(truck);
            }
            // The player drives in the colour he chose for his company.
            if (book_.companies()[0].colour >= 0 && book_.companies()[0].colour < company_colour_count)
                truck.colour = company_truck_paint(book_.companies()[0].colour);
        }
        set_up_opponents();
    }
    level = context_int("level");
    if (time_left > 0.0f)
        time_left *= static_cast<float>(2 - level) * 0.1f + 1.0f;
    set_ai_level(level);
    for (int32_t c = 0; c < book_.cargo_count(); ++c) {
        cargo_t& cargo = book_.cargos()[static_cast<size_t>(c)];
        cargo.income = static_cast<int16_t>(
            cargo.income - nearest(static_cast<float>(cargo.income) * static_cast<float>(level) * 0.1f));
    }
    // The graphics options' view distance setting is 20000 until the options keep their own.
    constexpr float view_distance_setting = 20000.0f;
    gfx_view_t view{};
    if (get_view_params(&view) && view.far_plane < 45000.0f) {
        view.far_plane = std::max(0.7f * view_distance_setting, 20000.0f);
        set_view_params(&view);
    }
}

void economy_ctrl_e::set_up_opponents()
{
    const auto city_count = static_cast<int32_t>(book_.cities().size());
    const auto driver_count = static_cast<int32_t>(book_.drivers().size());
    for (int32_t c = 1; c < economy_company_count; ++c) {
        company_t& company = book_.companies()[c];
        std::snprintf(company.name, sizeof company.name, "@@ui_opponent@@ %d", c);
        company.opponent_variant = nearest(2.0f * sys_rand()) + 1;
        company.last_step_time = world_->world_time();
        // Headquarters and colour are drawn again while an earlier company has them, as long as a free
        // one is left; a free city is taken in order when the draws keep missing it. Only with no free
        // city left is one shared, and then not the player's while an opponent's is there.
        const auto taken = [&](const int32_t city) {
            for (int32_t e = 0; e < c; ++e)
                if (book_.companies()[e].headquarters == city)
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
        for (int32_t i = 0; i < city_count && city >= 0 && city == book_.companies()[0].headquarters; ++i)
            if (i != book_.companies()[0].headquarters)
                city = i;
        company.headquarters = city;
        company.target_city = city;
        if (city >= 0)
            book_.cities()[static_cast<size_t>(city)].master = c;
        for (int tries = 0; tries < 64; ++tries) {
            company.colour = nearest(sys_rand() * 5.0f);
            bool taken = false;
            for (int32_t e = 0; e < c; ++e)
                taken = taken || book_.companies()[e].colour == company.colour;
            if (!taken)
                break;
        }
        int32_t joined = -1;
        for (int32_t d = 0; d < driver_count && joined == -1; ++d) {
            const driver_t& driver = book_.drivers()[static_cast<size_t>(d)];
            if (city >= 0 && book_.job_source_city(driver.jobs[0]) == city && driver.truck >= 0 &&
                driver.truck < static_cast<int32_t>(book_.trucks().size()) &&
                !(book_.trucks()[static_cast<size_t>(driver.truck)].flags & truck_assigned))
                joined = d;
        }
        for (int tries = 0; tries < 64 && joined == -1 && driver_count > 0; ++tries) {
            const int32_t d = draw_index(sys_rand(), driver_count);
            bool taken = false;
            for (int32_t e = 0; e < c; ++e)
                taken = taken || book_.companies()[e].trucks[0] == book_.drivers()[static_cast<size_t>(d)].truck;
            if (!taken)
                joined = d;
        }
        if (joined != -1) {
            driver_t& driver = book_.drivers()[static_cast<size_t>(joined)];
            driver.company = static_cast<int8_t>(c);
            driver.flags &= ~driver_unknown_bit(c);
            if (driver.truck >= 0 && driver.truck < static_cast<int32_t>(book_.trucks().size())) {
                book_.trucks()[static_cast<size_t>(driver.truck)].flags |= truck_assigned;
                company.trucks[0] = driver.truck;
            }
        }
    }
}
