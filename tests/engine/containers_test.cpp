/*
 * Tests for the engine's containers and the memory beneath them: a block pool, system allocation
 * with large pages, doubly linked data and pointer lists, hashes keyed by bytes or strings, and an
 * open table that is checked against std::map. Each test runs under engine_test_t.
 * mem_fail_after(1) makes the allocation that follows it return null, so the failure path can be
 * reached. engine_log_matching returns the log lines that contain a given text, and the tests
 * count those lines to check what was reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/bmem.h"
#include "engine/mem.h"
#include "engine/open_table.h"
#include "engine/random.h"
#include "engine/vdatahash.h"
#include "engine/vdatalist.h"
#include "engine/vptrhash.h"
#include "engine/vptrlist.h"
#include "engine_testing/engine_test.h"

namespace {

using containers_test = engine_test_t;

// Copies a list's values, cast to int, in iteration order, so that they can be compared with a
// vector literal; the pointer list's intptr_t values pass through the same cast.
template <typename L> std::vector<int> values_of(const L& list)
{
    std::vector<int> out;
    for (const auto& v : list)
        out.push_back(static_cast<int>(v));
    return out;
}

TEST_F(containers_test, bmem_reuses_freed_items_before_taking_a_block)
{
    // Items of 12 bytes, four to a block. The tests below show this: four allocations use one
    // block, and the fifth allocation opens a second block.
    bmem_manager pool(12, 4);
    std::set<void*> first_block;
    for (int i = 0; i < 4; ++i)
        first_block.insert(pool.alloc());
    EXPECT_EQ(pool.block_count(), 1u);
    // Hands back one item from the full first block, so the next alloc can take it from the free
    // items instead of opening a block.
    void* freed = *first_block.begin();
    pool.free(freed);
    EXPECT_EQ(pool.alloc(), freed);
    EXPECT_EQ(pool.block_count(), 1u);
    void* fifth = pool.alloc();
    EXPECT_EQ(first_block.count(fifth), 0u);
    EXPECT_EQ(pool.block_count(), 2u);
    // Five items are out: the four from the first block (one of them freed and handed out again)
    // and the fifth from the new block.
    EXPECT_EQ(pool.live_count(), 5u);
    // Items are 12 bytes, yet an item is still aligned for any type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fifth) % alignof(std::max_align_t), 0u);
}

TEST_F(containers_test, bmem_parameters_change_only_while_no_item_is_out)
{
    bmem_manager pool(32, 256);
    void* item = pool.alloc();
    // Setting the same parameters is accepted while an item is out; a different item size is
    // refused, and so is fitting to a larger one. The two log lines checked next come from these
    // two refusals.
    EXPECT_TRUE(pool.set_pars(32, 256));
    EXPECT_FALSE(pool.set_pars(64, 256));
    EXPECT_FALSE(pool.fit_item_size(1024));
    EXPECT_EQ(engine_log_matching("bmem_manager").size(), 2u);
    pool.free(item);
    // With nothing out, the change is allowed and the pool's blocks are dropped. An item size of
    // zero is refused even then.
    EXPECT_TRUE(pool.set_pars(64, 8));
    EXPECT_EQ(pool.block_count(), 0u);
    EXPECT_FALSE(pool.set_pars(0, 8));
    pool.free(item);  // not out any more: refused, not counted below zero
    EXPECT_EQ(pool.live_count(), 0u);
}

TEST_F(containers_test, bmem_reports_out_of_memory_as_null)
{
    bmem_manager pool(16, 4);
    // Only the one allocation fails: the first alloc returns null and logs "out of memory" once,
    // and the second alloc succeeds.
    mem_fail_after(1);
    EXPECT_EQ(pool.alloc(), nullptr);
    EXPECT_EQ(engine_log_matching("out of memory").size(), 1u);
    EXPECT_NE(pool.alloc(), nullptr);
}

TEST_F(containers_test, large_blocks_start_on_a_large_page_and_keep_their_bytes)
{
    // Sizes about the large page: below it a block is any block, from it on it starts on a large page.
    for (const size_t size : {mem_large_page_bytes - 1, mem_large_page_bytes, 3 * mem_large_page_bytes + 5}) {
        auto* block = static_cast<unsigned char*>(mem_sys_alloc(size));
        ASSERT_NE(block, nullptr);
        // Checks whether the block starts on a large-page boundary against whether its size
        // reaches one large page, for sizes just under the page, at the page, and past three
        // pages.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % mem_large_page_bytes == 0, size >= mem_large_page_bytes);
        // Marks the first and last bytes. Both must survive growing by 4096 bytes. After shrinking
        // to 16 bytes only the first byte is still in range, so only that one is checked.
        block[0] = 1;
        block[size - 1] = 2;
        // Growing and shrinking keep the bytes, as for any block.
        block = static_cast<unsigned char*>(mem_sys_realloc(block, size + 4096));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[0], 1);
        EXPECT_EQ(block[size - 1], 2);
        block = static_cast<unsigned char*>(mem_sys_realloc(block, 16));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[0], 1);
        mem_sys_free(block);
    }
    mem_fail_after(1);
    // A large-page-sized request also honours the injected failure.
    EXPECT_EQ(mem_sys_alloc(mem_large_page_bytes), nullptr);
    // Advice over a span holding no whole large page (here on the stack) asks nothing of the system.
    unsigned char small[64] = {};
    mem_sys_advise_large_pages(small, sizeof small);
}

TEST_F(containers_test, list_inserts_removes_and_iterates_in_order)
{
    vdatalist_t<int> list;
    // Appending 2 and 4, prepending 1, then inserting 3 before and 5 after the node holding 4
    // gives 1..5. at() counts from zero, so at(2) holds 3 and at(5) is past the end.
    list.append(2);
    list.append(4);
    list.prepend(1);
    auto* four = list.find(4);
    list.insert_before(four, 3);
    list.insert_after(four, 5);
    EXPECT_EQ(values_of(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list.count(), 5u);
    EXPECT_EQ(list.at(2)->value(), 3);
    EXPECT_EQ(list.at(5), nullptr);

    // Removing the node holding 4 leaves 1,2,3,5. remove_first then yields 1 and remove_last
    // yields 5, which leaves 2,3 with null outer links at both ends.
    list.remove(four);
    int out = 0;
    EXPECT_TRUE(list.remove_first(&out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(list.remove_last(&out));
    EXPECT_EQ(out, 5);
    EXPECT_EQ(values_of(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.first()->prev(), nullptr);
    EXPECT_EQ(list.last()->next(), nullptr);

    list.remove_all();
    EXPECT_TRUE(list.is_empty());
    // On an empty list, remove_first reports false.
    EXPECT_FALSE(list.remove_first(&out));
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);
}

TEST_F(containers_test, list_moves_nodes_without_changing_their_address)
{
    // A slot list, most recently used first: slots remember their nodes.
    vptrlist_t<intptr_t> slots;
    std::vector<vptrlist_t<intptr_t>::node_t*> nodes;
    for (intptr_t i = 0; i < 4; ++i)
        nodes.push_back(slots.append(i));
    // Moving node 2 to the front gives 2,0,1,3. Sending it to the back and bringing 3 to the front
    // gives 3,0,1,2. The last node is still the object recorded in nodes[2], so moves relink nodes
    // rather than copy them.
    slots.move_to_front(nodes[2]);
    EXPECT_EQ(values_of(slots), (std::vector<int>{2, 0, 1, 3}));
    slots.move_to_back(nodes[2]);
    slots.move_to_front(nodes[3]);
    EXPECT_EQ(values_of(slots), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(slots.last(), nodes[2]);
    // Moving the first node to the front changes nothing, and the count stays at 4.
    slots.move_to_front(slots.first());
    EXPECT_EQ(slots.count(), 4u);
}

TEST_F(containers_test, lists_sharing_a_pool_give_their_nodes_back)
{
    bmem_manager pool(12, 4);  // sized for 32-bit nodes: the lists widen it before first use
    vptrlist_t<void*> a;
    vptrlist_t<void*> b;
    ASSERT_TRUE(a.init_mm(pool));
    ASSERT_TRUE(b.init_mm(pool));
    int x = 0;
    for (int i = 0; i < 5; ++i) {
        a.append(&x);
        b.append(&x);
    }
    // Five nodes in each list take one pool item each. Clearing a returns its five items, and b's
    // nodes are untouched.
    EXPECT_EQ(pool.live_count(), 10u);
    a.remove_all();
    EXPECT_EQ(pool.live_count(), 5u);
    EXPECT_EQ(b.count(), 5u);
    struct big_t {
        char bytes[256];
        bool operator==(const big_t&) const = default;
    };
    vdatalist_t<big_t> late;
    // With b's five nodes still out, the pool cannot take a larger item size, just as set_pars
    // refuses any change while items are out.
    EXPECT_FALSE(late.init_mm(pool));  // the pool's blocks are already cut for smaller nodes
}

TEST_F(containers_test, list_append_fails_cleanly_when_memory_runs_out)
{
    vdatalist_t<int> list;
    mem_fail_after(1);
    // A failed append returns null and leaves the list empty; the next append succeeds.
    EXPECT_EQ(list.append(7), nullptr);
    EXPECT_TRUE(list.is_empty());
    EXPECT_NE(list.append(7), nullptr);
    EXPECT_EQ(list.count(), 1u);
}

TEST_F(containers_test, hash_finds_puts_and_removes_byte_keys)
{
    vdatahash_t<int> table;
    const unsigned char sector_a[6] = {1, 0, 0, 0, 2, 0};
    const unsigned char sector_b[6] = {1, 0, 0, 0, 2, 1};
    // The two six-byte keys differ only in their last byte. The length is part of the key, so the
    // first five bytes of sector_a find nothing. Lookups are case-sensitive.
    table.put(sector_a, sizeof sector_a, 10);
    table.put(sector_b, sizeof sector_b, 20);
    table.put("ab", 30);
    table.put("ab\0x", 4, 40);  // a key with a NUL inside is its own key
    ASSERT_NE(table.find(sector_a, 6), nullptr);
    EXPECT_EQ(*table.find(sector_a, 6), 10);
    EXPECT_EQ(*table.find(sector_b, 6), 20);
    EXPECT_EQ(table.find(sector_a, 5), nullptr);
    EXPECT_EQ(*table.find("ab"), 30);
    EXPECT_EQ(*table.find("ab\0x", 4), 40);
    EXPECT_EQ(table.find("AB"), nullptr);

    // Putting an existing key replaces its value. The count stays at the four keys: sector_a,
    // sector_b, "ab" and the four-byte "ab\0x".
    table.put("ab", 31);
    EXPECT_EQ(table.count(), 4u);
    EXPECT_EQ(*table.find("ab"), 31);
    // The first removal reports true and the second reports false; the other entries are left in
    // place.
    EXPECT_TRUE(table.remove(sector_a, 6));
    EXPECT_FALSE(table.remove(sector_a, 6));
    EXPECT_EQ(table.find(sector_a, 6), nullptr);
    EXPECT_EQ(*table.find(sector_b, 6), 20);
}

TEST_F(containers_test, hash_keeps_put_order_through_growth_and_removal)
{
    vptrhash_t<intptr_t> registry;
    // Values are i+1 so that none of them is zero, because find reads an absent key as zero.
    // Removing the even i leaves the odd keys, which are walked in put order with values 2, 4, ...
    // 100.
    for (intptr_t i = 0; i < 100; ++i)
        registry.put(("state_" + std::to_string(i)).c_str(), i + 1);
    for (intptr_t i = 0; i < 100; i += 2)
        registry.remove(("state_" + std::to_string(i)).c_str());
    intptr_t expected = 2;
    for (auto* e = registry.first(); e; e = e->next(), expected += 2)
        EXPECT_EQ(e->value(), expected);
    EXPECT_EQ(registry.count(), 50u);
    EXPECT_EQ(registry.find("state_7"), 8);
    EXPECT_EQ(registry.find("state_8"), 0);  // absent reads as zero
    // find_value looks up a key by its value: 8 leads back to state_7. 9 belonged to state_8,
    // which was removed, so it finds nothing.
    auto* e = registry.find_value(8);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->key(), "state_7");
    EXPECT_EQ(registry.find_value(9), nullptr);
}

// Few homes for many keys, so that runs of taken slots are long and wrap round the table's end.
struct crowded_hash_t {
    // key % 5 gives every key one of five homes.
    size_t operator()(int key) const { return static_cast<size_t>(key % 5); }
};

TEST_F(containers_test, open_table_finds_every_key_through_entries_and_removals_that_crowd_it)
{
    open_table_t<int, int, crowded_hash_t> table;
    std::map<int, int> model;
    // A fixed seed makes the 20000 random steps repeat from run to run. About 55% of steps set a
    // key through get(), which creates the entry. The other steps drop the key, but only if the
    // model held it.
    randomizer_t random(7);
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random.rand() * 300.0f);
        if (random.rand() < 0.55f) {
            table.get(key) = step;
            model[key] = step;
        } else if (model.erase(key)) {
            table.drop(key);
        }
        ASSERT_EQ(table.size(), model.size());
        // Sizes are compared at every step. Every 97th step (steps 0, 97, 194, ...) also probes
        // keys 0..299 for presence and value.
        if (step % 97 != 0)
            continue;
        for (int probe = 0; probe < 300; ++probe) {
            const int* const value = table.find(probe);
            const auto in_model = model.find(probe);
            ASSERT_EQ(value != nullptr, in_model != model.end()) << "key " << probe << " at step " << step;
            if (value) {
                EXPECT_EQ(*value, in_model->second);
            }
        }
    }
    // clear() leaves an empty table that finds nothing.
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(0), nullptr);
}

}  // namespace
