#pragma once
#include <cstddef>

#include "engine/api.h"

// The engine's allocator: malloc semantics (null on failure, free of null is a no-op).
ENGINE_API void* mem_sys_alloc(size_t size);
ENGINE_API void* mem_sys_calloc(size_t count, size_t size);
ENGINE_API void* mem_sys_realloc(void* block, size_t size);
ENGINE_API void mem_sys_free(void* block);
// The system's large pages.
constexpr size_t mem_large_page_bytes = size_t{2} << 20;
// Asks the system to back the whole large pages inside the block with large pages; pages already
// touched keep theirs. mem_sys_alloc does so for every block of at least one large page; a caller whose
// large array comes from elsewhere asks before filling it.
ENGINE_API void mem_sys_advise_large_pages(void* block, size_t size);
ENGINE_API void* mm_memcpy(void* destination, const void* source, size_t size);

// Failure injection for tests: the allocation `countdown` calls from now fails once (1 = the next
// one); 0 turns injection off.
void mem_fail_after(int countdown);
