#pragma once
// Building blocks of the sample game's synthesised sounds: tones, noise, filters and envelopes over
// mono sample buffers, with loops that join seamlessly at their ends.
#include <cmath>
#include <cstdint>
#include <vector>

constexpr double synth_pi = 3.14159265358979323846;

// A mono buffer and its rate.
struct synth_buffer_t {
    std::vector<float> samples;
    int rate = 22050;

    synth_buffer_t(double seconds, int samples_per_second)
        : samples(static_cast<size_t>(seconds * samples_per_second + 0.5)), rate(samples_per_second)
    {}
    size_t size() const { return samples.size(); }
    double time(size_t i) const { return static_cast<double>(i) / rate; }
};

// Repeatable white noise from -1 to 1.
struct synth_noise_t {
    uint32_t state;
    explicit synth_noise_t(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// One-pole low-pass (or, with `high`, high-pass) at `cutoff` Hz. A `looped` buffer is filtered as if it
// repeated, so its end leads into its start without a step.
inline void synth_filter(synth_buffer_t& buffer, double cutoff, bool high, bool looped)
{
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * synth_pi * cutoff / buffer.rate));
    float low = 0.0f;
    for (int pass = looped ? 0 : 1; pass < 2; ++pass)
        for (float& sample : buffer.samples) {
            low += a * (sample - low);
            if (pass == 1)
                sample = high ? sample - low : low;
        }
}

// A band of noise from `low` to `high` Hz at `level`, added to the buffer.
inline void synth_add_noise_band(synth_buffer_t& buffer, uint32_t seed, double low, double high, float level,
                                 bool looped)
{
    synth_buffer_t band(0.0, buffer.rate);
    band.samples.resize(buffer.size());
    synth_noise_t noise(seed);
    for (float& sample : band.samples)
        sample = noise.next();
    synth_filter(band, high, false, looped);
    synth_filter(band, low, true, looped);
    float peak = 1e-6f;
    for (float sample : band.samples)
        peak = std::fmax(peak, std::fabs(sample));
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer.samples[i] += band.samples[i] / peak * level;
}

// A tone of `frequency` Hz from `start` for `seconds`, with harmonics of the given levels (1 = the
// fundamental), a linear attack and an exponential decay (0: none).
inline void synth_add_tone(synth_buffer_t& buffer, double start, double seconds, double frequency,
                           const std::vector<float>& harmonics, float level, double attack, double decay)
{
    const size_t first = static_cast<size_t>(start * buffer.rate);
    const size_t count = static_cast<size_t>(seconds * buffer.rate);
    for (size_t n = 0; n < count && first + n < buffer.size(); ++n) {
        const double t = static_cast<double>(n) / buffer.rate;
        double envelope = attack > 0.0 && t < attack ? t / attack : 1.0;
        if (decay > 0.0)
            envelope *= std::exp(-t / decay);
        const double tail = seconds - t;  // a short release, so no tone ends in a click
        if (tail < 0.01)
            envelope *= tail / 0.01;
        double value = 0.0;
        for (size_t k = 0; k < harmonics.size(); ++k)
            value += harmonics[k] * std::sin(2.0 * synth_pi * frequency * static_cast<double>(k + 1) * t);
        buffer.samples[first + n] += static_cast<float>(value * envelope * level);
    }
}

// Multiplies the buffer by an envelope of time.
template <typename envelope_t> void synth_shape(synth_buffer_t& buffer, envelope_t envelope)
{
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer.samples[i] *= static_cast<float>(envelope(buffer.time(i)));
}

// Scales the buffer so its loudest sample is `peak`.
inline void synth_normalise(synth_buffer_t& buffer, float peak)
{
    float loudest = 1e-6f;
    for (float sample : buffer.samples)
        loudest = std::fmax(loudest, std::fabs(sample));
    for (float& sample : buffer.samples)
        sample *= peak / loudest;
}
