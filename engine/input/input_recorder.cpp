/*
 * Records a session's input as script lines in a text file, in the format inp_script_line
 * produces. open truncates the file and clears the state, frame writes a frame time only when it
 * changes, and events writes each queued event at present plus its own offset. close reports
 * whether every write and the final flush succeeded.
 */
#include <cerrno>
#include <cstring>

#include "engine/input_record.h"
#include "engine/input_script.h"
#include "engine/log.h"

inp_recorder_t::~inp_recorder_t() { close(); }

bool inp_recorder_t::open(const std::string& path)
{
    // Closing first lets open be called on a recorder that is already open without leaking the
    // earlier file.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error("input record %s: cannot write it (%s)", path.c_str(), strerror(errno));
        return false;
    }
    path_ = path;
    last_seconds_ = -1.0;
    failed_ = false;
    write("// a session recorded by kavrenta --record; replay it with --input");
    return true;
}

void inp_recorder_t::frame(const double present, const double seconds)
{
    // Repeated calls with the same frame time add no line, so a recording holds one frame_time
    // line per change.
    if (!file_ || seconds == last_seconds_)
        return;
    last_seconds_ = seconds;
    inp_event_t event;
    event.kind = inp_event_kind_t::frame_time;
    event.seconds = seconds;
    write(inp_script_line(event, present));
}

void inp_recorder_t::events(const std::vector<inp_event_t>& queued, const double present)
{
    for (const inp_event_t& event : queued)
        write(inp_script_line(event, present + event.time));
}

void inp_recorder_t::write(const std::string& line)
{
    // After one failed write the rest are dropped, so the error is logged only once and close
    // still reports the failure.
    if (!file_ || failed_)
        return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) {
        failed_ = true;
        error("input record %s: cannot write it (%s)", path_.c_str(), strerror(errno));
    }
}

bool inp_recorder_t::close()
{
    if (!file_)
        return true;
    const bool flushed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed && !failed_)
        error("input record %s: cannot write it (%s)", path_.c_str(), strerror(errno));
    return flushed && !failed_;
}
