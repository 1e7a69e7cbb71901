#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/gfx_render.h"
#include "engine/log.h"

r_packet_t::r_packet_t(const r_packet_decl_t* declaration, void* owner, int element)
    : declaration_(declaration), owner_(owner), element_(element)
{}

void r_packet_t::set_item(void* item, int element)
{
    owner_ = item;
    element_ = element;
}

namespace {

// The frame a prototype starts with (the same in either storage order).
constexpr float identity_frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

r_proto_t::r_proto_t(int vertex_packets) { renew(vertex_packets); }

r_proto_t::~r_proto_t() { delete[] vertex_packets_; }

void r_proto_t::renew(int vertex_packets)
{
    vertex_packet_count_ = vertex_packets > 0 ? vertex_packets : 1;
    if (vertex_packet_count_ > vertex_packet_room_) {
        delete[] vertex_packets_;
        vertex_packets_ = new r_packet_t*[static_cast<size_t>(vertex_packet_count_)];
        vertex_packet_room_ = vertex_packet_count_;
    }
    std::fill_n(vertex_packets_, vertex_packet_count_, nullptr);
    index_packet_ = nullptr;
    shader_ = nullptr;
    lmap_ = nullptr;
    lights_ = nullptr;
    light_effects_ = nullptr;
    std::memcpy(frame_, identity_frame, sizeof frame_);
    flags = 0;
    refs_ = 1;
}

void r_proto_t::set_vertex_packet(int index, r_packet_t* packet)
{
    if (index < 0 || index >= vertex_packet_count_) {
        error("r_proto_t: vertex packet %d out of range (%d)", index, vertex_packet_count_);
        return;
    }
    vertex_packets_[index] = packet;
}

r_packet_t* r_proto_t::vertex_packet(int index) const
{
    return index >= 0 && index < vertex_packet_count_ ? vertex_packets_[index] : nullptr;
}

void r_proto_t::set_frame(const float* matrix)
{
    if (matrix)
        std::memcpy(frame_, matrix, sizeof frame_);
}

ENGINE_API r_packet_t* gfx_alloc_packet(const r_packet_decl_t* declaration, void* owner, int element)
{
    if (!declaration) {
        error("gfx_alloc_packet: no declaration");
        return nullptr;
    }
    return new (std::nothrow) r_packet_t(declaration, owner, element);
}

ENGINE_API void gfx_free_packet(r_packet_t* packet) { delete packet; }

namespace {

// Prototypes given back, handed out again: the roads and the map's meshes ask for one for each layer
// they draw, every frame, and the queue gives them all back at its flush. Kept for the life of the
// process (never destroyed, so a prototype given back late at exit still finds it).
constexpr size_t max_spare_protos = 1024;
std::vector<std::unique_ptr<r_proto_t>>& spare_protos()
{
    static auto* const spare = new std::vector<std::unique_ptr<r_proto_t>>();
    return *spare;
}

}  // namespace

ENGINE_API r_proto_t* gfx_alloc_proto(int vertex_packets)
{
    std::vector<std::unique_ptr<r_proto_t>>& spare = spare_protos();
    if (spare.empty())
        return new (std::nothrow) r_proto_t(vertex_packets);
    r_proto_t* const proto = spare.back().release();
    spare.pop_back();
    proto->renew(vertex_packets);
    return proto;
}

ENGINE_API void gfx_free_proto(r_proto_t* proto)
{
    std::vector<std::unique_ptr<r_proto_t>>& spare = spare_protos();
    if (proto && spare.size() < max_spare_protos) {
        if (spare.capacity() == 0)
            spare.reserve(max_spare_protos);
        spare.emplace_back(proto);
        return;
    }
    delete proto;
}
