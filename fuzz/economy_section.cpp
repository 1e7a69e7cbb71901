// Feeds arbitrary bytes to the economy's save section reader, as versions 13 and 14: a refused section
// must leave the controller as it was, and an accepted one must write a section that the reader takes
// again (the game never writes a save it would refuse). The reader alone, so it runs fast; the rules
// over an accepted section have their own target (economy_rules).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/mbio.h"
#include "common/engine_api.h"
#include "economy_section_input.h"
#include "game/economy_ctrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bound = bind_engine_for_tests();
    if (!bound || size == 0)
        return 0;
    economy_ctrl_e economy;
    if (fuzz_read_economy_section(data, size, economy, false)) {
        // Taken, then written: the reader takes what the writer wrote.
        if (!fuzz_read_economy_section(data, size, economy, true))
            __builtin_trap();
        mbio_t out;
        out.open_grow();
        if (!economy.write_section(out))
            __builtin_trap();
        economy_ctrl_e reader;
        mbio_t written(out.data(), out.size());
        std::string error;
        if (!reader.read_section(written, 14, error, false))
            __builtin_trap();
    }
    log_clear_capture();
    return 0;
}
