#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "road/network/map_array.h"
#include "road/network/map_cityblock.h"
#include "road/segments/server/seg_server_collision.h"
#include "road/segments/server/seg_server_defs.h"
#include "road/segments/server/seg_server_instances.h"

// The buildings of the city blocks the built roads reach: each block built on first use from its look
// and seed, shared by count, drawn with its ground, and solid in the world's physics while there is one.
class seg_city_blocks_t {
public:
    seg_city_blocks_t(const seg_defs_t& defs, const seg_collision_t& collision) : defs_(defs), collision_(collision) {}
    seg_city_blocks_t(const seg_city_blocks_t&) = delete;
    seg_city_blocks_t& operator=(const seg_city_blocks_t&) = delete;

    // The buildings of city block `block` (its record `record`): built on first use, shared by count.
    city_block_instance_t* acquire(int32_t block, map_cityblock_t& record);
    // One user fewer of the block's buildings; the last frees them and clears the record's handle.
    void release(map_cityblock_t& record);
    // Lines the sides of the built block of `record` again (its outline or look changed); a record with
    // no built block changes nothing.
    void rebuild(const map_cityblock_t& record);
    // The built block under record handle `handle` (its slot + 1), null for 0 or a free slot.
    const city_block_instance_t* built(uint32_t handle) const;
    // Draws the built blocks of `blocks`: each ground polygon, then its buildings stretched along their
    // sides, with the day or the `night` shaders of their look.
    void draw(const map_array_t<map_cityblock_t>& blocks, bool night) const;

    // Gives every built block its collision mesh in the current physics; takes every mesh out again.
    void insert_collision();
    void remove_collision();
    // Takes every block's mesh out and frees every block (the server's unload).
    void clear();

private:
    // Lines the sides of the block's outline with buildings of its look, chosen by its seed.
    void build(city_block_instance_t& built, const map_cityblock_t& record) const;
    // Builds and inserts the collision mesh of `built` (a world with physics only).
    void insert_block_collision(city_block_instance_t& built) const;

    const seg_defs_t& defs_;
    const seg_collision_t& collision_;
    // The built city blocks; a record's handle is its slot + 1.
    std::vector<std::unique_ptr<city_block_instance_t>> blocks_;
};
