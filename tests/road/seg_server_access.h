#pragma once

#include "road/segments/server/seg_server.h"

// The tests' seam into the server: its definition tables writable, so that a test can lay the few
// definitions its case needs without a definition file (the game only reads them once loaded), and
// its run-time records, so that a test can stand up the instances its case looks at.
struct seg_server_access {
    static seg_defs_t& defs(seg_server_t& server) { return server.defs_; }
    static vdatalist_t<board_instance_t>& boards(seg_server_t& server) { return server.placements_.boards_; }
    static std::vector<c_item_t*>& board_stack(seg_server_t& server, const int32_t stack)
    {
        return server.placements_.board_stacks_[stack];
    }
    static seg_arrow_packet_t*& arrow_packets(seg_server_t& server) { return server.placements_.arrow_packets_; }
};
