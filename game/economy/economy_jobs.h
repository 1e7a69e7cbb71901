#pragma once
#include <cstdint>

#include "engine/quat.h"
#include "engine/vec.h"
#include "game/economy/economy_docks_in_reach.h"
#include "game/economy/economy_records.h"
#include "game/economy/economy_target_marker.h"
#include "game/economy/trailer_shader_cache.h"

class economy_book_t;
class economy_cargos_t;
class economy_ctrl_e;
class economy_job_board_t;
class economy_trade_map_t;
class economy_world_t;
struct trailer_order_t;

// The jobs: made from the traders' cargos and the route table at a game's start, offered at the docks
// in the player's reach, the one the player carries with the target marker at its destination, and the
// timed special cargo offer on the spare job.
class economy_jobs_t {
public:
    // `book` is the controller's book of records, `cargos`, `job_board` and `trade_map` the parts it
    // changes (a cargo offered, a special one put on the spare; the jobs made, taken, released and
    // offered at the docks; the map's docks and routes read, the docks' slots); `world` names the
    // controller's pointer to the world it asks.
    economy_jobs_t(economy_ctrl_e& economy, economy_book_t& book, economy_cargos_t& cargos,
                   economy_job_board_t& job_board, economy_trade_map_t& trade_map, economy_world_t* const& world);
    economy_jobs_t(const economy_jobs_t&) = delete;
    economy_jobs_t& operator=(const economy_jobs_t&) = delete;

    const special_cargo_offer_t& offer() const { return offer_; }
    // The job the player carries (-1 none) and where its target marker stands.
    const player_job_t& player_job() const { return player_job_; }
    // The special offer ends unanswered (the week ended under it).
    void withdraw_offer() { offer_.active = 0; }
    // The player's job and the special offer as a saved game left them.
    void restore(const player_job_t& player_job, const special_cargo_offer_t& offer)
    {
        player_job_ = player_job;
        offer_ = offer;
    }
    economy_docks_in_reach_t& docks_in_reach() { return docks_in_reach_; }
    const economy_docks_in_reach_t& docks_in_reach() const { return docks_in_reach_; }
    economy_target_marker_t& target_marker() { return target_marker_; }
    // Loads the animated target marker (a new game and a loaded one alike).
    void load_target_marker() { target_marker_.load(world()); }
    // The shaders of the cargos' trailers, held while the game lasts.
    trailer_shader_cache_t& trailer_shaders() { return trailer_shaders_; }
    // Holds the shaders of the trailers of the book's ordinary and special cargos.
    void hold_trailer_shaders();
    // The road the player's truck is on (-1 none), as the truck tells it.
    int32_t current_road() const { return current_road_; }
    void set_current_road(int32_t edge) { current_road_ = edge; }

    // Reads the AI data and route table beside the map; 1 on success, -1 when the AI data is missing or refused.
    int32_t load_ai_data(const char* map_path);
    void generate_jobs();
    // Makes the spare job a job from `source_trader` to a trader of `destination_city` (-1 any other);
    // false when none accepts its cargo.
    bool generate_job(int32_t source_trader, int32_t destination_city);
    // The trailer standing at a dock's slot left it.
    void dock_slot_release(int32_t dock, int32_t slot);
    // The player takes job `job` to `target`, or with no target gives it up.
    void set_player_job(int32_t job, const vec3_t* target);
    // The order for a trailer of job `job` standing at `position`, with the job's cargo and the place
    // of its destination's dock (the origin when it has none); false when the job or its cargo is not
    // one of the records.
    bool job_trailer_order(int32_t job, const vec3_t& position, const quat_t& orientation, trailer_order_t& out) const;
    // Counts down to the next special offer, makes it, reminds of it and lets it expire.
    void announce_special_offer(float t);

private:
    // The tests' one way to set the offer's or the player job's fields the operations above do not reach.
    friend struct economy_book_access;

    economy_book_t& book();
    const economy_book_t& book() const;
    economy_world_t& world() { return *world_; }

    economy_book_t& book_;
    economy_cargos_t& cargos_;
    economy_job_board_t& job_board_;
    economy_trade_map_t& trade_map_;
    economy_world_t* const& world_;
    special_cargo_offer_t offer_{};
    player_job_t player_job_{-1, {}};
    economy_docks_in_reach_t docks_in_reach_;
    // The animated model standing at the player job's destination.
    economy_target_marker_t target_marker_;
    trailer_shader_cache_t trailer_shaders_;
    int32_t current_road_ = -1;
};
