/*
 * Draws a star rating as two textured quads each visible frame: a dim row as long as all the
 * stars, then a lit strip over its left part whose length is the clamped value. `place_strip`
 * fills the corner and texture arrays, with u running from 0 to the star count so the picture
 * repeats once a star along the strip. `lit_stars` limits the value to 0 .. `ui_star_count`. The
 * star shader is loaded in phase 0 of init and given back in phase 0 of destroy, and both draws
 * use it.
 */
#include "ui/components/ui_comp_stars.h"

#include <algorithm>

#include "ui/components/ui_quad_draw.h"

// The default "0" leaves every star dim, and the chain goes on to the view's own "id".
const evalue_def_t ui_comp_stars_t::evd_value =
    evalue_member("value", evalue_real, sizeof(float), evalue_bind<&ui_comp_stars_t::value>, &ui_view_t::evd_id, "0");

void ui_comp_stars_t::set_up_drawing()
{
    // Loads only while no shader is held, so a repeated phase 0 does not load a second copy.
    if (!shader)
        shader = ui_shader_load(ui_star_picture);
}

void ui_comp_stars_t::release_drawing() { ui_shader_release(shader); }

float ui_comp_stars_t::lit_stars() const
{
    // Written as "!(value > 0)" so that a value that is no number lights nothing.
    if (!(value > 0.0f))
        return 0.0f;
    // For example, 3.5 stays 3.5 and 7 becomes 5.
    return std::min(value, static_cast<float>(ui_star_count));
}

void ui_comp_stars_t::place_strip(const float left, const float bottom, const float size, const float stars,
                                  float (&vertices)[4][3], float (&texcoords)[8]) const
{
    const float right = left + size * stars;
    const float top = bottom + size;
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    // u runs from 0 to `stars`, one unit a star, so a lit strip of 2.5 stops halfway across the
    // third picture.
    const float uv[8] = {0.0f, 0.0f, stars, 0.0f, 0.0f, 1.0f, stars, 1.0f};
    for (int i = 0; i < 4; ++i) {
        vertices[i][0] = corners[i][0];
        vertices[i][1] = corners[i][1];
        vertices[i][2] = 0.0f;
    }
    std::copy(std::begin(uv), std::end(uv), texcoords);
}

void ui_comp_stars_t::draw()
{
    if (!is_visible())
        return;
    const float height = rect.top - rect.bottom;
    // The stars are square: a rect 200 wide and 30 high gives min(30, 40) = 30, and one 100 wide
    // gives 20.
    const float size = std::min(height, (rect.right - rect.left) / static_cast<float>(ui_star_count));
    // A zero, negative or non-number size draws nothing.
    if (!(size > 0.0f))
        return;
    // Centres the row between top and bottom: a height of 30 with a size of 20 raises the bottom
    // by 5.
    const float bottom = rect.bottom + (height - size) / 2.0f;
    place_strip(rect.left, bottom, size, static_cast<float>(ui_star_count), row_vertices, row_texcoords);
    std::fill(std::begin(row_colours), std::end(row_colours), ui_star_dim_colour);
    gfx_data_t row = ui_quad_record(ui_quad_world_flags, 4, &row_vertices[0][0], row_colours, row_texcoords);
    ui_submit_quads(row, shader);
    const float lit = lit_stars();
    // `lit_stars` gives 0 for a value that is not above 0, so only the dim row is shown.
    if (lit <= 0.0f)
        return;
    place_strip(rect.left, bottom, size, lit, lit_vertices, lit_texcoords);
    std::fill(std::begin(lit_colours), std::end(lit_colours), ui_star_lit_colour);
    gfx_data_t part = ui_quad_record(ui_quad_world_flags, 4, &lit_vertices[0][0], lit_colours, lit_texcoords);
    ui_submit_quads(part, shader);
}
