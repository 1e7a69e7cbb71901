// A player who knows nothing finds and hauls a first job from every city of the new-game window: a new
// career from the main menu's defaults with only the headquarters picked. The first frame the yard's
// trailers are drawn in, a moment after the truck's intro, shows a waiting trailer and its job label in
// front of the camera, on the window and large enough to read; the map key's city view shows the city's trader
// board; the truck stands straight ahead of the trailer nearest it, facing its way, so that holding
// reverse alone backs it under that trailer, with no traffic car standing in the way, and T hitches
// it; the closed-loop driver follows the road to the destination the label names into that trader's
// yard, unhitches it with D, and the HUD shows the pay, all within 15 minutes of game time. Every check
// reads what the engine drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/pml_draw.h"
#include "engine_testing/engine_test.h"

namespace {

struct first_job_case_t {
    const char* city;
    const char* trader_file;
};

// The case as the test lists name it (without it a listing shows the struct's raw bytes).
void PrintTo(const first_job_case_t& entry, std::ostream* out) { *out << entry.city; }

const first_job_case_t cities[] = {
    {"Brenmoor", "tarsk_quarry.def"}, {"Halvik", "lumen_foods.def"}, {"Ostervale", "greywell_timber.def"}};

// The trader of each city's dock, by the destination city a label names.
const char* trader_in(const std::string& city)
{
    for (const first_job_case_t& entry : cities)
        if (city == entry.city)
            return entry.trader_file;
    return nullptr;
}

// The last of the cities the pager's suggested route in `text` names one after another, or "" when
// it shows none.
std::string last_route_place(const std::string& text)
{
    const std::string line = "Suggested route - ";
    size_t at = text.find(line);
    if (at == std::string::npos)
        return {};
    at += line.size();
    std::string last;
    for (bool more = true; more;) {
        more = false;
        for (const first_job_case_t& entry : cities) {
            const std::string name = entry.city;
            if (text.compare(at, name.size(), name) != 0)
                continue;
            last = name;
            at += name.size();
            more = text.compare(at, 2, ", ") == 0;
            at += more ? 2 : 0;
            break;
        }
    }
    return last;
}

// The number of the newest frame the markup drew in.
int newest_frame()
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    return newest;
}

class first_job_test : public drive_fixture_t, public ::testing::WithParamInterface<first_job_case_t> {
protected:
    // Runs a frame and follows the truck; false when the game ended or the truck was not drawn.
    bool step() { return game_.frame() && tracker_->update(); }

    // The first point of `route` on the weigh station's stretch, `route.size()` when it passes none.
    size_t weigh_station_on(const std::vector<route_point_t>& route) const
    {
        for (size_t i = 0; i < route.size(); ++i) {
            const map_edge_t& edge = roads_.network().edges[route[i].edge];
            if (edge.kind == map_edge_prefab && edge.definition == weigh_prefab)
                return i;
        }
        return route.size();
    }

