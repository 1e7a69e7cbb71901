/*
 * Keeps the road network's record arrays and its semaphore array. Nodes and aux nodes are merged
 * by distance, so a point already within the merge distance of a node answers that node's index
 * and edges built from shared points meet at one node. The other records are only appended.
 * Semaphores live apart in system memory sized from semaphore_count; build_semaphores must run
 * before the semaphore setters, which assert the id is built.
 */
#include "road/network/road_network.h"

#include "engine/check.h"

namespace {

// Index of the first node of `nodes` closer than the merge distance to `position`, or -1.
template <typename A> int32_t find_close_node(const A& nodes, const vec3_t& position)
{
    // A linear scan: the lowest index within the merge distance wins, even when a later node is
    // nearer.
    for (int32_t i = 0; i < nodes.count; ++i) {
        // Squared lengths spare a square root: an offset of 0.3 gives 0.09, under 0.1, and merges;
        // 0.32 gives 0.1024 and does not.
        if ((nodes[i].position - position).length_sq() < map_node_merge_distance_sq)
            return i;
    }
    return -1;
}

}  // namespace

int32_t road_network_t::add_node(const vec3_t& position)
{
    const int32_t close = find_close_node(nodes, position);
    if (close >= 0)
        return close;
    // A full array grows by map_node_step; on -1 nothing is written.
    const int32_t index = nodes.append(map_node_step);
    if (index >= 0)
        nodes[index] = map_node_make(position);
    return index;
}

int32_t road_network_t::add_aux_node(const vec3_t& position)
{
    const int32_t close = find_close_node(aux_nodes, position);
    if (close >= 0)
        return close;
    const int32_t index = aux_nodes.append(map_node_step);
    if (index >= 0)
        aux_nodes[index] = map_aux_node_make(position);
    return index;
}

int32_t road_network_t::add_edge() { return edges.append(map_edge_step); }
int32_t road_network_t::add_aux_edge() { return aux_edges.append(map_edge_step); }
int32_t road_network_t::add_sign() { return signs.append(map_item_step); }
int32_t road_network_t::add_cityblock() { return cityblocks.append(map_item_step); }
int32_t road_network_t::add_freeitem() { return freeitems.append(map_item_step); }
int32_t road_network_t::add_miscitem() { return miscitems.append(map_item_step); }
int32_t road_network_t::add_stamp_group() { return stamps.append(map_stamp_step, map_stamp_group_size); }

void road_network_t::free_semaphores()
{
    if (semaphores_)
        api::mem_sys_free(semaphores_);
    semaphores_ = nullptr;
    semaphores_built_ = 0;
    semaphore_count = 0;
}

bool road_network_t::build_semaphores()
{
    // Read before free_semaphores, which resets semaphore_count to 0.
    const int32_t count = semaphore_count;
    free_semaphores();
    // Zero or a negative count leaves no array, and the count 0, yet succeeds.
    if (count <= 0)
        return true;
    semaphores_ =
        static_cast<map_semaphore_t*>(api::mem_sys_alloc(sizeof(map_semaphore_t) * static_cast<size_t>(count)));
    if (!semaphores_)
        return false;
    for (int32_t i = 0; i < count; ++i)
        semaphores_[i] = map_semaphore_t{map_semaphore_unused, map_light_open, 0, vec3_t{}};
    // The count comes back only on success; after a failed allocation it stays 0.
    semaphore_count = semaphores_built_ = count;
    return true;
}

void road_network_t::set_up_semaphore(const int32_t id, const vec3_t& position, const int32_t wait)
{
    kv_assert(semaphore_built(id));
    map_semaphore_t& semaphore = semaphores_[id];
    semaphore.wait = wait;
    semaphore.position = position;
    // Marks the semaphore as in use, no longer at the never-used reservation build_semaphores gave
    // it.
    semaphore.reservation = map_semaphore_free;
}

void road_network_t::reserve_semaphore(const int32_t id, const int32_t reservation)
{
    kv_assert(semaphore_built(id));
    semaphores_[id].reservation = reservation;
}

void road_network_t::set_semaphore_light(const int32_t id, const int32_t light)
{
    kv_assert(semaphore_built(id));
    semaphores_[id].light = light;
}

void road_network_t::clear_records()
{
    // Capacities and memory stay, so the next map refills the same storage.
    nodes.count = aux_nodes.count = edges.count = aux_edges.count = signs.count = 0;
    stamps.count = cityblocks.count = freeitems.count = miscitems.count = 0;
    free_semaphores();
}

void road_network_t::free_records()
{
    nodes.release();
    aux_nodes.release();
    edges.release();
    aux_edges.release();
    signs.release();
    stamps.release();
    cityblocks.release();
    freeitems.release();
    miscitems.release();
    free_semaphores();
}
