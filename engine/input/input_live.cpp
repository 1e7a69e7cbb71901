#include "engine/input_queue.h"

namespace {

inp_live_source_fn live_source = nullptr;
void* live_user = nullptr;

}  // namespace

void inp_set_live_source(const inp_live_source_fn source, void* user)
{
    live_source = source;
    live_user = user;
}

bool inp_take_live_input() { return live_source && live_source(live_user); }
