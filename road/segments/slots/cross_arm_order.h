#pragma once
#include <cstdint>

class seg_server_t;
class road_network_t;

// A Cross saved while its prefab listed its arms in another order keeps its place: the map stores no
// version, but its nodes still lie at the prefab's arms, only in other slots. Each such Cross takes
// its nodes (and their traffic-light entries) in the order the prefab now lists its arms, its origin
// node still first, so that it is built, driven and edited over the nodes it was saved with. A Cross
// whose nodes lie at their arms already, or at no arrangement of them, is left as it is. Answers how
// many crossings were read so; each is reported with the map's `path`.
int32_t read_cross_arms_in_prefab_order(road_network_t& network, const seg_server_t& server, const char* path);
