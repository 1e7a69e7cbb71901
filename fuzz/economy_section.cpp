// Feeds arbitrary bytes to the economy's save section reader, as versions 13 and 14: a refused section
// must leave the controller as it was. The reader alone, so it runs fast; taking an accepted section,
// the rules over it and its writing back have their own target (economy_rules).
#include <cstddef>
#include <cstdint>

#include "engine/log.h"
#include "common/engine_api.h"
#include "economy_section_input.h"
#include "fuzz_engine.h"
#include "game/economy/economy_ctrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bind_engine();
    if (size == 0)
        return 0;
    economy_ctrl_e economy;
    fuzz_read_economy_section(data, size, economy, false);
    log_clear_capture();
    return 0;
}
