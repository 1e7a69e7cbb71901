#pragma once
#include <memory>

#include "engine/gfx_render.h"

// Packets and data records whose arrays the recorder may read in place. A packet's owner may change or
// free its arrays once the frame is drawn, while a record of that frame (the last frame shown, or a copy
// a test keeps) still reads them; so the recorder copies them, unless the declaration has a holder: a use
// of what keeps every array the declaration gives unchanged for as long as the use lives. Then a record
// reads the arrays in place and keeps the use.
using r_packet_holder_t = std::shared_ptr<const void> (*)(void* owner, int element);

// Gives `declaration` (one that lives for the process) its holder; null copies its arrays again.
void gfx_packet_set_holder(const r_packet_decl_t* declaration, r_packet_holder_t holder);

// gfx_cache_data for arrays that `holder` keeps unchanged for as long as it lives: the record reads them
// in place and keeps `holder`. A null holder copies them, as gfx_cache_data does.
void gfx_cache_held_data(const gfx_data_t* data, std::shared_ptr<const void> holder);
