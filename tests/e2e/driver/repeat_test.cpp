// The same input plays the same game: a short drive on the sample map, played twice in one process
// (a new game session each time, as a loaded game follows a quit one), draws the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "engine/psm.h"
#include "engine/psm_record.h"
#include "engine_testing/engine_test.h"

namespace {

// A fingerprint of what the newest frame drew: every model part the model library drew, by its model's
// path, its part and the world matrix it was drawn with, bit for bit.
uint64_t newest_frame_fingerprint()
{
    const std::vector<psm_draw_record_t>& records = psm_draw_records();
    int newest = -1;
    for (const psm_draw_record_t& record : records)
        newest = std::max(newest, record.frame);
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* bytes, const size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 1099511628211ull;
        }
    };
    for (const psm_draw_record_t& record : records) {
        if (record.frame != newest)
            continue;
        mix(record.model_path.data(), record.model_path.size());
        mix(&record.part, sizeof record.part);
        mix(record.world, sizeof record.world);
    }
    return hash;
}

class repeat_test : public drive_fixture_t {
protected:
    // Starts the sample map, waits for the truck's drive to start, plays `script` and answers the
    // fingerprints of `count` frames from there.
    std::vector<uint64_t> drive(const std::string& script, const int count)
    {
        std::string error;
        EXPECT_TRUE(game_.start(data_root, documents_.string(), {"-map", "mainland", "-default_controls"}, error))
            << error;
        EXPECT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
        EXPECT_TRUE(queue_input(script));
        std::vector<uint64_t> fingerprints;
        for (int i = 0; i < count && game_.frame(); ++i)
            fingerprints.push_back(newest_frame_fingerprint());
        game_.stop();
        return fingerprints;
    }
};

TEST_F(repeat_test, a_drive_played_twice_with_the_same_keys_draws_the_same_frames)
{
    // The engine started, a gear up, the throttle held through a bend to the left and back.
    const std::string script = "0 press e\n0.2 release e\n1 press a\n1.1 release a\n1.5 press up\n"
                               "6 press left\n7 release left\n9 press right\n9.5 release right\n";
    const std::vector<uint64_t> first = drive(script, 900);
    const std::vector<uint64_t> second = drive(script, 900);
    ASSERT_EQ(first.size(), 900u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "the two drives part at frame " << i;
}

}  // namespace
