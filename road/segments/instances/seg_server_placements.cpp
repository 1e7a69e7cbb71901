// The run-time instances the segment builds place: vegetation and other static models, sign boards,
// traffic lights, street lights, movers and painted lane arrows.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/snd.h"
#include "common/engine_api.h"
#include "road/segments/server/seg_server_placements.h"
#include "road/segments/server/seg_server.h"

namespace {

// Texture coordinates of a lane-arrow quad's six vertices (its two triangles).
constexpr float arrow_quad_uvs[seg_arrow_quad_vertices * 2] = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
// Bits of a lane-arrow handle that hold the first vertex; the kind is above them.
constexpr int32_t arrow_vertex_bits = 24;
// Low 24 bits all set (0xFFFFFF); a handle's first vertex is read through this mask.
constexpr int32_t arrow_vertex_mask = (1 << arrow_vertex_bits) - 1;

}  // namespace

model_instance_node_t* seg_placements_t::add_model_instance(const int32_t model, const vec3_t& position,
                                                            const vec3_t& normal, const int32_t rotation)
{
    // The model must index veg_models and the rotation lie in 0 to seg_rotation_count - 1;
    // otherwise nothing is stored and null is returned.
    if (!in_table(model, server_.defs().veg_models) || rotation < 0 || rotation >= seg_rotation_count) {
        api::error("Model instance of model %d with rotation %d: no such model or rotation; it is not placed", model,
                   rotation);
        return nullptr;
    }
    model_instance_t instance;
    instance.position = position;
    instance.model = model;
    instance.rotation = rotation;
    instance.normal = normal;
    // The colour is lit from the sun at placement time; relight recomputes it when the sun
    // changes.
    instance.colour = server_.lighting().lit_colour(normal);
    // The table of per-model lists grows on demand up to this model's index, and the list itself
    // is made on first use, so unused models cost a null slot only.
    if (model_instances_.size() <= static_cast<size_t>(model))
        model_instances_.resize(static_cast<size_t>(model) + 1);
    std::unique_ptr<vdatalist_t<model_instance_t>>& list = model_instances_[static_cast<size_t>(model)];
    if (!list)
        list = std::make_unique<vdatalist_t<model_instance_t>>();
    // The node returned is the handle remove_model_instance takes back.
    return list->append(instance);
}

void seg_placements_t::remove_model_instance(model_instance_node_t* instance)
{
    // The list is found through the model stored in the instance, so a null node or a model with
    // no list removes nothing.
    if (instance && in_table(instance->value().model, model_instances_) &&
        model_instances_[static_cast<size_t>(instance->value().model)])
        model_instances_[static_cast<size_t>(instance->value().model)]->remove(instance);
}

const vdatalist_t<model_instance_t>* seg_placements_t::model_instances(const int32_t model) const
{
    return in_table(model, model_instances_) ? model_instances_[static_cast<size_t>(model)].get() : nullptr;
}

// Called after the lighting's sun changes, so every placed static model takes the new sun, ambient
// and diffuse from its stored normal.
void seg_placements_t::relight()
{
    for (const std::unique_ptr<vdatalist_t<model_instance_t>>& list : model_instances_)
        if (list)
            for (model_instance_t& instance : *list)
                instance.colour = server_.lighting().lit_colour(instance.normal);
}

