/*
 * Reads and writes input scripts, one event per line of words: a time in seconds, an action word
 * and its arguments. inp_script_load checks the file and reads it whole, inp_script_parse runs
 * script_reader_t over the text, and the reader groups the scanner's tokens by line and turns each
 * line into an inp_event_t, stopping at the first bad line. inp_script_line goes the other way,
 * formatting an event into the words the reader takes for that action.
 */
#include "engine/input_script.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/scanner.h"
#include "../console/command_text.h"
#include "input_state.h"
#include "key_names.h"

namespace {

// Largest script file read; a bigger one is refused rather than read in part.
constexpr std::streamoff max_script_bytes = 16 << 20;
// Latest time an event may name, in seconds (a little over eleven days).
constexpr double max_event_time = 1e6;
// Limit of pointer coordinates, mouse motions and wheel turns.
constexpr int64_t max_cursor = 1000000;
// Largest width or height of a display mode.
constexpr int64_t max_display_side = 65536;

// One line's words (tokens).
using words_t = std::vector<token_t>;

// Reads one script, stopping at the first fault, which it reports as "<source>:<line>: <what>".
class script_reader_t {
public:
    // No punctuation: a key name such as "[", "=" or "," is a word like any other.
    script_reader_t(std::string_view text, const std::string& source) : scanner_(text, source, "") {}

    // Collects the tokens that share a line number into one line's words. The token that ends the
    // inner loop already belongs to the next line and is kept for the next round. A scanner fault
    // is checked after each line and again at the end, so a line cut short by a bad token is never
    // read as an event. On failure `events` still holds the lines before the bad one, which
    // inp_script_parse then discards.
    bool read(std::vector<inp_event_t>& events)
    {
        token_t token;
        bool more = scanner_.next(token);
        while (more) {
            line_ = token.line;
            words_t words;
            while (more && token.line == line_) {
                words.push_back(std::move(token));
                more = scanner_.next(token);
            }
            if (scanner_.failed())
                return false;
            inp_event_t event;
            if (!read_event(words, event))
                return false;
            events.push_back(std::move(event));
        }
        return !scanner_.failed();
    }

private:
    // Formats into a 512-byte buffer, cutting a longer message, and hands it to the scanner tagged
    // with the current line. It returns false so callers can end with `return fail(...)`.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char what[512];
        va_list args;
        va_start(args, format);
        vsnprintf(what, sizeof what, format, args);
        va_end(args);
        scanner_.fail(line_, "%s", what);
        return false;
    }

    // The limits default to the scanner's own real limit, so a caller without a narrower range
    // still rejects out-of-range numbers.
    bool number(const token_t& word, const char* what, double& value, double minimum = -scanner_t::real_limit,
                double maximum = scanner_t::real_limit)
    {
        return scanner_.real_of(word, value, what, minimum, maximum);
    }

    // The range is checked on the 64-bit value before narrowing, so every range passed here must
    // fit in an int.
    bool integer(const token_t& word, const char* what, int64_t minimum, int64_t maximum, int& value)
    {
        int64_t read = 0;
        if (!scanner_.whole_of(word, read, what, minimum, maximum))
            return false;
        value = static_cast<int>(read);
        return true;
    }

    // Counts the words after the time and the action; read_event has already refused lines of
    // fewer than two words, so the subtraction cannot wrap. For example, "1.5 cursor 10" has three
    // words and one argument, so cursor's two-to-two check fails.
    bool count(const words_t& words, size_t least, size_t most)
    {
        const size_t arguments = words.size() - 2;
        if (arguments < least || arguments > most)
            return fail("\"%s\" takes %zu to %zu arguments, not %zu", words[1].text.c_str(), least, most, arguments);
        return true;
    }

