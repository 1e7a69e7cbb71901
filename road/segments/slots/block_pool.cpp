/*
 * Hands out memory blocks of unit_ bytes and takes them back for reuse. take first looks through
 * free_ for a block whose only owner is the pool (use_count 1), and allocates a new one otherwise.
 * live_ maps each address handed out to its owning pointer. hold copies that pointer, so a held
 * block is not reused until the copy is dropped.
 */
#include "road/segments/slots/block_pool.h"

#include <new>
#include <utility>

#include "common/engine_api.h"

void* block_pool_t::take()
{
    std::shared_ptr<std::byte[]> block;
    // The newest free block that nothing holds any more.
    for (size_t i = free_.size(); i-- > 0;)
        if (free_[i].use_count() == 1) {
            block = std::move(free_[i]);
            // The last entry is moved into the hole, which removes the block in constant time but
            // does not keep free_ in order.
            free_[i] = std::move(free_.back());
            free_.pop_back();
            break;
        }
    if (!block) {
        std::byte* const bytes = new (std::nothrow) std::byte[unit_];
        if (!bytes) {
            api::error("Not enough memory for a road block of %zu bytes", unit_);
            return nullptr;
        }
        block.reset(bytes);
    }
    void* const at = block.get();
    live_.emplace(at, std::move(block));
    return at;
}

void block_pool_t::give(void* block)
{
    const auto found = live_.find(block);
    if (found == live_.end())
        return;
    free_.push_back(std::move(found->second));
    live_.erase(found);
}

std::shared_ptr<const void> block_pool_t::hold(const void* block) const
{
    const auto found = live_.find(block);
    return found == live_.end() ? nullptr : std::shared_ptr<const void>(found->second);
}
