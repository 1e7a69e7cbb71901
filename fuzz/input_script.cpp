// Feeds arbitrary bytes to the input script reader: it must answer true or false, never crash. A
// script it reads must read back the same from the lines the recorder writes for its events (a
// recorded session replays the events it recorded).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input_script.h"
#include "engine/log.h"

namespace {

bool same(const inp_event_t& a, const inp_event_t& b)
{
    return a.time == b.time && a.kind == b.kind && a.code == b.code && a.impulse == b.impulse &&
           a.context == b.context && a.joystick == b.joystick && a.axis == b.axis && a.value == b.value &&
           a.seconds == b.seconds && a.x == b.x && a.y == b.y && a.bits == b.bits && a.refresh == b.refresh &&
           a.name == b.name && a.axis_names == b.axis_names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<inp_event_t> events;
    if (inp_script_parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.inp", events)) {
        std::string written;
        for (const inp_event_t& event : events)
            written += inp_script_line(event, event.time) + "\n";
        std::vector<inp_event_t> read;
        if (!inp_script_parse(written, "written.inp", read) || read.size() != events.size())
            std::abort();
        for (size_t i = 0; i < read.size(); ++i)
            if (!same(read[i], events[i]))
                std::abort();
    }
    // The capture is for tests; cleared here so a long run does not keep every line it logged.
    log_clear_capture();
    return 0;
}
