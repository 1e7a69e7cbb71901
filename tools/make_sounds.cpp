// Writes every sound and music file of the sample game under a data root: engine loops of each truck
// make, horns, sirens, brakes, gears, clicks, wipers, rain, wind and city loops, the menus' sounds, the
// traffic's motors, radio chatter and five short music tracks, all synthesised here and encoded as Ogg
// Vorbis, the one sound format the engine reads (the ".wav" the behaviour data names included).
//
//     make_sounds DATA_ROOT        write the files under DATA_ROOT (data/ of the repository)
//     make_sounds --list           print the files it writes, one a line
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ogg_vorbis_writer.h"
#include "sound_synth.h"

namespace {

// Effects are mono (so the game can place them in the world), music is stereo.
constexpr int effect_rate = 22050;
constexpr int music_rate = 44100;

synth_sound_t mono(synth_buffer_t& buffer, float peak)
{
    synth_normalise(buffer, peak);
    return synth_sound_t{buffer.samples, 1, buffer.rate};
}

// Harmonic levels of an engine's note: the second partial (the firing) strongest, the higher ones
// falling off steeply, so most of the sound is a low rumble that the ear hears louder as it rises.
std::vector<float> firing_harmonics(int count)
{
    std::vector<float> levels(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k)
        levels[static_cast<size_t>(k - 1)] = k == 2   ? 1.0f
                                             : k == 1 ? 0.6f
                                                      : 0.9f / std::pow(static_cast<float>(k), 1.6f);
    return levels;
}

// A motor loop of one second: `revolutions` a second (whole, so the loop joins), its firing note and
// harmonics, combustion noise pulsing with the firing, and a little rumble.
synth_sound_t motor_loop(int revolutions, int harmonics, uint32_t seed, float roughness)
{
    synth_buffer_t buffer(1.0, effect_rate);
    synth_add_tone(buffer, 0.0, 1.0, revolutions, firing_harmonics(harmonics), 1.0f, 0.0, 0.0);
    synth_buffer_t combustion(1.0, effect_rate);
    synth_add_noise_band(combustion, seed, 100.0, 1200.0, roughness, true);
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double pulse = 0.5 + 0.5 * std::sin(2.0 * synth_pi * 2.0 * revolutions * buffer.time(i));
        buffer.samples[i] += combustion.samples[i] * static_cast<float>(std::pow(pulse, 4.0));
    }
    synth_add_noise_band(buffer, seed + 1, 20.0, 120.0, 0.25f, true);
    // Each tone ends its one-second loop on a whole period; the release at the tone's end is undone
    // by the tone starting again, so the short fade is the only seam.
    return mono(buffer, 0.7f);
}

// An engine starting (the starter cranking, then the engine catching) or stopping (running down).
synth_sound_t engine_change(int revolutions, bool starting, uint32_t seed)
{
    const double seconds = starting ? 1.4 : 0.9;
    synth_buffer_t buffer(seconds, effect_rate);
    double phase = 0.0;
    synth_noise_t noise(seed);
    const std::vector<float> levels = firing_harmonics(12);
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double t = buffer.time(i);
        double speed, level;
        if (starting) {
            speed = t < 0.6 ? 6.0 : revolutions * std::fmin(1.0, (t - 0.6) / 0.4 + 0.4);
            level = t < 0.6 ? 0.35 * (0.6 + 0.4 * std::sin(2.0 * synth_pi * 9.0 * t)) : 1.0;
        } else {
            speed = revolutions * std::fmax(0.15, 1.0 - t / seconds);
            level = std::fmax(0.0, 1.0 - t / seconds);
        }
        phase += 2.0 * synth_pi * speed / effect_rate;
        double value = 0.0;
        for (size_t k = 0; k < levels.size(); ++k)
            value += levels[k] * std::sin(phase * static_cast<double>(k + 1));
        if (starting && t < 0.6)
            value = value * 0.3 + 0.5 * std::sin(2.0 * synth_pi * 240.0 * t) + 0.2 * noise.next();
        buffer.samples[i] = static_cast<float>(value * level);
    }
    return mono(buffer, 0.7f);
}

