/*
 * Starts Xvfb in a forked child with -displayfd and reads its display number from a pipe until a
 * newline arrives. On success it saves DISPLAY and WAYLAND_DISPLAY, clears them and points DISPLAY
 * at the new server. stop terminates and reaps the child, and restores the two variables only when
 * start got as far as setting DISPLAY, which named_ records.
 */
#include "own_x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the variable `name` (whether it was set, and its value) and takes it away.
void keep_and_unset(const char* name, bool& had, std::string& value)
{
    // The value is copied before unsetenv, since the pointer getenv returns need not outlive that
    // call.
    const char* now = std::getenv(name);
    had = now != nullptr;
    value = now ? now : "";
    unsetenv(name);
}

void give_back(const char* name, const bool had, const std::string& value)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

bool own_x_server_t::start(std::string& problem)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        problem = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        problem = std::string("no process: ") + std::strerror(errno);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        return false;
    }
    // In the child, execlp only returns on failure, and _exit(127) then ends it without running
    // the parent's exit handlers.
    if (child == 0) {
        // Xvfb writes its display number to the pipe once it accepts connections; its output is none of
        // the test's.
        close(pipe_ends[0]);
        const std::string fd = std::to_string(pipe_ends[1]);
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr))
            (void)quiet;
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child exits or closes its
    // end, rather than blocking forever.
    close(pipe_ends[1]);
    server_ = child;
    std::string number;
    char chunk[16];
    ssize_t got = 0;
    // Reading stops at the first newline or at end of file, retrying reads interrupted by a
    // signal.
    while (number.find('\n') == std::string::npos && (got = read(pipe_ends[0], chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        number.append(chunk, static_cast<size_t>(got));
    }
    close(pipe_ends[0]);
    const size_t end = number.find('\n');
    // A missing or empty line means no display number; stop kills the child, and with named_ still
    // false it leaves the environment alone.
    if (end == std::string::npos || end == 0) {
        problem = "Xvfb did not start (is it installed?)";
        stop();
        return false;
    }
    keep_and_unset("DISPLAY", had_display_, display_);
    keep_and_unset("WAYLAND_DISPLAY", had_wayland_, wayland_);
    // A line of "99\n" gives DISPLAY ":99".
    setenv("DISPLAY", (":" + number.substr(0, end)).c_str(), 1);
    named_ = true;
    return true;
}

void own_x_server_t::stop()
{
    if (server_ < 0)
        return;
    kill(server_, SIGTERM);
    // waitpid reaps the child, retrying while a signal interrupts it.
    while (waitpid(server_, nullptr, 0) < 0 && errno == EINTR) {
    }
    server_ = -1;
    if (!named_)
        return;
    named_ = false;
    give_back("DISPLAY", had_display_, display_);
    give_back("WAYLAND_DISPLAY", had_wayland_, wayland_);
}
