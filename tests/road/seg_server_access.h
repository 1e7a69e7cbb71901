#pragma once

#include "road/segments/seg_server.h"

// The tests' seam into the server: its definition tables writable, so that a test can lay the few
// definitions its case needs without a definition file. The game only reads them once loaded.
struct seg_server_access {
    static seg_defs_t& defs(seg_server_t& server) { return server.defs_; }
};
