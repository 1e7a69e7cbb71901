#pragma once
#include <cstdint>

#include "ui/components/ui_flat_view.h"

struct c_item_t;

// A rating of 0 to 5 stars ("ui.comp.stars"): five star pictures in a row, lit in gold up to its
// "value" (a part of a star for a fraction) and dim beyond. The company screens write a prestige or a
// driver's rating into "value" as the number of stars; the stars are square, as high as the view (or a
// fifth of its width when that is less), from its left edge and centred between its top and bottom.
class ui_comp_stars_t : public ui_flat_view_t {
public:
    // "value": the stars lit, 0 to 5 (beyond counts as the nearest end); chained to the view's own.
    static const evalue_def_t evd_value;

    const evalue_def_t* get_evalue_root() const override { return &evd_value; }
    const char* get_default_name() const override { return "ui.comp.stars"; }
    // Submits the dim row and, over it, the lit part, while the view is visible.
    void draw() override;

    // The stars lit, limited to 0 .. 5.
    float lit_stars() const;

    float value = 0.0f;  // "value"
    // The dim row's corners and the lit part's, each a strip (left top, right top, left bottom, right
    // bottom), with the picture repeated once a star along them.
    float row_vertices[4][3] = {};
    float lit_vertices[4][3] = {};
    float row_texcoords[8] = {};
    float lit_texcoords[8] = {};
    uint32_t row_colours[4] = {};
    uint32_t lit_colours[4] = {};
    c_item_t* shader = nullptr;  // `ui_star_picture`

private:
    // Phase 0 of init: loads the star picture (once); phase 0 of destroy gives it back.
    void set_up_drawing() override;
    void release_drawing() override;
    // Places one strip `stars` stars long from x `left`, with its texture coordinates.
    void place_strip(float left, float bottom, float size, float stars, float (&vertices)[4][3],
                     float (&texcoords)[8]) const;
};

// How many stars a rating has, and the vertex colours (the engine's 0xAARRGGBB) of a lit star, gold,
// and of a dim one.
constexpr int ui_star_count = 5;
// The picture of one star, white, tinted by its colour.
constexpr const char* ui_star_picture = "/ui/pics/star.shd";
constexpr uint32_t ui_star_lit_colour = 0xFFFFC830u;
constexpr uint32_t ui_star_dim_colour = 0x50FFFFFFu;