    bool read_event(const words_t& words, inp_event_t& event)
    {
        if (words.size() < 2)
            return fail("a line needs a time and an action");
        // The time is checked first, so a line with a bad time fails on the time even when its
        // action is also unknown.
        if (!number(words[0], "the time", event.time, 0.0, max_event_time))
            return false;
        const std::string& action = words[1].text;
        // Actions are matched exactly, so case matters here, unlike key names.
        if (action == "press" || action == "release")
            return read_key(words, event, action == "press");
        if (action == "impulse")
            return read_impulse(words, event);
        if (action == "axis")
            return read_axis(words, event);
        if (action == "cursor")
            return read_cursor(words, event);
        if (action == "motion")
            return read_motion(words, event);
        if (action == "wheel") {
            event.kind = inp_event_kind_t::wheel;
            // A wheel line keeps its notches in y, the field inp_script_line writes back.
            return count(words, 1, 1) && integer(words[2], "the notches", -max_cursor, max_cursor, event.y);
        }
        if (action == "joystick")
            return read_joystick(words, event);
        if (action == "frame_time")
            return read_frame_time(words, event);
        if (action == "display_mode")
            return read_display_mode(words, event);
        if (action == "message_box") {
            event.kind = inp_event_kind_t::message_box;
            return count(words, 0, 0);
        }
        return fail("unknown action \"%s\"", action.c_str());
    }

    bool read_key(const words_t& words, inp_event_t& event, bool press)
    {
        if (!count(words, 1, 1))
            return false;
        // Key names go through the trigger table, so any name that names a trigger is accepted,
        // mouse and joystick buttons included, not only keyboard keys.
        const inp_trigger_t* trigger = input_trigger_named(words[2].text.c_str());
        if (!trigger)
            return fail("no key is named \"%s\"", words[2].text.c_str());
        event.kind = press ? inp_event_kind_t::press : inp_event_kind_t::release;
        event.code = trigger->code;
        return true;
    }

    bool read_impulse(const words_t& words, inp_event_t& event)
    {
        double value = 0.0;
        event.kind = inp_event_kind_t::impulse;
        // count runs first and the || chain stops at the first failure, so words[2] and words[3]
        // are read only once two or three arguments are known to be there.
        if (!count(words, 2, 3) || !integer(words[2], "the impulse", 0, inp_impulse_count - 1, event.impulse) ||
            !number(words[3], "the value", value))
            return false;
        event.value = static_cast<float>(value);
        // The context is optional: with two arguments words[4] does not exist, and the size test
        // leaves event.context untouched.
        return words.size() < 5 || integer(words[4], "the context", INT_MIN, INT_MAX, event.context);
    }

    bool read_axis(const words_t& words, inp_event_t& event)
    {
        double value = 0.0;
        event.kind = inp_event_kind_t::axis;
        // The joystick and axis numbers are limited to 0 to count - 1, and the value to -1 to 1.
        if (!count(words, 3, 3) || !integer(words[2], "the joystick", 0, inp_code_joystick_count - 1, event.joystick) ||
            !integer(words[3], "the axis", 0, inp_joy_axis_count - 1, event.axis) ||
            !number(words[4], "the axis value", value, -1.0, 1.0))
            return false;
        event.value = static_cast<float>(value);
        return true;
    }

    bool read_cursor(const words_t& words, inp_event_t& event)
    {
        event.kind = inp_event_kind_t::cursor;
        return count(words, 2, 2) && integer(words[2], "x", -max_cursor, max_cursor, event.x) &&
               integer(words[3], "y", -max_cursor, max_cursor, event.y);
    }

    bool read_motion(const words_t& words, inp_event_t& event)
    {
        event.kind = inp_event_kind_t::motion;
        return count(words, 2, 2) && integer(words[2], "dx", -max_cursor, max_cursor, event.x) &&
               integer(words[3], "dy", -max_cursor, max_cursor, event.y);
    }

    bool read_display_mode(const words_t& words, inp_event_t& event)
    {
        event.kind = inp_event_kind_t::display_mode;
        return count(words, 4, 4) && integer(words[2], "the width", 1, max_display_side, event.x) &&
               integer(words[3], "the height", 1, max_display_side, event.y) &&
               integer(words[4], "the bits", 1, 64, event.bits) &&
               integer(words[5], "the refresh", 0, 1000, event.refresh);
    }

    bool read_joystick(const words_t& words, inp_event_t& event)
    {
        // One joystick name followed by up to inp_joy_axis_count axis names.
        if (!count(words, 1, 1 + inp_joy_axis_count))
            return false;
        event.kind = inp_event_kind_t::joystick;
        event.name = words[2].text;
        // The name must fit, with room for its terminating NUL, in inp_device_t::name.
        if (event.name.empty() || event.name.size() >= sizeof(inp_device_t::name))
            return fail("a joystick name has 1 to %zu characters", sizeof(inp_device_t::name) - 1);
        for (size_t i = 3; i < words.size(); ++i)
            event.axis_names.push_back(words[i].text);
        // An escaped NUL would cut the name where the devices keep it as text.
        for (size_t i = 2; i < words.size(); ++i)
            if (words[i].text.find('\0') != std::string::npos)
                return fail("a joystick or axis name holds a NUL character");
        return true;
    }

