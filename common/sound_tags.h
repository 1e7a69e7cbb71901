#pragma once

// The two tags every sound of the module is made with: the game's, which a paused or hidden world
// disables, and the menus', under which the click sounds, the menu music and the loading screen play.
constexpr int game_sound_tag = 10;
constexpr int menu_sound_tag = 20;

// A window over the game takes the sound: the game's tag is silenced, the menus' made current and
// enabled.
void sound_to_menus();
// The window goes: the menus' tag is silenced and the game's made current; with `enable_game` the
// game's is enabled too (a world left paused keeps it silent).
void sound_to_game(bool enable_game = true);
