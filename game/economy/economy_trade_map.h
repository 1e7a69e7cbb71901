#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/economy/ai_data_file.h"
#include "game/economy/economy_record_list.h"
#include "game/economy/economy_records.h"

class economy_job_board_t;

// The map's side of the trade: the traders, each linked to its loading dock and its first job, the
// docks with their slots, and the route table between the docks. They are read here and change only
// through the operations below; an index that names no dock or slot is ignored.
class economy_trade_map_t {
public:
    const economy_record_list_t<trader_t>& traders() const { return traders_; }
    const economy_record_list_t<dock_t>& docks() const { return docks_; }
    const route_table_t& routes() const { return routes_; }

    // Takes the traders whole (the definitions', a save's).
    void replace_traders(std::vector<trader_t> traders) { traders_.replace(std::move(traders)); }
    void set_routes(route_table_t table) { routes_ = std::move(table); }
    // Takes the map's docks (sorted by id), none of whose slots holds a job yet, and links every
    // trader to the dock that names it (-1 for a trader without one).
    void take_docks(std::vector<dock_t> docks);
    // Links every trader to its first job of `job_board` (sorted by source trader), -1 without one.
    void link_traders_to_first_jobs(const economy_job_board_t& job_board);
    // Forgets the traders, the docks and the routes (the world is gone).
    void clear();

    // A slot of a dock opens, holding no job, or holds job `job` ready for its trailer; the placing
    // of the slot's trailer failed; the trailer `trailer` (0: none could be placed) stands at the
    // slot; the slot goes idle without its trailer (the world released it).
    void open_dock_slot(int32_t dock, int32_t slot);
    void ready_dock_slot(int32_t dock, int32_t slot, int32_t job);
    void fail_dock_slot(int32_t dock, int32_t slot);
    void stand_trailer_at_dock_slot(int32_t dock, int32_t slot, uint32_t trailer);
    void idle_dock_slot(int32_t dock, int32_t slot);
    // The trailer standing at a slot was taken away: the slot offers its job again (open for the spare
    // job `spare_job`, ready otherwise). A slot without a standing trailer is left as it is.
    void take_trailer_from_dock_slot(int32_t dock, int32_t slot, int32_t spare_job);
    // The open slots of dock `dock` that hold a job become ready, unless its first slot is idle.
    void ready_open_dock_slots(int32_t dock);

private:
    // The tests' one way to stand up a map of their own.
    friend struct economy_book_access;

    // The slot `slot` of dock `dock`, null when either index names none.
    dock_t* dock_slot(int32_t dock, int32_t slot);

    economy_record_list_t<trader_t> traders_;
    economy_record_list_t<dock_t> docks_;
    route_table_t routes_;
};
