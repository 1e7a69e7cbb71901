/*
 * Builds a City Road edge into a single piece of its render slot and places what stands along it.
 * build_city_road finds the edge's definition and checks that its parts fit one pool block. It
 * then allocates one piece of up to two layers and places signs and, outside a preview, the
 * objects of place_city_road_objects, before carving each layer from the block and filling it.
 * Each model vertex is stretched between the two nodes: its x offsets it sideways, its y raises it
 * and its t blends start into end. place_city_road_objects acquires city blocks, spaces street
 * lights through place_lights and paints lane arrows from lane_arrow_kinds before a Cross at
 * either end.
 */
#include <algorithm>
#include <cmath>

#include "engine/geometry.h"
#include "engine/matrix.h"
#include "common/engine_api.h"
#include "road/segments/slots/base_ctrl.h"
#include "road/segments/slots/segment.h"
#include "road/segments/slots/segment_shaders.h"

namespace {

constexpr vec3_t city_up_axis(0.0f, 1.0f, 0.0f);

// True when a piece of these parts fits one block.
bool parts_fit(const city_road_def_t& def)
{
    int64_t bytes = 0;
    for (int32_t part = 0; part < def.part_count; ++part) {
        const road_section_t& piece = def.parts[part];
        // A part with more than 65535 vertices is refused whatever its byte total.
        if (piece.vertex_count() > 65535)
            return false;
        // Each vertex takes 32 bytes (position, normal, two uv floats) and each index two, plus
        // one more index. For example, 1000 vertices and 1500 indices come to 32000 + 3002 = 35002
        // bytes. Every part of the definition counts.
        bytes += 32 * static_cast<int64_t>(piece.vertex_count()) + 2 * (piece.index_count() + 1);
    }
    return bytes <= segment_block_bytes;
}

// Spacing of the street lights along each side, and how far beside the road's centre line they stand.
constexpr float light_spacing = 4000.0f;
constexpr float light_offset = 1300.0f;
// Lanes that can be painted with an arrow, and where the arrows lie: from the node along the road and
// from the centre line sideways.
constexpr int32_t arrow_lanes = 3;
constexpr float arrow_near = 50.0f;
constexpr float arrow_far = 600.0f;
constexpr float arrow_inner = 100.0f;
constexpr float arrow_outer = 300.0f;
constexpr float arrow_lane_width = 400.0f;

// Places the street lights of lamp `lamp` every 4000 along the road, starting `first` from the start
// node, 1300 beside the centre line (`side` -1 the first side, +1 the second), facing `facing`.
void place_lights(segment_t& slot, seg_server_t& server, const vec3_t& start, const vec3_t& forward,
                  const vec3_t& side_vector, const float length, const float first, const float side,
                  const int32_t lamp, const vec3_t& facing)
{
    quat_t rotation;
    // One rotation serves every light on this side.
    rotation.set_cartes(facing);
    // forward points from the end node to the start, so subtracting forward * d walks d from the
    // start toward the end.
    const auto place = [&](const float d) {
        light_instance_node_t* const light =
            server.instances().add_light(start - forward * d + side_vector * (side * light_offset), rotation, lamp);
        if (light && !slot.keep_instance(light))
            server.instances().remove_light(light);
    };
    // Lights are laid first back toward the start, then on toward the end. With length 10000 and
    // first 5000, they stand at 5000 and 1000, then at 9000. The second side, with first 3000,
    // gets 3000 and 7000.
    for (float d = first; d > 0.0f; d -= light_spacing)
        place(d);
    for (float d = first + light_spacing; d < length; d += light_spacing)
        place(d);
}

// The arrow kinds (-1 none, 0 left, 1 straight, 2 straight and right, 3 right) of the three lanes that
// enter Cross `cross` from node `node`, by the exits their curves reach.
void lane_arrow_kinds(base_ctrl_e& controller, map_edge_t& cross, const int32_t node, int32_t (&kinds)[arrow_lanes])
{
    static const int32_t left_exit[4] = {3, 2, 0, 1};
    static const int32_t straight_exit[4] = {1, 0, 3, 2};
    static const int32_t right_exit[4] = {2, 3, 1, 0};
    std::fill(std::begin(kinds), std::end(kinds), -1);
    const prefab_t* const prefab = controller.get_prefab_def(cross, nullptr);
    int32_t s = 0;
    // s is the Cross's arm slot that holds `node`. 4 means the Cross does not hold it.
    while (s < 4 && cross.nodes[s] != node)
        ++s;
    // Without a prefab, prefab nodes or the node, every lane stays -1 and no arrow is painted.
    if (!prefab || prefab->nodes.empty() || s == 4)
        return;
    const auto count = static_cast<int32_t>(prefab->nodes.size());
    // The double modulo keeps r in 0..3 for a negative centre_word. For example, centre_word -1, s
    // 0 and count 4 give ((-1 % 4) + 4) % 4 = 3, so r = 3.
    const int32_t r = ((cross.centre_word + s) % count + count) % count % 4;
    for (int32_t lane = 0; lane < arrow_lanes; ++lane) {
        int32_t& kind = kinds[lane];
        const int32_t* const curves = prefab_node_slot(*prefab, s, lane, cross.centre_word);
        // The curve list ends at the first -1; indices outside the prefab's curves are skipped.
        for (int32_t c = 0; c < prefab_slot_curves && curves[c] != -1; ++c) {
            if (curves[c] < 0 || static_cast<size_t>(curves[c]) >= prefab->curves.size())
                continue;
            const prefab_curve_t& curve = prefab->curves[static_cast<size_t>(curves[c])];
            // A left turn only claims a lane that is still none or left. Straight turns right into
            // 2 and none into 1, and right turns straight into 2 and none into 3. Curves reaching
            // left and straight leave 0; curves reaching straight and right leave 2.
            if (curve.exit_arms[left_exit[r]] && kind < 1)
                kind = 0;
            if (curve.exit_arms[straight_exit[r]])
                kind = kind == 3 ? 2 : kind == -1 ? 1 : kind;
            if (curve.exit_arms[right_exit[r]])
                kind = kind == -1 ? 3 : kind == 1 ? 2 : kind;
        }
    }
}

// Paints the lane arrows before Cross `cross` at `node` (the end `at` of this road, the road running
// on along `along` from it), into arrow ids `first_id` to `first_id` + 2.
void paint_lane_arrows(segment_t& slot, base_ctrl_e& controller, map_edge_t& cross, const int32_t node,
                       const vec3_t& at, const vec3_t& along, const vec3_t& side, const int32_t first_id,
                       const int32_t edge_index)
{
    int32_t kinds[arrow_lanes];
    lane_arrow_kinds(controller, cross, node, kinds);
    // Lanes that all allow the same turns need no arrows.
    if (kinds[0] == kinds[1] && kinds[1] == kinds[2])
        return;
    for (int32_t lane = 0; lane < arrow_lanes; ++lane) {
        if (kinds[lane] == -1)
            continue;
        // Lane 1 spans 500 to 700 beside the centre line, lane 2 spans 900 to 1100.
        const float inner = arrow_inner + arrow_lane_width * static_cast<float>(lane);
        const float outer = arrow_outer + arrow_lane_width * static_cast<float>(lane);
        const vec3_t a = at + along * arrow_near + side * inner;
        const vec3_t b = at + along * arrow_near + side * outer;
        const vec3_t c = at + along * arrow_far + side * inner;
        const vec3_t d = at + along * arrow_far + side * outer;
        // Two triangles, (a, b, c) and (c, b, d), cover the rectangle from 50 to 600 along the
        // road.
        const vec3_t quad[seg_arrow_quad_vertices] = {a, b, c, c, b, d};
        const int32_t id = first_id + lane;
        // The tag puts the arrow id in the top byte and the edge index below it. For example, id 4
        // and edge 10 give 67108874.
        slot.arrow_ids[id] =
            controller.seg_server->instances().add_lane_arrow(quad, kinds[lane], (id << 24) + edge_index);
    }
}

// The Cross on `node`'s link `link` when the node says that link holds one, null otherwise.
map_edge_t* cross_on_link(base_ctrl_e& controller, const map_node_t& node, const int32_t link)
{
    // Both the node's link kind and the edge's own kind must say Cross.
    if (node.link_kinds[link] != map_edge_cross || !controller.edges.valid(node.links[link]))
        return nullptr;
    map_edge_t& edge = controller.edges[node.links[link]];
    return edge.kind == map_edge_cross ? &edge : nullptr;
}

}  // namespace