board_instance_node_t* seg_placements_t::add_board_instance(const int32_t definition)
{
    // An unknown definition yields model -1, which fails the sign-model check below, so both cases
    // share one message.
    const int32_t model = in_table(definition, server_.defs().sign_boards)
                              ? server_.defs().sign_boards[static_cast<size_t>(definition)].model
                              : -1;
    if (!in_table(model, server_.defs().sign_models)) {
        api::error("Sign board %d has no sign model the server holds; it is not placed", definition);
        return nullptr;
    }
    const sign_model_t& sign = server_.defs().sign_models[static_cast<size_t>(model)];
    board_instance_t instance;
    instance.definition = definition;
    instance.flags = sign.flag ? board_model_flag : 0;
    for (int32_t i = 0; i < sign_billboards; ++i) {
        instance.boxes[i] = sign.billboard_sizes[i];
        instance.box_centres[i] = sign.billboard_centres[i];
    }
    // Each board, up to the lower of the sign's board count and board_instance_boards, takes the
    // last item of its stack; an empty stack only logs and leaves that board without an item, and
    // the instance is still placed.
    for (int32_t board = 0; board < std::min(sign.board_count, board_instance_boards); ++board) {
        std::vector<c_item_t*>& stack = board_stacks_[board_stack_of(board)];
        if (stack.empty()) {
            api::error(board == 0 ? "Left board stack exhausted." : "Right board stack exhausted.");
            continue;
        }
        instance.boards[board] = stack.back();
        stack.pop_back();
    }
    board_instance_node_t* const node = boards_.append(instance);
    // Only an appended node's value goes into loose_instances_, as a pointer into the list.
    if (node)
        loose_instances_.push_back(&node->value());
    return node;
}

lamp_instance_node_t* seg_placements_t::add_lamp(const vec3_t& position, const quat_t& rotation, const bool bit0,
                                                 const int32_t model, const bool bit1)
{
    if (!in_table(model, server_.defs().tr_lights)) {
        api::error("Traffic light of model %d: no such model; it is not placed", model);
        return nullptr;
    }
    lamp_instance_t lamp;
    lamp.position = position;
    lamp.rotation = rotation;
    lamp.model = model;
    // bit0 sets flag 1 and bit1 flag 2, so both give 3.
    lamp.flags = static_cast<uint8_t>((bit0 ? 1 : 0) | (bit1 ? 2 : 0));
    return lamps_.append(lamp);
}

void seg_placements_t::remove_lamp(lamp_instance_node_t* lamp) { lamps_.remove(lamp); }

light_instance_node_t* seg_placements_t::add_light(const vec3_t& position, const quat_t& rotation, const int32_t lamp)
{
    if (!in_table(lamp, server_.defs().cityblock_lamps)) {
        api::error("Street light of lamp %d: no such lamp; it is not placed", lamp);
        return nullptr;
    }
    light_instance_t light;
    light.position = position;
    light.rotation = rotation;
    light.lamp = lamp;
    return lights_.append(light);
}

void seg_placements_t::remove_light(light_instance_node_t* light) { lights_.remove(light); }

mover_instance_node_t* seg_placements_t::add_mover_instance(const int32_t model, const int32_t look)
{
    if (!in_table(model, server_.defs().freeitem_models)) {
        api::error("Mover of free-item model %d: no such model; it is not shown", model);
        return nullptr;
    }
    server_.free_items().check_look(model, look);
    mover_instance_t mover;
    mover.model = model;
    mover.look = look;
    // A free-item model with a sound plays it as the mover appears.
    if (snd_sound_t* const sound = server_.defs().freeitem_models[static_cast<size_t>(model)].sound)
        api::snd_play(sound);
    return movers_.append(mover);
}

uint32_t seg_placements_t::add_mover(const int32_t model, const int32_t look)
{
    // Returns 0 when no mover was made; handles start at 1, so 0 never names a mover.
    mover_instance_node_t* const node = add_mover_instance(model, look);
    if (!node)
        return 0;
    // A freed slot (null) is reused before the table grows: with slots [A, null, B] the new mover
    // takes slot 1 and gets handle 2.
    auto slot = std::find(mover_handles_.begin(), mover_handles_.end(), nullptr);
    if (slot == mover_handles_.end())
        slot = mover_handles_.insert(mover_handles_.end(), nullptr);
    *slot = node;
    return static_cast<uint32_t>(slot - mover_handles_.begin()) + 1;
}

mover_instance_t* seg_placements_t::mover_of(const uint32_t handle)
{
    // Handle 0, a handle past the table or a freed slot gives null.
    return handle != 0 && handle <= mover_handles_.size() && mover_handles_[handle - 1]
               ? &mover_handles_[handle - 1]->value()
               : nullptr;
}