// A horn: two notes of a square-ish timbre; a one-shot a little longer than the horn key's repeat, so a
// held key sounds without a gap.
synth_sound_t horn(double low, double high, double seconds)
{
    synth_buffer_t buffer(seconds, effect_rate);
    const std::vector<float> square = {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f, 0.0f, 0.11f};
    synth_add_tone(buffer, 0.0, seconds, low, square, 1.0f, 0.015, 0.0);
    synth_add_tone(buffer, 0.0, seconds, high, square, 0.8f, 0.015, 0.0);
    return mono(buffer, 0.8f);
}

// A burst of air: band noise with a sharp start and a decay.
synth_sound_t air(double seconds, double low, double high, double decay, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_add_noise_band(buffer, seed, low, high, 1.0f, false);
    synth_shape(buffer,
                [&](double t) { return std::fmin(1.0, t / 0.01) * std::exp(-t / decay) * (1.0 - t / seconds); });
    return mono(buffer, 0.7f);
}

// A knock of metal or a thump: decaying partials over a short noise hit.
synth_sound_t knock(double seconds, std::vector<double> partials, double decay, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    for (size_t i = 0; i < partials.size(); ++i)
        synth_add_tone(buffer, 0.0, seconds, partials[i], {1.0f}, 1.0f / static_cast<float>(i + 1), 0.002, decay);
    synth_buffer_t hit(0.03, effect_rate);
    synth_add_noise_band(hit, seed, 200.0, 5000.0, 0.8f, false);
    synth_shape(hit, [](double t) { return std::exp(-t / 0.006); });
    for (size_t i = 0; i < hit.size(); ++i)
        buffer.samples[i] += hit.samples[i];
    return mono(buffer, 0.8f);
}

// Beeps of `frequency`: `count` of them, each `on` seconds, starting every `every` seconds.
synth_sound_t beeps(double frequency, int count, double on, double every, double seconds)
{
    synth_buffer_t buffer(seconds, effect_rate);
    for (int i = 0; i < count; ++i)
        synth_add_tone(buffer, i * every, on, frequency, {1.0f, 0.2f, 0.1f}, 1.0f, 0.005, 0.0);
    return mono(buffer, 0.6f);
}

// A bell: inharmonic partials with long decays.
synth_sound_t bell(double frequency, int strikes, double every, double seconds)
{
    synth_buffer_t buffer(seconds, effect_rate);
    for (int i = 0; i < strikes; ++i)
        for (const double ratio : {1.0, 2.01, 2.76, 5.4})
            synth_add_tone(buffer, i * every, seconds - i * every, frequency * ratio, {1.0f},
                           static_cast<float>(1.0 / ratio), 0.002, 0.35 / ratio);
    return mono(buffer, 0.6f);
}

// A looped bed of noise whose level swells `swells` times a loop, with an optional sprinkle of drops,
// scaled to `peak`.
synth_sound_t noise_loop(double seconds, double low, double high, int swells, int drops, uint32_t seed, float peak)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_add_noise_band(buffer, seed, low, high, 0.6f, true);
    synth_shape(buffer, [&](double t) { return 0.75 + 0.25 * std::sin(2.0 * synth_pi * swells * t / seconds); });
    synth_noise_t place(seed + 7);
    for (int i = 0; i < drops; ++i) {
        const double at = (place.next() * 0.5 + 0.5) * (seconds - 0.05);
        const double pitch = 1500.0 + 1500.0 * (place.next() * 0.5 + 0.5);
        synth_add_tone(buffer, at, 0.04, pitch, {1.0f}, 0.25f, 0.001, 0.008);
    }
    return mono(buffer, peak);
}

