// The sample game's texts say what the player meets when they are shown: a career that starts in debt
// says so before the notebook shows the loan in red, and the pager line of the wipers key, shown only
// while the wipers work by themselves, says so rather than asking for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/sample_game.h"
#include "common/def_file_value.h"
#include "common/folder_files.h"
#include "common/local_def.h"
#include "engine/reset.h"

namespace {

class sample_texts_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(use_sample_data());
        ASSERT_NE(load_local_def(), nullptr);
    }
    void TearDown() override
    {
        release_local_def();
        engine_reset();
    }

    // The text shown for `value`: a "@@key@@" translated, anything else as written.
    static std::string shown(const std::string& value)
    {
        if (value.size() > 4 && value.rfind("@@", 0) == 0)
            return translate(value.substr(2, value.size() - 4).c_str());
        return value;
    }
};

TEST_F(sample_texts_test, a_scenario_that_lends_money_tells_of_the_loan_in_its_instructions)
{
    int lending = 0;
    for (const std::string& file : folder_files("/defs/scenarios")) {
        const std::string path = "/defs/scenarios/" + file;
        if (std::atoi(def_file_value(path, "scenario", "loan").c_str()) <= 0)
            continue;
        ++lending;
        const std::string instructions = shown(def_file_value(path, "scenario", "instructions"));
        EXPECT_NE(instructions.find("loan"), std::string::npos) << file << ": " << instructions;
    }
    EXPECT_GT(lending, 0) << "the sample has careers that start with a loan";
}

TEST_F(sample_texts_test, the_wipers_key_with_automatic_wipers_tells_that_they_are_automatic)
{
    const std::string message = translate("ui_wipers_message");
    EXPECT_NE(message.find("automatic"), std::string::npos) << message;
    EXPECT_EQ(message.find("Turn the wipers on"), std::string::npos) << message;
}

}  // namespace
