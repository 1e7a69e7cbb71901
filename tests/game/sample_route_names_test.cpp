// The suggested routes of the sample map, as the pager shows them when a job's trailer is hitched: a
// player reading one is led to the job's destination, never sent to another city.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// The map reader reports through the engine.
using sample_route_names = road_test_t;

TEST_F(sample_route_names, every_route_ends_at_its_destinations_city_and_passes_each_city_once)
{
    // The sample's place names are its cities, in the order of data/defs/cities; its docks, in the
    // map's edge order, are the yards of Tarsk Quarry (Brenmoor's trader), Halvik's and Ostervale's.
    const char* const cities[] = {"Brenmoor", "Halvik", "Ostervale"};
    std::vector<place_name_t> places(3);
    for (size_t i = 0; i < places.size(); ++i)
        std::strncpy(places[i].name, cities[i], sizeof places[i].name);
    const char* const dock_city[] = {"Brenmoor", "Halvik", "Ostervale"};

    const std::string map = sample_file("maps/mainland.mbd");
    road_network_t network;
    ASSERT_GT(map_file_read(network, reinterpret_cast<const uint8_t*>(map.data()), map.size(), nullptr, "mainland.mbd"),
              0);
    const std::string rte = sample_file("maps/mainland.rte");
    route_table_t routes;
    std::string error;
    ASSERT_TRUE(routes.parse(reinterpret_cast<const uint8_t*>(rte.data()), rte.size(), error)) << error;
    ASSERT_EQ(routes.node_count(), 3);

    for (uint16_t source = 0; source < 3; ++source)
        for (uint16_t destination = 0; destination < 3; ++destination) {
            if (source == destination)
                continue;
            route_view_t route;
            const bool from_end = source < destination;
            ASSERT_TRUE(from_end ? routes.get(source, destination, route) : routes.get(destination, source, route));
            const std::string text = suggested_route_names(routes, route, from_end, network, places);
            const std::vector<std::string> names = names_in(text);
            const std::string job = std::string(dock_city[source]) + " to " + dock_city[destination];
            EXPECT_EQ(names.back(), dock_city[destination]) << job << ": \"" << text << "\"";
            for (size_t i = 0; i < names.size(); ++i)
                for (size_t j = i + 1; j < names.size(); ++j)
                    EXPECT_NE(names[i], names[j]) << job << " names a city twice: \"" << text << "\"";
        }
}

}  // namespace
