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
#include "sound_engines.h"
#include "sound_music.h"
#include "sound_signals.h"
#include "sound_synth.h"

namespace {

// Effects are mono (so the game can place them in the world), music is stereo.
constexpr int effect_rate = 22050;
constexpr int music_rate = 44100;

synth_sound_t mono(synth_buffer_t buffer, float peak)
{
    synth_normalise(buffer, peak);
    return synth_sound_t{buffer.samples, 1, buffer.rate};
}

// A truck's six-cylinder diesel: the exhaust's boom, the block's drone and the hard knock of its
// ignition, the cylinders a little uneven. At the loop's own pitch it runs at 1000 revolutions a minute
// (`cycles` 8), at idle the game plays it at 0.625 of that.
engine_voice_t diesel(uint32_t seed)
{
    return {6,
            {{150.0, 0.012, 0.6f}, {380.0, 0.006, 0.5f}, {900.0, 0.003, 0.4f}},
            0.55f,
            1800.0,
            5000.0,
            1.4f,
            {1.0f, 0.86f, 0.95f, 0.8f, 1.05f, 0.9f},
            seed};
}

// A car's four-cylinder petrol engine: a smooth hum of the exhaust without the knock.
engine_voice_t petrol(uint32_t seed, double body_hz)
{
    return {
        4,   {{body_hz, 0.008, 1.0f}, {body_hz * 2.7, 0.004, 0.35f}}, 0.0f, 0.0, 0.0, 1.2f, {1.0f, 0.93f, 0.97f, 0.9f},
        seed};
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

// Rain on the cab's roof and glass: drops drumming on thin metal, each a tick and a short ring of the
// panel it hits, over the hiss of the wet glass.
synth_sound_t rain_on_roof(double seconds, int drops, uint32_t seed)
{
    synth_buffer_t buffer(seconds, effect_rate);
    synth_add_noise_band(buffer, seed, 150.0, 3000.0, 0.12f, true);
    synth_noise_t place(seed + 7);
    for (int i = 0; i < drops; ++i) {
        const double at = (place.next() * 0.5 + 0.5) * (seconds - 0.05);
        const float strength = 0.4f + 0.6f * (place.next() * 0.5f + 0.5f);
        synth_add_tone(buffer, at, 0.05, 300.0 + 1100.0 * (place.next() * 0.5 + 0.5), {1.0f, 0.3f}, 0.3f * strength,
                       0.0005, 0.012);
        synth_buffer_t tick(0.02, effect_rate);
        synth_add_noise_band(tick, seed + 100u + static_cast<uint32_t>(i), 800.0, 6000.0, strength, false);
        synth_shape(tick, [](double t) { return std::exp(-t / 0.002); });
        const size_t first = static_cast<size_t>(at * effect_rate);
        for (size_t k = 0; k < tick.size() && first + k < buffer.size(); ++k)
            buffer.samples[first + k] += tick.samples[k];
    }
    return mono(buffer, 0.6f);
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
        int cycles;
        double horn_low, horn_high;
        uint32_t seed;
    } makes[] = {{"kestrel", 8, 220.0, 277.0, 1}, {"tarrow", 7, 185.0, 233.0, 2}, {"police", 9, 247.0, 311.0, 3}};
    for (const auto& make : makes) {
        const std::string cabin = std::string("makes/truck/") + make.make + "/acc/cabin/";
        const engine_voice_t voice = diesel(make.seed);
        // The engine a little under the other sounds, so a horn or a crash is heard over it.
        list.push_back(
            {cabin + "engine.ogg", [=] { return mono(engine_loop(voice, make.cycles, effect_rate), 0.5f); }});
        list.push_back({cabin + "engine_start.ogg",
                        [=] { return mono(engine_change(voice, make.cycles, true, effect_rate), 0.5f); }});
        list.push_back({cabin + "engine_stop.ogg",
                        [=] { return mono(engine_change(voice, make.cycles, false, effect_rate), 0.5f); }});
        list.push_back({cabin + "horn.ogg", [=] {
                            return mono(
                                air_horn({make.horn_low, make.horn_high}, 0.5, 1400.0, make.seed + 40, effect_rate),
                                0.95f);
                        }});
        const std::string gear = std::string("makes/truck/") + make.make + "/acc/transmission/gear.ogg";
        list.push_back({gear, [=] { return knock(0.3, {70.0, 180.0, 410.0}, 0.05, make.seed + 20); }});
    }
    for (const char* make : {"kestrel", "tarrow"}) {
        const std::string gear = std::string("makes/truck/") + make + "/acc/transmission_close/gear.ogg";
        list.push_back({gear, [] { return knock(0.25, {90.0, 240.0}, 0.04, 30); }});
    }
    list.push_back(
        {"music/Faster than Wind.ogg", [] {
             return music({132, 146.8, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}}, 41}, 20.0, music_rate);
         }});
    list.push_back({"music/Halvik Night.ogg", [] {
                        return music({84, 110.0, {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {0, 3, 7}}, 42}, 22.0, music_rate);
                    }});
    list.push_back(
        {"music/Morning Sun.ogg", [] {
             return music({104, 130.8, {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}}, 43}, 20.0, music_rate);
         }});
    list.push_back(
        {"music/Ridgeway Morning.ogg", [] {
             return music({96, 164.8, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 44}, 20.0, music_rate);
         }});
    list.push_back(
        {"music/Thousand Miles of Wonders.ogg", [] {
             return music({116, 123.5, {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {7, 10, 14}}, 45}, 24.0, music_rate);
         }});
    // Horns of five cars, two sirens, motors of the three sound classes.
    const double car_horns[][2] = {{415.0, 523.0}, {440.0, 554.0}, {392.0, 494.0}, {349.0, 440.0}, {466.0, 587.0}};
    for (int i = 0; i < 5; ++i) {
        const std::string path = "sounds/ai/ai_carhorn" + std::to_string(i + 1) + ".ogg";
        const double low = car_horns[i][0], high = car_horns[i][1];
        list.push_back(
            {path, [=] {
                 return mono(air_horn({low, high}, 0.45, 2200.0, 60u + static_cast<uint32_t>(i), effect_rate), 0.8f);
             }});
    }
    list.push_back({"sounds/ai/ai_copsiren.ogg", [] { return siren(650.0, 1300.0, true, 2.0); }});
    list.push_back({"sounds/ai/ai_ambsiren.ogg", [] { return siren(700.0, 950.0, false, 1.0); }});
    // Traffic: small cars, vans and the heavy class (a diesel), each firing note a whole number of Hz.
    list.push_back(
        {"sounds/ai/ai_carmotor1.ogg", [] { return mono(engine_loop(petrol(51, 260.0), 28, effect_rate), 0.7f); }});
    list.push_back(
        {"sounds/ai/ai_carmotor2.ogg", [] { return mono(engine_loop(petrol(52, 200.0), 22, effect_rate), 0.7f); }});
    list.push_back({"sounds/ai/ai_carmotor3.ogg", [] { return mono(engine_loop(diesel(53), 9, effect_rate), 0.7f); }});
    for (int i = 1; i <= 5; ++i) {
        const std::string path = "sounds/ambient/city_trafficloop0" + std::to_string(i) + ".ogg";
        list.push_back({path, [=] {
                            return noise_loop(4.0, 60.0 + 20.0 * i, 900.0 + 200.0 * i, i + 1, 0,
                                              60u + static_cast<uint32_t>(i), 0.15f);
                        }});
    }
    list.push_back({"sounds/driver/hello.wav", [] { return chatter(1.2, 150.0, 70); }});
    list.push_back({"sounds/environment/am_birds01.ogg", [] { return birds(4.0, 80); }});
    list.push_back({"sounds/environment/am_inrain1.ogg", [] { return rain_on_roof(3.0, 90, 81); }});
    list.push_back({"sounds/environment/am_inrain2.ogg", [] { return rain_on_roof(3.0, 300, 82); }});
    list.push_back({"sounds/environment/am_rain1.ogg", [] { return noise_loop(3.0, 400.0, 7000.0, 2, 30, 83, 0.6f); }});
    list.push_back({"sounds/environment/am_rain2.ogg", [] { return noise_loop(3.0, 300.0, 9000.0, 3, 90, 84, 0.6f); }});
    list.push_back(
        {"sounds/environment/rain_loop.ogg", [] { return noise_loop(3.0, 350.0, 8000.0, 2, 60, 85, 0.6f); }});
    list.push_back({"sounds/environment/am_thunder01.ogg", [] { return thunder(3.5, 86); }});
    list.push_back({"sounds/environment/am_thunder02.ogg", [] { return thunder(4.5, 87); }});
    // The truck.
    list.push_back({"sounds/truck/airbrake.ogg", [] { return air(0.7, 1500.0, 9000.0, 0.2, 90); }});
    list.push_back({"sounds/truck/click.ogg", [] { return mono(relay_tick(91, effect_rate), 0.9f); }});
    list.push_back({"sounds/truck/col1.ogg", [] { return knock(0.5, {55.0, 130.0, 310.0, 720.0}, 0.09, 92); }});
    list.push_back({"sounds/truck/col2.ogg", [] { return knock(0.45, {65.0, 170.0, 430.0}, 0.08, 93); }});
    list.push_back({"sounds/truck/col3.ogg", [] { return knock(0.4, {80.0, 240.0, 610.0, 1350.0}, 0.07, 94); }});
    list.push_back({"sounds/truck/col4.ogg", [] { return knock(0.6, {45.0, 115.0, 260.0}, 0.12, 95); }});
    // The engine brake: the diesel's firings turned to a hard bark of the exhaust.
    list.push_back({"sounds/truck/jake-brake-short.ogg", [] {
                        engine_voice_t bark = diesel(96);
                        bark.knock = 1.2f;
                        bark.knock_low = 600.0;
                        bark.knock_high = 3000.0;
                        return mono(engine_loop(bark, 8, effect_rate), 0.7f);
                    }});
    list.push_back({"sounds/truck/parkingbrake-set.ogg", [] { return air(0.5, 2000.0, 9000.0, 0.08, 97); }});
    list.push_back({"sounds/truck/parkingbrake-release.ogg", [] { return air(0.6, 1200.0, 7000.0, 0.25, 98); }});
    list.push_back({"sounds/truck/radar.ogg", [] { return beeps(1600.0, 2, 0.08, 0.14, 0.35); }});
    list.push_back(
        {"sounds/truck/reverse_signal.ogg", [] { return mono(beeper(1150.0, 1, 0.45, 1.0, 0.9, effect_rate), 0.7f); }});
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
