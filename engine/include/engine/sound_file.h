#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sound files: Ogg Vorbis, decoded to 16-bit samples a piece at a time (music streams) or whole
// (effects). Host side only: the module never reads a sound file itself.

// An open Ogg Vorbis file and its decoder.
class sound_file_t {
public:
    // Opens `size` bytes at `data`, which must outlive the file; null with `problem` set when they are
    // not Ogg Vorbis. `name` names the file in problems.
    static std::unique_ptr<sound_file_t> open_memory(const uint8_t* data, size_t size, const std::string& name,
                                                     std::string& problem);
    // Opens a file of the virtual file system and reads it as it plays; null with `problem` set.
    static std::unique_ptr<sound_file_t> open_path(const char* path, std::string& problem);
    ~sound_file_t();
    sound_file_t(const sound_file_t&) = delete;
    sound_file_t& operator=(const sound_file_t&) = delete;

    // The name the file was opened by, as problems give it.
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames (one sample per channel) from beginning to end, as the file's last page says.
    int64_t frames() const { return frames_; }
    // Reads up to `count` frames of interleaved samples into `out`; the frames read, 0 at the end, or -1
    // with `problem` set when the file is damaged or cut short.
    long read(int16_t* out, long count, std::string& problem);
    // Moves to `frame` (clamped to the length); false when the decoder cannot.
    bool seek(int64_t frame);

    // Where the bytes come from and the decoder over them (engine/sound/sound_file.cpp).
    struct source_t;
    struct decoder_t;

private:
    sound_file_t() = default;
    static std::unique_ptr<sound_file_t> open(std::unique_ptr<source_t> source, const std::string& name,
                                              std::string& problem);

    std::unique_ptr<source_t> source_;
    std::unique_ptr<decoder_t> decoder_;
    std::string name_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
};

// A whole decoded sound.
struct sound_samples_t {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int rate = 0;
};

// Decodes a whole file; false with `problem` set when it is not Ogg Vorbis, damaged, cut short or empty.
bool sound_file_decode(sound_file_t& file, sound_samples_t& out, std::string& problem);

// Longest sound decoded whole (effects): longer files are refused rather than filling memory.
constexpr int64_t sound_file_whole_limit_frames = int64_t{48000} * 600;
