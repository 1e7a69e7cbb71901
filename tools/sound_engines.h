#pragma once
// Engines as they are heard: a train of cylinder firings, each a hard pressure pulse that rings the block
// and the exhaust (damped resonances) and, in a diesel, knocks (a burst of high noise). The firing rate
// gives the low note, the resonances the body of the sound and the uneven cylinders the lumpy beat of
// an idling engine; the game changes the pitch of the whole loop with the revolutions.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sound_synth.h"

// One resonance a firing rings: its pitch, how fast it dies away and its share.
struct engine_resonance_t {
    double hz;
    double decay;  // seconds to fall to 1/e
    float level;
};

struct engine_voice_t {
    int cylinders;
    std::vector<engine_resonance_t> resonances;
    float knock;                    // level of the ignition knock (0: a petrol engine's soft firing)
    double knock_low, knock_high;   // its band in Hz
    float exhaust;                  // level of the firing note itself, the exhaust's pulse
    std::vector<float> unevenness;  // each cylinder's strength, repeated over the cylinders
    uint32_t seed;
};

// What one firing of cylinder `cylinder` adds, 80 ms long: each cylinder knocks with its own noise.
inline std::vector<float> engine_firing_response(const engine_voice_t& voice, int cylinder, int rate)
{
    synth_buffer_t response(0.08, rate);
    for (const engine_resonance_t& ring : voice.resonances)
        for (size_t i = 0; i < response.size(); ++i) {
            const double t = response.time(i);
            response.samples[i] +=
                static_cast<float>(ring.level * std::fmin(1.0, t / 0.0008) * std::sin(2.0 * synth_pi * ring.hz * t) *
                                   std::exp(-t / ring.decay));
        }
    if (voice.knock > 0.0f) {
        synth_buffer_t knock(0.08, rate);
        synth_add_noise_band(knock, voice.seed * 31u + static_cast<uint32_t>(cylinder), voice.knock_low,
                             voice.knock_high, voice.knock, false);
        synth_shape(knock, [](double t) { return std::exp(-t / 0.0018); });
        for (size_t i = 0; i < response.size(); ++i)
            response.samples[i] += knock.samples[i];
    }
    return response.samples;
}

// Adds firings to `buffer` at `firings_per_second(t)` with loudness `level(t)`; a `looped` buffer takes
// the tails of its last firings at its start, so its end leads into its start.
inline void engine_add_firings(synth_buffer_t& buffer, const engine_voice_t& voice,
                               const std::function<double(double)>& firings_per_second,
                               const std::function<double(double)>& level, bool looped)
{
    std::vector<std::vector<float>> responses;
    for (int c = 0; c < voice.cylinders; ++c)
        responses.push_back(engine_firing_response(voice, c, buffer.rate));
    synth_noise_t jitter(voice.seed + 5u);
    double phase = 0.0;
    int64_t fired = 0;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double t = buffer.time(i);
        // Firing k comes when the phase reaches k: the first at the start, none at the very end of a
        // whole number of firings (the loop's start fires it).
        const bool fires = phase >= static_cast<double>(fired);
        phase += firings_per_second(t) / buffer.rate;
        if (!fires)
            continue;
        const int cylinder = static_cast<int>(fired % voice.cylinders);
        const float strength = voice.unevenness[static_cast<size_t>(cylinder) % voice.unevenness.size()] *
                               (1.0f + 0.06f * jitter.next()) * static_cast<float>(level(t));
        const std::vector<float>& response = responses[static_cast<size_t>(cylinder)];
        for (size_t k = 0; k < response.size(); ++k) {
            const size_t at = i + k;
            if (at < buffer.size())
                buffer.samples[at] += response[k] * strength;
            else if (looped)
                buffer.samples[at - buffer.size()] += response[k] * strength;
        }
        ++fired;
    }
}

// An engine's running loop of one second at `cycles` working cycles a second (whole, so the loop
// joins): its firings, the exhaust's note at the firing rate and a breath of intake noise.
inline synth_buffer_t engine_loop(const engine_voice_t& voice, int cycles, int rate)
{
    synth_buffer_t buffer(1.0, rate);
    const double firings = cycles * voice.cylinders;
    engine_add_firings(
        buffer, voice, [&](double) { return firings; }, [](double) { return 1.0; }, true);
    // The exhaust's pulse: the firing note and its octave, whole periods in the second, so the loop's
    // end leads into its start without a step.
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double phase = 2.0 * synth_pi * firings * buffer.time(i);
        buffer.samples[i] += static_cast<float>(voice.exhaust * (std::sin(phase) + 0.35 * std::sin(2.0 * phase)));
    }
    synth_add_noise_band(buffer, voice.seed + 9u, 300.0, 4000.0, 0.04f, true);
    return buffer;
}

// An engine starting (the starter turning it over, then it catches and runs up) or stopping (running
// down to a standstill), ending or starting at the loop's `cycles`.
inline synth_buffer_t engine_change(const engine_voice_t& voice, int cycles, bool starting, int rate)
{
    const double seconds = starting ? 1.4 : 0.9;
    synth_buffer_t buffer(seconds, rate);
    const double running = cycles * voice.cylinders;
    const auto speed = [&](double t) {
        if (!starting)
            return running * std::fmax(0.12, 1.0 - t / seconds);
        return t < 0.6 ? 3.0 * voice.cylinders : running * std::fmin(1.0, 0.4 + (t - 0.6) / 0.4);
    };
    const auto level = [&](double t) {
        if (!starting)
            return std::fmax(0.0, 1.0 - t / seconds);
        return t < 0.6 ? 0.25 : 1.0;
    };
    engine_add_firings(buffer, voice, speed, level, false);
    if (starting) {
        // The starter motor's whine while it cranks.
        synth_add_tone(buffer, 0.0, 0.62, 240.0, {1.0f, 0.5f, 0.3f, 0.2f}, 0.12f, 0.02, 0.0);
    }
    return buffer;
}
