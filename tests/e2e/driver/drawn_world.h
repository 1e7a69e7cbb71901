#pragma once
// What the newest frame drew that a player looks at to find and be paid for a job: the trailers (read
// from the model library's draw records), the job labels over them (the 3-D windows' markup) and the
// money the HUD's text shows.
#include <string>
#include <vector>

#include "engine/vec.h"

// A trailer the newest frame drew: where its kingpin (its base model's "hook" bone) is, which way it
// faces (along the ground, and with its pitch), and whether its landing legs (the part "feet") were drawn.
struct drawn_trailer_t {
    vec3_t kingpin;
    vec3_t forward;
    vec3_t axis;
    bool legs = false;
};

std::vector<drawn_trailer_t> drawn_trailers();

// A vehicle the newest frame drew (a traffic car's "car.psm", any truck's or trailer's base model, the
// player's own among them): the points it takes on the ground about 2 m apart from its front to its
// rear, and which way it faces along the ground.
struct drawn_vehicle_t {
    std::vector<vec3_t> points;
    vec3_t forward;
};

std::vector<drawn_vehicle_t> drawn_vehicles();

// A job label the newest frame drew in the world: where it stands and what it says, how far it stood
// from the camera that drew it and how tall its quad stood over that distance (the tangent of the angle
// its height spans on the screen).
struct job_label_t {
    vec3_t anchor;
    std::string text;
    float distance = 0.0f;
    float height = 0.0f;
};

std::vector<job_label_t> drawn_job_labels();

// The characters the newest frame's markup drew on the screen (each picture as '#'), without the job
// labels it drew in the world.
std::string screen_text();

// The amounts of money ("$12,345", "-$80") a text shows, in order.
std::vector<long> amounts_in(const std::string& text);

// The money the main HUD shows in a frame's drawn text: the amount drawn last before its prestige
// label (a dock's window and the job's panel draw amounts of their own before and after it).
long hud_money(const std::string& text);
