#include "engine/mem.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The game builds and frees large blocks again and again (a road slot's collision trees as the truck
// drives on). Left to itself the C allocator soon hands such blocks back to the system when they are
// freed and faults them in again at the next build, which made a long session's road builds about a
// tenth slower. The engine, which stands for the host, has it keep blocks up to these sizes instead.
constexpr int kept_block_bytes = 32 << 20;
constexpr int kept_free_top_bytes = 64 << 20;

[[maybe_unused]] const bool allocator_settings_applied = [] {
    return mallopt(M_MMAP_THRESHOLD, kept_block_bytes) == 1 && mallopt(M_TRIM_THRESHOLD, kept_free_top_bytes) == 1;
}();

int fail_countdown = 0;

// True when injection asks this allocation to fail.
bool injected_failure()
{
    if (fail_countdown <= 0)
        return false;
    return --fail_countdown == 0;
}

}  // namespace

void mem_fail_after(int countdown) { fail_countdown = countdown; }

ENGINE_API void* mem_sys_alloc(size_t size)
{
    if (injected_failure())
        return nullptr;
    // A block of a large page or more starts on one and asks for them: a collision tree of a few
    // megabytes walked at random otherwise spends much of its time on the processor's address
    // translations of its 4 KB pages.
    if (size < mem_large_page_bytes)
        return malloc(size);
    void* block = nullptr;
    if (posix_memalign(&block, mem_large_page_bytes, size) != 0)
        return nullptr;
    mem_sys_advise_large_pages(block, size);
    return block;
}

ENGINE_API void mem_sys_advise_large_pages(void* block, size_t size)
{
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + mem_large_page_bytes - 1) & ~(mem_large_page_bytes - 1);
    const uintptr_t end = (start + size) & ~(mem_large_page_bytes - 1);
    // Only advice: where the system has no large pages the block simply keeps small ones.
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

ENGINE_API void* mem_sys_calloc(size_t count, size_t size)
{
    return injected_failure() ? nullptr : calloc(count, size);
}

ENGINE_API void* mem_sys_realloc(void* block, size_t size)
{
    return injected_failure() ? nullptr : realloc(block, size);
}

ENGINE_API void mem_sys_free(void* block) { free(block); }

ENGINE_API void* mm_memcpy(void* destination, const void* source, size_t size)
{
    return size ? memcpy(destination, source, size) : destination;
}

#include "engine/reset.h"
static engine_reset_registrar_t mem_reset_registrar(reset_order_core, [] { mem_fail_after(0); });
