#pragma once
// Keeps the input a smoke run is feeding its target, so that when the target dies on it (a trap, an
// abort, or a sanitizer's report, which aborts under the driver's options) the input is written to a
// file and the log says which run it was.
#include <cstddef>
#include <cstdint>

// Handles the trap's and the abort's signals (the sanitizers handle the others and abort after their
// report); `path` (kept, not copied) is where a fatal input goes.
void crash_report_install(const char* path);

// Names the input about to run ("run 12, the seed file x") and keeps `data` until crash_report_clear().
void crash_report_begin(const char* label, const uint8_t* data, size_t size);
void crash_report_clear();
