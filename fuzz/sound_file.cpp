// Feeds arbitrary bytes to the sound file reader: a file that opens has a layout the host plays, and
// decoding it whole, or reading it after a seek, may neither crash nor overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string problem;
    auto file = sound_file_t::open_memory(data, size, "fuzz.ogg", problem);
    if (!file)
        return 0;
    if (file->channels() < 1 || file->channels() > 2 || file->rate() < 1000 || file->frames() < 0)
        __builtin_trap();
    sound_samples_t decoded;
    if (sound_file_decode(*file, decoded, problem) && decoded.samples.size() % static_cast<size_t>(file->channels()))
        __builtin_trap();
    if (file->seek(file->frames() / 2)) {
        int16_t piece[512];
        if (file->read(piece, 256 / file->channels(), problem) > 256 / file->channels())
            __builtin_trap();
    }
    return 0;
}
