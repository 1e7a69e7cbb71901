// The weigh station's sign stands where a driver coming to the station sees it past the job panel,
// which a loaded rig on its way to the scales always shows over the view's right quarter: from the
// approach lane, the hood camera looking along the road, the whole board lies left of the panel from
// 100 m down to 35 m before it. Read from the prefab's drawn sign part as the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "road/segments/server/prefab_file.h"
#include "../../../support/sample_files.h"

namespace {

// The middle of the lane the station's traffic comes along (heading +z), where the hood camera looks
// along the road.
constexpr float lane_x = -175.0f;
// The view's vertical field (degrees) at the window's 4:3, and the job panel's left edge on the UI's
// 1024-wide screen (data/ui/gjobhud.esc: x 752 to 1008).
constexpr float vertical_field = 70.0f;
constexpr float aspect = 4.0f / 3.0f;
constexpr float panel_left = 752.0f;

// The angle (degrees) to the right of the view's axis where the panel's left edge lies.
float panel_angle()
{
    const float half_width = std::tan(vertical_field * 0.5f * 3.14159265f / 180.0f) * aspect;
    return std::atan((panel_left / 512.0f - 1.0f) * half_width) * 180.0f / 3.14159265f;
}

}  // namespace

TEST(sample_weigh_sign, the_board_lies_left_of_the_job_panel_as_the_driver_comes_to_the_station)
{
    const std::string bytes = sample_file("prefabs/station_weigh.pmd");
    prefab_t prefab;
    ASSERT_TRUE(prefab_file_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  "/prefabs/station_weigh.pmd", prefab));
    const prefab_part_t* sign = nullptr;
    for (const prefab_part_t& part : prefab.parts)
        if (std::strcmp(part.name, "sign") == 0)
            sign = &part;
    ASSERT_NE(sign, nullptr) << "the weigh station has no sign";
    ASSERT_FALSE(sign->positions.empty());
    // The board's span across the road and where it stands along it.
    float near_x = sign->positions[0].x, far_x = near_x, z = 0.0f;
    for (const vec3_t& p : sign->positions) {
        near_x = std::max(near_x, p.x);
        far_x = std::min(far_x, p.x);
        z += p.z / static_cast<float>(sign->positions.size());
    }
    ASSERT_LT(near_x, lane_x) << "the sign stands on the traffic's right";
    const float limit = panel_angle();
    for (const float metres : {35.0f, 50.0f, 70.0f, 100.0f}) {
        // Seen from `metres` before the board, the farthest corner of the board from the view's axis.
        const float eye_z = z - metres * 100.0f;
        const float angle = std::atan((lane_x - far_x) / (z - eye_z)) * 180.0f / 3.14159265f;
        EXPECT_LT(angle, limit) << metres << " m before it, the board reaches " << angle
                                << " degrees right of the view's axis, under the job panel from " << limit;
    }
}
