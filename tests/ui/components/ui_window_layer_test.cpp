/*
 * Tests a window's layer entries, which are made on request, kept sorted by key and marked for
 * rebuild by invalidation. A view finds its window by walking up its parents, with the result
 * cached in a reference the caller keeps, and every lock taken on the way is given back.
 * Precaching copies a view's markup into an entry that already exists. Drawing over two frames
 * keeps the script's order within a layer and puts the higher layer on top.
 */
#include "ui/components/ui_window_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/cache.h"
#include "engine/pml_draw.h"
#include "common/c_item_ops.h"
#include "../ui_drawn.h"
#include "../ui_fixture.h"

namespace {

// Keys are collected in stored order, so a comparison also checks the sorting.
std::vector<int> layer_keys(const ui_window_t* window)
{
    std::vector<int> keys;
    for (const ui_layer_entry_t& entry : window->layer_buffers)
        keys.push_back(entry.key);
    return keys;
}

class ui_window_layer_test : public ui_test_t {};

TEST_F(ui_window_layer_test, entries_are_created_on_request_in_key_order_with_their_flags)
{
    ui_window_t window;
    // Lookup without creation on an empty window gives null, and so does a null window even when
    // creation is asked for.
    EXPECT_EQ(ui_window_layer_buffer(&window, 3, false), nullptr);
    EXPECT_EQ(ui_window_layer_buffer(nullptr, 3, true), nullptr);
    // The second 3 finds the entry already made, so five requests leave four entries, sorted as
    // -2, 3, 5, 9.
    for (const int key : {5, -2, 3, 9, 3})
        ASSERT_NE(ui_window_layer_buffer(&window, key, true), nullptr);
    EXPECT_EQ(layer_keys(&window), (std::vector<int>{-2, 3, 5, 9}));
    ui_layer_entry_t* const entry = ui_window_layer_buffer(&window, 3, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, 3);
    // A new entry starts marked both for rebuild and as created, with its word zero.
    EXPECT_TRUE(entry->rebuild);
    EXPECT_TRUE(entry->created);
    EXPECT_EQ(entry->word, 0u);
}

TEST_F(ui_window_layer_test, invalidation_marks_every_layer_or_only_the_layer_of_a_markup_view)
{
    ui_window_t window;
    // The rebuild marks are cleared first, so only the invalidations below can set them.
    for (const int key : {0, 1, 2})
        ui_window_layer_buffer(&window, key, true)->rebuild = false;
    ui_view_t markup_view;
    markup_view.class_flags |= ui_class_markup;
    markup_view.layer = 1;
    ui_view_t plain_view;
    plain_view.layer = 2;
    ui_view_t unlayered_view;
    unlayered_view.class_flags |= ui_class_markup;
    unlayered_view.layer = 7;

    // The plain view lacks the markup flag and marks nothing. The view of layer 7 finds no entry
    // and makes none, so only layer 1 ends up marked.
    ui_window_invalidate_layer(&window, &plain_view);
    ui_window_invalidate_layer(&window, &unlayered_view);
    ui_window_invalidate_layer(&window, &markup_view);
    std::vector<bool> marks;
    for (const ui_layer_entry_t& entry : window.layer_buffers)
        marks.push_back(entry.rebuild);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(layer_keys(&window), (std::vector<int>{0, 1, 2})) << "no entry is made for layer 7";

    // A null view marks every entry.
    ui_window_invalidate_layer(&window, nullptr);
    for (const ui_layer_entry_t& entry : window.layer_buffers)
        EXPECT_TRUE(entry.rebuild);
}

TEST_F(ui_window_layer_test, a_nested_view_finds_its_window_once_and_gives_every_lock_back)
{
    c_item_t* const window_item =
        make_window("    entity ui.comp.group { id = 1;\n"
                    "        entity ui.comp.group { id = 2; entity ui.comp.text { id = 3; } }\n"
                    "    }\n");
    ASSERT_NE(window_item, nullptr);
    ui_view_t* const view = ui_driver_find(window_item, 3);
    ASSERT_NE(view, nullptr);
    c_item_t* cached = nullptr;
    // The walk goes from the text up through two groups to the window item, and fills the cache
    // with it.
    EXPECT_EQ(ui_view_find_window(view, cached), window_item);
    EXPECT_EQ(cached, window_item);
    for (c_item_t* item = view->item; item; item = item->parent)
        EXPECT_EQ(item->locks, 0);
    // Once cached, the walk is not made again.
    c_item_t* const other = view->item;
    // With the cache already holding the view's own item, the call answers that item rather than
    // the window, so no walk is made.
    c_item_t* kept = other;
    EXPECT_EQ(ui_view_find_window(view, kept), other);
}

TEST_F(ui_window_layer_test, a_view_outside_any_window_finds_none_and_looks_again_later)
{
    c_item_t* const window_item = make_window("");
    ASSERT_NE(window_item, nullptr);
    // A spawned view has no window among its parents, so the cache stays null and invalidation
    // reports false.
    c_item_t* const spawned = ui_spawn_ci("ui.comp.text");
    ASSERT_NE(spawned, nullptr);
    auto* const view = static_cast<ui_view_t*>(spawned->object);
    c_item_t* cached = nullptr;
    EXPECT_EQ(ui_view_find_window(view, cached), nullptr);
    EXPECT_EQ(cached, nullptr);
    EXPECT_FALSE(ui_view_invalidate_layer(view, cached, true));

    ui_window_t* const window = ui_driver_window(window_item);
    ASSERT_TRUE(window->insert_view(view, nullptr));
    EXPECT_EQ(ui_view_find_window(view, cached), window_item);
    // With the entries cleared, a call with false, as for a view going away, still answers true
    // but makes no entry. A call with true then creates one entry, marked for rebuild.
    window->layer_buffers.clear();
    EXPECT_TRUE(ui_view_invalidate_layer(view, cached, false));
    EXPECT_TRUE(window->layer_buffers.empty()) << "a view going away makes no entry";
    EXPECT_TRUE(ui_view_invalidate_layer(view, cached, true));
    ASSERT_EQ(window->layer_buffers.size(), 1u);
    EXPECT_TRUE(window->layer_buffers.front().rebuild);
    EXPECT_EQ(window_item->locks, 0);
}

TEST_F(ui_window_layer_test, precaching_copies_the_markup_into_the_layer_and_clears_the_target)
{
    c_item_t* const window_item = make_window("    entity ui.comp.text { id = 3; layer = 4; }\n");
    ASSERT_NE(window_item, nullptr);
    ui_view_t* const view = ui_driver_find(window_item, 3);
    ui_window_t* const window = ui_driver_window(window_item);
    pml_buffer_t markup;
    pml_item_t item;
    item.id = 'A';
    ASSERT_TRUE(markup.push(item));
    c_item_t* cached = nullptr;
    // Layer 4 has no entry yet, so this first call copies nothing.
    ui_view_precache_markup(view, cached, markup);
    EXPECT_EQ(ui_window_layer_buffer(window, 4, false), nullptr) << "no entry: nothing copied, none made";
    ui_layer_entry_t* const entry = ui_window_layer_buffer(window, 4, true);
    // Once the entry exists, the item is copied into it and the window's current target is left
    // null.
    ui_view_precache_markup(view, cached, markup);
    ASSERT_EQ(entry->buffer.items().size(), 1u);
    EXPECT_EQ(entry->buffer.items()[0].id, 'A');
    EXPECT_EQ(window->current_target, nullptr);
    EXPECT_EQ(window_item->locks, 0);
}

}  // namespace

