/*
 * Records what OpenAL Soft plays into a WAV file and measures that recording for tests.
 * wave_capture_start writes a config file and sets environment variables that send the next OpenAL
 * device to the wave writer. wave_recording_t::read parses the RIFF chunks into left and right
 * float channels, duplicating mono into both. Each measurement picks its stretch by sample index.
 * rms works on one channel; the rest go through spectrum, which windows the average of both
 * channels, runs the radix-2 transform and returns per-bin power for band sums, peaks, band levels
 * and envelopes in decibels.
 */
#include "engine_testing/wave_capture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr double pi = 3.14159265358979323846;

// Reads size bytes at at as a little-endian unsigned number; the caller keeps at + size within
// bytes.
uint32_t little(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// In-place radix-2 transform of a power-of-two length.
void transform(std::vector<std::complex<double>>& values)
{
    const size_t n = values.size();
    // Bit-reversal reorder: j counts in reversed bit order, and each pair is swapped once, when i
    // < j.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Butterfly stages of doubling length, with the negative exponent of a forward transform and
    // no scaling.
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k + length / 2] = values[start + k] - odd;
                values[start + k] += odd;
                turn *= step;
            }
        }
    }
}

// The A-weighting gain (power) at `hz`.
double a_weight(double hz)
{
    const double f2 = hz * hz;
    // ra is the A-weighting response; squaring it gives power, and 10^0.2 adds the 2 dB that
    // brings the gain near 1 at 1 kHz.
    const double ra =
        12194.0 * 12194.0 * f2 * f2 /
        ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
    return ra * ra * std::pow(10.0, 0.2);
}

// The tiny offset keeps silence finite, at -200 dB.
double decibels(double power) { return 10.0 * std::log10(power + 1e-20); }

}  // namespace

std::filesystem::path wave_capture_start(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path wav = folder / "heard.wav";
    const std::filesystem::path config = folder / "alsoft.conf";
    std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\nhrtf = false\n"
                          << "[wave]\nfile = " << wav.string() << "\n";
    // Overwrites any existing values; OpenAL sees them only if it has not yet read its settings in
    // this process.
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return wav;
}

bool wave_recording_t::read(const std::filesystem::path& path, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Needs at least the 12-byte RIFF header with the WAVE form type.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        problem = path.string() + " is not a WAV file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    // Walks chunks one header at a time; chunks other than fmt and data are skipped by their size.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = static_cast<int>(little(bytes, body, 2));
            channels = static_cast<int>(little(bytes, body + 2, 2));
            rate_ = static_cast<int>(little(bytes, body + 4, 4));
            bits = static_cast<int>(little(bytes, body + 14, 2));
            // The extensible format tag keeps the real format code further into the fmt body.
            if (format == 0xfffe && body + 26 <= bytes.size())
                format = static_cast<int>(little(bytes, body + 24, 2));
        } else if (id == "data") {
            // A file still being written says 0 bytes of data: take what is there.
            const size_t end = size && body + size <= bytes.size() ? body + size : bytes.size();
            // Only 16-bit integer PCM or 32-bit float is read.
            const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
            if (!(pcm16 || float32) || channels < 1 || channels > 2 || rate_ <= 0) {
                problem = path.string() + " holds samples of a kind not read here";
                return false;
            }
            // A frame is 4 bytes for 16-bit stereo and 8 for float stereo; a trailing partial
            // frame is dropped.
            const size_t frame = static_cast<size_t>(channels * bits / 8);
            for (size_t f = body; f + frame <= end; f += frame)
                for (int c = 0; c < 2; ++c) {
                    // min(c, channels - 1) makes a mono file's one sample feed both channels.
                    const size_t sample = f + static_cast<size_t>(std::min(c, channels - 1) * bits / 8);
                    float value;
                    if (pcm16) {
                        // Signed 16-bit values scaled by 32768 into -1..1.
                        value = static_cast<float>(static_cast<int16_t>(little(bytes, sample, 2))) / 32768.0f;
                    } else {
                        const uint32_t word = little(bytes, sample, 4);
                        // Float samples are copied bit for bit from the file's word.
                        std::memcpy(&value, &word, sizeof value);
                    }
                    (c == 0 ? left_ : right_).push_back(value);
                }
            // Reading stops at the first data chunk.
            return true;
        }
        // Chunks are padded to even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    problem = path.string() + " holds no samples";
    return false;
}

