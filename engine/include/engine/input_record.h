#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input_queue.h"

// Writes what the player did as an input script (engine/input_script.h) that replays it: every event
// at the queue time it was applied, and each frame time that differs from the one before.
class inp_recorder_t {
public:
    inp_recorder_t() = default;
    inp_recorder_t(const inp_recorder_t&) = delete;
    inp_recorder_t& operator=(const inp_recorder_t&) = delete;
    ~inp_recorder_t();

    // Starts the file at `path` (replaced); false with a message when it cannot be written.
    bool open(const std::string& path);
    // The frame about to run lasts `seconds` and starts at the queue time `present`.
    void frame(double present, double seconds);
    // Events queued now, due at `present`.
    void events(const std::vector<inp_event_t>& queued, double present);
    // Ends the file; false with a message when something could not be written.
    bool close();

private:
    void write(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    double last_seconds_ = -1.0;
    bool failed_ = false;
};