// A siren loop: the note glides between `low` and `high` Hz, in a wail (smooth) or a hi-lo (steps).
synth_sound_t siren(double low, double high, bool wail, double seconds)
{
    synth_buffer_t buffer(seconds, effect_rate);
    double phase = 0.0;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double cycle = buffer.time(i) / seconds;
        const double mix = wail ? 0.5 - 0.5 * std::cos(2.0 * synth_pi * cycle) : (cycle < 0.5 ? 0.0 : 1.0);
        phase += 2.0 * synth_pi * (low + (high - low) * mix) / effect_rate;
        buffer.samples[i] =
            static_cast<float>(std::sin(phase) + 0.3 * std::sin(3.0 * phase) + 0.15 * std::sin(5.0 * phase));
    }
    return mono(buffer, 0.7f);
}

// Thunder: a crack, then a long low rumble.
synth_sound_t thunder(double seconds, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_add_noise_band(buffer, seed, 25.0, 220.0, 1.0f, false);
    synth_shape(buffer, [&](double t) { return std::fmin(1.0, t / 0.05) * std::exp(-t / (seconds * 0.35)); });
    synth_buffer_t crack(0.3, effect_rate);
    synth_add_noise_band(crack, seed + 3, 400.0, 6000.0, 0.7f, false);
    synth_shape(crack, [](double t) { return std::exp(-t / 0.06); });
    for (size_t i = 0; i < crack.size(); ++i)
        buffer.samples[i] += crack.samples[i];
    return mono(buffer, 0.8f);
}

// Birds: short rising chirps over a quiet bed.
synth_sound_t birds(double seconds, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_noise_t place(seed);
    for (int i = 0; i < 14; ++i) {
        const double at = (place.next() * 0.5 + 0.5) * (seconds - 0.2);
        const double pitch = 2800.0 + 900.0 * place.next();
        for (int k = 0; k < 3; ++k)
            synth_add_tone(buffer, at + k * 0.05, 0.04, pitch * (1.0 + 0.08 * k), {1.0f}, 0.4f, 0.005, 0.02);
    }
    return mono(buffer, 0.5f);
}

// Radio chatter: syllables of a buzzing voice through a narrow band, over static.
synth_sound_t chatter(double seconds, double pitch, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_noise_t words(seed);
    for (double at = 0.1; at < seconds - 0.3;) {
        const double length = 0.1 + 0.12 * (words.next() * 0.5 + 0.5);
        synth_add_tone(buffer, at, length, pitch * (1.0 + 0.1 * words.next()),
                       {1.0f, 0.8f, 0.7f, 0.5f, 0.45f, 0.3f, 0.2f}, 0.8f, 0.02, length * 0.6);
        at += length + (words.next() > 0.6f ? 0.25 : 0.04);
    }
    synth_filter(buffer, 2800.0, false, false);
    synth_filter(buffer, 300.0, true, false);
    synth_add_noise_band(buffer, seed + 11, 1000.0, 6000.0, 0.08f, false);
    return mono(buffer, 0.6f);
}

// A short track: a chord loop with bass, pad, plucked arpeggio, kick and hat, in stereo.
struct track_t {
    double tempo;                          // beats a minute
    double root;                           // Hz of the key's root
    std::vector<std::vector<int>> chords;  // semitones above the root
    uint32_t seed;
};

