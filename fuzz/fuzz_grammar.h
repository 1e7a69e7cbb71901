#pragma once
// Shared by the fuzz targets of the description grammars, which report what they read to the receiver
// a `psb_current_*` pointer names.
#include <cstddef>
#include <type_traits>

#include "engine/log.h"
#include "fuzz_engine.h"

// Binds the engine (on the first call) and parses `size` bytes at `text` with `parse`, reporting to
// `receiver` through the grammar's `current` pointer, which is reset afterwards so that no later parse
// reaches a receiver gone out of scope; the log lines the parse captured are dropped, so that a long
// run does not gather them. The parse's answer.
template <typename receiver_t>
bool fuzz_grammar_run(receiver_t*& current, std::type_identity_t<receiver_t>& receiver,
                      bool (*parse)(const char*, size_t), const void* text, size_t size)
{
    fuzz_bind_engine();
    current = &receiver;
    const bool parsed = parse(static_cast<const char*>(text), size);
    current = nullptr;
    log_clear_capture();
    return parsed;
}
