/*
 * Drives the engine's process list through whole frames and checks what each process sees: handler
 * calls, its own clock, shutdown notices and when it is destroyed. A process that is locked before
 * `process_add` stays valid for the test until it is shut down and its last lock goes, after which
 * a later frame frees it. The last two tests check the log: lines from a process carry its name,
 * and the stderr echo differs from the stored lines.
 */
#include <gtest/gtest.h>

#include "engine/host.h"
#include "engine/log.h"
#include "engine/process.h"
#include "engine_testing/engine_test.h"

namespace {

// Counts its handler calls and records whether it was told to shut down.
class counting_process_t : public vprocess_t {
public:
    // `destroyed` may be null; when given, the destructor bumps it, so a test can see when the
    // engine frees the process without touching the freed object.
    explicit counting_process_t(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~counting_process_t() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    void handler() override { ++calls; }
    void system(int code) override { last_code = code; }
    int calls = 0;
    int last_code = 0;

private:
    int* destroyed_;
};

using process_test = engine_test_t;

TEST_F(process_test, sleeping_process_gets_no_handler_call)
{
    auto* p = new counting_process_t;
    // The lock keeps the engine from freeing `p`, so the test can still read it after the frames;
    // `shutdown` then `unlock` at the end hand it back.
    p->lock();
    ASSERT_TRUE(process_add(p, nullptr, -1, 0));
    engine_run_frames(2, 0.5);
    process_sleep(p);
    engine_run_frames(3, 0.5);
    process_wakeup(p);
    engine_run_frames(1, 0.25);
    // Two awake frames plus one after the wakeup make 3 calls, and the clock is 0.5 + 0.5 + 0.25 =
    // 1.25: the three sleeping frames add neither calls nor time.
    EXPECT_EQ(p->calls, 3);
    EXPECT_DOUBLE_EQ(p->process_time(), 1.25);
    EXPECT_DOUBLE_EQ(p->frame_seconds(), 0.25);
    p->shutdown();
    p->unlock();
}

TEST_F(process_test, ended_process_is_freed_only_when_its_last_lock_goes)
{
    int destroyed = 0;
    auto* p = new counting_process_t(&destroyed);
    process_add(p, nullptr, -1, 0);
    p->lock();
    p->lock();
    p->shutdown();
    // The process has ended, but two locks remain, so this frame and the one after the first
    // unlock must not destroy it.
    engine_run_frames(1, 0.1);
    p->unlock();
    engine_run_frames(1, 0.1);
    EXPECT_EQ(destroyed, 0);
    p->unlock();
    // Only the frame after the last unlock frees it.
    engine_run_frames(1, 0.1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(process_test, priorities_order_the_list_and_terminate_sends_shutdown_notice)
{
    auto* late = new counting_process_t;
    auto* early = new counting_process_t;
    late->set_name("late");
    early->set_name("early");
    late->lock();
    early->lock();
    process_add(late, nullptr, -1, 0);
    process_add(early, nullptr, 0, 0);
    EXPECT_EQ(process_get("early"), early);
    EXPECT_EQ(process_get("absent"), nullptr);
    // Adding a process already in the list is refused.
    EXPECT_FALSE(process_add(early, nullptr, -1, 0));
    EXPECT_FALSE(host_quit_requested());
    process_terminate_all();
    EXPECT_TRUE(host_quit_requested()) << "the game ending its processes is its quit";
    EXPECT_EQ(early->last_code, vprocess_t::system_shutdown);
    EXPECT_TRUE(late->ended());
    early->unlock();
    late->unlock();
    engine_run_frames(1, 0.1);
    EXPECT_EQ(process_count(), 0);
}

TEST_F(process_test, process_log_lines_carry_the_name)
{
    // The process is never added to the list; naming and logging need no frame.
    counting_process_t p;
    p.set_name("game");
    p.verror("map %s cannot be spawned", "ridge");
    EXPECT_TRUE(engine_log_has("[game] map ridge cannot be spawned"));
    EXPECT_STREQ(message_history(0), "[game] map ridge cannot be spawned");
}

// The console's colour escapes stay in the lines; the echo a person reads on stderr leaves them out, and
// shows a quoted file's control characters instead of sending them to the terminal.
TEST_F(process_test, the_echo_leaves_out_the_colour_escapes_the_lines_keep)
{
    log_set_echo(true);
    testing::internal::CaptureStderr();
    message("\\ysegment server memory usage : %d kB", 12);
    // Backslashes that are not colour escapes, such as those of the path and the trailing one,
    // pass through to the echo unchanged.
    message("mesh \\r*** ERROR *** in C:\\maps\\x.mbd\\");
    message("\\kdark\\c \"\x1b[2J\x7f\tx\"");
    log_set_echo(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "segment server memory usage : 12 kB\nmesh *** ERROR *** in C:\\maps\\x.mbd\\\n"
              "dark \"\\x1B[2J\\x7F\tx\"\n");
    EXPECT_TRUE(engine_log_has("\\ysegment server memory usage : 12 kB"));
}

}  // namespace
