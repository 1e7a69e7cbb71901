#pragma once
// Shared by the economy section's targets: how an input stands for a section.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/mbio.h"
#include "game/economy/economy_ctrl.h"

// Reads the section an input holds into `economy` (taken only when `apply`): the first byte picks the
// save version, 14 when odd and 13 when even, the rest is the section. Traps when a refused section
// changed the controller; answers whether it was accepted.
inline bool fuzz_read_economy_section(const uint8_t* data, const size_t size, economy_ctrl_e& economy, const bool apply)
{
    const int32_t version = (data[0] & 1) ? 14 : 13;
    mbio_t in(data + 1, size - 1);
    std::string error;
    if (economy_read_section(economy, in, version, error, apply))
        return true;
    if (!economy.book().drivers().empty() || economy.book().job_board().count() != 0 ||
        economy.book().cargos().count() != 0)
        __builtin_trap();
    return false;
}
