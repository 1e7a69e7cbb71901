#include "game/save_list.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/vfs.h"
#include "common/engine_api.h"
#include "common/save_game_calls.h"
#include "common/save_timestamp.h"
#include "common/folder_files.h"

namespace {

// The folder of the saved games and the longest path of one examined in it.
constexpr const char* saves_folder = "/saves";
constexpr size_t save_path_limit = 63;
// Longest line of the save list.
constexpr size_t save_line_limit = 255;
// Day names of the week, from Monday.
constexpr const char* day_names[] = {"@@ui_mon@@", "@@ui_tue@@", "@@ui_wed@@", "@@ui_thu@@",
                                     "@@ui_fri@@", "@@ui_sat@@", "@@ui_sun@@"};

}  // namespace

std::vector<save_list_entry_t> save_list_entries()
{
    std::vector<save_list_entry_t> entries;
    for (const std::string& file : folder_files(saves_folder, save_path_limit)) {
        const size_t dot = file.find(".sav");
        if (dot == std::string::npos || dot + 4 != file.size())
            continue;
        save_list_entry_t entry;
        entry.name = file.substr(0, dot);
        const std::string path = std::string(saves_folder) + "/" + file;
        vfs_stat_t stat{};
        api::vfs_stat(path.c_str(), &stat);
        entry.file_time = stat.time;
        entry.line = save_list_line(entry.name, path, entry.file_time);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string save_list_line(const std::string& name, const std::string& path, const long long file_time)
{
    char line[save_line_limit + 1];
    int32_t week = 0;
    float clock = 0.0f;
    if (save_game_read_timestamp(path.c_str(), &week, &clock)) {
        // The trailer is read from a file anyone may have changed: no time outside a career is shown.
        if (!save_timestamp_in_range(week, clock)) {
            std::snprintf(line, sizeof line, "%s<ALIGN hstyle=right>@@ui_save_time_unknown@@  ", name.c_str());
            return line;
        }
        const long minutes = std::lround(clock) / 60;
        std::snprintf(line, sizeof line, "%s<ALIGN hstyle=right>%s   %02ld : %02ld @@ui_week@@ %d  ", name.c_str(),
                      day_names[(minutes / 1440) % 7], (minutes / 60) % 24, minutes % 60, week + 1);
        return line;
    }
    const std::time_t when = static_cast<std::time_t>(file_time);
    std::string date = std::ctime(&when);
    if (!date.empty() && date.back() == '\n')
        date.pop_back();
    std::snprintf(line, sizeof line, "%s<ALIGN hstyle=right>%s  ", name.c_str(), date.c_str());
    return line;
}
