#pragma once
#include <cstdint>
#include <vector>

#include "engine/evalue.h"
#include "engine/gfx_render.h"
#include "engine/snd.h"
#include "engine/vec.h"
#include "world/weather_fall.h"

// Falling rain, registered as "env.rain": drops (small triangles) drawn as one packet, with a rain
// sound whose volume follows the intensity over a second.
class env_rain_e : public weather_fall_e {
public:
    // Most vertices one packet draws, and so most drops worth keeping.
    static constexpr int32_t max_vertices = 8001;
    static constexpr int32_t max_drops = max_vertices / 3;

    env_rain_e() : weather_fall_e({1000.0f, 500.0f, 2000.0f}, 180.0f) {}
    ~env_rain_e() override;

    const evalue_def_t* get_evalue_root() const override;
    const char* get_default_name() const override { return "env.rain"; }

    // Above 0.01 the rain is (re)activated and a share of the drops drawn; at most 0.01 it stops.
    bool set_intensity(float level) override;

    void update(float dt, const vec3_t& centre) override;
    // The sound's volume `dt` seconds on.
    void fade_sound(float dt);

    float intensity() const { return intensity_; }
    int32_t drawn_vertices() const { return drawn_vertices_; }
    float volume_target() const { return volume_target_; }
    int32_t drop_count() const { return static_cast<int32_t>(hidden_.size()); }
    // Vertex `k` (0..2) of drop `drop`, relative to the box centre.
    const vec3_t& vertex(int32_t drop, int k) const { return positions_[static_cast<size_t>(drop) * 3 + k]; }

    // Properties besides the fall's.
    int32_t item_count = 1000;
    vec3_t drop_size{0.2f, 0.2f, 2.0f};
    int32_t rain_volume = 100;
    char rain_sound[64] = "";
    evalue_array_t thunder_sounds{};

private:
    // The shader, the sounds and the drops; the sound starts playing.
    void build() override;
    void release() override;
    // Falls, then fades the sound.
    void follow(float dt, const vec3_t& centre) override;
    bool has_drawing() const override { return drawn_vertices_ != 0 && packet_.positions; }
    void draw_particles() override;

    // Places every drop at random in the box.
    void build_drops();
    // Moves a drop's three vertices by `offset`.
    void move_drop(int32_t drop, const vec3_t& offset);

    std::vector<vec3_t> positions_;
    std::vector<float> texcoords_;
    int32_t drawn_vertices_ = 0;
    gfx_data_t packet_;
    float intensity_ = 0.0f;
    snd_sound_t* sound_ = nullptr;
    std::vector<snd_sound_t*> thunder_;
    float volume_start_ = 0.0f;
    float volume_target_ = 0.0f;
    float volume_ = 0.0f;
    float fade_progress_ = 1.0f;
};