void segment_t::place_city_road_objects(base_ctrl_e& controller, map_edge_t& edge, const int32_t edge_index)
{
    seg_server_t& server = *controller.seg_server;
    const map_node_t& start = controller.nodes[edge.nodes[0]];
    const map_node_t& end = controller.nodes[edge.nodes[1]];
    const vec3_t side_start = start.direction.cross(city_up_axis).normalized();
    const vec3_t side_end = end.direction.cross(city_up_axis).normalized();
    // forward points from the end node back to the start.
    const vec3_t forward = (start.position - end.position).normalized();
    // City blocks, second side first; the piece's bounds reach over them.
    for (int side = 1; side >= 0; --side) {
        // Each side's profile field names its city-block record, -1 for none.
        const int32_t record = edge.sides[side].profile;
        if (record == -1)
            continue;
        if (!controller.cityblocks.valid(record)) {
            api::error("City road %d names city block %d, which the map does not hold", edge_index, record);
            continue;
        }
        server.city_blocks().acquire(record, controller.cityblocks[record]);
        // The record is remembered so that release_city_parts gives it back when the slot is
        // freed.
        city_blocks[side] = record;
        // Piece 0's bounds reach edge.length to that side of the start node.
        widen(0, side == 1 ? start.position + side_start * edge.length : start.position - side_start * edge.length);
    }
    // Street lights, the first side's from the middle of the road, the second side's between them.
    vec3_t flat_forward = forward;
    // Flattening keeps the lights upright on a slope.
    flat_forward.y = 0.0f;
    flat_forward = flat_forward.normalized();
    const float half = edge.length * 0.5f;
    // A side's vegetation field names its lamp. The second side's lights start half a spacing
    // (2000) nearer the start, falling between the first side's lights.
    if (edge.sides[0].vegetation != -1)
        place_lights(*this, server, start.position, forward, side_start, edge.length, half, -1.0f,
                     edge.sides[0].vegetation, flat_forward * -1.0f);
    if (edge.sides[1].vegetation != -1)
        place_lights(*this, server, start.position, forward, side_start, edge.length, half - light_spacing * 0.5f, 1.0f,
                     edge.sides[1].vegetation, flat_forward);
    // Lane arrows before a Cross at either end.
    if (map_edge_t* cross = cross_on_link(controller, start, 0))
        paint_lane_arrows(*this, controller, *cross, edge.nodes[0], start.position, forward * -1.0f, side_start * -1.0f,
                          0, edge_index);
    // The start's link 0 is taken as its Cross side. At the end node, the link that is not this
    // edge holds the Cross.
    const bool second_is_this = end.links[1] == edge_index;
    if (map_edge_t* cross = cross_on_link(controller, end, second_is_this ? 0 : 1))
        paint_lane_arrows(*this, controller, *cross, edge.nodes[1], end.position, forward, side_end, 3, edge_index);
}