    // Drives `route`, and where it passes the weigh station a loaded truck is weighed, as the law asks:
    // the truck stops 25 m short of the station, crosses its scales at a walking pace until the
    // station's window shows, and goes on along the road after the station.
    void drive_weighed(std::vector<route_point_t> route, const float seconds)
    {
        const size_t station = weigh_station_on(route);
        if (station == route.size()) {
            drive(route, *tracker_, seconds, "to the destination's dock");
            return;
        }
        const int32_t edge = route[station].edge;
        const map_edge_t& weigh = roads_.network().edges[edge];
        const vec3_t node0 = roads_.network().nodes[weigh.nodes[0]].position;
        const vec3_t node1 = roads_.network().nodes[weigh.nodes[1]].position;
        // The scales in the station's frame: z along its lane from its middle, x to the lane's left.
        vec3_t scales;
        ASSERT_TRUE(weigh_scales(scales));
        const vec3_t lane = (node1 - node0).normalized();
        const vec3_t right{-lane.z, 0.0f, lane.x};
        const vec3_t on_scales = (node0 + node1) * 0.5f - right * scales.x + lane * scales.z;
        const vec3_t heading = (route[station + 1].lane - route[station].lane).normalized();
        size_t before = station;
        while (before > 1 && ground_distance(route[before].lane, route[station].lane) < 2500.0f)
            --before;
        drive(std::vector<route_point_t>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(before) + 1),
              *tracker_, seconds, "to the weigh station");
        if (HasFatalFailure())
            return;
        // The scales' lay-by may lie across the road: the truck crosses the other lane briskly, as a
        // driver does, and slows to a walking pace only 10 m before the scales begin (the station's two
        // scale points lie as far before its middle as after it).
        const vec3_t scales_begin =
            on_scales - heading * (2.0f * std::max(0.0f, (on_scales - (node0 + node1) * 0.5f).dot(heading)));
        const vec3_t approach = scales_begin - heading * 1000.0f;
        manoeuvre(
            curve_to(tracker_->pose(), approach, heading, edge), *tracker_, false, 60.0f,
            [&](const truck_pose_t& pose) { return (pose.position - approach).dot(heading) > -500.0f; }, 4.0f);
        if (HasFatalFailure())
            return;
        manoeuvre(
            line_between(approach, on_scales + heading * 1500.0f, edge), *tracker_, false, 90.0f,
            [&](const truck_pose_t&) { return drawn_text().find("Weightcheck") != std::string::npos; }, 1.8f);
        if (HasFatalFailure())
            return;
        // The driver reads the window for two seconds.
        ASSERT_TRUE(frames(120));
        // Back onto the lane past the station, at least 30 m on, at a walking pace, and on along the road.
        size_t join = station;
        while (join + 2 < route.size() &&
               (route[join].edge == edge || ground_distance(route[join].lane, tracker_->pose().position) < 4000.0f))
            ++join;
        const vec3_t along = (route[join + 1].lane - route[join].lane).normalized();
        // Where the way back crosses the other lane, the driver first lets its traffic pass: the truck
        // crosses that lane at a walking pace, so a vehicle coming the other way in the next 200 m (or
        // standing beside the truck) goes by first.
        const auto oncoming = [&] {
            const vec3_t at = tracker_->pose().position;
            for (const drawn_vehicle_t& vehicle : drawn_vehicles()) {
                if (vehicle.forward.dot(along) > -0.5f)
                    continue;
                for (const vec3_t& point : vehicle.points) {
                    const float ahead = (point - at).dot(along);
                    if (ahead > -1000.0f && ahead < 20000.0f)
                        return true;
                }
            }
            return false;
        };
        for (int frame = 0; frame < 1800 && oncoming(); ++frame)
            ASSERT_TRUE(step());
        manoeuvre(curve_to(tracker_->pose(), route[join].lane, along, route[join].edge), *tracker_, false, 60.0f,
                  [&](const truck_pose_t& pose) { return ground_distance(pose.position, route[join].lane) < 150.0f; });
        if (HasFatalFailure())
            return;
        drive_weighed(std::vector<route_point_t>(route.begin() + static_cast<std::ptrdiff_t>(join + 1), route.end()),
                      seconds);
    }

    // The weigh station's prefab among the prefabs laid into roads.
    static constexpr int32_t weigh_prefab = 2;
    std::unique_ptr<truck_tracker_t> tracker_;
};

