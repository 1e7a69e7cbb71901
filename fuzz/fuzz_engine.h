#pragma once
// Shared by the fuzz targets that run module code: binds the engine once for the whole run.
#include "engine/log.h"
#include "common/engine_api.h"

// Binds the module's engine pointers on the first call; traps when that fails.
inline void fuzz_bind_engine()
{
    static const bool bound = bind_engine_for_tests();
    if (!bound)
        __builtin_trap();
}
