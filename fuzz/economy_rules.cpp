// Feeds arbitrary bytes to the economy's save section reader, as versions 13 and 14, takes what it
// accepts and writes it back: the reader must take what the writer wrote (the game never writes a save
// it would refuse). Then the rules run over the records (pay, the week's settlement, the drivers'
// steps) and must not leave them. A refused section must leave the controller as it was. Slower than
// the reader's own target (economy_section).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/mbio.h"
#include "common/engine_api.h"
#include "economy_section_input.h"
#include "fuzz_engine.h"
#include "game/economy/economy_ctrl.h"
#include "road/links/route_cursor.h"

namespace {

// Runs the rules that follow the records' indices.
void run_rules(economy_ctrl_e& economy)
{
    for (int32_t job = 0; job <= economy.book().job_board().count(); ++job)
        for (int32_t company = 0; company < economy_company_count; ++company)
            economy.book().job_pay(job, company, economy.book().companies()[company].trucks[0], 0.5f, true, nullptr,
                                   nullptr);
    for (size_t d = 0; d < economy.book().drivers().size(); ++d) {
        route_t route{};
        economy.driver_route_ahead(static_cast<int32_t>(d), route);
        economy.computer_drivers().step();
    }
    economy.weekly_report();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_bind_engine();
    if (size == 0)
        return 0;
    economy_ctrl_e economy;
    if (fuzz_read_economy_section(data, size, economy, true)) {
        mbio_t out;
        out.open_grow();
        economy_ctrl_e reader;
        std::string error;
        if (!economy_write_section(economy, out))
            __builtin_trap();
        mbio_t written(out.data(), out.size());
        if (!economy_read_section(reader, written, 14, error, false))
            __builtin_trap();
        run_rules(economy);
    }
    log_clear_capture();
    return 0;
}
