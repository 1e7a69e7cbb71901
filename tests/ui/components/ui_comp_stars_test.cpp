#include "ui/components/ui_comp_stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../ui_drawn.h"
#include "../ui_fixture.h"

namespace {

constexpr const char* star_picture = "/ui/pics/star.shd";

class ui_comp_stars_test : public ui_test_t {
protected:
    // A rating view 200 wide and 30 high: five stars of 30, from x 100 to 250, y 200 to 230.
    void SetUp() override
    {
        ui_test_t::SetUp();
        write_data_file("ui/pics/star.shd", "texture 32 32\n");
        make_component_window(window_, stars_, "    entity ui.comp.stars { id = 63; rect = 100 300 230 200; }\n", 63);
    }

    // The records the view drew with its star picture in a new frame: the dim row, then the lit part.
    static std::vector<gfx_recorded_data_t> drawn()
    {
        const size_t mark = ui_drawn_mark();
        frame();
        return ui_drawn_with(star_picture, mark);
    }

    // A strip's left and right x, its bottom and top y and its texture's u at the right, rounded.
    static std::vector<float> strip(const gfx_recorded_data_t& record)
    {
        const std::vector<float>& p = record.geometry.positions;
        const std::vector<float>& uv = record.geometry.texcoords;
        const auto round = [](const float v) { return std::round(v * 100.0f) / 100.0f; };
        return {round(p[0]), round(p[3]), round(p[7]), round(p[1]), round(uv[2])};
    }

    c_item_t* window_ = nullptr;
    ui_comp_stars_t* stars_ = nullptr;
};

TEST_F(ui_comp_stars_test, the_value_text_the_company_screens_write_lights_that_many_stars_from_the_left)
{
    const struct {
        const char* value;
        std::vector<float> lit;  // empty: no lit part is drawn
    } cases[] = {
        {"0.250000", {100, 107.5f, 200, 230, 0.25f}},
        {"2.500000", {100, 175, 200, 230, 2.5f}},
        {"5.000000", {100, 250, 200, 230, 5}},
        {"7.5", {100, 250, 200, 230, 5}},
        {"0", {}},
        {"-1", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ui_driver_set(stars_, "value", c.value)) << c.value;
        const std::vector<gfx_recorded_data_t> records = drawn();
        ASSERT_EQ(records.size(), c.lit.empty() ? 1u : 2u) << c.value;
        EXPECT_EQ(strip(records[0]), (std::vector<float>{100, 250, 200, 230, 5})) << "the dim row at " << c.value;
        EXPECT_EQ(records[0].geometry.colours, std::vector<uint32_t>(4, ui_star_dim_colour)) << c.value;
        if (c.lit.empty())
            continue;
        EXPECT_EQ(strip(records[1]), c.lit) << c.value;
        EXPECT_EQ(records[1].geometry.colours, std::vector<uint32_t>(4, ui_star_lit_colour)) << c.value;
    }
}

TEST_F(ui_comp_stars_test, a_view_too_narrow_for_five_stars_of_its_height_draws_smaller_stars_in_its_middle)
{
    c_item_t* const narrow_window = make_window("    entity ui.comp.stars { id = 64; rect = 100 150 230 200; }\n");
    auto* const narrow = dynamic_cast<ui_comp_stars_t*>(ui_driver_find(narrow_window, 64));
    ASSERT_NE(narrow, nullptr);
    ASSERT_TRUE(ui_driver_set(narrow, "value", "1"));
    ASSERT_TRUE(ui_driver_set(stars_, "value", "0"));
    // The wide view's dim row, then the narrow one's row and its lit star.
    const std::vector<gfx_recorded_data_t> records = drawn();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(strip(records[1]), (std::vector<float>{100, 150, 210, 220, 5}));
    EXPECT_EQ(strip(records[2]), (std::vector<float>{100, 110, 210, 220, 1}));
}

}  // namespace