double wave_recording_t::rms(int channel, double from, double to) const
{
    const std::vector<float>& samples = channel == 0 ? left_ : right_;
    // Seconds become sample indices by truncation, clamped to the recording; an empty or reversed
    // stretch gives 0.
    const size_t first = std::min(samples.size(), static_cast<size_t>(std::max(0.0, from) * rate_));
    const size_t last = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate_));
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

std::vector<double> wave_recording_t::spectrum(double from, double to, double& bin_hz) const
{
    const size_t first = std::min(left_.size(), static_cast<size_t>(std::max(0.0, from) * rate_));
    const size_t last = std::min(left_.size(), static_cast<size_t>(std::max(0.0, to) * rate_));
    size_t n = 1;
    // The transform length is the largest power of two not above the stretch, so samples after the
    // first n are not used.
    while (n * 2 <= last - first)
        n *= 2;
    std::vector<std::complex<double>> values(n);
    for (size_t i = 0; i < n && first + i < last; ++i) {
        // Hann window over the n samples, applied to the two channels' average.
        const double window = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n));
        values[i] = window * (static_cast<double>(left_[first + i]) + right_[first + i]) * 0.5;
    }
    transform(values);
    // At 44100 Hz and n of 4096, bins are about 10.77 Hz apart.
    bin_hz = static_cast<double>(rate_) / static_cast<double>(n);
    std::vector<double> power(n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        power[i] = std::norm(values[i]) / static_cast<double>(n);
    return power;
}

double wave_recording_t::band_power(double from, double to, double low, double high, bool as_heard) const
{
    double bin_hz = 0.0;
    const std::vector<double> power = spectrum(from, to, bin_hz);
    double sum = 0.0;
    // Bin 0, the constant part, is never counted; bins at exactly low or high are included.
    for (size_t i = 1; i < power.size(); ++i) {
        const double hz = static_cast<double>(i) * bin_hz;
        if (hz >= low && hz <= high)
            sum += power[i] * (as_heard ? a_weight(hz) : 1.0);
    }
    return sum;
}

double wave_recording_t::heard_db(double from, double to, double low, double high) const
{
    return decibels(band_power(from, to, low, high, true));
}

double wave_recording_t::band_db(double from, double to, double low, double high) const
{
    return decibels(band_power(from, to, low, high, false));
}

double wave_recording_t::dominant_hz(double from, double to, double low, double high) const
{
    double bin_hz = 0.0;
    const std::vector<double> power = spectrum(from, to, bin_hz);
    // best stays 0 when no bin lies in the range, so 0 Hz is answered.
    size_t best = 0;
    for (size_t i = 1; i < power.size(); ++i)
        if (static_cast<double>(i) * bin_hz >= low && static_cast<double>(i) * bin_hz <= high &&
            (!best || power[i] > power[best]))
            best = i;
    return static_cast<double>(best) * bin_hz;
}

std::vector<double> wave_recording_t::band_levels_db(double from, double to, double low, double high,
                                                     double band_hz) const
{
    double bin_hz = 0.0;
    const std::vector<double> power = spectrum(from, to, bin_hz);
    // The band count is the range width over band_hz, truncated: 100..1100 Hz in 100 Hz bands
    // gives 10; bins past the last band are dropped.
    std::vector<double> bands(static_cast<size_t>(std::max(0.0, (high - low) / band_hz)), 0.0);
    for (size_t i = 1; i < power.size(); ++i) {
        const double hz = static_cast<double>(i) * bin_hz;
        if (hz < low)
            continue;
        const auto band = static_cast<size_t>((hz - low) / band_hz);
        if (band < bands.size())
            bands[band] += power[i];
    }
    for (double& band : bands)
        band = decibels(band);
    return bands;
}

std::vector<double> wave_recording_t::band_envelope_db(double from, double to, double low, double high,
                                                       double step) const
{
    // Each stretch is measured over the power of two of samples that covers it, so no sample between two
    // stretches is left out.
    size_t window = 1;
    // With a step of 0.01 s at 44100 Hz, 441 samples round up to a window of 512.
    while (static_cast<double>(window) < step * rate_)
        window *= 2;
    // The extra half sample keeps truncation of the end index from leaving fewer than window
    // samples, which would halve the transform length.
    const double length = (static_cast<double>(window) + 0.5) / rate_;
    std::vector<double> levels;
    // Stretches start every step from from, and a stretch that would end past to is not measured;
    // each covers window samples, so neighbours overlap.
    for (double at = from; at + step <= to; at += step)
        levels.push_back(band_db(at, at + length, low, high));
    return levels;
}
