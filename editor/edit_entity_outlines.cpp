#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/eblock.h"
#include "engine/entity.h"
#include "engine/entity_proc.h"
#include "common/engine_api.h"
#include "editor/edit_ctrl.h"

// The outlines that the editor world's entities draw for the map maker (a box helper's box).

namespace {

// Points one entity may hand over in one command: twelve segments and more.
constexpr int max_outline_points = 256;

// An entity's colour (red + green x 256 + blue x 65536) as the line call takes it (0xAARRGGBB, opaque).
uint32_t line_colour(const uint32_t packed)
{
    const uint32_t red = packed & 0xFFu;
    const uint32_t green = packed >> 8 & 0xFFu;
    const uint32_t blue = packed >> 16 & 0xFFu;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Draws what `entity` asks for: its segments as lines.
void draw_outline(entity_t& entity)
{
    edit_draw_cmd_t command;
    std::array<float, max_outline_points * 3> points{};
    if (entity.edit_draw(&command, points.data(), 0) <= 0 || command.kind != edit_draw_segments)
        return;
    // An entity that claims more segments than the points hold draws what the points hold.
    const int segments = std::clamp(command.segment_count, 0, max_outline_points / 2);
    const uint32_t colour = line_colour(command.colour);
    for (int s = 0; s < segments; ++s)
        api::gfx_line_plain(colour, &points[static_cast<size_t>(s) * 6], &points[static_cast<size_t>(s) * 6 + 3]);
}

}  // namespace

void edit_drawing_t::draw_entity_outlines()
{
    const entity_proc_t* const world = ctrl_.process();
    if (!world)
        return;
    for (const eblock_t* block : world->eblocks())
        for (int i = 0; block && i < block->count(); ++i)
            if (entity_t* const entity = block->entity(i))
                draw_outline(*entity);
}