namespace {

// The drawing order of the character `code` the markup drew last, or -1.
int drawn_order_of(const char code)
{
    // The search runs from the end, so the latest draw of a code counts over those of earlier
    // frames.
    const std::vector<pml_drawn_t>& drawn = pml_drawn();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (it->item.id == code)
            return it->order;
    return -1;
}

TEST_F(ui_window_layer_test, a_layer_draws_its_views_in_the_scripts_order_and_a_higher_layer_over_it)
{
    // A text, a needle that draws itself, a text after it, and a text of layer 1 listed before them all.
    ASSERT_NE(make_window("    entity ui.comp.text { rect = 0 100 700 600; text = \"C\"; layer = 1; }\n"
                          "    entity ui.comp.text { rect = 0 100 600 500; text = \"A\"; }\n"
                          "    entity ui.comp.gauge { rect = 100 200 300 200; shader = \"/shaders/hud/needle.shd\"; }\n"
                          "    entity ui.comp.text { rect = 0 100 500 400; text = \"B\"; }\n"),
              nullptr);
    // The first pass compiles the layers and the second draws from them; both must give the same
    // order.
    for (int pass = 0; pass < 2; ++pass) {
        // The second frame draws from the layers compiled in the first.
        const size_t mark = ui_drawn_mark();
        frame();
        // Only needles drawn since the mark count, which keeps the first frame's needle out of the
        // second pass.
        const std::vector<gfx_recorded_data_t> needles = ui_drawn_with("/shaders/hud/needle.shd", mark);
        ASSERT_EQ(needles.size(), 1u);
        const int needle = needles[0].place.order;
        EXPECT_LT(drawn_order_of('A'), needle) << "a text listed before the needle lies under it";
        EXPECT_GT(drawn_order_of('B'), needle) << "a text listed after the needle is drawn over it";
        EXPECT_GT(drawn_order_of('C'), drawn_order_of('B')) << "layer 1 comes over layer 0";
        EXPECT_GE(drawn_order_of('A'), 0);
    }
}

}  // namespace
