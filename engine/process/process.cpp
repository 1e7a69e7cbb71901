/*
 * Keeps one global, priority-ordered list of processes that the host runs once per frame, and
 * delays freeing processes that end while listed. process_add places each process by priority, and
 * process_run_frame walks a copy of the list, advancing each awake process's clocks before calling
 * its handler. shutdown moves a listed process from the list into ended_processes, and
 * free_released deletes only those whose lock count is zero. The destructor removes the process
 * from both vectors, so no freed pointer stays behind. process_terminate_all broadcasts the
 * shutdown code, ends every listed process and frees the unlocked ones.
 */
#include "engine/process.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/host.h"
#include "engine/log.h"

// Grants the list functions access to the private bookkeeping of a process.
struct process_list_access {
    static bool& listed(vprocess_t& p) { return p.listed_; }
    static bool& sleeping(vprocess_t& p) { return p.sleeping_; }
    static int& priority(vprocess_t& p) { return p.priority_; }
    // frame_ becomes this frame's length and time_ keeps a running total: two frames of 0.016 from
    // a zero start leave frame_ 0.016 and time_ 0.032.
    static void advance(vprocess_t& p, double seconds)
    {
        p.frame_ = seconds;
        p.time_ += seconds;
    }
};

namespace {

// Order kept by process_add: non-negative priorities in ascending order, equal ones in the order
// they were added, then all negative priorities in the order they were added.
std::vector<vprocess_t*> processes;

// Processes that ended while listed; freed at the end of a frame once unlocked.
std::vector<vprocess_t*> ended_processes;

// Removes the first matching entry, and clears the flag even when the pointer is not in the list.
void unlist(vprocess_t* process)
{
    auto it = std::find(processes.begin(), processes.end(), process);
    if (it != processes.end())
        processes.erase(it);
    process_list_access::listed(*process) = false;
}

void free_released()
{
    // The index only moves on when an entry is kept, because erase shifts the later entries down.
    for (size_t i = 0; i < ended_processes.size();) {
        if (ended_processes[i]->lock_count() == 0) {
            // The entry is erased before delete because the destructor also removes itself from
            // ended_processes, which would shift the vector under this loop.
            vprocess_t* dead = ended_processes[i];
            ended_processes.erase(ended_processes.begin() + static_cast<long>(i));
            delete dead;
        } else {
            ++i;
        }
    }
}

}  // namespace

vprocess_t::vprocess_t() = default;

vprocess_t::~vprocess_t()
{
    if (listed_)
        unlist(this);
    ended_processes.erase(std::remove(ended_processes.begin(), ended_processes.end(), this), ended_processes.end());
}

void vprocess_t::system(int) {}

// Ending twice does nothing. A process that is not listed is only marked as ended and never
// queued, so this file never deletes it.
void vprocess_t::shutdown()
{
    if (ended_)
        return;
    ended_ = true;
    if (listed_) {
        unlist(this);
        ended_processes.push_back(this);
    }
}

void vprocess_t::lock() { ++locks_; }

// The count never goes below zero; a queued process stays in ended_processes across frames until
// its count reaches zero.
void vprocess_t::unlock()
{
    if (locks_ > 0)
        --locks_;
}

// A null name becomes empty; a long name is cut to fit name_.
void vprocess_t::set_name(const char* name) { snprintf(name_, sizeof name_, "%s", name ? name : ""); }

#define KAVRENTA_PROCESS_LOG(method, level)                                                                            \
    void vprocess_t::method(const char* format, ...)                                                                   \
    {                                                                                                                  \
        char line[4096];                                                                                               \
        int used = snprintf(line, sizeof line, "[%s] ", name_);                                                        \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);                                 \
        va_end(args);                                                                                                  \
        log_line(level, line);                                                                                         \
    }
// Each line starts with "[name] ", and the whole line is cut at 4096 bytes.
KAVRENTA_PROCESS_LOG(verbose, log_level_t::verbose)
KAVRENTA_PROCESS_LOG(vmessage, log_level_t::message)
KAVRENTA_PROCESS_LOG(verror, log_level_t::error)
#undef KAVRENTA_PROCESS_LOG

ENGINE_API bool process_add(vprocess_t* process, vprocess_t*, int priority, unsigned)
{
    // Rejects null, already listed and ended processes, so there are no duplicates. The second and
    // fourth arguments are ignored.
    if (!process || process_list_access::listed(*process) || process->ended())
        return false;
    process_list_access::priority(*process) = priority;
    auto position = processes.end();
    // With priorities [1, 3, -2], adding 3 goes before -2, giving [1, 3, 3, -2]; any negative
    // priority is appended at the end.
    if (priority >= 0) {
        position = std::find_if(processes.begin(), processes.end(), [priority](vprocess_t* p) {
            const int other = process_list_access::priority(*p);
            return other < 0 || other > priority;
        });
    }
    processes.insert(position, process);
    process_list_access::listed(*process) = true;
    return true;
}

ENGINE_API void process_remove(vprocess_t* process)
{
    if (process && process_list_access::listed(*process))
        unlist(process);
}

ENGINE_API void process_terminate_all()
{
    // The game ends all its processes only when it quits: the host's frame loop says so.
    if (!processes.empty())
        host_request_quit();
    // The broadcast runs first, so every process gets system_shutdown while it is still listed.
    process_broadcast_system(vprocess_t::system_shutdown);
    // Copied because shutdown unlists each process and so changes processes.
    const std::vector<vprocess_t*> all = processes;
    for (vprocess_t* p : all)
        p->shutdown();
    free_released();
}

ENGINE_API vprocess_t* process_get(const char* name)
{
    // A null name matches nothing; otherwise the first match in list order wins.
    for (vprocess_t* p : processes)
        if (name && strcmp(p->name(), name) == 0)
            return p;
    return nullptr;
}

ENGINE_API void process_sleep(vprocess_t* process)
{
    if (process)
        process_list_access::sleeping(*process) = true;
}

ENGINE_API void process_wakeup(vprocess_t* process)
{
    if (process)
        process_list_access::sleeping(*process) = false;
}

int process_run_frame(double seconds)
{
    // A handler may add or end processes: walk a snapshot and skip those that left the list.
    const std::vector<vprocess_t*> frame = processes;
    for (vprocess_t* p : frame) {
        if (std::find(processes.begin(), processes.end(), p) == processes.end() || p->sleeping())
            continue;
        // Clocks advance before the handler runs, so it reads this frame's times.
        process_list_access::advance(*p, seconds);
        p->handler();
    }
    free_released();
    // The count includes processes added, and excludes those ended, by this frame's handlers.
    return static_cast<int>(processes.size());
}

void process_broadcast_system(int code)
{
    const std::vector<vprocess_t*> all = processes;
    for (vprocess_t* p : all)
        p->system(code);
}

int process_count() { return static_cast<int>(processes.size()); }

#include "engine/reset.h"
// Runs process_terminate_all at the engine's reset, in the processes' slot of the reset order.
static engine_reset_registrar_t process_reset_registrar(reset_order_processes, process_terminate_all);
