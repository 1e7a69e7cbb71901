/*
 * Gives back uses of render packets and queues one draw of a road-network mesh in an identity
 * world frame, lit only on request.
 */
#include "road/segments/slots/segment_mesh_packets.h"

#include "engine/gfx_render.h"
#include "common/engine_api.h"

namespace {

// The frame every packet of the road network is drawn in: the world's own.
constexpr float world_frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

void segment_drop_packet(r_packet_t*& packet)
{
    // The packet is freed only when this release brings its count to zero; the caller's pointer is
    // cleared either way.
    if (packet && packet->dec_refs() == 0)
        api::gfx_free_packet(packet);
    packet = nullptr;
}

bool segment_queue_mesh(r_packet_t* const vertices, r_packet_t* const indices, const gfx_shader_t* const shader,
                        const bool lit, const void* const lights)
{
    r_proto_t* proto = api::gfx_alloc_proto(1);
    if (!proto)
        return false;
    proto->set_vertex_packet(0, vertices);
    proto->set_index_packet(indices);
    proto->set_shader(shader);
    proto->flags = 0;
    proto->set_frame(world_frame);
    if (lit)
        proto->set_lights(lights);
    api::gfx_queue_proto(proto);
    // Gives back this function's use of the prototype after queueing; it is freed here only when
    // no use remains.
    if (proto->dec_refs() == 0)
        api::gfx_free_proto(proto);
    return true;
}
