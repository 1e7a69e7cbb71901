#include <algorithm>

#include "common/engine_api.h"
#include "road/controller/game_ctrl.h"

namespace {

// True when `id` names one of the network's semaphores; an id outside a built array is reported, a map
// without semaphores answers false quietly.
bool semaphore_ok(const road_network_t& network, const int32_t id)
{
    if (network.semaphores().empty())
        return false;
    if (network.semaphore_built(id))
        return true;
    api::error("Wrong semaphore index");
    return false;
}

}  // namespace

int32_t game_ctrl_e::get_semaphore(const int32_t id, vec3_t* out_position)
{
    if (!semaphore_ok(*this, id))
        return map_semaphore_free;
    if (out_position)
        *out_position = semaphores()[id].position;
    return semaphores()[id].reservation;
}

uint32_t game_ctrl_e::set_semaphore(const int32_t id, const int32_t value, uint32_t* out_wait)
{
    if (!semaphore_ok(*this, id))
        return 0;
    reserve_semaphore(id, value);
    const auto wait = static_cast<uint32_t>(semaphores()[id].wait);
    if (out_wait)
        *out_wait = wait;
    return wait;
}

int32_t game_ctrl_e::get_semaphore_light(const int32_t id)
{
    if (!semaphore_ok(*this, id))
        return 0;
    return semaphores()[id].light;
}
