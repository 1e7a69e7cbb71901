#pragma once
// The sample game's music: short stereo tracks of a tune over chords. The tune is made of two motifs of
// two bars, each played as A B A B', fitted to the chords under them, so the ear hears a melody come
// back; a bass, a pad, a quiet arpeggio and a light beat of kick, snare and hat carry it.
#include <cmath>
#include <cstdint>
#include <vector>

#include "ogg_vorbis_writer.h"
#include "sound_synth.h"

struct track_t {
    double tempo;                          // beats a minute
    double root;                           // Hz of the key's root
    std::vector<std::vector<int>> chords;  // semitones above the root, one chord a bar
    uint32_t seed;
};

// One note of a motif: when in the bar (beats), how long, and how many scale steps above the chord's root.
struct motif_note_t {
    double beat;
    double beats;
    int step;
};

// Two bars of tune: a rhythm picked from a few that a tune uses, the pitch walking by scale steps,
// landing on a chord tone (an even step) on the strong beats.
inline std::vector<std::vector<motif_note_t>> music_motif(synth_noise_t& choice)
{
    static const std::vector<std::vector<double>> rhythms = {{0.0, 1.0, 1.5, 2.0, 3.5},
                                                             {0.0, 1.5, 2.0, 3.0},
                                                             {0.0, 0.5, 1.0, 2.0},
                                                             {0.0, 2.0, 3.0},
                                                             {0.0, 1.0, 2.0, 2.5, 3.0}};
    std::vector<std::vector<motif_note_t>> bars;
    int step = choice.next() > 0.0f ? 4 : 2;
    for (int bar = 0; bar < 2; ++bar) {
        const auto pick = static_cast<size_t>((choice.next() * 0.5f + 0.5f) * static_cast<float>(rhythms.size()));
        const std::vector<double>& rhythm = rhythms[pick % rhythms.size()];
        std::vector<motif_note_t> notes;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            const double end = i + 1 < rhythm.size() ? rhythm[i + 1] : 4.0;
            step += static_cast<int>(std::lround(choice.next() * 2.0f));
            step = std::max(0, std::min(9, step));
            if (std::fmod(rhythm[i], 2.0) == 0.0 && step % 2 != 0)
                step += step > 4 ? -1 : 1;
            notes.push_back({rhythm[i], end - rhythm[i], step});
        }
        bars.push_back(notes);
    }
    return bars;
}

