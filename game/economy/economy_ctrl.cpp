/*
 * Runs the economy controller's life cycle. It registers with the game bridge, loads definitions
 * and, for a new game, generates jobs, drivers and the scenario. It then steps its parts each
 * frame and tears them down on destroy. Loading a save skips the definitions and the generation.
 * The parts hold a reference to world_, so they all see a world swapped in after construction.
 * Most other methods forward to a part or read the book, with company 0 being the player's
 * company.
 */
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
#include "game/economy/economy_truck_figures.h"

// The phases at which init and destroy are called for this entity; init acts only on -10, 0 and
// 10.
const level_list_t economy_ctrl_e::economy_init_list(&entity_t::init_list, {-10, 0, 10, 11});

namespace {

// Whether a save game is being loaded into this world.
bool loading_a_save()
{
    const def_obj_t* const context = game_context_get();
    // A missing context, or an empty or missing name, means a new game.
    const char* const name = context ? context->get_value("load_game_name") : nullptr;
    return name && name[0] != '\0';
}

}  // namespace

economy_ctrl_e::economy_ctrl_e()
{
    // The controller owns this world and deletes it in the destructor. A world given later through
    // set_world is never deleted here.
    bridge_world_ = new economy_bridge_world_t(*this, bridge_);
    world_ = bridge_world_;
    // Drawn by its world: the target marker at the player's destination.
    type_flags |= 2;
}

economy_ctrl_e::~economy_ctrl_e() { delete bridge_world_; }

int economy_ctrl_e::init(const int phase)
{
    // A failure in the base init is passed up before any phase work.
    const int base = entity_t::init(phase);
    if (base != 0)
        return base;
    if (phase == -10) {
        if (!bridge_)
            bridge_ = get_game_bridge();
        // A second controller is refused: it reports an error and stays unregistered, yet init
        // still answers 0.
        if (bridge_ && !bridge_->economy().is_null()) {
            api::error("<game_bridge_t> economy controller already registered");
            return 0;
        }
        if (bridge_)
            registered_ = bridge_->register_economy(handle());
    } else if (phase == 0) {
        loading_screen_refresh("@@ui_preparing_economy@@");
        if (!loading_a_save())
            load_definitions();
        // The target marker is loaded for new and saved games alike.
        jobs_.load_target_marker();
    } else if (phase == 10) {
        loading_screen_refresh("@@ui_generating_jobs@@");
        if (!loading_a_save()) {
            // Jobs must exist before init_jobs hands drivers their first jobs, and the scenario is
            // loaded last. The progress bar counts these three steps.
            jobs_.load_ai_data(bridge_ ? bridge_->get_map_name() : "");
            jobs_.generate_jobs();
            loading_screen_progress(0, 3);
            computer_drivers_.init_jobs();
            loading_screen_progress(1, 3);
            money_.load_scenario();
            loading_screen_progress(2, 3);
        }
    }
    return 0;
}

int economy_ctrl_e::destroy(const int phase)
{
    if (phase == 0) {
        // Phase 0 clears the records and releases the held shaders and marker before the base
        // destroy runs.
        book_.clear();
        jobs_.docks_in_reach().clear();
        jobs_.trailer_shaders().release();
        jobs_.target_marker().release();
    }
    return entity_t::destroy(phase);
}

void economy_ctrl_e::handler()
{
    entity_t::handler();
    // The clock shows from the first frame, also while the scenario's instructions wait.
    const float t = world_->game_time();
    money_.show_clock(t);
    // While the scenario's instructions wait, the drivers, opponents, docks and offer all stand
    // still.
    if (money_.wait_for_instructions(world_->frame_time()))
        return;
    // One computer driver and one opponent are stepped per frame, the driver first.
    computer_drivers_.step();
    computer_drivers_.company_ai().step();
    jobs_.docks_in_reach().place_near_trailers();
    jobs_.announce_special_offer(t);
    money_.update_clock(t);
    jobs_.docks_in_reach().promote_slots();
}

void economy_ctrl_e::draw()
{
    entity_t::draw();
    // The marker is drawn only while the player has a job; a job of -1 means none.
    if (jobs_.player_job().job != -1)
        jobs_.target_marker().draw(jobs_.player_job().target, world_->frame_time());
}

void economy_ctrl_e::load_definitions()
{
    book_.load_definitions(bridge_);
    jobs_.hold_trailer_shaders();
}

void economy_ctrl_e::add_money(const int32_t amount, const bool update_hud)
{
    money_.add_money(amount);
    if (update_hud)
        money_.show_money();
}

void economy_ctrl_e::add_prestige(const float delta, const bool update_hud)
{
    money_.add_prestige(delta);
    if (update_hud)
        money_.show_prestige();
}

void economy_ctrl_e::show_call911_icon(const bool show) { world_->hud_show(main_hud_call911, show); }

// The value of the truck in slot 0 of company 0, the player's company.
int32_t economy_ctrl_e::current_truck_value() const { return truck_value_at(book_, book_.companies()[0].trucks[0]); }

const char* economy_ctrl_e::city_name(const int32_t index) const
{
    return book_.cities().has(index) ? book_.cities()[static_cast<size_t>(index)].name : nullptr;
}

const char* economy_ctrl_e::city_display_name(const int32_t index) const
{
    return book_.cities().has(index) ? book_.cities()[static_cast<size_t>(index)].display_name : nullptr;
}

bool economy_ctrl_e::job_overweight(const int32_t job) const
{
    return job >= 0 && job <= book_.job_board().count() &&
           (book_.job_board()[static_cast<size_t>(job)].flags & job_flag_overweight);
}

void economy_ctrl_e::mark_dealer_known(const int32_t dealer) { fleet_.mark_dealer_known(dealer); }

void economy_ctrl_e::city_headquarters(const int32_t city, int32_t& out_level, int32_t& out_colour) const
{
    // The answers default to -1 and 0 when no company has its headquarters in the city, and a city
    // of -1 never matches. The first matching company in record order gives the answer.
    out_level = -1;
    out_colour = 0;
    for (const company_t& company : book_.companies())
        if (company.headquarters == city && city != -1) {
            out_level = company.level;
            out_colour = company.colour;
            return;
        }
}
