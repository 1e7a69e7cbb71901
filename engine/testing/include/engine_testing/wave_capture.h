#pragma once
#include <filesystem>
#include <string>
#include <vector>

// What a player hears, for tests: OpenAL Soft's "wave" output writes the mix to a WAV file instead of
// a device, and the recording is measured here (level, pitch and balance of a stretch of time).

// Points OpenAL at the wave writer, so that the next device opened writes its mix, 44100 Hz stereo in
// 16 bits, to a WAV file in `folder`; answers the file's path. OpenAL reads its settings once in a
// process: call this before anything in the process touches OpenAL, and once.
std::filesystem::path wave_capture_start(const std::filesystem::path& folder);

// A recorded mix.
class wave_recording_t {
public:
    // Reads a WAV file of 16-bit or float samples, one or two channels; false with `problem` set.
    bool read(const std::filesystem::path& path, std::string& problem);

    double seconds() const { return rate_ ? static_cast<double>(left_.size()) / rate_ : 0.0; }
    // Root-mean-square level of the left (0) or right (1) channel from `from` to `to` seconds.
    double rms(int channel, double from, double to) const;
    // Level in decibels as the ear weighs it (A-weighting) of both channels' sum, between `low` and
    // `high` Hz.
    double heard_db(double from, double to, double low = 0.0, double high = 24000.0) const;
    // Level in decibels of the sum between `low` and `high` Hz.
    double band_db(double from, double to, double low, double high) const;
    // The frequency in Hz with the most power between `low` and `high` Hz.
    double dominant_hz(double from, double to, double low, double high) const;
    // The sum's spectrum from `low` to `high` Hz in bands `band_hz` wide, each band's level in decibels:
    // where partials stand and what lies between them.
    std::vector<double> band_levels_db(double from, double to, double low, double high, double band_hz) const;
    // Level in decibels of the sum between `low` and `high` Hz in each stretch of `step` seconds from
    // `from` to `to`: how the loudness changes, where a transient stands out.
    std::vector<double> band_envelope_db(double from, double to, double low, double high, double step) const;

private:
    // Power of each frequency bin of the stretch (Hann window), and the width of a bin in Hz.
    std::vector<double> spectrum(double from, double to, double& bin_hz) const;
    // Power of the stretch between `low` and `high` Hz, A-weighted when `as_heard`.
    double band_power(double from, double to, double low, double high, bool as_heard) const;

    std::vector<float> left_, right_;
    int rate_ = 0;
};
