/*
 * Feeds hand-built frames from a fixed server address into a client process's socket through the
 * test network queue. It then checks what receive() logs, binds and sends back. deliver() queues
 * one frame and runs one receive pass, so each call processes exactly what it queued. The tests
 * cover acceptance, replicating a script block under the server's id, updates addressed by
 * sub-entity index, malformed frames and disconnect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/eblock.h"
#include "engine/net_queue.h"
#include "engine/process.h"
#include "frame/client_proc.h"
#include "client_process.h"
#include "frame_fixture.h"

namespace {

const net_addr_t server{0x7f000001, 4000};

class client_net_test : public world_test_t {
protected:
    void SetUp() override
    {
        world_test_t::SetUp();
        client_ = open_client_process("remote");
        // The client's own end; net_queue_peer later reports which address it settled on as its
        // peer.
        socket_ = net_queue_open({0x7f000001, 5000});
        client_->set_socket(socket_);
    }
    void TearDown() override
    {
        close_client_process(client_);
        world_test_t::TearDown();
    }

    void deliver(const std::vector<uint8_t>& frame)
    {
        ASSERT_TRUE(net_queue_deliver(socket_, server, frame));
        client_->receive();
    }

    client_proc_t* client_ = nullptr;
    net_sock_t* socket_ = nullptr;
};

TEST_F(client_net_test, accepted_connection_fixes_the_peer_and_updates_go_to_it)
{
    // A lone 2 is taken as acceptance, after which the socket's peer carries the server's port.
    deliver({2});
    EXPECT_TRUE(engine_log_has("[remote/cl] client accepted !"));
    net_addr_t peer{};
    ASSERT_TRUE(net_queue_peer(socket_, peer));
    EXPECT_EQ(peer.port, server.port);

    client_proc_t::message_t message{};
    message.payload[0] = 0xAB;
    message.length = 1;
    message.option = 3;
    message.sender = 0x00020001;
    ASSERT_TRUE(client_->send(message));
    const auto* sent = net_queue_sent(socket_);
    ASSERT_EQ(sent->size(), 1u);
    // The sender 0x00020001 goes out as two 16-bit halves, low half first, each least significant
    // byte first: 01 00 then 02 00. These sit after the leading 11 and before the single payload
    // byte.
    EXPECT_EQ(sent->back().bytes, (std::vector<uint8_t>{11, 0x01, 0x00, 0x02, 0x00, 0xAB}));
    EXPECT_EQ(sent->back().option, 3);
    message.length = 2000;  // more than the payload holds
    EXPECT_FALSE(client_->send(message));
}

TEST_F(client_net_test, replicated_block_is_bound_to_the_id_the_server_gave)
{
    const std::string name = "/scripts/police.esc";
    // Type 10, then block id 7 as two bytes low first, then a one-byte name length and the name's
    // characters.
    std::vector<uint8_t> frame{10, 7, 0, static_cast<uint8_t>(name.size())};
    frame.insert(frame.end(), name.begin(), name.end());
    deliver(frame);
    EXPECT_TRUE(engine_log_has("[remote/cl] replicating: /scripts/police.esc @ ebid: 7"));
    // The client's id table maps 7 to the new block, whose root carries that same id.
    auto* block = reinterpret_cast<eblock_t*>(client_->ids().get_data(7));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->root()->block_id, 7);

    // Sub-entity 1 of a one-entity block, and a negative index, are out of range.
    deliver({11, 1, 0, 7, 0});
    // 0xff 0xff is read as the signed index -1, as the expected report shows.
    deliver({11, 0xff, 0xff, 7, 0});
    EXPECT_TRUE(engine_log_has("[remote/cl] rid (1) out of range!!!"));
    EXPECT_TRUE(engine_log_has("[remote/cl] rid (-1) out of range!!!"));
}

TEST_F(client_net_test, bad_frames_are_reported_and_the_receive_loop_ends)
{
    struct case_t {
        std::vector<uint8_t> frame;
        const char* report;
    };
    const case_t cases[] = {
        {{10, 7, 0, 200, 'a'}, "[remote/cl] replicate message is cut short"},  // name longer than the frame
        {{10, 7}, "[remote/cl] replicate message is cut short"},
        {{11, 1, 0}, "[remote/cl] update message is cut short"},
        {{42, 2}, "[remote/cl] unknown message type: 42"},
        {std::vector<uint8_t>(5000, 2), "[remote/cl] frame error!!!"},
    };
    for (const case_t& c : cases) {
        deliver(c.frame);
        EXPECT_TRUE(engine_log_has(c.report)) << c.report;
        // Each bad frame ends the receive loop, yet the queue is left empty, so the next case
        // starts clean.
        EXPECT_EQ(net_sock_avail(socket_), 0) << c.report;
    }
    EXPECT_FALSE(engine_log_has("[remote/cl] client accepted !"));  // nothing after the unknown type was read
}

TEST_F(client_net_test, disconnect_closes_the_socket_and_ends_the_client)
{
    // The 2 after the disconnect would be read as acceptance; the last check shows the loop
    // stopped before it.
    deliver({5, 2});
    EXPECT_TRUE(engine_log_has("[remote/cl] received disconnect message from server"));
    EXPECT_TRUE(engine_log_has("[remote/cl] terminating client"));
    EXPECT_TRUE(client_->ended());
    EXPECT_EQ(client_->socket(), nullptr);
    EXPECT_FALSE(engine_log_has("[remote/cl] client accepted !"));
}

}  // namespace
