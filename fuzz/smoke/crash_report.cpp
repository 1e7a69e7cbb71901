#include "crash_report.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace {

const char* crash_path = nullptr;
char current_label[1024];
const uint8_t* volatile current_data = nullptr;
size_t current_size = 0;

// Writes `text` to the error stream; only calls a signal handler may make.
void say(const char* text)
{
    if (write(STDERR_FILENO, text, std::strlen(text)) < 0)
        return;
}

// Saves the running input and names it, then lets the signal end the process as it would have.
void on_deadly_signal(const int signal)
{
    if (signal == SIGILL)
        __sanitizer_print_stack_trace();
    if (current_data) {
        say("smoke: the target died on ");
        say(current_label);
        const int file = open(crash_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0 && write(file, current_data, current_size) == static_cast<ssize_t>(current_size)) {
            say("; its bytes are in ");
            say(crash_path);
        }
        if (file >= 0)
            close(file);
        say("\n");
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void crash_report_install(const char* const path)
{
    crash_path = path;
    for (const int signal : {SIGILL, SIGABRT})
        std::signal(signal, on_deadly_signal);
}

void crash_report_begin(const char* const label, const uint8_t* const data, const size_t size)
{
    std::strncpy(current_label, label, sizeof current_label - 1);
    current_size = size;
    current_data = data;
}

void crash_report_clear() { current_data = nullptr; }
