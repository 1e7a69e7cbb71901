/*
 * Turns a route into a readable list of road names for the job display. It walks the route's
 * edges, keeps road edges only, names each by its start node's place name, and skips repeats and
 * names that fail the checks.
 */
#include "game/suggested_route.h"

#include <cstring>

#include "game/economy/ai_data_file.h"
#include "road/network/road_network.h"

namespace {

// The name of place `index`, empty outside the table; a name fills at most its 12 characters.
std::string place_name_at(const std::vector<place_name_t>& names, const int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return {};
    const char* const name = names[static_cast<size_t>(index)].name;
    // strnlen stops at the field's size, so a name that fills the whole field without a terminator
    // is still read in bounds.
    return std::string(name, strnlen(name, sizeof names[0].name));
}

}  // namespace

std::string suggested_route_names(const route_table_t& routes, const route_view_t& route, const bool from_end,
                                  const road_network_t& network, const std::vector<place_name_t>& names)
{
    std::string text;
    int32_t last = -1;
    for (uint32_t step = 0; step < route.length; ++step) {
        // With from_end and a length of 5, step 0 reads position 4 and step 4 reads position 0.
        const uint32_t at = from_end ? route.length - 1 - step : step;
        const int32_t edge = routes.node(route, at);
        if (!network.edges.valid(edge))
            continue;
        const map_edge_t& record = network.edges[edge];
        if (record.kind != map_edge_city_road && record.kind != map_edge_road)
            continue;
        if (!network.nodes.valid(record.nodes[0]))
            continue;
        const int32_t index = network.nodes[record.nodes[0]].road_name;
        // last changes only when a name is appended, so a run of edges with the same name gives it
        // once, even with skipped edges in between; the same name can still return after a
        // different one.
        if (index == -1 || index == last)
            continue;
        const std::string name = place_name_at(names, index);
        // The match is case-sensitive, so only the lower-case "city" excludes a name.
        if (name.empty() || name.find("city") != std::string::npos)
            continue;
        const size_t needed = name.size() + (text.empty() ? 0 : 2);
        // needed counts the ", " separator: with 1020 characters already and a 3-letter name, 1020
        // + 5 > 1024 stops the walk, and shorter names further on are not tried.
        if (text.size() + needed > suggested_route_text_max)
            break;
        if (!text.empty())
            text += ", ";
        text += name;
        last = index;
    }
    return text;
}
