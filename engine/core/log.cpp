/*
 * Keeps the engine log. Each line is formatted into a fixed buffer and passed to log_line, which
 * keeps it in a bounded history with the newest first. It can also add the line with its level to
 * a capture list and echo it to stderr in a plain form. The variadic verbose, message, warning and
 * error functions forward their va_list to the matching _proc function. log_reset empties the
 * history and the capture list and is registered with the engine reset at core order; the echo and
 * capture flags survive a reset.
 */
#include "engine/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

namespace {

constexpr size_t history_capacity = 1024;
constexpr size_t line_capacity = 4096;

std::deque<std::string> history;  // front is the newest line
std::vector<log_entry_t> captured;
bool echo_enabled = false;
bool capture_enabled = true;
int engine_errno = 0;

void log_formatted(log_level_t level, const char* format, va_list args)
{
    char line[line_capacity];
    // vsnprintf cuts anything past 4095 characters and always ends the buffer, so a longer message
    // is logged truncated, never overrun.
    vsnprintf(line, sizeof line, format, args);
    log_line(level, line);
}

// Appends `c`, or for a control character other than the tab its "\xNN".
void append_shown(std::string& out, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and up pass unchanged, so multibyte text is kept; only bytes below 0x20 other
    // than the tab, and 0x7F, are escaped.
    if ((byte >= 0x20 && byte != 0x7F) || c == '\t') {
        out += c;
        return;
    }
    // Five bytes hold a backslash, the x, two hex digits and the terminator, e.g. byte 0x1B
    // becomes the four characters \x1B.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::string log_echo_text(const char* text)
{
    std::string plain;
    for (const char* c = text; *c; ++c) {
        // Checking c[1] keeps a trailing backslash as text; the ++c here and the loop's own ++c
        // together skip the backslash and its escape letter.
        if (c[0] == '\\' && c[1] && log_colour_escape_letters.find(c[1]) != std::string_view::npos) {
            ++c;
            continue;
        }
        append_shown(plain, *c);
    }
    return plain;
}

std::string log_quoted(std::string_view text, size_t most)
{
    std::string quoted;
    // The cut happens before escaping, so the result can be longer than most: "a\nbc" with most 3
    // keeps "a\nb" and gives a\x0Ab followed by "...".
    for (const char c : text.substr(0, most))
        append_shown(quoted, c);
    if (text.size() > most)
        quoted += "...";
    return quoted;
}

void log_line(log_level_t level, const char* text)
{
    history.emplace_front(text);
    // The history holds at most 1024 lines; the oldest is dropped from the back.
    if (history.size() > history_capacity)
        history.pop_back();
    // The capture list keeps the whole text with its level and has no bound; only
    // log_clear_capture and log_reset empty it.
    if (capture_enabled)
        captured.push_back({level, text});
    if (echo_enabled)
        fprintf(stderr, "%s\n", log_echo_text(text).c_str());
}

void log_set_echo(bool echo) { echo_enabled = echo; }
void log_set_capture(bool capture) { capture_enabled = capture; }
const std::vector<log_entry_t>& log_captured() { return captured; }
void log_clear_capture() { captured.clear(); }

void log_reset()
{
    history.clear();
    captured.clear();
}

ENGINE_API void verbose_proc(const char* format, va_list args) { log_formatted(log_level_t::verbose, format, args); }
ENGINE_API void message_proc(const char* format, va_list args) { log_formatted(log_level_t::message, format, args); }
ENGINE_API void warning_proc(const char* format, va_list args) { log_formatted(log_level_t::warning, format, args); }
ENGINE_API void error_proc(const char* format, va_list args) { log_formatted(log_level_t::error, format, args); }

// Defines verbose(format, ...) and the others, each packing its arguments into a va_list for
// name##_proc.
#define KAVRENTA_LOG_VARIADIC(name)                                                                                    \
    ENGINE_API void name(const char* format, ...)                                                                      \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        name##_proc(format, args);                                                                                     \
        va_end(args);                                                                                                  \
    }
KAVRENTA_LOG_VARIADIC(verbose)
KAVRENTA_LOG_VARIADIC(message)
KAVRENTA_LOG_VARIADIC(warning)
KAVRENTA_LOG_VARIADIC(error)
#undef KAVRENTA_LOG_VARIADIC

ENGINE_API int message_history_count() { return static_cast<int>(history.size()); }

ENGINE_API const char* message_history(int index)
{
    // Index 0 is the newest line; an index outside the history gives null.
    if (index < 0 || static_cast<size_t>(index) >= history.size())
        return nullptr;
    return history[static_cast<size_t>(index)].c_str();
}

ENGINE_API const char* v_strerror(int error_number) { return strerror(error_number); }
// This error number is the engine's own variable, apart from the C library's errno.
ENGINE_API int* v_errno_addr() { return &engine_errno; }

ENGINE_API void v_assert_fail(const char* expression, const char* file, int line)
{
    // The failure is only logged as an error; execution goes on.
    error("assertion failed: %s (%s:%d)", expression, file, line);
}

#include "engine/reset.h"
static engine_reset_registrar_t log_reset_registrar(reset_order_core, log_reset);
