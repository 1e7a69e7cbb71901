#pragma once
// What the newest frame drew that a player looks at to find and be paid for a job: the trailers (read
// from the model library's draw records), the job labels over them (the 3-D windows' markup) and the
// money the HUD's text shows.
#include <string>
#include <vector>

#include "engine/gfx_record.h"
#include "engine/matrix.h"
#include "engine/pml_draw.h"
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

// Whether `place` was drawn in the frame's main view (the whole window), not a mirror's.
bool in_main_view(const gfx_recorded_place_t& place);
// The frame (camera to world) of the camera that drew the newest frame's main view, the whole window's
// and not a mirror's; false when that frame drew nothing in it.
bool main_view_camera(mat4_t& out_camera_to_world);
// The trailer of `trailers` whose kingpin stands nearest `point` in the ground plane; null for none.
const drawn_trailer_t* nearest_trailer(const std::vector<drawn_trailer_t>& trailers, const vec3_t& point);

// Where the world point `world` lands on the window in the view `place` drew with: its pixel (x right,
// y down); false when it lies behind the camera's near plane.
bool screen_point(const gfx_recorded_place_t& place, const vec3_t& world, float& out_x, float& out_y);
// Whether the pixel (x, y) lies inside the viewport of `place`.
bool inside_view(const gfx_recorded_place_t& place, float x, float y);
// Whether the newest frame's main view shows `trailer` plainly: the middle of its drawn parts stands
// in front of the camera and inside the window, and they span at least a twentieth of its height.
bool trailer_seen(const drawn_trailer_t& trailer);

// A box in the world, lowest and highest corner; empty until a point is added.
struct drawn_box_t {
    vec3_t low{1e30f, 1e30f, 1e30f};
    vec3_t high{-1e30f, -1e30f, -1e30f};

    bool empty() const { return low.x > high.x; }
    bool holds(const vec3_t& p) const
    {
        return p.x > low.x && p.x < high.x && p.y > low.y && p.y < high.y && p.z > low.z && p.z < high.z;
    }
    void add(const vec3_t& p);
    void add(const drawn_box_t& other);
    // How deep the two boxes reach into each other in the ground plane (the lesser of the overlaps in x
    // and z), 0 or less when they are apart.
    float ground_overlap(const drawn_box_t& other) const;
};

// The world boxes of the model parts the last frame shown drew in the world (not in the UI) from models
// whose paths start with `path_prefix`, one per part drawn.
std::vector<drawn_box_t> drawn_boxes(const std::string& path_prefix);
// One box round the parts of `drawn_boxes` (`path_prefix`) whose middles lie within `reach` of `near` in
// the ground plane; empty when none does.
drawn_box_t drawn_box_near(const std::string& path_prefix, const vec3_t& near, float reach);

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
// its height spans on the screen). A window drawn in the world is a job label when it shows a pay; the
// direction signs' boards show only names. Drawn is not seen: the label may stand behind the camera or
// off the window; `on_screen` and `text_pixels` say what the player's eye got of it.
struct drawn_job_label_t {
    vec3_t anchor;
    std::string text;
    float distance = 0.0f;
    float height = 0.0f;
    int end_order = 0;  // the drawing order its markup ends before
    // Drawn in the player's own view of the world, not in a mirror's (whose picture the HUD holds).
    bool in_main_view = false;
    // Every corner of every character lies in front of the camera and inside the main view.
    bool on_screen = false;
    // The height on the window, in pixels, of its characters' line: the middle of their heights, so that
    // a small mark beside the pay does not stand for its text (0 when it drew none); and the height of
    // the view that drew it.
    float text_pixels = 0.0f;
    float view_height = 0.0f;
};

std::vector<drawn_job_label_t> drawn_job_labels();
// A line of text a person reads at a glance stands at least 12 pixels tall on a window 768 pixels high
// (its capitals then about 8); on another window the same share of its height.
constexpr float readable_text_share = 12.0f / 768.0f;
// The job labels of the newest frame that a player can read: wholly on the window, their characters'
// line at least `readable_text_share` of the main view's height.
std::vector<drawn_job_label_t> readable_job_labels();

// True when a markup item was drawn inside a window drawn in the world (a job label, a sign's board),
// not on the screen.
bool drawn_in_the_world(const pml_drawn_t& drawn);

// The characters the newest frame's markup drew on the screen (each picture as '#'), without the job
// labels it drew in the world.
std::string screen_text();

// The amounts of money ("$12,345", "-$80") a text shows, in order.
std::vector<long> amounts_in(const std::string& text);

// The money the main HUD shows in a frame's drawn text: the amount drawn last before its prestige
// label (a dock's window and the job's panel draw amounts of their own before and after it).
long hud_money(const std::string& text);

// A box of the screen (1024 x 768, y up) where the main HUD draws the gear: beside the engine-speed dial
// outside the cabin, on its plate on the dashboard in the cabin view.
struct gear_box_t {
    float left, right, bottom, top;
};
constexpr gear_box_t dial_gear_box{464.0f, 512.0f, 64.0f, 96.0f};
constexpr gear_box_t cabin_gear_box{946.0f, 970.0f, 56.0f, 96.0f};

// The gear `box` shows in the newest frame ('1', 'R', 'N' ...), 0 when it shows none.
char gear_shown(const gear_box_t& box = dial_gear_box);
