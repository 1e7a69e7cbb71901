/*
 * Holds the cab's two windshield drop effects and forwards each call to both, skipping any glass
 * not yet made. make must run first for anything else to act. place releases each glass and sets
 * it up again at its wiper bone, so it can repeat after every build, while update, set_level and
 * set_wiper_angle give both glasses the same values.
 */
#include "vehicles/player/player_windshields.h"

#include <algorithm>
#include <cstdio>

#include "engine/matrix.h"
#include "common/engine_api.h"
#include "vehicles/player/windshield_drops.h"

// Defined here, where windshield_drops_t is a complete type, because unique_ptr needs the full
// type to delete it.
player_windshields_t::player_windshields_t() = default;
player_windshields_t::~player_windshields_t() = default;

void player_windshields_t::make()
{
    for (std::unique_ptr<windshield_drops_t>& glass : glasses_)
        if (!glass)
            glass = std::make_unique<windshield_drops_t>();
}

void player_windshields_t::release()
{
    // Gives back each glass's resources but keeps the objects, so place can set them up again
    // without make.
    for (const std::unique_ptr<windshield_drops_t>& glass : glasses_)
        if (glass)
            glass->release();
}

void player_windshields_t::place(psm_t* interior)
{
    for (int i = 0; i < 2; ++i) {
        windshield_drops_t* const glass = glasses_[i].get();
        if (!glass)
            continue;
        vec3_t centre;
        char bone_name[32];
        std::snprintf(bone_name, sizeof bone_name, "wiper%d", i);
        // Glass 0 uses bone wiper0 and glass 1 wiper1; with no interior, no such bone or no
        // matrix, centre keeps its default value.
        const int bone = interior ? api::psm_bone_find_global(interior, bone_name) : -1;
        if (bone >= 0) {
            mat4_t matrix;
            if (api::psm_bone_get_matrix(interior, bone, &matrix))
                centre = mult_zero_matrix(matrix);
        }
        glass->release();
        glass->setup(centre, 60.0f, 60.0f, 0.5f, 0.05f, 350);
    }
}

void player_windshields_t::draw()
{
    for (const std::unique_ptr<windshield_drops_t>& glass : glasses_)
        if (glass)
            glass->draw();
}

void player_windshields_t::set_level(const float level)
{
    for (const std::unique_ptr<windshield_drops_t>& glass : glasses_)
        if (glass)
            glass->level = level;
}

void player_windshields_t::set_wiper_angle(const float angle)
{
    for (const std::unique_ptr<windshield_drops_t>& glass : glasses_)
        if (glass)
            glass->set_wiper_angle(angle);
}

void player_windshields_t::update(const float speed_mph, const float dt)
{
    for (const std::unique_ptr<windshield_drops_t>& glass : glasses_) {
        if (!glass)
            continue;
        // The drops never see a speed above 50.
        glass->speed = std::min(speed_mph, 50.0f);
        glass->update(dt);
    }
}