// Semitones of `step` scale steps above the scale degree nearest `root_semitones`.
inline int music_scale_note(int root_semitones, int step, bool minor)
{
    static const int major_scale[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor_scale[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? minor_scale : major_scale;
    const int octave = static_cast<int>(std::floor(root_semitones / 12.0));
    const int within = root_semitones - 12 * octave;
    int degree = 0;
    for (int d = 0; d < 7; ++d)
        if (scale[d] <= within)
            degree = d;
    const int target = degree + step;
    return 12 * (octave + target / 7) + scale[target % 7];
}

inline synth_sound_t music(const track_t& track, double seconds, int rate)
{
    synth_buffer_t left(seconds, rate), right(seconds, rate), centre(seconds, rate);
    const double beat = 60.0 / track.tempo;
    const double bar = beat * 4.0;
    synth_noise_t choice(track.seed);
    const bool minor = track.chords[0].size() > 1 && track.chords[0][1] - track.chords[0][0] == 3;
    auto note = [&](int semitones) { return track.root * std::pow(2.0, semitones / 12.0); };
    const std::vector<std::vector<motif_note_t>> first = music_motif(choice), second = music_motif(choice);
    for (int b = 0; b * bar < seconds; ++b) {
        const std::vector<int>& chord = track.chords[static_cast<size_t>(b) % track.chords.size()];
        const double at = b * bar;
        // The tune: A B A B', the phrase's last bar closing on the chord's root.
        const int in_phrase = b % 8;
        const std::vector<motif_note_t>& tune =
            (in_phrase / 2) % 2 == 0 ? first[static_cast<size_t>(b % 2)] : second[static_cast<size_t>(b % 2)];
        if (in_phrase == 7)
            synth_add_tone(centre, at, bar * 0.9, note(12 + music_scale_note(chord[0], 0, minor)),
                           {1.0f, 0.5f, 0.3f, 0.18f, 0.1f, 0.05f}, 0.32f, 0.015, bar * 0.6);
        else
            for (const motif_note_t& sung : tune)
                synth_add_tone(centre, at + sung.beat * beat, sung.beats * beat * 0.95,
                               note(12 + music_scale_note(chord[0], sung.step, minor)),
                               {1.0f, 0.5f, 0.3f, 0.18f, 0.1f, 0.05f}, 0.32f, 0.015, sung.beats * beat * 0.7);
        for (size_t i = 0; i < chord.size(); ++i)
            synth_add_tone(i % 2 ? left : right, at, bar, note(chord[i]), {1.0f, 0.3f, 0.1f}, 0.1f, bar * 0.3, 0.0);
        for (int e = 0; e < 8; ++e) {
            const int bass = e == 4 || e == 5 ? chord.back() - 24 : chord[0] - 24;
            synth_add_tone(centre, at + e * beat / 2.0, beat / 2.0, note(bass), {1.0f, 0.5f, 0.25f}, 0.3f, 0.005,
                           beat * 0.4);
            const int pick =
                chord[static_cast<size_t>((choice.next() * 0.5 + 0.5) * static_cast<double>(chord.size())) %
                      chord.size()];
            synth_add_tone(e % 2 ? left : right, at + e * beat / 2.0, beat, note(pick + 12), {1.0f, 0.4f, 0.2f, 0.1f},
                           0.09f, 0.003, beat * 0.25);
        }
        for (int k = 0; k < 4; ++k) {
            const double beat_at = at + k * beat;
            // The kick on the first and third beats, the snare on the second and fourth, the hat between.
            synth_buffer_t hit(0.25, rate);
            if (k % 2 == 0) {
                double phase = 0.0;
                for (size_t i = 0; i < hit.size(); ++i) {
                    phase += 2.0 * synth_pi * (50.0 + 90.0 * std::exp(-hit.time(i) / 0.03)) / rate;
                    hit.samples[i] = static_cast<float>(std::sin(phase) * std::exp(-hit.time(i) / 0.08) * 0.5);
                }
            } else {
                synth_add_noise_band(hit, track.seed + static_cast<uint32_t>(b * 4 + k), 900.0, 7000.0, 0.22f, false);
                synth_add_tone(hit, 0.0, 0.25, 185.0, {1.0f, 0.5f}, 0.12f, 0.001, 0.04);
                synth_shape(hit, [](double t) { return std::exp(-t / 0.06); });
            }
            synth_buffer_t hat(0.05, rate);
            synth_add_noise_band(hat, track.seed + 1000u + static_cast<uint32_t>(b * 4 + k), 7000.0, 12000.0, 0.05f,
                                 false);
            synth_shape(hat, [](double t) { return std::exp(-t / 0.012); });
            const size_t hit_at = static_cast<size_t>(beat_at * rate);
            const size_t hat_at = static_cast<size_t>((beat_at + beat / 2.0) * rate);
            for (size_t i = 0; i < hit.size() && hit_at + i < centre.size(); ++i)
                centre.samples[hit_at + i] += hit.samples[i];
            for (size_t i = 0; i < hat.size() && hat_at + i < centre.size(); ++i)
                centre.samples[hat_at + i] += hat.samples[i];
        }
    }
    synth_sound_t sound{{}, 2, rate};
    sound.samples.resize(centre.size() * 2);
    float peak = 1e-6f;
    for (size_t i = 0; i < centre.size(); ++i) {
        const double t = centre.time(i);
        const double fade = std::fmin(1.0, std::fmin(t / 0.5, (seconds - t) / 1.5));
        sound.samples[2 * i] =
            static_cast<float>((centre.samples[i] + left.samples[i] * 0.8f + right.samples[i] * 0.4f) * fade);
        sound.samples[2 * i + 1] =
            static_cast<float>((centre.samples[i] + right.samples[i] * 0.8f + left.samples[i] * 0.4f) * fade);
        peak = std::fmax(peak, std::fmax(std::fabs(sound.samples[2 * i]), std::fabs(sound.samples[2 * i + 1])));
    }
    for (float& sample : sound.samples)
        sample *= 0.8f / peak;
    return sound;
}
