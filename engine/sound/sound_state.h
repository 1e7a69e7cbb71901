#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/snd_record.h"

// State the sound family's files share.

class sound_output_t;

// The output that plays the recorded sounds, or null when they are only recorded.
sound_output_t* sound_output();

// A sound handle: its recorded state.
struct snd_sound_t {
    snd_state_t state;
    double elapsed_ms = 0.0;  // exact time played, of which state.position_ms is the whole part
};

// Every live sound handle, in creation order.
const std::vector<std::unique_ptr<snd_sound_t>>& sound_handles();

// Whether sounds of `tag` may be heard now.
bool sound_tag_enabled(int tag);
// Default near and far distances of a new sound.
void sound_default_distances(float& near_distance, float& far_distance);
// Size in bytes of a sound file in the virtual file system; false when it does not exist.
bool sound_file_size(const char* path, long long& size);
// Length of an Ogg Vorbis file in milliseconds; false when the file is not one.
bool sound_file_length_ms(const char* path, uint32_t& length_ms);
