#pragma once
#include <cstdint>

#include "engine/gfx_render.h"
#include "engine/vec.h"
#include "road/segments/server/seg_server_defs.h"
#include "road/segments/server/seg_server_instances.h"

class cd_geo_t;
struct psm_t;

// The object whose lights the server's static models are drawn with (the map controller's).
class seg_light_source_t {
public:
    virtual ~seg_light_source_t() = default;
    // The engine's light list for a static model drawn now.
    virtual const void* static_model_lights() = 0;
};

// The engine light callback of the server's models: `lighting` is the seg_lighting_t that registered
// it; answers its light source's lights, null when it has none.
const void* seg_lighting_light_callback(psm_t* model, void* lighting);

// How the segment server's scenery is lit: the sun the static models are coloured by, the light source
// their models are drawn with, the traffic-light lamps that are on, and the street lights' flares and
// pools of light on the ground.
class seg_lighting_t {
public:
    explicit seg_lighting_t(const seg_defs_t& defs) : defs_(defs) {}
    seg_lighting_t(const seg_lighting_t&) = delete;
    seg_lighting_t& operator=(const seg_lighting_t&) = delete;

    // Sets, for every model the definitions keep, the engine light callback (seg_lighting_light_callback)
    // and keeps `source`, whose lights the callback answers from then on.
    void set_light_source(seg_light_source_t* source);
    // Forgets the light source (the controller's destroy, before the server is unloaded): the models'
    // callbacks answer none from then on.
    void clear_light_source() { light_source_ = nullptr; }
    seg_light_source_t* light_source() const { return light_source_; }

    // Stores the sun direction and colours the static models' colours are worked out with.
    void set_sun(const vec3_t& sun, const vec3_t& diffuse, const vec3_t& ambient);
    // The lit colour (0xAABBGGRR, alpha 0xFF) of a model with `normal` under the current sun.
    uint32_t lit_colour(const vec3_t& normal) const;

    // Sets the traffic-light lamp words from a one-hot mask (16 to 128 the first pair, 1 to 8 the
    // second); any other mask leaves all off.
    void set_lamp_state(uint8_t mask);
    // Which lamp (0 red, 1 yellow, 2 green) of light point `word` (0 to 3: two per direction) is lit.
    int32_t lamp_state(int32_t word) const { return lamp_state_[word]; }

    // Draws one flare at `point` seen from `camera` (both in the frame of the object being drawn):
    // faded from 15000 to 25000 units, none beyond; a directional one (a traffic-light lamp) only
    // towards the object's +z side. Answers whether it was drawn.
    bool draw_flare(const vec3_t& point, const vec3_t& camera, const gfx_shader_t* shader, bool directional);
    // The sprite record the last flare was drawn with.
    const gfx_sprite_t& flare_sprite() const { return flare_sprite_; }

    // Lays the street lights' pools on `ground` from now on (null: none, until there is ground again).
    void set_pool_ground(cd_geo_t* ground) { pool_ground_ = ground; }
    const cd_geo_t* pool_ground() const { return pool_ground_; }
    // Builds the pool of `light` on the pool ground around `centre`, once.
    void build_light_pool(const light_instance_t& light, const vec3_t& centre) const;
    // Draws the pool of `light` with `shader`, faded from 15000 to 25000 units by the squared
    // distance `distance_sq` from the camera.
    void draw_light_pool(const light_instance_t& light, const gfx_shader_t* shader, float distance_sq) const;

private:
    const seg_defs_t& defs_;
    // The object the static models are lit for, null none.
    seg_light_source_t* light_source_ = nullptr;
    // Lighting of the static models: sun direction, diffuse and ambient colour.
    vec3_t sun_direction_{0.0f, 1.0f, 0.0f};
    vec3_t diffuse_{1.0f, 1.0f, 1.0f};
    vec3_t ambient_{0.0f, 0.0f, 0.0f};
    // Which lamp (0 red, 1 yellow, 2 green) of each direction's two light points is lit.
    int32_t lamp_state_[4] = {};
    // The geometry street lights' pools are laid on (the world's static collision), null none: a
    // light comes near without a pool then and gets one once there is ground.
    cd_geo_t* pool_ground_ = nullptr;
    // The sprite record flares are drawn with: the whole of the flare's picture.
    gfx_sprite_t flare_sprite_{{0.0f, 0.0f, 0.0f}, 0u, 1.0f, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, nullptr};
};
