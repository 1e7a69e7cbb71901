#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/entity.h"
#include "engine/evalue.h"
#include "engine/vec.h"
#include "world/weather.h"
#include "world/weather_box.h"

struct c_item_t;

// What rain and snow share: a fixed set of particles in a box that travels with the camera, falling
// along `direction`, hidden under the map's dry areas, drawn around the box's centre. The environment
// switches it and hands it its level as the intensity. Built in phase 0 and released in phase 0 of
// destroy; drawn each frame, the draw keeping the camera the handler follows.
class weather_fall_e : public entity_t, public weather_effect_t {
public:
    ~weather_fall_e() override;

    const level_list_t* get_init_list() const override;
    const level_list_t* get_destroy_list() const override;
    // Phase 0 sets the box and the fall, then builds the particles.
    int init(int phase) override;
    int destroy(int phase) override;
    // Follows the camera kept at the last draw.
    void handler() override;
    void draw() override;

    void set_active(bool active) override { active_ = active; }

    // One frame of the particles for a box centred at `centre` after `dt` seconds.
    virtual void update(float dt, const vec3_t& centre) = 0;

    bool active() const { return active_; }
    bool hidden(int32_t particle) const { return hidden_[static_cast<size_t>(particle)] != 0; }
    const vec3_t& centre() const { return box_.centre(); }

    // Properties every fall has; each kind gives its own box and speed.
    char shader_name[64] = "";
    vec3_t bounding_range;
    float falling_speed;
    vec3_t direction{-90.0f, 0.0f, 0.0f};

protected:
    weather_fall_e(const vec3_t& range, float speed);

    // Loads what the kind draws and plays and places its particles.
    virtual void build() = 0;
    // Gives back what `build` took; the fall's own part is the shader and the hidden marks.
    virtual void release();
    // What one handler frame does after the camera has moved the box to `centre`.
    virtual void follow(float dt, const vec3_t& centre) { update(dt, centre); }
    // Whether the draw has anything to show while active.
    virtual bool has_drawing() const = 0;
    // Draws the particles, already placed at the box's centre.
    virtual void draw_particles() = 0;

    // A particle's place in a box of `range` from three random numbers in 0..1: spread over the box,
    // more of it above the centre than below.
    static vec3_t spawn_point(const vec3_t& range, float rx, float ry, float rz);

    // A kind's properties in the order it lists them: its particle `count`, the properties every fall
    // has (the shader, the box, the speed and the direction, the box and the speed with the kind's
    // default texts), then the kind's `own`; for the kind to link into its chain once.
    template <size_t own_size>
    static std::array<evalue_def_t, 5 + own_size> kind_properties(const evalue_def_t& count, const char* range_default,
                                                                  const char* speed_default,
                                                                  const std::array<evalue_def_t, own_size>& own)
    {
        const std::array<evalue_def_t, 4> fall = fall_properties(range_default, speed_default);
        std::array<evalue_def_t, 5 + own_size> list{count, fall[0], fall[1], fall[2], fall[3]};
        std::copy(own.begin(), own.end(), list.begin() + 5);
        return list;
    }

    // Keeps a kind's particle `count` within 0..`most`, warning when it was not.
    void keep_count(int32_t& count, int32_t most, const char* particles) const;

    bool active_ = false;
    weather_box_t box_;
    vec3_t fall_;
    std::vector<uint8_t> hidden_;
    c_item_t* shader_ = nullptr;

private:
    static std::array<evalue_def_t, 4> fall_properties(const char* range_default, const char* speed_default);
};
