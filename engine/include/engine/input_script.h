#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input_queue.h"

// Input scripts: a text of timed input events (format in docs/formats.md, "Input and bindings").

// Longest frame time a script (and the host's --dt) may give, in seconds. A wall-clock frame that
// stalled longer runs as this long, so that every recorded session reads back.
inline constexpr double inp_max_frame_seconds = 10.0;

// Reads a script. False with "<source>:<line>: <what>" logged, and `events` untouched, on any fault.
bool inp_script_parse(std::string_view text, const std::string& source, std::vector<inp_event_t>& events);

// The script line that reads back as `event` due at `time` (no line end).
std::string inp_script_line(const inp_event_t& event, double time);

// Reads a script file and queues its events; false with a message, and nothing queued, on any fault.
bool inp_script_load(const std::string& path);
