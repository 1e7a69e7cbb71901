#pragma once
#include <SDL.h>

#include <cstdint>

// The keyboard scan code of the input table (1 to 255) that an SDL key position stands for; 0 for a
// key the table does not hold.
uint32_t sdl_key_code(SDL_Scancode scancode);
