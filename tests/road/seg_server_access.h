#pragma once

#include "road/segments/server/seg_server.h"

// The tests' seam into the server: its definition tables writable, so that a test can lay the few
// definitions its case needs without a definition file (the game only reads them once loaded), and
// its run-time records, so that a test can stand up the instances its case looks at.
struct seg_server_access {
    static seg_defs_t& defs(seg_server_t& server) { return server.defs_; }
    static seg_live_t& live(seg_server_t& server) { return server.live_; }
};
