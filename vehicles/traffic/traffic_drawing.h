#pragma once
#include <array>
#include <cstdint>

#include "engine/gfx_render.h"
#include "engine/quat.h"
#include "engine/vec.h"
#include "vehicles/traffic/traffic_motor_sounds.h"

class traffic_e;
struct ai_car_def_t;
struct c_item_t;
struct snd_sound_t;
struct traffic_car_t;

// How the traffic's cars look and sound: each car drawn by its distance with wheels, lights, blinkers
// and sirens, their shadow and headlight decals before the world, the flare shaders, the horns, the
// siren and the motor sounds shared by the near cars.
class traffic_drawing_t {
public:
    explicit traffic_drawing_t(traffic_e& traffic) : traffic_(traffic), motor_sounds_(traffic) {}
    traffic_drawing_t(const traffic_drawing_t&) = delete;
    traffic_drawing_t& operator=(const traffic_drawing_t&) = delete;

    // Loads the flare shaders, the horns, the motor loops and the siren (each once); the motor channels
    // are loaded apart.
    void load();
    // Frees everything it loaded and the motor channels.
    void free();

    // Every spawned car by its distance (slot 0 draws itself); outside the main view the cars' drawing
    // state is left as it is.
    void draw();
    // The shadow and headlight decals of the near cars.
    void pre_draw();
    // The colour of a car's shadow and light decals at squared viewer distance `viewer_distance`: every
    // byte the opacity, full within 60 m and fading to none at 100 m.
    static uint32_t decal_colour(float viewer_distance);
    // The up-axis half turn of the wheels on the right side.
    static const quat_t& wheel_flip_rotation();

    // One frame of the sirens' turn and of the blinkers' rhythm.
    void turn_sirens(float dt);
    void tick_blinkers(float dt);
    // Whether the blinkers are in their lit half second.
    bool blinkers_lit() const;
    // Puts the rhythms at a phase (degrees of the siren's turn, seconds of the blink).
    void set_siren_phase(float degrees) { siren_phase_ = degrees; }
    void set_blink_timer(float seconds) { blink_timer_ = seconds; }

    // A horn of the cars (0..3), null when it did not load.
    snd_sound_t* horn(int index) const { return horn_sounds_[static_cast<size_t>(index)]; }
    // The motor sounds: nine channels shared by the near cars, by the cars' sound class.
    traffic_motor_sounds_t& motor_sounds() { return motor_sounds_; }

private:
    // Drawing of one car (slot 0 only shows its collision box, with `boxes`).
    void draw_car(int32_t car, bool boxes, bool main_view);
    void draw_wheels(const traffic_car_t& c, const ai_car_def_t& def);
    void draw_car_lights(const traffic_car_t& c, const ai_car_def_t& def, bool near);
    void draw_sirens(int32_t car, const ai_car_def_t& def);
    void draw_collision_box(int32_t car);
    // One flare sprite at `position` (model space) when its `facing` looks towards the camera.
    void draw_flare(const vec3_t& position, const vec3_t& facing, const c_item_t* shader);
    // Whether the road segment of `edge` is shown (an edge the controller does not hold counts as shown).
    bool edge_shown(int32_t edge) const;
    void draw_shadows();
    void draw_light_decals();
    // Places one decal of `script` centred at `centre`, projected from 500 above to 500 below, turned to
    // `heading`: `across` is its size across the heading and `along` its size along it.
    void place_car_decal(const char* script, const vec3_t& centre, const vec3_t& heading, float across, float along,
                         uint32_t colour);

    traffic_e& traffic_;
    std::array<snd_sound_t*, 5> horn_sounds_{};
    std::array<snd_sound_t*, 2> engine_loops_{};
    snd_sound_t* siren_sound_ = nullptr;
    std::array<c_item_t*, 5> flare_shaders_{};
    // The sprite every flare is drawn with; its colour and scale are written per flare.
    gfx_sprite_t flare_sprite_{{0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.35f, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, nullptr};
    float blink_timer_ = 0.0f;
    float siren_phase_ = 0.0f;
    traffic_motor_sounds_t motor_sounds_;
};
