#include "common/game_host.h"

namespace {

// The installed host; the game process withdraws itself when it ends, so engine resets leave it.
game_host_t* installed_host = nullptr;

}  // namespace

void game_host_install(game_host_t* host) { installed_host = host; }

void game_host_withdraw(game_host_t* host)
{
    if (installed_host == host)
        installed_host = nullptr;
}

game_host_t* game_host() { return installed_host; }
