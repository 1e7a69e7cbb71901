#include "closed_surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// The number of each vertex's position among the distinct positions (bit for bit).
std::vector<uint32_t> welded_positions(const gfx_recorded_geometry_t& g)
{
    using bits_t = std::array<uint32_t, 3>;
    const size_t count = g.positions.size() / 3;
    std::vector<bits_t> bits(count);
    for (size_t k = 0; k < count; ++k)
        std::memcpy(bits[k].data(), &g.positions[k * 3], sizeof(bits_t));
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&bits](uint32_t a, uint32_t b) { return bits[a] < bits[b]; });
    std::vector<uint32_t> welded(count);
    uint32_t id = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && bits[order[i]] != bits[order[i - 1]])
            ++id;
        welded[order[i]] = id;
    }
    return welded;
}

uint32_t root_of(std::vector<uint32_t>& parent, uint32_t k)
{
    while (parent[k] != k)
        k = parent[k] = parent[parent[k]];
    return k;
}

// Which triangles belong to a closed piece facing out; empty when none does.
std::vector<bool> judge(const gfx_recorded_geometry_t& g)
{
    const size_t vertices = g.positions.size() / 3;
    if (g.indices.size() < 3 || g.indices.size() % 3 != 0)
        return {};
    for (const uint16_t index : g.indices)
        if (index >= vertices)
            return {};
    const std::vector<uint32_t> welded = welded_positions(g);
    // Each triangle's edges, one way round, and the pieces the triangles join into; a triangle two of
    // whose corners meet covers nothing and is left out.
    std::vector<uint64_t> edges;
    edges.reserve(g.indices.size());
    std::vector<uint32_t> parent(vertices);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto corners = [&](size_t t) {
        return std::array<uint32_t, 3>{welded[g.indices[t]], welded[g.indices[t + 1]], welded[g.indices[t + 2]]};
    };
    const auto covers = [](const std::array<uint32_t, 3>& c) { return c[0] != c[1] && c[1] != c[2] && c[2] != c[0]; };
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const std::array<uint32_t, 3> c = corners(t);
        if (!covers(c))
            continue;
        for (int e = 0; e < 3; ++e) {
            edges.push_back(uint64_t{c[e]} << 32 | c[(e + 1) % 3]);
            parent[root_of(parent, c[e])] = root_of(parent, c[(e + 1) % 3]);
        }
    }
    // Each piece's volume, six times over, taken about one of its corners so that far-off coordinates
    // lose no precision; the size of its bound, against which a flat piece's volume is judged; and
    // whether one of its edges is met other than once each way.
    struct piece_t {
        bool started = false;
        bool open = false;
        double origin[3] = {0, 0, 0};
        double volume = 0;
        double low[3] = {0, 0, 0};
        double high[3] = {0, 0, 0};
    };
    std::unordered_map<uint32_t, piece_t> pieces;
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        const uint64_t back = (edges[i] << 32) | (edges[i] >> 32);
        const auto [from, to] = std::equal_range(edges.begin(), edges.end(), back);
        if (static_cast<size_t>(to - from) != j - i)
            pieces[root_of(parent, static_cast<uint32_t>(edges[i] >> 32))].open = true;
        i = j;
    }
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        if (!covers(corners(t)))
            continue;
        piece_t& piece = pieces[root_of(parent, welded[g.indices[t]])];
        double p[3][3];
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                p[c][a] = g.positions[size_t{g.indices[t + c]} * 3 + a];
        if (!piece.started) {
            piece.started = true;
            std::copy(p[0], p[0] + 3, piece.origin);
            std::copy(p[0], p[0] + 3, piece.low);
            std::copy(p[0], p[0] + 3, piece.high);
        }
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a) {
                piece.low[a] = std::min(piece.low[a], p[c][a]);
                piece.high[a] = std::max(piece.high[a], p[c][a]);
                p[c][a] -= piece.origin[a];
            }
        piece.volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                        p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                        p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    for (auto& [root, piece] : pieces) {
        const double size =
            std::max({piece.high[0] - piece.low[0], piece.high[1] - piece.low[1], piece.high[2] - piece.low[2]});
        piece.open = piece.open || !(piece.volume > 1e-6 * size * size * size);
    }
    std::vector<bool> closed(g.indices.size() / 3, false);
    bool any = false;
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        if (!covers(corners(t)))
            continue;
        closed[t / 3] = !pieces[root_of(parent, welded[g.indices[t]])].open;
        any = any || closed[t / 3];
    }
    return any ? closed : std::vector<bool>();
}

// What was judged of each part read in place, by its positions; an entry whose model was let go is
// judged again if its arrays' place comes back.
struct judged_t {
    std::weak_ptr<const void> source;
    const uint16_t* indices;
    size_t positions;
    size_t index_count;
    std::vector<bool> closed;
};

std::unordered_map<const float*, judged_t> judged;
size_t judged_before_sweep = 256;

}  // namespace

const std::vector<bool>* closed_surface_triangles(const gfx_recorded_geometry_t& geometry)
{
    if (!geometry.source)
        return nullptr;
    const auto found = judged.find(geometry.positions.data());
    if (found != judged.end()) {
        const judged_t& known = found->second;
        const bool same = !known.source.owner_before(geometry.source) && !geometry.source.owner_before(known.source) &&
                          !known.source.expired() && known.indices == geometry.indices.data() &&
                          known.positions == geometry.positions.size() && known.index_count == geometry.indices.size();
        if (same)
            return known.closed.empty() ? nullptr : &known.closed;
    }
    if (judged.size() >= judged_before_sweep) {
        std::erase_if(judged, [](const auto& entry) { return entry.second.source.expired(); });
        judged_before_sweep = std::max<size_t>(256, judged.size() * 2);
    }
    const judged_t& known = judged[geometry.positions.data()] = judged_t{
        geometry.source, geometry.indices.data(), geometry.positions.size(), geometry.indices.size(), judge(geometry)};
    return known.closed.empty() ? nullptr : &known.closed;
}