TEST_P(first_job_test, a_new_career_finds_its_first_job_at_the_start_and_is_paid_for_it)
{
    const first_job_case_t& place = GetParam();
    std::string error;
    ASSERT_TRUE(start_career(nullptr, place.city, error)) << error;
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    tracker_ = placed_truck();
    ASSERT_TRUE(tracker_) << log_tail();
    ASSERT_TRUE(step());
    const int first_frame = newest_frame();

    // As the intro ends, the view from behind the truck: a waiting trailer and its label, its cargo,
    // where from and to and the pay, in front of the camera, on the window and large enough to read. The
    // economy places the yard's trailers once the scenario's instructions show, 4.5 s into the game (1.3 s
    // after the intro), and they fade in for half a second before their labels are drawn.
    std::vector<drawn_job_label_t> labels = drawn_job_labels();
    for (int i = 0; i < 150 && labels.empty(); ++i) {
        ASSERT_TRUE(step());
        labels = drawn_job_labels();
    }
    std::string seen;
    for (const drawn_job_label_t& label : labels)
        seen += " \"" + label.text + "\" (" + (label.on_screen ? "on the window, " : "off it, ") +
                std::to_string(static_cast<int>(label.text_pixels)) + " px)";
    ASSERT_FALSE(labels.empty()) << "no job label was drawn";
    EXPECT_FALSE(readable_job_labels().empty()) << "the first frame shows no readable job label:" << seen;
    const std::vector<drawn_trailer_t> first_trailers = drawn_trailers();
    EXPECT_TRUE(std::any_of(first_trailers.begin(), first_trailers.end(), trailer_seen))
        << "the first frame shows no trailer";
    tap("F10");
    ASSERT_TRUE(frames(10));

    // The map key's city view shows the city's trader board; two more presses close the map.
    const def_file_object_t trader(data_root + "/defs/traders/" + place.trader_file, "trader");
    ASSERT_TRUE(trader.object);
    const std::string board = trader.object->get_value("ico_shd");
    tap("m");
    EXPECT_TRUE(run_until_picture(board, 60)) << pictures_drawn();
    tap("F10");
    ASSERT_TRUE(frames(30));
    for (int press = 0; press < 2; ++press) {
        tap("m");
        ASSERT_TRUE(frames(30));
    }
    EXPECT_EQ(drawn_text().find("Map"), std::string::npos) << "the map stays open";

    // The trailer nearest the truck and the label over it.
    ASSERT_TRUE(step());
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    ASSERT_FALSE(trailers.empty()) << "no trailer waits in the yard";
    const truck_pose_t start = tracker_->pose();
    const drawn_trailer_t* waiting = nearest_trailer(trailers, start.position);
    // Every label names this city as where its load comes from, then where it goes.
    for (const drawn_job_label_t& label : labels)
        EXPECT_NE(label.text.find(place.city), std::string::npos) << label.text;

    // The truck stands straight ahead of that trailer, facing the way it faces, a few metres before its
    // kingpin: reverse alone backs it under the trailer, with no traffic car in the way, and T hitches.
    const vec3_t along = waiting->forward;
    const float ahead = (start.position - waiting->kingpin).dot(along);
    EXPECT_GT(start.forward.dot(along), 0.999f);
    EXPECT_LT(ground_distance(start.position, waiting->kingpin + along * ahead), 30.0f);
    EXPECT_GT(ahead, 200.0f);
    EXPECT_LT(ahead, 800.0f);
    drawn_box_t backing_lane;
    const vec3_t side{-along.z, 0.0f, along.x};
    for (const vec3_t& end : {start.position + along * 1000.0f, waiting->kingpin - along * 1500.0f})
        for (const float reach : {-300.0f, 300.0f})
            backing_lane.add(end + side * reach);
    tap("F10");
    hold_key("down", true);
    bool coupled = false;
    for (int frame = 0; frame < 900 && !coupled; ++frame) {
        ASSERT_TRUE(step());
        for (const drawn_box_t& car : drawn_boxes("/models/ai/"))
            ASSERT_LE(car.ground_overlap(backing_lane), 0.0f) << "a traffic car stands where the truck backs";
        if (ground_distance(tracker_->pose().position, waiting->kingpin) < 150.0f) {
            hold_key("down", false);
            tap("t");
        }
        coupled = !engine_log_matching("hitched the trailer of job").empty();
    }
    hold_key("down", false);
    ASSERT_TRUE(coupled) << "the truck backed from " << ahead << " cm ahead of the kingpin and never hitched";
    EXPECT_GT(tracker_->pose().forward.dot(along), 0.995f) << "the truck did not back straight";
    tap("F10");
    ASSERT_TRUE(frames(30));
    // The job's panel: the cargo, where from and to, and the pay; one of the labels seen in the yard.
    const std::string hitched = screen_text();
    std::string destination, job;
    for (const drawn_job_label_t& label : labels)
        for (const first_job_case_t& other : cities) {
            const std::string names = std::string(place.city) + other.city + "$";
            const size_t at = label.text.find(names);
            if (at != std::string::npos && hitched.find(label.text.substr(0, at) + names) != std::string::npos) {
                destination = other.city;
                job = label.text.substr(0, at) + names;
            }
        }
    ASSERT_FALSE(job.empty()) << "the job's panel shows none of the yard's labels:" << seen << "; drawn: " << hitched;
    // The pager's suggested route names the places on the way, the last of them the job's destination.
    EXPECT_EQ(last_route_place(hitched), destination) << hitched;
    const size_t panel = hitched.find(job);
    const long pay = amounts_in(hitched.substr(panel)).at(0);
    EXPECT_GT(pay, 0);
    const long money_before = hud_money(hitched);
    tap("F10");

    // Out of the yard by its entry and over the roads to the destination's dock.
    const int32_t entry = dock_of(place.trader_file);
    const int32_t target = dock_of(trader_in(destination));
    ASSERT_GE(entry, 0);
    ASSERT_GE(target, 0);
    std::vector<route_point_t> route;
    ASSERT_TRUE(roads_.route(entry, target, 400.0f, route));
    leave_yard_onto(route, *tracker_, entry);
    ASSERT_FALSE(HasFatalFailure());
    drive_weighed(route, 780.0f);
    ASSERT_FALSE(HasFatalFailure()) << log_tail();

    // Into the destination's yard, the rig stopped short of the trailers waiting there, and unhitched.
    const vec3_t gate = roads_.network().nodes[target].position;
    const vec3_t in = (route.back().lane - route[route.size() - 2].lane).normalized();
    manoeuvre(line_between(tracker_->pose().position, gate + in * 2000.0f, route.back().edge), *tracker_, false, 60.0f,
              nullptr, 2.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(frames(60));
    tap("F10");
    ASSERT_TRUE(frames(10));
    tap("d");
    ASSERT_TRUE(frames(120));
    const std::string paid = screen_text();
    tap("F10");
    ASSERT_TRUE(frames(10));
    EXPECT_EQ(paid.find(job), std::string::npos) << "the job's panel is still shown: " << paid;
    // The pay, less the share of the trailer's damage (a bump on the scales' kerb costs a few dollars).
    EXPECT_LE(hud_money(paid), money_before + pay) << paid;
    EXPECT_GE(hud_money(paid), money_before + pay * 9 / 10) << paid;
    // From the first frame of the drive to the pay, in game time.
    EXPECT_LT(static_cast<double>(newest_frame() - first_frame) * game_.frame_seconds(), 15.0 * 60.0);
    keep_screenshots(std::string("first_job_") + place.city);
}

std::string city_name(const ::testing::TestParamInfo<first_job_case_t>& info) { return info.param.city; }

INSTANTIATE_TEST_SUITE_P(every_city, first_job_test, ::testing::ValuesIn(cities), city_name);

}  // namespace
