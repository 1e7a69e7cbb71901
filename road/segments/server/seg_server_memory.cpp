/*
 * Prints the server's memory on the console in kB, truncated: 1536 bytes show as 1.
 */
#include "road/segments/server/seg_server_memory.h"

#include "common/engine_api.h"

void seg_memory_report(const int bytes) { api::message("\\ysegment server memory usage : %d kB", bytes / 1024); }
