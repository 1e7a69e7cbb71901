#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/evalue.h"
#include "engine/gfx_render.h"
#include "engine/vec.h"
#include "world/weather_fall.h"

// Falling snow, registered as "env.snow": flakes (sprites) drifting down along a wobble path.
class env_snow_e : public weather_fall_e {
public:
    // Most flakes one entity keeps.
    static constexpr int32_t max_flakes = 65536;

    env_snow_e() : weather_fall_e({900.0f, 400.0f, 900.0f}, 60.0f) {}

    const evalue_def_t* get_evalue_root() const override;
    const char* get_default_name() const override { return "env.snow"; }

    // Draws that share of the flakes; true when it just activated the snow (it never deactivates it).
    bool set_intensity(float level) override;

    void update(float dt, const vec3_t& centre) override;

    int32_t drawn_flakes() const { return drawn_flakes_; }
    int32_t flake_count() const { return static_cast<int32_t>(flakes_.size()); }
    vec3_t flake(int32_t i) const
    {
        const gfx_sprite_t& s = flakes_[static_cast<size_t>(i)];
        return vec3_t(s.position[0], s.position[1], s.position[2]);
    }

    // Properties besides the fall's.
    int32_t flakes_count = 100;
    float jitter_size = 10.0f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    evalue_array_t wind_sounds{};

private:
    // The shader, the flakes and the wobble path.
    void build() override;
    void release() override;
    bool has_drawing() const override { return !flakes_.empty() && drawn_flakes_ != 0 && shader_; }
    void draw_particles() override;

    std::vector<gfx_sprite_t> flakes_;
    std::array<vec3_t, 10> wobble_{};
    int32_t drawn_flakes_ = 0;
    float sprite_size_ = 0.0f;
};
