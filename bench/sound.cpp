// The sound driver's cost per frame with full traffic: the sounds the game keeps while 127 cars drive
// about the player's truck in the rain, of which the nine nearest hold the traffic's motor channels
// (three files over nine channels, each placed and re-pitched every frame), the truck's own set (its
// engine looping and re-pitched every frame, the engine brake, the rain loops, the one-shots), the
// rain and the traffic's horns and siren. One frame is what the game asks of the sound family in a
// frame, then the engine's frame step (the recorder's advance and the output's update).
// Cases: the recorder alone (--sound none) and the OpenAL output on OpenAL Soft's "null" device, which
// mixes on its own thread as a sound card's would and writes nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/reset.h"
#include "engine/snd.h"
#include "engine/snd_record.h"
#include "engine/vfs.h"

namespace {

constexpr int traffic_cars = 127;
constexpr int motor_channels = 9;
constexpr double frame_seconds = 1.0 / 60.0;

// The sounds of the scene and where the cars are.
struct sound_scene_t {
    std::vector<snd_sound_t*> channels;
    snd_sound_t* engine = nullptr;
    snd_sound_t* jake = nullptr;
    std::vector<snd_sound_t*> others;
    std::vector<float> car_angle;
    double time = 0.0;

    explicit sound_scene_t()
    {
        snd_distance_factor(100.0f);
        snd_def_mm_distances(6000.0f, 35000.0f);
        for (int i = 0; i < motor_channels; ++i) {
            const char* path = i == 0  ? "/sounds/ai/ai_carmotor3.ogg"
                               : i < 3 ? "/sounds/ai/ai_carmotor2.ogg"
                                       : "/sounds/ai/ai_carmotor1.ogg";
            snd_sound_t* channel = snd_new(path, 21, 10);
            snd_distances(channel, 5000.0f, 10000.0f);
            snd_play(channel);
            channels.push_back(channel);
        }
        engine = snd_new("/makes/truck/kestrel/acc/cabin/engine.ogg", 20, 10);
        jake = snd_new("/sounds/truck/jake-brake-short.ogg", 20, 10);
        snd_play(engine);
        for (const char* path : {"/sounds/environment/am_inrain1.ogg", "/sounds/environment/am_inrain2.ogg",
                                 "/sounds/environment/am_rain1.ogg", "/sounds/environment/am_rain2.ogg",
                                 "/sounds/environment/rain_loop.ogg"})
            others.push_back(snd_new(path, 20, 10));
        snd_play(others[2]);
        snd_play(others[4]);
        for (const char* path :
             {"/sounds/truck/parkingbrake-set.ogg", "/sounds/truck/parkingbrake-release.ogg",
              "/sounds/truck/reverse_signal.ogg", "/sounds/truck/tr_attach.ogg", "/sounds/truck/tr_detach.ogg",
              "/sounds/truck/airbrake.ogg", "/sounds/truck/click.ogg", "/sounds/truck/radar.ogg",
              "/sounds/ai/ai_carhorn1.ogg", "/sounds/ai/ai_carhorn2.ogg", "/sounds/ai/ai_carhorn3.ogg",
              "/sounds/ai/ai_carhorn4.ogg", "/sounds/ai/ai_carhorn5.ogg", "/sounds/ai/ai_ambsiren.ogg",
              "/sounds/environment/am_thunder01.ogg"})
            others.push_back(snd_new(path, 0, 10));
        for (int i = 0; i < traffic_cars; ++i)
            car_angle.push_back(static_cast<float>(i) * 0.0495f);
    }

    // One frame: the cars move round the truck, the nine nearest are placed and re-pitched as the
    // traffic does, the listener follows the camera and the engine's note its revolutions.
    void frame()
    {
        time += frame_seconds;
        for (int c = 0; c < motor_channels; ++c) {
            const float angle = car_angle[static_cast<size_t>(c)] + static_cast<float>(time) * 0.3f;
            const float at[3] = {4000.0f * std::cos(angle), 0.0f, 4000.0f * std::sin(angle)};
            snd_position(channels[static_cast<size_t>(c)], at);
            snd_rate(channels[static_cast<size_t>(c)], 1.0f + 0.2f * std::sin(angle * 3.0f));
        }
        const float listener[3] = {static_cast<float>(time) * 100.0f, 300.0f, 0.0f};
        const float orientation[16] = {1, 0, 0, listener[0], 0, 1, 0, listener[1], 0, 0, 1, listener[2], 0, 0, 0, 1};
        const float still[3] = {0, 0, 0};
        snd_listener(listener, orientation, still);
        const float revolutions = 1200.0f + 600.0f * static_cast<float>(std::sin(time));
        const float rate = revolutions / (0.2f * revolutions + 800.0f);
        snd_rate(engine, rate);
        snd_rate(jake, 0.6f * rate);
        snd_record_advance(frame_seconds);
    }
};

void BM_sound_frame(benchmark::State& state, const char* driver)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine_reset_families();
    host_settings().data_root = std::string(KAVRENTA_SOURCE_DIR) + "/data";
    host_settings().home.clear();
    host_settings().sound_driver = driver;
    if (!vfs_init_from_host()) {
        state.SkipWithError("cannot mount the sample data");
        return;
    }
    snd_init_devices();
    {
        sound_scene_t scene;
        scene.frame();  // the first frame decodes the effects and opens the streams
        for (auto _ : state)
            scene.frame();
        int playing = 0;
        for (snd_sound_t* sound : scene.channels)
            playing += snd_playing(sound) ? 1 : 0;
        state.counters["sounds"] = snd_record_live();
        state.counters["channels_playing"] = playing;
    }
    snd_device_shutdown();
    engine_reset_families();
}

}  // namespace

BENCHMARK_CAPTURE(BM_sound_frame, recorder, "none")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_sound_frame, openal, "openal")->Unit(benchmark::kMicrosecond);