synth_sound_t music(const track_t& track, double seconds)
{
    synth_buffer_t left(seconds, music_rate), right(seconds, music_rate), centre(seconds, music_rate);
    const double beat = 60.0 / track.tempo;
    const double bar = beat * 4.0;
    synth_noise_t choice(track.seed);
    auto note = [&](int semitones) { return track.root * std::pow(2.0, semitones / 12.0); };
    for (int b = 0; b * bar < seconds; ++b) {
        const std::vector<int>& chord = track.chords[static_cast<size_t>(b) % track.chords.size()];
        const double at = b * bar;
        for (size_t i = 0; i < chord.size(); ++i)
            synth_add_tone(i % 2 ? left : right, at, bar, note(chord[i]), {1.0f, 0.3f, 0.1f}, 0.18f, bar * 0.3, 0.0);
        for (int e = 0; e < 8; ++e) {
            synth_add_tone(centre, at + e * beat / 2.0, beat / 2.0, note(chord[0] - 24), {1.0f, 0.5f, 0.25f}, 0.35f,
                           0.005, beat * 0.4);
            const int pick =
                chord[static_cast<size_t>((choice.next() * 0.5 + 0.5) * static_cast<double>(chord.size())) %
                      chord.size()];
            synth_add_tone(e % 2 ? left : right, at + e * beat / 2.0, beat, note(pick + 12), {1.0f, 0.4f, 0.2f, 0.1f},
                           0.22f, 0.003, beat * 0.25);
        }
        for (int k = 0; k < 4; ++k) {
            synth_buffer_t kick(0.25, music_rate);
            double phase = 0.0;
            for (size_t i = 0; i < kick.size(); ++i) {
                phase += 2.0 * synth_pi * (50.0 + 90.0 * std::exp(-kick.time(i) / 0.03)) / music_rate;
                kick.samples[i] = static_cast<float>(std::sin(phase) * std::exp(-kick.time(i) / 0.08) * 0.6);
            }
            synth_buffer_t hat(0.06, music_rate);
            synth_add_noise_band(hat, track.seed + static_cast<uint32_t>(b * 4 + k), 6000.0, 12000.0, 0.12f, false);
            synth_shape(hat, [](double t) { return std::exp(-t / 0.015); });
            const size_t kick_at = static_cast<size_t>((at + k * beat) * music_rate);
            const size_t hat_at = static_cast<size_t>((at + k * beat + beat / 2.0) * music_rate);
            for (size_t i = 0; i < kick.size() && kick_at + i < centre.size(); ++i)
                centre.samples[kick_at + i] += kick.samples[i];
            for (size_t i = 0; i < hat.size() && hat_at + i < centre.size(); ++i)
                centre.samples[hat_at + i] += hat.samples[i];
        }
    }
    synth_sound_t sound{{}, 2, music_rate};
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

// One file of the set and how it is made.
struct sound_file_recipe_t {
    std::string path;
    std::function<synth_sound_t()> make;
};

std::vector<sound_file_recipe_t> recipes()
{
    std::vector<sound_file_recipe_t> list;
    // Each make's engine: the Kestrel a mid note, the Tarrow a deep one, the police truck a quick one.
    const struct {
        const char* make;
        int revolutions;
        double horn_low, horn_high;
        uint32_t seed;
    } makes[] = {{"kestrel", 40, 220.0, 277.0, 1}, {"tarrow", 34, 185.0, 233.0, 2}, {"police", 46, 247.0, 311.0, 3}};
    for (const auto& make : makes) {
        const std::string cabin = std::string("makes/truck/") + make.make + "/acc/cabin/";
        list.push_back({cabin + "engine.ogg", [=] { return motor_loop(make.revolutions, 24, make.seed, 0.12f); }});
        list.push_back({cabin + "engine_start.ogg", [=] { return engine_change(make.revolutions, true, make.seed); }});
        list.push_back({cabin + "engine_stop.ogg", [=] { return engine_change(make.revolutions, false, make.seed); }});
        list.push_back({cabin + "horn.ogg", [=] { return horn(make.horn_low, make.horn_high, 0.5); }});
        const std::string gear = std::string("makes/truck/") + make.make + "/acc/transmission/gear.ogg";
        list.push_back({gear, [=] { return knock(0.3, {70.0, 180.0, 410.0}, 0.05, make.seed + 20); }});
    }
    for (const char* make : {"kestrel", "tarrow"}) {
        const std::string gear = std::string("makes/truck/") + make + "/acc/transmission_close/gear.ogg";
        list.push_back({gear, [] { return knock(0.25, {90.0, 240.0}, 0.04, 30); }});
    }
    list.push_back({"music/Faster than Wind.ogg", [] {
                        return music({132, 146.8, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}}, 41}, 20.0);
                    }});
    list.push_back({"music/Halvik Night.ogg", [] {
                        return music({84, 110.0, {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {0, 3, 7}}, 42}, 22.0);
                    }});
    list.push_back({"music/Morning Sun.ogg", [] {
                        return music({104, 130.8, {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}}, 43}, 20.0);
                    }});
    list.push_back({"music/Ridgeway Morning.ogg", [] {
                        return music({96, 164.8, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 44}, 20.0);
                    }});
    list.push_back({"music/Thousand Miles of Wonders.ogg", [] {
                        return music({116, 123.5, {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {7, 10, 14}}, 45}, 24.0);
                    }});
    // Traffic: horns of five cars, two sirens, motors of the three sound classes.
    const double car_horns[][2] = {{415.0, 523.0}, {440.0, 554.0}, {392.0, 494.0}, {349.0, 440.0}, {466.0, 587.0}};
    for (int i = 0; i < 5; ++i) {
        const std::string path = "sounds/ai/ai_carhorn" + std::to_string(i + 1) + ".ogg";
        const double low = car_horns[i][0], high = car_horns[i][1];
        list.push_back({path, [=] { return horn(low, high, 0.45); }});
    }
    list.push_back({"sounds/ai/ai_copsiren.ogg", [] { return siren(650.0, 1300.0, true, 2.0); }});
    list.push_back({"sounds/ai/ai_ambsiren.ogg", [] { return siren(700.0, 950.0, false, 1.0); }});
    list.push_back({"sounds/ai/ai_carmotor1.ogg", [] { return motor_loop(55, 16, 51, 0.25f); }});
    list.push_back({"sounds/ai/ai_carmotor2.ogg", [] { return motor_loop(45, 18, 52, 0.3f); }});
    list.push_back({"sounds/ai/ai_carmotor3.ogg", [] { return motor_loop(30, 24, 53, 0.4f); }});
    for (int i = 1; i <= 5; ++i) {
        const std::string path = "sounds/ambient/city_trafficloop0" + std::to_string(i) + ".ogg";
        list.push_back({path, [=] {
                            return noise_loop(4.0, 60.0 + 20.0 * i, 900.0 + 200.0 * i, i + 1, 0,
                                              60u + static_cast<uint32_t>(i), 0.15f);
                        }});
    }
    list.push_back({"sounds/driver/hello.wav", [] { return chatter(1.2, 150.0, 70); }});
    list.push_back({"sounds/environment/am_birds01.ogg", [] { return birds(4.0, 80); }});
    list.push_back(
        {"sounds/environment/am_inrain1.ogg", [] { return noise_loop(3.0, 80.0, 1200.0, 2, 40, 81, 0.6f); }});
    list.push_back(
        {"sounds/environment/am_inrain2.ogg", [] { return noise_loop(3.0, 60.0, 1500.0, 3, 120, 82, 0.6f); }});
    list.push_back({"sounds/environment/am_rain1.ogg", [] { return noise_loop(3.0, 400.0, 7000.0, 2, 30, 83, 0.6f); }});
    list.push_back({"sounds/environment/am_rain2.ogg", [] { return noise_loop(3.0, 300.0, 9000.0, 3, 90, 84, 0.6f); }});
    list.push_back(
        {"sounds/environment/rain_loop.ogg", [] { return noise_loop(3.0, 350.0, 8000.0, 2, 60, 85, 0.6f); }});
    list.push_back({"sounds/environment/am_thunder01.ogg", [] { return thunder(3.5, 86); }});
    list.push_back({"sounds/environment/am_thunder02.ogg", [] { return thunder(4.5, 87); }});
    // The truck.
    list.push_back({"sounds/truck/airbrake.ogg", [] { return air(0.7, 1500.0, 9000.0, 0.2, 90); }});
    list.push_back({"sounds/truck/click.ogg", [] { return knock(0.06, {1800.0, 3100.0}, 0.008, 91); }});
    list.push_back({"sounds/truck/col1.ogg", [] { return knock(0.5, {55.0, 130.0, 310.0, 720.0}, 0.09, 92); }});
    list.push_back({"sounds/truck/col2.ogg", [] { return knock(0.45, {65.0, 170.0, 430.0}, 0.08, 93); }});
    list.push_back({"sounds/truck/col3.ogg", [] { return knock(0.4, {80.0, 240.0, 610.0, 1350.0}, 0.07, 94); }});
    list.push_back({"sounds/truck/col4.ogg", [] { return knock(0.6, {45.0, 115.0, 260.0}, 0.12, 95); }});
    list.push_back({"sounds/truck/jake-brake-short.ogg", [] { return motor_loop(28, 30, 96, 0.9f); }});
    list.push_back({"sounds/truck/parkingbrake-set.ogg", [] { return air(0.5, 2000.0, 9000.0, 0.08, 97); }});
    list.push_back({"sounds/truck/parkingbrake-release.ogg", [] { return air(0.6, 1200.0, 7000.0, 0.25, 98); }});
    list.push_back({"sounds/truck/radar.ogg", [] { return beeps(1600.0, 2, 0.08, 0.14, 0.35); }});
    list.push_back({"sounds/truck/reverse_signal.ogg", [] { return beeps(1050.0, 1, 0.45, 1.0, 0.9); }});
    list.push_back({"sounds/truck/scratch.ogg", [] { return air(0.8, 600.0, 3500.0, 0.5, 99); }});
    list.push_back({"sounds/truck/ti_wiper_d.ogg", [] { return air(0.45, 300.0, 2500.0, 0.3, 100); }});
    list.push_back({"sounds/truck/ti_wiper_u.ogg", [] { return air(0.45, 350.0, 2800.0, 0.3, 101); }});
    list.push_back({"sounds/truck/tr_attach.ogg", [] { return knock(0.5, {140.0, 395.0, 860.0, 1720.0}, 0.1, 102); }});
    list.push_back({"sounds/truck/tr_detach.ogg", [] { return knock(0.45, {120.0, 330.0, 910.0}, 0.08, 103); }});
    // Menus and stations.
    list.push_back({"sounds/ui/cash.ogg", [] { return bell(1320.0, 2, 0.09, 0.7); }});
    list.push_back({"sounds/ui/click.ogg", [] { return knock(0.04, {2400.0, 4100.0}, 0.006, 110); }});
    list.push_back({"sounds/ui/gas_flow.ogg", [] { return noise_loop(1.0, 200.0, 2500.0, 1, 0, 111, 0.6f); }});
    list.push_back({"sounds/ui/gas_start.ogg", [] { return knock(0.5, {100.0, 200.0, 300.0}, 0.3, 112); }});
    list.push_back({"sounds/ui/gas_stop.ogg", [] { return knock(0.4, {300.0, 200.0, 100.0}, 0.15, 113); }});
    list.push_back({"sounds/ui/gas_station_bell.ogg", [] { return bell(880.0, 2, 0.35, 1.1); }});
    list.push_back({"sounds/ui/pager.ogg", [] { return beeps(2100.0, 3, 0.07, 0.11, 0.4); }});
    for (int i = 0; i < 4; ++i) {
        const std::string path = "sounds/voices/chatter" + std::to_string(i) + ".ogg";
        list.push_back(
            {path, [=] { return chatter(2.5 + 0.3 * i, 120.0 + 25.0 * i, 120u + static_cast<uint32_t>(i)); }});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds DATA_ROOT | --list\n");
        return 2;
    }
    const std::vector<sound_file_recipe_t> list = recipes();
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const sound_file_recipe_t& recipe : list)
            std::printf("%s\n", recipe.path.c_str());
        return 0;
    }
    const std::filesystem::path root = argv[1];
    int serial = 1;
    for (const sound_file_recipe_t& recipe : list) {
        const std::filesystem::path path = root / recipe.path;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        const synth_sound_t sound = recipe.make();
        const bool music = recipe.path.starts_with("music/");
        if (!write_ogg_vorbis(path.string(), sound, music ? 0.1f : 0.0f, serial))
            return 1;
        ++serial;
    }
    return 0;
}
