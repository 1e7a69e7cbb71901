/*
 * Manages the player's own music. It lists playable files under "/music/" and plays them one after
 * another through the engine's sound calls. build_list fills and sorts the list. update runs each
 * frame: once nothing plays, it advances current_ around the list and calls select, which hands a
 * name to play_track. play_track always releases the previous sound first, then starts the new one
 * or sends a pager message to the truck. on_ gates update: play_track turns it on and stop turns
 * it off.
 */
#include "road/controller/game_music.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/check.h"
#include "engine/snd.h"
#include "engine/vfs.h"
#include "common/bridge_parts.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "road/controller/game_ctrl.h"

namespace {

// The folder the player's music is read from.
constexpr const char* music_folder = "/music/";
// Longest name a track list entry keeps, and longest path (terminator excluded) a track plays from.
constexpr size_t music_name_limit = 55;
// "/music/" takes 7 of these 63 characters, which leaves 56 for the name; list entries are cut to
// 55, so they fit.
constexpr size_t music_path_limit = 63;

// True when `name` ends in "ogg" or "wav" (any case).
bool has_music_extension(const std::string& name, const size_t tail)
{
    // With tail 3 only the last three letters are compared. With tail 4 the dot is compared too.
    if (name.size() < tail)
        return false;
    const char* end = name.c_str() + name.size() - tail;
    return tail == 3 ? !strcasecmp(end, "ogg") || !strcasecmp(end, "wav")
                     : !strcasecmp(end, ".ogg") || !strcasecmp(end, ".wav");
}

}  // namespace

game_music_t::~game_music_t() { release_track(); }

void game_music_t::build_list()
{
    list_.clear();
    const int folder = api::vfs_open(music_folder, 0, 0666);
    if (folder < 0)
        return;
    char chunk[256];
    for (;;) {
        // Zeroing the chunk and reading one byte less than its size keeps the last name
        // terminated.
        std::memset(chunk, 0, sizeof chunk);
        const long got = api::vfs_read(folder, chunk, sizeof chunk - 1);
        if (got <= 0)
            break;
        // Names arrive separated by NUL bytes. The walk stops at the bytes read or at an empty
        // name.
        for (const char* name = chunk; name < chunk + got && *name; name += std::strlen(name) + 1) {
            const std::string path = std::string(music_folder) + name;
            vfs_stat_t stat{};
            // Paths longer than 199, failed stats and anything that is not a regular file are
            // skipped.
            if (path.size() > 199 || api::vfs_stat(path.c_str(), &stat) != 0 ||
                (stat.mode & vfs_mode_type_mask) != vfs_mode_file)
                continue;
            const std::string entry(name);
            if (has_music_extension(entry, 3))
                list_.push_back(entry.substr(0, music_name_limit));
        }
    }
    api::vfs_close(folder);
    // A stable sort keeps read order among names that are equal when case is ignored.
    std::stable_sort(list_.begin(), list_.end(),
                     [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
}

bool game_music_t::update()
{
    if (!on_)
        return false;
    if (track_ && api::snd_playing(track_))
        return false;
    // With no track to play the music stays silent rather than choosing among nothing.
    if (list_.empty())
        return false;
    // The 64-bit modulo wraps around: with 3 tracks, 2 becomes 0, and the "none" value -1 becomes
    // 0.
    current_ = static_cast<int32_t>((static_cast<int64_t>(current_) + 1) % static_cast<int64_t>(list_.size()));
    if (current_ < 0)
        current_ = 0;
    kv_assert(static_cast<size_t>(current_) < list_.size());
    select(current_);
    return true;
}

void game_music_t::select(const int32_t index)
{
    if (index < 0) {
        play_track(nullptr);
        return;
    }
    // An index past the list is ignored; the current track keeps playing.
    if (static_cast<size_t>(index) >= list_.size())
        return;
    play_track(list_[static_cast<size_t>(index)].c_str());
    current_ = index;
}

void game_music_t::release_track()
{
    if (!track_)
        return;
    if (api::snd_playing(track_))
        api::snd_stop(track_);
    api::snd_delete(track_);
    track_ = nullptr;
}

void game_music_t::play_track(const char* name)
{
    release_track();
    // The old sound is released before the name is checked, so a null or empty name simply stops
    // the music.
    if (!name || !name[0]) {
        current_ = -1;
        return;
    }
    // The music is turned on even when the name cannot be played. update then moves to the next
    // track, because track_ stays null.
    on_ = 1;
    const std::string path = std::string(music_folder) + name;
    if (path.size() <= music_path_limit && has_music_extension(path, 4)) {
        track_ = api::snd_new(path.c_str(), 10, 10);
        if (track_)
            api::snd_play(track_);
        return;
    }
    // The message goes through the avatar held for this scope. Without a bridge an empty handle is
    // held and nothing is sent.
    const held_part_t<pager_owner_t> truck(ctrl_.bridge ? ctrl_.bridge->avatar() : entity_handle_t{});
    if (truck.get())
        truck.get()->pager_message("@@ui_wrong_track@@", 0);
}

void game_music_t::stop()
{
    if (!on_)
        return;
    release_track();
    on_ = 0;
}

void game_music_t::clear()
{
    // on_ and current_ are left as they are.
    release_track();
    list_.clear();
}
