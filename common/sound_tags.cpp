/*
 * Moves sound between the two tags, silencing the outgoing tag before making the incoming one
 * current.
 */
#include "common/sound_tags.h"

#include "common/engine_api.h"

void sound_to_menus()
{
    api::snd_disable_tag(game_sound_tag);
    api::snd_set_current_tag(menu_sound_tag);
    api::snd_enable_tag(menu_sound_tag, 0);
}

void sound_to_game(const bool enable_game)
{
    api::snd_disable_tag(menu_sound_tag);
    api::snd_set_current_tag(game_sound_tag);
    if (enable_game)
        api::snd_enable_tag(game_sound_tag, 0);
}