    bool read_frame_time(const words_t& words, inp_event_t& event)
    {
        event.kind = inp_event_kind_t::frame_time;
        return count(words, 1, 1) && number(words[2], "the frame time", event.seconds, 0.0, inp_max_frame_seconds);
    }

    scanner_t scanner_;
    int line_ = 0;
};

}  // namespace

// Reads into a local vector and appends only on success, so a bad script adds none of its events
// to `events`, even those on lines before the fault.
bool inp_script_parse(std::string_view text, const std::string& source, std::vector<inp_event_t>& events)
{
    std::vector<inp_event_t> read;
    if (!script_reader_t(text, source).read(read))
        return false;
    events.insert(events.end(), read.begin(), read.end());
    return true;
}

namespace {

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into 128 bytes; each format inp_script_line passes here, with at most four ints or one
// %.17g number, fits well inside.
std::string formatted(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace

// Writes the time and then the action and its arguments in the order the matching read_ method
// expects. Float values use %.9g, enough digits to give back the same float. An impulse line
// always carries its context, although the reader treats it as optional.
std::string inp_script_line(const inp_event_t& event, const double time)
{
    // Seventeen digits read back to the very time and value, so a replay sums to the same moments.
    std::string line = formatted("%.17g ", time);
    switch (event.kind) {
    case inp_event_kind_t::press:
    case inp_event_kind_t::release:
        return line + (event.kind == inp_event_kind_t::press ? "press " : "release ") +
               quote_word(key_name_of(event.code));
    case inp_event_kind_t::impulse:
        return line + formatted("impulse %d %.9g %d", event.impulse, static_cast<double>(event.value), event.context);
    case inp_event_kind_t::axis:
        return line + formatted("axis %d %d %.9g", event.joystick, event.axis, static_cast<double>(event.value));
    case inp_event_kind_t::cursor:
        return line + formatted("cursor %d %d", event.x, event.y);
    case inp_event_kind_t::motion:
        return line + formatted("motion %d %d", event.x, event.y);
    case inp_event_kind_t::wheel:
        return line + formatted("wheel %d", event.y);
    case inp_event_kind_t::joystick:
        line += "joystick " + quote_word(event.name);
        for (const std::string& axis : event.axis_names) {
            line += ' ';
            line += quote_word(axis);
        }
        return line;
    case inp_event_kind_t::frame_time:
        return line + formatted("frame_time %.17g", event.seconds);
    case inp_event_kind_t::message_box:
        return line + "message_box";
    case inp_event_kind_t::display_mode:
        return line + formatted("display_mode %d %d %d %d", event.x, event.y, event.bits, event.refresh);
    }
    // Reached only for a kind the switch does not name; the line then holds the time alone.
    return line;
}

bool inp_script_load(const std::string& path)
{
    std::error_code problem;
    // A path that exists but is a directory or another non-regular file is refused here. A path
    // that does not exist falls through to the open, which reports it. The error_code overloads
    // keep filesystem errors from throwing.
    if (std::filesystem::exists(path, problem) && !std::filesystem::is_regular_file(path, problem)) {
        error("input script %s: not a file", path.c_str());
        return false;
    }
    // Opened at the end so that tellg gives the file's size before anything is read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error("input script %s: cannot open it", path.c_str());
        return false;
    }
    const std::streamoff size = file.tellg();
    // The size is checked before the buffer is allocated, so an oversized file is never read into
    // memory, not even in part.
    if (size < 0 || size > max_script_bytes) {
        error("input script %s: larger than %lld bytes", path.c_str(), static_cast<long long>(max_script_bytes));
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    file.seekg(0);
    // Read in binary mode so the scanner sees the bytes exactly as they are on disk.
    if (!file.read(text.data(), size)) {
        error("input script %s: cannot read it", path.c_str());
        return false;
    }
    std::vector<inp_event_t> events;
    if (!inp_script_parse(text, path, events))
        return false;
    // Events reach the input queue only after the whole file has parsed, so a script with one bad
    // line queues nothing.
    inp_queue_events(events);
    return true;
}
