// Drawing the built city blocks: the ground polygon of each block, then its buildings, each stretched
// along its side to fill it, with the day or the night shaders of the block's look.
#include "engine/gfx_render.h"
#include "engine/gfx_view.h"
#include "engine/psm.h"
#include "common/engine_api.h"
#include "road/segments/instances/seg_server_mirror_cull.h"
#include "road/segments/server/seg_server_city_blocks.h"

namespace {

// Colour passed with every building part drawn.
constexpr unsigned city_white = 0xFFFFFFFFu;

}  // namespace

void seg_city_blocks_t::draw(const map_array_t<map_cityblock_t>& blocks, const bool night) const
{
    for (const std::unique_ptr<city_block_instance_t>& built : blocks_) {
        // Null entries and block indices outside the map array are skipped.
        if (!built || built->block < 0 || built->block >= blocks.count)
            continue;
        const map_cityblock_t& record = blocks[built->block];
        const int32_t n = record.point_count;
        // The ground: the outline as one fan, with the record's normals and texture coordinates.
        if (n >= 3 && n <= map_cityblock_max_points) {
            // Any shader index outside -1 to terrain_shader_count - 1 is replaced by -1.
            const int32_t shader =
                record.shader >= -1 && record.shader < defs_.terrain_shader_count ? record.shader : -1;
            gfx_data_t data;
            data.flags = gfx_data_positions | gfx_data_normals | gfx_data_texcoords | gfx_data_world;
            data.primitive = gfx_triangle_fan;
            data.shader = defs_.terrain_shaders ? defs_.terrain_shaders[shader].shader : nullptr;
            data.vertex_count = n;
            data.positions = &record.points[0].x;
            data.normals = &record.normals[0].x;
            data.texcoords = &record.texcoords[0][0];
            api::gfx_cache_data(&data);
        }
        // With no valid look the ground is still drawn, but no buildings.
        if (record.definition < 0 || static_cast<size_t>(record.definition) >= defs_.cityblock_looks.size())
            continue;
        const cityblock_look_t& look = defs_.cityblock_looks[static_cast<size_t>(record.definition)];
        for (int32_t b = 0; b < built->building_count; ++b) {
            const int32_t kind_index = built->kinds[b];
            // Kind indices outside the look's kinds skip just that building.
            if (kind_index < 0 || kind_index >= look.kind_count)
                continue;
            const cityblock_kind_t& kind = look.kinds[kind_index];
            if (kind.model < 0 || static_cast<size_t>(kind.model) >= defs_.cityblock_models.size())
                continue;
            psm_t* const model = defs_.cityblock_models[static_cast<size_t>(kind.model)].model;
            const vec3_t& at = built->positions[b];
            // The building's stretch goes to the mirror cull along with its position.
            if (!model || seg_outside_mirror(model, at, built->stretch[b]))
                continue;
            // The push and pop keep each building's translate, rotate and scale from carrying over
            // to the next.
            api::gfx_push();
            const quat_t& turn = built->rotations[b];
            const float offset[3] = {at.x, at.y, at.z};
            const float rotation[4] = {turn.x, turn.y, turn.z, turn.w};
            // A building's width runs along its model's z axis, which its side's yaw lays along the side.
            const float stretch[3] = {1.0f, 1.0f, built->stretch[b]};
            // Because the scale is applied last, it acts on model-space z before the rotation and
            // the offset.
            api::gfx_translate(offset);
            api::gfx_qrotate(rotation);
            api::gfx_scale(stretch);
            // The shader list ends at the first -1 or after cityblock_kind_shaders entries, and
            // the list position is the part number drawn.
            for (int32_t part = 0; part < cityblock_kind_shaders && kind.shaders[part] != -1; ++part) {
                const int32_t pair = kind.shaders[part];
                const gfx_shader_t* shader = nullptr;
                // A pair index out of range leaves the shader null; otherwise night picks the
                // pair's second shader and day its first.
                if (pair >= 0 && static_cast<size_t>(pair) < defs_.cityblock_shaders.size())
                    shader = night ? defs_.cityblock_shaders[static_cast<size_t>(pair)].second.shader
                                   : defs_.cityblock_shaders[static_cast<size_t>(pair)].first.shader;
                api::psm_draw_part(model, part, shader, 1, city_white);
            }
            api::gfx_pop();
        }
    }
}
