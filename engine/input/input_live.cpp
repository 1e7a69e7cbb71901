/*
 * Holds one live input source with its note callback and user pointer; with no source, taking live
 * input answers false and events go unnoted.
 */
#include "engine/input_queue.h"

namespace {

inp_live_source_fn live_source = nullptr;
inp_live_note_fn live_note = nullptr;
void* live_user = nullptr;

}  // namespace

void inp_set_live_source(const inp_live_source_fn source, const inp_live_note_fn note, void* user)
{
    live_source = source;
    live_note = note;
    live_user = user;
}

bool inp_take_live_input() { return live_source && live_source(live_user); }

bool inp_note_live_event(const inp_event_t& event)
{
    if (!live_source)
        return false;
    if (live_note)
        live_note(live_user, event);
    return true;
}
