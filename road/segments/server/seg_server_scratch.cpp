/*
 * Keeps one growable block that is freed at destruction, and carves four zeroed point arrays from
 * it on each request.
 */
#include "road/segments/server/seg_server_scratch.h"

#include <cstring>

#include "common/engine_api.h"

seg_scratch_t::~seg_scratch_t()
{
    if (block_)
        api::mem_sys_free(block_);
}

bool seg_scratch_t::request(const int32_t v, const int32_t w, vec3_t* out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = nullptr;
    if (v < 0 || w < 0)
        return false;
    // There are two arrays of v points and two of w: with v = 1000 and w = 500, that is 3000
    // vec3s.
    const size_t need = (static_cast<size_t>(v) + static_cast<size_t>(w)) * 2 * sizeof(vec3_t);
    size_t wanted = capacity_;
    while (need > wanted)
        wanted += grow_step;
    // A block of 192 KB serving a 10 KB request is cut back to 128 KB.
    if (wanted > trim_size && need <= trim_size)
        wanted = trim_size;
    if (wanted != capacity_ || !block_) {
        // At least one byte is asked for, so a request of zero points still gets a block; when
        // this fails, `block_` is left as it was.
        void* grown = api::mem_sys_realloc(block_, wanted > 0 ? wanted : 1);
        if (!grown) {
            api::error("Not enough memory for %zu bytes of road scratch", wanted);
            return false;
        }
        block_ = grown;
        capacity_ = wanted;
    }
    // Only the bytes requested are zeroed, not the whole capacity.
    std::memset(block_, 0, need);
    auto* at = static_cast<vec3_t*>(block_);
    out[0] = at;
    out[1] = out[0] + v;
    out[2] = out[1] + w;
    out[3] = out[2] + v;
    return true;
}
