/*
 * Sets up the economy tests. Each test starts from a bound engine, a reset random source and a
 * fixed set of definition files. load() points a controller at the fake world before reading those
 * definitions. route_table_image() builds a route table's byte image in memory, low byte first, so
 * a test can parse routes without a map.
 */
#include "economy_fixture.h"

#include "engine/random.h"
#include "game/economy/ai_data_file.h"

void economy_test::SetUp()
{
    engine_test_t::SetUp();
    ASSERT_TRUE(bind_engine_for_tests());
    // Reset before the definitions are written and read, so each test's draws start from the same
    // point.
    random_reset();
    write_definitions();
}

void economy_test::write_definitions()
{
    // Three cities, written as alder, birch and cedar, so the tests can name them as indices 0, 1
    // and 2.
    for (const char* city : {"alder", "birch", "cedar"})
        write_data_file(std::string("defs/cities/") + city + ".def",
                        std::string("city {\n    name = \"") + city + " town\"\n}\n");
    write_data_file(
        "defs/cargos/logs.def",
        "cargo {\n trailer = flatbed\n income = 100\n can_overweight = 1\n weight = 20\n fragility = 0.2\n}\n");
    write_data_file("defs/cargos/milk.def",
                    "cargo {\n trailer = boxvan\n income = 150\n weight = 10\n fragility = 0.8\n}\n");
    write_data_file("defs/cargos/gold.def",
                    "cargo {\n trailer = boxvan\n income = 500\n type = \"@@ct_specials@@\"\n}\n");
    write_data_file("defs/traders/mill.def", "trader {\n location = alder\n produce = logs\n accept = milk\n}\n");
    write_data_file("defs/traders/dairy.def",
                    "trader {\n location = birch\n produce = milk\n accept = \"logs;gold\"\n}\n");
    write_data_file("defs/traders/depot.def",
                    "trader {\n location = cedar\n produce = \"logs;milk\"\n accept = \"!all\"\n}\n");
    // Five drivers with the same figures each, so the tests can index drivers 0 to 4.
    for (const char* driver : {"ann", "bob", "cid", "dan", "eve"})
        write_data_file(std::string("defs/drivers/") + driver + ".def",
                        "driver {\n salary_min = 500\n salary_max = 900\n prestige = 20\n pref_city = birch\n}\n");
    write_data_file("defs/dealers/north.def", "dealer {\n makes = rig\n offer = 2\n}\n");
    write_data_file("makes/truck/rig/description.def",
                    "truck {\n price = 80000\n access0 = motor\n access1 = cab\n}\n");
    write_data_file("makes/truck/rig/acc/motor/!desc.def",
                    "accessory {\n type = engine\n power = 60\n maint = 30\n prestige = 10\n}\n");
    write_data_file("makes/truck/rig/acc/cab/!desc.def", "accessory {\n type = cabin\n maint = 10\n prestige = 5\n}\n");
}

void economy_test::load(economy_ctrl_e& economy)
{
    economy.set_world(&world);
    records(economy).load_definitions();
    economy.jobs().hold_trailer_shaders();
}

std::vector<uint8_t> route_table_image(const uint16_t docks, const std::vector<route_image_t>& routes)
{
    std::vector<uint8_t> out;
    // Writes the low byte first, then the next; bits above the lowest 16 are dropped.
    const auto u16 = [&](const uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Low word then high word, so a 32-bit value also comes out low byte first.
    const auto u32 = [&](const uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(route_table_version);
    u16(docks);
    // A table entry per pair of docks (the byte offset of its route, 0 for none), two words 0xFFFF, the routes.
    std::vector<uint32_t> offsets(static_cast<size_t>(docks) * docks, 0);
    // The first route starts past the 4-byte header, the 4 bytes of each offset and the two 0xFFFF
    // words: with 2 docks that is 4 + 16 + 4 = 24.
    uint32_t at = 4 + static_cast<uint32_t>(offsets.size()) * 4 + 4;
    for (const route_image_t& route : routes) {
        // Indexed as from × docks + to, so the route from 0 to 1 of two docks fills entry 1; a
        // later route with the same pair overwrites that offset.
        offsets[static_cast<size_t>(route.from) * docks + route.to] = at;
        // A route's bytes are a 2-byte edge count, a 4-byte distance, 2 bytes per edge and per
        // length, and a 2-byte end mark. With one length per edge that is 8 + 4 × edges, e.g. 24
        // for four edges.
        at += 8 + 4 * static_cast<uint32_t>(route.edges.size());
    }
    for (const uint32_t offset : offsets)
        u32(offset);
    u16(0xFFFF);
    u16(0xFFFF);
    for (const route_image_t& route : routes) {
        u16(static_cast<uint32_t>(route.edges.size()));
        u32(route.distance);
        for (const uint16_t e : route.edges)
            u16(e);
        for (const uint16_t l : route.lengths)
            u16(l);
        u16(0xFFFF);
    }
    return out;
}
