/*
 * Connects the save-game container to the current world. held_owners_t takes a use of each of the
 * bridge's four parts, lays them out as the container's section owners, and looks for the
 * time-stamp owner in the economy controller; the bridge overloads of write, read and after-load
 * all go through it. The single static frame_save_games_t gives the menus the write and the file
 * check.
 */
#include "frame/save_game_bridge.h"

#include "engine/entity.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/save_game_calls.h"
#include "frame/save_game.h"
#include "frame/type_registry.h"

namespace {

// The bridge's owners, each held with one use while the container runs.
class held_owners_t {
public:
    explicit held_owners_t(const game_bridge_t& bridge)
        : environment_(bridge.environment()), base_ctrl_(bridge.base_ctrl()), traffic_(bridge.traffic()),
          economy_(bridge.economy())
    {
        // The slots follow the section indices, so the container writes and reads the parts in
        // that order.
        owners_.sections[save_section_environment] = environment_.get();
        owners_.sections[save_section_game_ctrl] = base_ctrl_.get();
        owners_.sections[save_section_traffic] = traffic_.get();
        owners_.sections[save_section_economy] = economy_.get();
        // Null when the economy controller is null or does not also implement
        // save_timestamp_owner_t; the container then refuses the call and reports that there is no
        // time-stamp owner.
        owners_.timestamp = dynamic_cast<save_timestamp_owner_t*>(economy_.get());
    }

    const save_game_owners_t& owners() const { return owners_; }

private:
    // Each member holds one use of its part while the held_owners_t lives. owners_ keeps only raw
    // pointers into these members.
    held_part_t<save_section_owner_t> environment_;
    held_part_t<save_section_owner_t> base_ctrl_;
    held_part_t<save_section_owner_t> traffic_;
    held_part_t<save_section_owner_t> economy_;
    save_game_owners_t owners_;
};

}  // namespace

bool save_game_write(game_bridge_t* bridge, const char* path)
{
    if (!bridge) {
        api::error("[save_game] no world to save to %s", path);
        return false;
    }
    // The uses are held until the container returns, and are given back when held leaves scope.
    const held_owners_t held(*bridge);
    return save_game_write(held.owners(), path);
}

namespace {

// The container's calls as the menus reach them (common/save_game_calls.h), installed when the module
// is loaded.
class frame_save_games_t final : public save_games_t {
public:
    // The one instance below installs itself from this constructor, so the menus reach the
    // container through save_games_install without naming this file.
    frame_save_games_t() { save_games_install(this); }
    // get_game_bridge gives null when no world exists; the bridge overload above then reports it
    // and returns false.
    bool write_current(const char* path) override { return save_game_write(get_game_bridge(), path); }
    save_game_check_t check_file(const char* path) override
    {
        // Uses the static check table from frame/type_registry.cpp, so a file can be checked with
        // no world loaded.
        return save_game_check(save_game_section_checks(), path);
    }
};

frame_save_games_t frame_save_games;

}  // namespace

bool save_game_read(game_bridge_t* bridge, const char* path)
{
    if (!bridge) {
        api::error("[save_game] no world to load %s into", path);
        return false;
    }
    const held_owners_t held(*bridge);
    return save_game_read(held.owners(), path);
}

void save_game_after_load(const game_bridge_t& bridge)
{
    const held_owners_t held(bridge);
    const save_game_owners_t& owners = held.owners();
    for (int section = 0; section < save_section_count; ++section) {
        // The economy section gets no after_load call here. Its owner only has its time stamp
        // reset to the default, and only when the economy controller is also a time-stamp owner.
        if (section == save_section_economy) {
            if (owners.timestamp)
                owners.timestamp->save_timestamp_default();
        } else if (owners.sections[section]) {
            owners.sections[section]->after_load();
        }
    }
}
