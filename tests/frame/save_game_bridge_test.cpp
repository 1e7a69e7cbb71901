/*
 * Tests save_game_write, save_game_read and save_game_after_load on a game bridge whose
 * environment, base control, traffic and economy parts are all one test entity that saves a single
 * 32-bit value. SetUp registers that type once, adds and locks a world process with a spawned
 * game, and creates four parts. TearDown tears the world down and unlocks it before it frees the
 * parts. register_parts hands each part's handle to the bridge and can leave traffic out.
 * after_load_calls records, in order, what each part is told after a load.
 */
#include "frame/save_game_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/process.h"
#include "common/game_bridge.h"
#include "common/save_game_owners.h"
#include "common/save_timestamp.h"
#include "common/vfs_le.h"
#include "frame/world_process.h"
#include "frame_fixture.h"

namespace {

// What the parts were told after a load, in order.
std::vector<std::string> after_load_calls;

// A world part that keeps one value in its own section, and writes the trailer too.
class saved_object_e : public object_e, public save_section_owner_t, public save_timestamp_owner_t {
public:
    // Each section method returns the 4 bytes it moved, or -1 when the file call fails.
    int32_t save(const int file) override { return vfs_write_i32(file, value) ? 4 : -1; }
    int32_t check(const int file, int32_t /*version*/) override
    {
        // A check reads the value and throws it away, so the part's own value is untouched.
        int32_t ignored = 0;
        return vfs_read_i32(file, &ignored) ? 4 : -1;
    }
    int32_t load(const int file, int32_t /*version*/) override { return vfs_read_i32(file, &value) ? 4 : -1; }
    // The trailer is written as a timestamp of 0 and 0.0.
    int32_t save_timestamp_write(const int file) override { return save_timestamp_write_values(file, 0, 0.0f); }
    // The trailer is read and none of its values are kept.
    int32_t save_timestamp_read(const int file) override { return save_timestamp_read_values(file, nullptr, nullptr); }
    // Both hooks log the part's value, so the order test can tell which part was called.
    void after_load() override { after_load_calls.push_back("after_load " + std::to_string(value)); }
    void save_timestamp_default() override { after_load_calls.push_back("timestamp_default " + std::to_string(value)); }
    int32_t value = 0;
};

// Builds in place when given memory, else on the heap; saved_object_destroy must be told which, to
// undo it the same way.
entity_t* saved_object_create(void* memory) { return memory ? new (memory) saved_object_e : new saved_object_e; }

void saved_object_destroy(entity_t* object, const bool in_place)
{
    if (in_place)
        static_cast<saved_object_e*>(object)->~saved_object_e();
    else
        delete static_cast<saved_object_e*>(object);
}

class save_game_bridge_test : public world_test_t {
protected:
    void SetUp() override
    {
        world_test_t::SetUp();
        // Static so the record outlives SetUp; the find below keeps it from being registered again
        // in later tests.
        static const entity_reg_t record{"test.saved_object", 1, {0, 0, 0}, sizeof(saved_object_e), saved_object_create,
                                         saved_object_destroy};
        if (!entity_find_type("test.saved_object")) {
            ASSERT_TRUE(entity_register(&record));
        }
        world_ = new world_process_t;
        process_add(world_, nullptr, -1, 0);
        // The world stays locked for the whole test and is unlocked in TearDown, after its
        // teardown.
        world_->lock();
        ASSERT_TRUE(world_->spawn_game("xyz", game_mode_game));
        for (saved_object_e*& part : parts_)
            part = static_cast<saved_object_e*>(entity_create("test.saved_object"));
    }
    void TearDown() override
    {
        world_->teardown();
        world_->unlock();
        for (saved_object_e* part : parts_)
            entity_free(part);
        world_test_t::TearDown();
    }
    // parts_[2] is the traffic part; leaving it out gives a world the writer refuses.
    void register_parts(const bool with_traffic)
    {
        game_bridge_t* bridge = world_->bridge();
        ASSERT_TRUE(bridge->register_environment(parts_[0]->handle()));
        ASSERT_TRUE(bridge->register_base_ctrl(parts_[1]->handle()));
        if (with_traffic) {
            ASSERT_TRUE(bridge->register_traffic(parts_[2]->handle()));
        }
        ASSERT_TRUE(bridge->register_economy(parts_[3]->handle()));
    }

    world_process_t* world_ = nullptr;
    saved_object_e* parts_[4] = {};
};

TEST_F(save_game_bridge_test, the_bridge_parts_write_and_read_their_sections)
{
    register_parts(true);
    // Distinct values 10 to 13 show that each part reads back its own section, not a neighbour's.
    for (int i = 0; i < 4; ++i)
        parts_[i]->value = 10 + i;
    ASSERT_TRUE(save_game_write(world_->bridge(), "/bridge.sav"));
    // Zeroed so that only the read can bring the values back.
    for (saved_object_e* part : parts_)
        part->value = 0;
    ASSERT_TRUE(save_game_read(world_->bridge(), "/bridge.sav"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parts_[i]->value, 10 + i);
    for (saved_object_e* part : parts_)
        EXPECT_EQ(part->handle().uses(), 1) << "only the bridge's own use is left";
}

TEST_F(save_game_bridge_test, a_world_without_one_of_the_parts_is_not_saved)
{
    register_parts(false);
    EXPECT_FALSE(save_game_write(world_->bridge(), "/bridge.sav"));
    EXPECT_TRUE(engine_log_has("[save_game] /bridge.sav: the world has no traffic to save or load"));
    // A null bridge is refused as well.
    EXPECT_FALSE(save_game_write(nullptr, "/bridge.sav"));
}

TEST_F(save_game_bridge_test, after_a_load_the_parts_finish_in_order_and_the_economy_resets_its_timestamp)
{
    register_parts(true);
    // Values 0 to 3 name the parts in the expected list: environment, base control and traffic get
    // after_load, and the economy gets the timestamp default instead.
    for (int i = 0; i < 4; ++i)
        parts_[i]->value = i;
    after_load_calls.clear();
    save_game_after_load(*world_->bridge());
    EXPECT_EQ(after_load_calls,
              (std::vector<std::string>{"after_load 0", "after_load 1", "after_load 2", "timestamp_default 3"}));
    for (saved_object_e* part : parts_)
        EXPECT_EQ(part->handle().uses(), 1);
}

}  // namespace
