// How the segment server lets go of its placed sign boards and movers: one at a time for the road
// builders, and all of them (with the lamps and the shown free items) when its instances are reset.
// The server's unload resets them, so these stay beside it rather than with the adding.
#include <algorithm>

#include "engine/snd.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server.h"

void seg_server_t::reset_instances()
{
    live_.shown_freeitems.clear();
    while (board_instance_node_t* const board = live_.boards.first())
        remove_board_instance(board);
    live_.lamps.remove_all();
    while (mover_instance_node_t* const mover = live_.movers.first())
        remove_sound_instance(mover);
    live_.mover_handles.clear();
}

void seg_server_t::remove_board_instance(board_instance_node_t* instance)
{
    if (!instance)
        return;
    for (int32_t board = 0; board < board_instance_boards; ++board)
        if (c_item_t* const window = instance->value().boards[board])
            live_.board_stacks[board_stack_of(board)].push_back(window);
    live_.loose_instances.erase(
        std::remove(live_.loose_instances.begin(), live_.loose_instances.end(), &instance->value()),
        live_.loose_instances.end());
    live_.boards.remove(instance);
}

void seg_server_t::remove_sound_instance(mover_instance_node_t* mover)
{
    if (!mover)
        return;
    if (in_table(mover->value().model, defs_.freeitem_models))
        if (snd_sound_t* const sound = defs_.freeitem_models[static_cast<size_t>(mover->value().model)].sound)
            api::snd_stop(sound);
    live_.movers.remove(mover);
}