void seg_placements_t::place_mover(const uint32_t handle, const vec3_t& position, const quat_t& rotation)
{
    mover_instance_t* const mover = mover_of(handle);
    if (!mover)
        return;
    mover->position = position;
    mover->rotation = rotation;
    // The model was checked when the mover was added, so this index is in the table; the sound
    // follows the mover.
    if (snd_sound_t* const sound = server_.defs().freeitem_models[static_cast<size_t>(mover->model)].sound) {
        const float at[3] = {position.x, position.y, position.z};
        api::snd_position(sound, at);
    }
}

void seg_placements_t::remove_mover(const uint32_t handle)
{
    if (!mover_of(handle))
        return;
    // The slot is cleared after the node goes, so the next add_mover can reuse this handle.
    remove_sound_instance(mover_handles_[handle - 1]);
    mover_handles_[handle - 1] = nullptr;
}

int32_t seg_placements_t::add_lane_arrow(const vec3_t vertices[seg_arrow_quad_vertices], const int32_t kind,
                                         const int32_t owner)
{
    if (!arrow_packets_ || kind < 0 || kind >= seg_arrow_kinds) {
        api::error("Lane arrow of kind %d: no such arrow table; it is not painted", kind);
        return -1;
    }
    seg_arrow_packet_t& packet = arrow_packets_[kind];
    if (packet.quad_count >= seg_arrow_quad_capacity) {
        api::error("Lane arrows of kind %d: the table's %d quads are taken; the arrow is not painted", kind,
                   seg_arrow_quad_capacity);
        return -1;
    }
    // Each quad takes seg_arrow_quad_vertices consecutive vertices; with 2 quads stored in kind 2,
    // first is 12 and the handle is (2 << 24) + 12 = 33554444.
    const int32_t first = packet.quad_count * seg_arrow_quad_vertices;
    std::copy(vertices, vertices + seg_arrow_quad_vertices, packet.positions + first);
    // Two texture coordinates per vertex, so the offset is twice the vertex index.
    std::memcpy(packet.texture_coords + 2 * first, arrow_quad_uvs, sizeof arrow_quad_uvs);
    std::vector<int32_t>& owners = arrow_owners_[kind];
    // owners holds one entry per quad, parallel to the packet's quads.
    owners.resize(static_cast<size_t>(packet.quad_count) + 1);
    owners[static_cast<size_t>(packet.quad_count)] = owner;
    ++packet.quad_count;
    return (kind << arrow_vertex_bits) + first;
}

int32_t seg_placements_t::remove_lane_arrow(const int32_t handle)
{
    // A handle splits back into its kind (upper bits) and first vertex (lower 24 bits).
    const int32_t kind = handle >> arrow_vertex_bits;
    const int32_t first = handle & arrow_vertex_mask;
    if (!arrow_packets_ || handle < 0 || kind >= seg_arrow_kinds)
        return -1;
    seg_arrow_packet_t& packet = arrow_packets_[kind];
    const int32_t quad = first / seg_arrow_quad_vertices;
    // The vertex must start a quad and that quad must still be in use, else nothing changes.
    if (first % seg_arrow_quad_vertices != 0 || quad >= packet.quad_count)
        return -1;
    // Quads are kept packed: removing the last quad only shrinks the table and returns -1.
    const int32_t last = --packet.quad_count;
    std::vector<int32_t>& owners = arrow_owners_[kind];
    if (quad == last) {
        owners.resize(static_cast<size_t>(last));
        return -1;
    }
    // Otherwise the last quad moves into the freed place, so it now answers to the removed handle;
    // its owner is returned so whoever holds the old handle can be found.
    const int32_t from = last * seg_arrow_quad_vertices;
    std::copy(packet.positions + from, packet.positions + from + seg_arrow_quad_vertices, packet.positions + first);
    std::memmove(packet.texture_coords + 2 * first, packet.texture_coords + 2 * from, sizeof arrow_quad_uvs);
    const int32_t moved = owners[static_cast<size_t>(last)];
    owners[static_cast<size_t>(quad)] = moved;
    owners.resize(static_cast<size_t>(last));
    return moved;
}
