#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// A pool of equal memory blocks: the vertex and index data of built road pieces comes in blocks of one
// size, handed out and given back many times a second while the camera moves, so freed blocks are
// kept for the next build instead of going back to the allocator. A block can be held beyond its
// giving back (the renderer's records read a piece's arrays in place): the pool hands it out again only
// once nothing holds it, and its memory outlives the pool while something does.
class block_pool_t {
public:
    // A pool of blocks of `unit` bytes.
    explicit block_pool_t(size_t unit) : unit_(unit) {}
    block_pool_t(const block_pool_t&) = delete;
    block_pool_t& operator=(const block_pool_t&) = delete;

    // A block of unit() bytes, or null (reported) when memory runs out.
    void* take();
    // Gives back a block this pool handed out; null is ignored.
    void give(void* block);
    // A use of `block` (handed out and not given back) that keeps its memory, and keeps the pool from
    // handing it out again, while it lives; null for a block the pool does not have out.
    std::shared_ptr<const void> hold(const void* block) const;
    // Bytes of every block.
    size_t unit() const { return unit_; }
    // Blocks handed out and not given back.
    size_t live() const { return live_.size(); }

private:
    size_t unit_;
    std::unordered_map<const void*, std::shared_ptr<std::byte[]>> live_;
    std::vector<std::shared_ptr<std::byte[]>> free_;
};
