// Feeds arbitrary bytes to the sound file reader: a file that opens has a layout the host plays, and
// decoding it whole, or reading it after a seek, may neither crash nor overrun.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound_file.h"

// libvorbisfile 1.3.7 keeps a few bytes of some malformed files it refuses (a list of stream serial
// numbers on one of its failure paths) and never gives them back; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so"; }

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
