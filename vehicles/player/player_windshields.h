#pragma once
#include <memory>

struct psm_t;
class windshield_drops_t;

// The two windshields of the player's truck's cab, with the rain or snow on them: made as the truck
// enters the world, laid round the interior's wiper bones after each build and drawn in the cabin view.
class player_windshields_t {
public:
    player_windshields_t();
    ~player_windshields_t();
    player_windshields_t(const player_windshields_t&) = delete;
    player_windshields_t& operator=(const player_windshields_t&) = delete;

    // Makes both windshields (once).
    void make();
    // Gives back both windshields' drops and shaders.
    void release();
    // Lays both windshields' drops anew round the wiper bones of `interior` (at its origin without it).
    void place(psm_t* interior);
    void draw();

    // Precipitation on both: above 0 rain, below 0 snow, 0 none.
    void set_level(float level);
    // Moves both wipers to `angle` (radians).
    void set_wiper_angle(float angle);
    // Births, slides, ages and fades the drops of a truck driving `speed_mph` (at most 50 counts).
    void update(float speed_mph, float dt);

private:
    std::unique_ptr<windshield_drops_t> glasses_[2];
};
