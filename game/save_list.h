#pragma once
#include <string>
#include <vector>

// The saved games the load and save menus list: each save of "/saves" with the line that shows it.

// One save of the folder: its name (the file's less ".sav"), its line in the list, its file's time.
struct save_list_entry_t {
    std::string name;
    std::string line;
    long long file_time = 0;
};

// Every save of "/saves", in the folder's order.
std::vector<save_list_entry_t> save_list_entries();

// The line of one save: its name, then the game time of its trailer when that is a time of a career
// (the time unknown when it is not), or the file's time without a trailer.
std::string save_list_line(const std::string& name, const std::string& path, long long file_time);
