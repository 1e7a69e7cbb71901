// How the placed instances let go of their sign boards and movers: one at a time for the road
// builders, and all of them (with the lamps) when the server's instances are reset. The server's
// unload resets them, so these stay beside it rather than with the adding.
#include <algorithm>

#include "engine/snd.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

void seg_server_t::reset_instances()
{
    free_items_.clear();
    placements_.reset();
}

void seg_placements_t::reset()
{
    while (board_instance_node_t* const board = boards_.first())
        remove_board_instance(board);
    lamps_.remove_all();
    while (mover_instance_node_t* const mover = movers_.first())
        remove_sound_instance(mover);
    mover_handles_.clear();
}

void seg_placements_t::clear()
{
    reset();
    model_instances_.clear();
    lights_.remove_all();
    for (std::vector<int32_t>& owners : arrow_owners_)
        owners.clear();
}

void seg_placements_t::give_back_board_windows()
{
    for (std::vector<c_item_t*>& stack : board_stacks_) {
        for (c_item_t* const window : stack) {
            api::ci_dec_refs(window);
            ui_wremove(window);
        }
        stack.clear();
    }
}

void seg_placements_t::remove_board_instance(board_instance_node_t* instance)
{
    if (!instance)
        return;
    for (int32_t board = 0; board < board_instance_boards; ++board)
        if (c_item_t* const window = instance->value().boards[board])
            board_stacks_[board_stack_of(board)].push_back(window);
    loose_instances_.erase(std::remove(loose_instances_.begin(), loose_instances_.end(), &instance->value()),
                           loose_instances_.end());
    boards_.remove(instance);
}

void seg_placements_t::remove_sound_instance(mover_instance_node_t* mover)
{
    if (!mover)
        return;
    const seg_defs_t& defs = server_.defs();
    if (in_table(mover->value().model, defs.freeitem_models))
        if (snd_sound_t* const sound = defs.freeitem_models[static_cast<size_t>(mover->value().model)].sound)
            api::snd_stop(sound);
    movers_.remove(mover);
}
