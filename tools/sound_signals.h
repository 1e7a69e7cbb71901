#pragma once
// Signals a driver knows by ear: an air horn's buzzing trumpets, the indicator relay's tick and the
// reversing beeper.
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound_synth.h"

// A horn of one trumpet per note. A reed driven by air makes a buzz, a pulse a period rich in
// partials whose levels fall slowly, lifted where the bell resonates; the note settles into pitch as the
// air comes, wavers a little and carries the rush of the air in time with the reed.
inline synth_buffer_t air_horn(const std::vector<double>& notes, double seconds, double bell_hz, uint32_t seed,
                               int rate)
{
    synth_buffer_t buffer(seconds, rate);
    for (size_t n = 0; n < notes.size(); ++n) {
        synth_buffer_t wander(seconds, rate);
        synth_add_noise_band(wander, seed + static_cast<uint32_t>(n) * 7u, 1.0, 12.0, 1.0f, false);
        synth_buffer_t breath(seconds, rate);
        synth_add_noise_band(breath, seed + 3u + static_cast<uint32_t>(n) * 7u, 400.0, 7000.0, 1.0f, false);
        double phase = 0.0;
        for (size_t i = 0; i < buffer.size(); ++i) {
            const double t = buffer.time(i);
            const double hz = notes[n] * (1.0 - 0.02 * std::exp(-t / 0.02)) * (1.0 + 0.006 * wander.samples[i]);
            phase += 2.0 * synth_pi * hz / rate;
            double value = 0.0;
            for (int k = 1; k * hz < 0.45 * rate; ++k) {
                const double partial = k * hz;
                const double bell = 1.0 + 2.5 * std::exp(-std::pow((partial - bell_hz) / (0.5 * bell_hz), 2.0));
                value += bell / std::pow(k, 0.75) * std::sin(k * phase);
            }
            const double reed_open = std::pow(0.5 + 0.5 * std::cos(phase), 4.0);
            value += 1.2 * breath.samples[i] * (0.25 + reed_open);
            buffer.samples[i] += static_cast<float>(value / static_cast<double>(notes.size()));
        }
    }
    // A quick attack: a held horn key plays the sound again before it ends, and the restart should not
    // be heard as a pulse.
    synth_shape(buffer, [&](double t) { return std::fmin(1.0, t / 0.01) * std::fmin(1.0, (seconds - t) / 0.04); });
    return buffer;
}

// The indicator relay's tick: the contact's snap (a sharp burst of high noise), the ring of its small
// metal parts and the thud of the housing.
inline synth_buffer_t relay_tick(uint32_t seed, int rate)
{
    synth_buffer_t buffer(0.06, rate);
    synth_add_noise_band(buffer, seed, 1500.0, 10000.0, 1.0f, false);
    synth_shape(buffer, [](double t) { return std::exp(-t / 0.005); });
    for (const double hz : {3300.0, 4700.0, 6100.0})
        synth_add_tone(buffer, 0.0, 0.06, hz, {1.0f}, 0.35f, 0.0003, 0.012);
    synth_add_tone(buffer, 0.0, 0.06, 190.0, {1.0f, 0.4f}, 0.35f, 0.001, 0.01);
    return buffer;
}

// A reversing beeper: `count` beeps of a piezo disc, a square-ish note whose odd partials make it cut
// through traffic.
inline synth_buffer_t beeper(double hz, int count, double on, double every, double seconds, int rate)
{
    synth_buffer_t buffer(seconds, rate);
    for (int i = 0; i < count; ++i)
        synth_add_tone(buffer, i * every, on, hz, {1.0f, 0.05f, 0.45f, 0.03f, 0.28f, 0.02f, 0.18f, 0.0f, 0.12f}, 1.0f,
                       0.004, 0.0);
    return buffer;
}
