/*
 * Checks that rating_stars_markup writes five star images, lit by the rating rounded to the
 * nearest whole star and held between 0 and 5, followed by the rating itself with one decimal, and
 * that a short buffer is cut and ended. The helper seen counts the stars by colour and keeps
 * whatever follows the last one.
 */
#include "ui/components/rating_stars_markup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// How many stars of each colour the markup holds, and what follows them.
struct stars_seen_t {
    int lit = 0;
    int dim = 0;
    std::string figure;
};

stars_seen_t seen(const std::string& markup)
{
    stars_seen_t result;
    size_t at = 0;
    size_t end = 0;
    // Each star spans from its image tag to the next '>', and `end` moves past it, so after the
    // loop it points just after the last star.
    while ((at = markup.find("<img src=/ui/pics/star.shd", end)) != std::string::npos) {
        end = markup.find('>', at) + 1;
        const std::string star = markup.substr(at, end - at);
        if (star.find("color=FF30C8FF") != std::string::npos)
            ++result.lit;
        else if (star.find("color=50FFFFFF") != std::string::npos)
            ++result.dim;
    }
    // With no star found, `end` is still 0 and the figure is the whole markup.
    result.figure = markup.substr(end);
    return result;
}

TEST(rating_stars_markup, lights_the_nearest_whole_star_and_keeps_the_rating_readable)
{
    const struct {
        float rating;
        int lit;
        const char* figure;
    } cases[] = {{0.0f, 0, " 0.0"}, {3.0f, 3, " 3.0"}, {2.6f, 3, " 2.6"},   {2.4f, 2, " 2.4"},
                 {5.0f, 5, " 5.0"}, {7.0f, 5, " 7.0"}, {-1.0f, 0, " -1.0"}, {NAN, 0, " nan"}};
    for (const auto& c : cases) {
        char markup[512];
        rating_stars_markup(c.rating, markup, sizeof markup);
        const stars_seen_t stars = seen(markup);
        EXPECT_EQ(stars.lit, c.lit) << c.rating;
        EXPECT_EQ(stars.lit + stars.dim, 5) << c.rating;
        EXPECT_EQ(stars.figure, c.figure) << c.rating;
    }
}

TEST(rating_stars_markup, a_short_buffer_is_cut_and_ended)
{
    char markup[40];
    // Filling with 'x' leaves no terminator in the buffer but the one the function writes, so a
    // length of 39 shows the text was cut and ended within 40 bytes.
    std::memset(markup, 'x', sizeof markup);
    rating_stars_markup(3.0f, markup, sizeof markup);
    EXPECT_EQ(std::string(markup).size(), sizeof markup - 1);
}

}  // namespace