bool segment_t::build_city_road(base_ctrl_e& controller, map_edge_t& edge, const bool preview)
{
    const seg_server_t* server = controller.seg_server;
    const map_node_t* start = nullptr;
    const map_node_t* end = nullptr;
    const city_road_def_t* const found =
        server ? segment_buildable_def(controller, edge, server->defs().city_road_defs, start, end) : nullptr;
    if (!found)
        return false;
    const city_road_def_t& def = *found;
    if (!parts_fit(def)) {
        api::error("City road %s does not fit one piece; edge %d is not built", def.name,
                   static_cast<int32_t>(&edge - controller.edges.begin()));
        return false;
    }
    centre = (start->position + end->position) * 0.5f;
    // At most two parts are built: the road layer and the sidewalk layer.
    const int32_t parts = std::min(def.part_count, 2);
    if (!allocate(controller, 1, parts))
        return false;
    subdivision_count = 1;
    // The texture repeats a whole number of times, at least once. For example, length 2500 over a
    // definition length of 1000 rounds 2.5 up to 3.
    const float repeats = std::max(1.0f, std::round(edge.length / def.length()));
    const vec3_t side_start = start->direction.cross(city_up_axis).normalized();
    const vec3_t side_end = end->direction.cross(city_up_axis).normalized();
    const vec3_t forward = (start->position - end->position).normalized();
    mat4_t turn;
    // The road's heading turns every model normal.
    matrix_set_rotate(turn, cartes_2_ypr(forward));
    if (edge.sign != -1)
        place_sign(controller, edge, *start, start->direction, *end, end->direction);
    // Previews place no city blocks, lights or arrows.
    if (!preview)
        place_city_road_objects(controller, edge, static_cast<int32_t>(&edge - controller.edges.begin()));
    segment_mesh_carver_t carver(piece_at(0).block);
    for (int32_t part = 0; part < parts; ++part) {
        const road_section_t& model = def.parts[part];
        segment_layer_t& layer = layer_at(0, part);
        layer.vertex_count = model.vertex_count();
        layer.index_count = model.index_count();
        // The carver takes each layer's arrays from the block by the counts just set, one layer
        // after another.
        carver.carve(layer);
        set_up_layer(0, part,
                     part == 0 ? segment_table_shader(server->defs().road_shaders, server->defs().road_shader_count,
                                                      edge.road_type)
                               : segment_table_shader(server->defs().sidewalk_shaders, server->defs().sidewalk_count,
                                                      edge.centre_word));
        std::copy(model.indices.begin(), model.indices.end(), layer.indices);
        for (int32_t v = 0; v < layer.vertex_count; ++v) {
            const auto at = static_cast<size_t>(v);
            const vec3_t& x = model.positions[at];
            // The model's x shifts a vertex sideways from each node and its y raises it above that
            // node; t blends the two. For example, x.x = 200 and t = 0.5 gives the point midway
            // between the two offset nodes.
            vec3_t a = start->position - side_start * x.x;
            a.y = start->position.y + x.y;
            vec3_t b = end->position - side_end * x.x;
            b.y = end->position.y + x.y;
            const vec3_t point = a + (b - a) * model.t[at];
            layer.positions[v] = point;
            const vec3_t normal = model.normals.empty() ? city_up_axis : model.normals[at];
            // Normals are turned to the road's heading and scaled by the terrain-noise shading at
            // the point.
            layer.normals[v] = mult_normal_matrix_fast(turn, normal) * segment_shading(point);
            layer.uvs[2 * v] = model.uvs.empty() ? 0.0f : model.uvs[2 * at];
            // Only the v coordinate is scaled by the repeat count; u stays as modelled.
            layer.uvs[2 * v + 1] = (model.uvs.empty() ? 0.0f : model.uvs[2 * at + 1]) * repeats;
            // Every vertex widens piece 0's bounds, which the draw tests against the view box.
            widen(0, point);
        }
    }
    return true;
}
