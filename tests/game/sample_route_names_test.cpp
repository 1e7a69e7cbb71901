// The suggested routes of the sample map, as the pager shows them when a job's trailer is hitched: a
// player reading one is led to the job's destination, never sent to another city.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/def_obj.h"
#include "engine/def_pool.h"

#include "../road/road_fixture.h"
#include "game/economy/ai_data_file.h"
#include "game/suggested_route.h"
#include "road/network/map_file.h"
#include "road/network/road_network.h"
#include "../support/sample_files.h"

namespace {

// The names of a route text, split at ", ".
std::vector<std::string> names_in(const std::string& text)
{
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = text.find(", ", from);
        names.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return names;
}

// The object `name` of the sample definition file `relative`, kept with its pool.
struct sample_def_t {
    std::unique_ptr<def_pool_t> pool;
    const def_obj_t* object = nullptr;
    sample_def_t(const std::string& relative, const char* name)
        : pool(def_pool_t::parse(sample_file(relative), relative)), object(pool ? pool->find(name) : nullptr)
    {}
};

// The ground rectangle of a sample city (its definition's place and sizes), in world units.
struct city_rect_t {
    float x_min = 0.0f, x_max = 0.0f, z_min = 0.0f, z_max = 0.0f;
    bool holds(const vec3_t& p) const { return x_min <= p.x && p.x <= x_max && z_min <= p.z && p.z <= z_max; }
};

city_rect_t sample_city(const std::string& stem)
{
    const sample_def_t city("defs/cities/" + stem + ".def", "city");
    city_rect_t rect;
    if (!city.object)
        return rect;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const char* const place = city.object->get_value("real_pos");
    if (!place || std::sscanf(place, "%f,%f,%f", &x, &y, &z) != 3)
        return rect;
    const float half_width = static_cast<float>(city.object->get_int("real_width") / 2);
    const float half_height = static_cast<float>(city.object->get_int("real_height") / 2);
    return {x - half_width, x + half_width, z - half_height, z + half_height};
}

// The sample map's road network and route table. The map reader reports through the engine.
class sample_route_names : public road_test_t {
protected:
    void SetUp() override
    {
        road_test_t::SetUp();
        const std::string map = sample_file("maps/mainland.mbd");
        ASSERT_GT(
            map_file_read(network_, reinterpret_cast<const uint8_t*>(map.data()), map.size(), nullptr, "mainland.mbd"),
            0);
        const std::string rte = sample_file("maps/mainland.rte");
        ASSERT_TRUE(routes_.parse(reinterpret_cast<const uint8_t*>(rte.data()), rte.size(), error_)) << error_;
    }

    road_network_t network_;
    route_table_t routes_;
    std::string error_;
};

TEST_F(sample_route_names, every_route_ends_at_its_destinations_city_and_passes_each_city_once)
{
    // The sample's place names are its cities, in the order of data/defs/cities; its docks, in the
    // map's edge order, are the yards of Tarsk Quarry (Brenmoor's trader), Halvik's and Ostervale's.
    const char* const cities[] = {"Brenmoor", "Halvik", "Ostervale"};
    std::vector<place_name_t> places(3);
    for (size_t i = 0; i < places.size(); ++i)
        std::strncpy(places[i].name, cities[i], sizeof places[i].name);
    const char* const dock_city[] = {"Brenmoor", "Halvik", "Ostervale"};

    ASSERT_EQ(routes_.node_count(), 3);

    for (uint16_t source = 0; source < 3; ++source)
        for (uint16_t destination = 0; destination < 3; ++destination) {
            if (source == destination)
                continue;
            route_view_t route;
            const bool from_end = source < destination;
            ASSERT_TRUE(from_end ? routes_.get(source, destination, route) : routes_.get(destination, source, route));
            const std::string text = suggested_route_names(routes_, route, from_end, network_, places);
            const std::vector<std::string> names = names_in(text);
            const std::string job = std::string(dock_city[source]) + " to " + dock_city[destination];
            EXPECT_EQ(names.back(), dock_city[destination]) << job << ": \"" << text << "\"";
            for (size_t i = 0; i < names.size(); ++i)
                for (size_t j = i + 1; j < names.size(); ++j)
                    EXPECT_NE(names[i], names[j]) << job << " names a city twice: \"" << text << "\"";
        }
}

// The map's close city view shows a receiver's board only while the truck is in the receiver's city,
// and shows about 480 m around the truck: every road of a route that comes within 400 m of a dock must
// lie in the dock's city, or a player on the way to the receiver sees the country view and no board
// until the dock is nearly reached.
TEST_F(sample_route_names, every_route_is_in_its_docks_city_over_its_last_400_m)
{
    const char* const traders[] = {"greywell_timber", "lumen_foods", "tarsk_quarry"};
    const std::string aid = sample_file("maps/mainland.aid");
    std::vector<dock_t> docks;
    ASSERT_TRUE(ai_data_parse(reinterpret_cast<const uint8_t*>(aid.data()), aid.size(), 3, docks, error_)) << error_;
    ASSERT_EQ(docks.size(), 3u);
    const float reach = 40000.0f;

    for (uint16_t a = 0; a < 3; ++a)
        for (uint16_t b = static_cast<uint16_t>(a + 1); b < 3; ++b) {
            route_view_t route;
            ASSERT_TRUE(routes_.get(a, b, route));
            for (const uint16_t dock : {a, b}) {
                ASSERT_TRUE(docks[dock].trader >= 0 && docks[dock].trader < 3);
                const sample_def_t trader("defs/traders/" + std::string(traders[docks[dock].trader]) + ".def",
                                          "trader");
                ASSERT_TRUE(trader.object && trader.object->get_value("location"));
                const std::string city = trader.object->get_value("location");
                const city_rect_t area = sample_city(city);
                const vec3_t& at = docks[dock].position;
                for (uint32_t i = 0; i < route.length; ++i) {
                    const map_edge_t& edge = network_.edges[routes_.node(route, i)];
                    for (int n = 0; n < 4; ++n) {
                        if (edge.nodes[n] == -1)
                            continue;
                        const vec3_t& p = network_.nodes[edge.nodes[n]].position;
                        if (std::hypot(p.x - at.x, p.z - at.z) > reach)
                            continue;
                        EXPECT_TRUE(area.holds(p)) << "the way to " << traders[docks[dock].trader] << " leaves " << city
                                                   << " at " << p.x / 100.0f << " m, " << p.z / 100.0f << " m";
                    }
                }
            }
        }
}

}  // namespace
