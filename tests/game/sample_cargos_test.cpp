// The sample game's cargos ride trailers that look like them and go where a job can take them: a
// trailer that shows its load (the flatbed's logs, the tipper's heap) carries only cargos of that kind,
// and every cargo has a trader to go to in a city other than the one it comes from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/sample_game.h"
#include "common/def_file_value.h"
#include "common/folder_files.h"
#include "engine/reset.h"

namespace {

const std::string sample_special_kind = "@@ct_specials@@";

// A sample trader: its city and the cargos it makes and takes (cargo file names without ".def").
struct sample_trader_t {
    std::string file;
    std::string city;
    std::set<std::string> produces;
    std::set<std::string> accepts;
};

std::set<std::string> listed_cargos(const std::string& list)
{
    std::set<std::string> names;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            names.insert(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string cargo_of(const std::string& file) { return file.substr(0, file.rfind('.')); }

class sample_cargos_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(use_sample_data());
        for (const std::string& file : folder_files("/defs/cargos"))
            cargos.push_back(cargo_of(file));
        for (const std::string& file : folder_files("/defs/traders")) {
            if (file[0] == '!')
                continue;
            const std::string path = "/defs/traders/" + file;
            traders.push_back({file, def_file_value(path, "trader", "location"),
                               listed_cargos(def_file_value(path, "trader", "produce")),
                               listed_cargos(def_file_value(path, "trader", "accept"))});
        }
        ASSERT_FALSE(cargos.empty());
        ASSERT_FALSE(traders.empty());
    }
    void TearDown() override { engine_reset(); }

    static std::string cargo_value(const std::string& cargo, const char* key)
    {
        return def_file_value("/defs/cargos/" + cargo + ".def", "cargo", key);
    }

    std::vector<std::string> cargos;
    std::vector<sample_trader_t> traders;
};

TEST_F(sample_cargos_test, a_trailer_that_shows_its_load_carries_only_cargos_of_that_kind)
{
    // The open trailers' loads (tools/make_vehicle_data.py): a special cargo, of a kind of its own, is
    // never one of them.
    const std::map<std::string, std::string> shown_load = {{"flatbed", "@@ct_wood@@"}, {"tipper", "@@ct_bulk@@"}};
    for (const std::string& cargo : cargos) {
        const std::string trailer = cargo_value(cargo, "trailer");
        const auto load = shown_load.find(trailer);
        if (load != shown_load.end()) {
            EXPECT_EQ(cargo_value(cargo, "type"), load->second) << cargo << " rides the " << trailer;
        }
    }
}

TEST_F(sample_cargos_test, every_cargo_has_a_trader_in_another_city_to_go_to)
{
    for (const std::string& cargo : cargos) {
        const bool special = cargo_value(cargo, "type") == sample_special_kind;
        std::set<std::string> taking_cities;
        for (const sample_trader_t& trader : traders)
            if (trader.accepts.count(cargo))
                taking_cities.insert(trader.city);
        // A special cargo is picked up at any trader's dock and goes to a trader that takes it.
        if (special) {
            EXPECT_FALSE(taking_cities.empty()) << cargo << " is taken by no trader";
            continue;
        }
        int makers = 0;
        for (const sample_trader_t& trader : traders) {
            if (!trader.produces.count(cargo))
                continue;
            ++makers;
            std::set<std::string> elsewhere = taking_cities;
            elsewhere.erase(trader.city);
            EXPECT_FALSE(elsewhere.empty()) << cargo << " from " << trader.file << " has nowhere to go";
        }
        EXPECT_GT(makers, 0) << cargo << " is made by no trader";
    }
}

}  // namespace
