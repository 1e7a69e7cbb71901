// A new player's first hour, played as a player plays it on the sample map: a new career set up from the
// main menu with the pointer, the scenario's truck starting in Tarsk Quarry's yard, where the label of
// a load of gravel to Halvik shows over a trailer waiting in the yard; the closed-loop driver lines the
// truck up ahead of it (where it does not stand so already) and backs under it, a player's hand on the
// hitch key as the kingpin comes. Hitched, the HUD map pins the delivery point; the truck tows the
// trailer out of the yard by its entry down the quarry's road towards the crossing east of Brenmoor;
// half way down the game is saved from the in-game menu and quit, and a new run loads it from the main
// menu and finds the trailer hitched and the job's panel shown. The truck goes on over the weigh station's scales to
// Halvik's dock, where the trailer is unhitched and the job paid; the call-911 window closes the run. Every check reads
// what the game drew: the markup text of the frames photographed on the way (as the host's
// --drawn-text writes it), the job labels and the models the model library drew.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "drawn_world.h"
#include "drive_fixture.h"
#include "engine/geometry.h"
#include "engine/host.h"
#include "engine/matrix.h"
#include "engine/picture_file.h"
#include "engine/pml_draw.h"
#include "engine/psm.h"
#include "engine/psm_record.h"
#include "engine/ui_draw3d.h"
#include "engine_testing/engine_test.h"
#include "route_driver.h"

namespace {

// True when the newest frame's markup drew a picture whose shader path holds `name`.
bool newest_frame_draws_image(const char* name)
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest && drawn.item.id == pml_item_image && drawn.item.shader.c_str() &&
            std::strstr(drawn.item.shader.c_str(), name))
            return true;
    return false;
}

// The job labels the newest frame drew in the world after the first of the screen's own markup (the
// HUD's): a label drawn after it would lie over the HUD wherever its quad reaches.
int labels_drawn_over_the_hud()
{
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    int first_on_screen = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest && !drawn_in_the_world(drawn) &&
            (first_on_screen == -1 || drawn.order < first_on_screen))
            first_on_screen = drawn.order;
    // A label is a world window that shows a pay; the mirror, part of the HUD, shows the signs' boards
    // and the labels behind the truck after the HUD's first text, as it should.
    int out = 0;
    for (const drawn_job_label_t& label : drawn_job_labels())
        if (label.in_main_view && first_on_screen != -1 && label.end_order > first_on_screen)
            ++out;
    return out;
}

// The faintest letter of `word` as the newest frame drew it on the screen and the screenshot `shot` shows it: the
// least, over the word's letters, of how much the brightest pixel in a letter's box stands out of the
// darkest one there (0 to 255); -1 when the frame drew no such word. The markup's boxes are in the
// 1024 x 768 reference screen, y up.
int faintest_letter(const std::string& word, const std::filesystem::path& shot)
{
    std::ifstream file(shot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    picture_t picture;
    if (!picture_decode(bytes, shot.string(), picture))
        return -1;
    std::vector<const pml_drawn_t*> items;
    int newest = -1;
    for (const pml_drawn_t& drawn : pml_drawn())
        newest = std::max(newest, drawn.frame);
    for (const pml_drawn_t& drawn : pml_drawn())
        if (drawn.frame == newest && !drawn_in_the_world(drawn))
            items.push_back(&drawn);
    for (size_t first = 0; first + word.size() <= items.size(); ++first) {
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i)
            same = items[first + i]->item.id == static_cast<unsigned char>(word[i]);
        if (!same)
            continue;
        const float sx = static_cast<float>(picture.width) / 1024.0f;
        const float sy = static_cast<float>(picture.height) / 768.0f;
        int faintest = 255;
        for (size_t i = 0; i < word.size(); ++i) {
            const pml_rect_t& box = items[first + i]->item.box;
            int low = 255, high = 0;
            for (int y = static_cast<int>((768.0f - box.top) * sy); y < static_cast<int>((768.0f - box.bottom) * sy);
                 ++y)
                for (int x = static_cast<int>(box.left * sx); x < static_cast<int>(box.right * sx); ++x) {
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                        continue;
                    const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                    const int grey = (p[0] + p[1] + p[2]) / 3;
                    low = std::min(low, grey);
                    high = std::max(high, grey);
                }
            faintest = std::min(faintest, high - low);
        }
        return faintest;
    }
    return -1;
}

// True when a drawn text holds no template place mark ("%0") and no raw text key ("@@", "ui_...").
bool shows_plainly(const std::string& text)
{
    for (const char* raw : {"%0", "%1", "@@", "ui_", "sc_", "cargo_"})
        if (text.find(raw) != std::string::npos)
            return false;
    return !text.empty();
}

class career_test : public drive_fixture_t {
protected:
    // The junction whose bounds hold `where`, -1 when none does.
    int32_t junction_at(const vec3_t& where) const
    {
        const road_network_t& network = roads_.network();
        for (int32_t e = 0; e < network.edges.count; ++e)
            if (map_edge_kind_is_prefab(network.edges[e].kind) && inside(network.edges[e], where))
                return e;
        return -1;
    }

    // Takes a screenshot with the game's key (F10), keeps it as "<shots>/<name>.png" and answers the
    // markup text its frame drew, as the host's --drawn-text writes it down.
    std::string photograph(const std::string& name)
    {
        const std::string drawn = host_settings().drawn_text;
        std::ifstream before(drawn);
        size_t lines = 0;
        for (std::string line; std::getline(before, line);)
            ++lines;
        tap("F10");
        for (int i = 0; i < 60; ++i) {
            if (!game_.frame())
                break;
            std::ifstream after(drawn);
            std::vector<std::string> read;
            for (std::string line; std::getline(after, line);)
                read.push_back(line);
            if (read.size() <= lines)
                continue;
            // The newest picture is the one just taken.
            const std::filesystem::path folder = game_.home() + "/screenshots";
            std::filesystem::path newest;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (newest.empty() || entry.path().filename() > newest.filename())
                    newest = entry.path();
            std::filesystem::create_directories(shots_);
            const std::filesystem::path kept = shots_ / (name + ".png");
            std::filesystem::copy_file(newest, kept, std::filesystem::copy_options::overwrite_existing);
            std::printf("screenshot %s\n", kept.c_str());
            const std::string& text = read[lines];
            return text.substr(text.find(": ") + 2);
        }
        ADD_FAILURE() << "F10 photographed nothing for " << name;
        return {};
    }

    // Lets the truck stand for `count` frames, keeping track of it.
    void stand(truck_tracker_t& tracker, const int count)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(game_.frame());
            tracker.update();
        }
    }

    // The junction the node `node` is an arm of, -1 when none.
    int32_t dock_edge(const int32_t node) const { return junction_at(roads_.network().nodes[node].position); }

    // True when the newest frame drew a trailer's kingpin at the truck: a trailer hitched to it.
    static bool towing(const truck_tracker_t& tracker)
    {
        for (const drawn_trailer_t& trailer : drawn_trailers())
            if (ground_distance(trailer.kingpin, tracker.pose().position) < 200.0f)
                return true;
        return false;
    }

    // Leaves the lay-by or yard the truck stands in for the lane of `route` at its first point at least
    // `distance` from where the truck stands, at a walking pace, and drives the rest of `route` from there.
    void join_and_drive(std::vector<route_point_t> route, truck_tracker_t& tracker, const float distance,
                        const float seconds, const char* leg)
    {
        size_t join = 0;
        while (join + 2 < route.size() && ground_distance(route[join].lane, tracker.pose().position) < distance)
            ++join;
        const vec3_t along = (route[join + 1].lane - route[join].lane).normalized();
        manoeuvre(curve_to(tracker.pose(), route[join].lane, along, route[join].edge), tracker, false, 60.0f,
                  [&](const truck_pose_t& pose) { return ground_distance(pose.position, route[join].lane) < 300.0f; });
        if (HasFatalFailure())
            return;
        route.erase(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(join + 1));
        drive(route, tracker, seconds, leg);
    }

    std::filesystem::path shots_ = std::filesystem::path(KAVRENTA_SHOTS_DIR) / "career";
};

TEST_F(career_test, a_new_career_hauls_a_jobs_trailer_from_tarsk_quarry_to_halvik_and_is_paid)
{
    std::string error;
    // One visit in twenty a yard's first slot holds a one-off special load in place of the trader's own
    // first job, and the quarry has only the one, gravel to Halvik. Which visit that is depends on every
    // number the game drew before it, so the run fixes a seed under which the gravel load waits there.
    // When a change to the game moves the draws onto the special load, the label seen in the yard is
    // reported below and 04_quarry_gate.png shows it: pick another seed.
    engine_seed_random(2);
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    host_settings().drawn_text = (documents_ / "drawn.txt").string();
    ASSERT_TRUE(roads_.load(data_root, data_root + "/maps/mainland.mbd", error)) << error;
    const int32_t quarry = dock_of("tarsk_quarry.def");
    const int32_t halvik = dock_of("lumen_foods.def");
    ASSERT_GE(quarry, 0);
    ASSERT_GE(halvik, 0);

    // The main menu, then the new game's form: The first million, headquarters in Brenmoor.
    ASSERT_TRUE(run_until_drawn("New game", 600)) << drawn_text();
    EXPECT_TRUE(shows_plainly(photograph("01_main_menu")));
    ASSERT_TRUE(click_text("New game"));
    ASSERT_TRUE(run_until_drawn("Headquarters", 600)) << drawn_text();
    ASSERT_TRUE(frames(20));
    ASSERT_TRUE(click_text("The first million"));
    ASSERT_TRUE(click_text("Brenmoor"));
    photograph("02_new_game");
    ASSERT_TRUE(click_text("Start", true));

    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    // The scenario's truck.
    std::string make;
    const std::unique_ptr<truck_tracker_t> placed = placed_truck(&make);
    ASSERT_TRUE(placed);
    EXPECT_EQ(make, "tarrow");
    truck_tracker_t& tracker = *placed;
    const vec3_t start = tracker.pose().position;
    // The view from behind the truck.
    tap("2");
    stand(tracker, 120);
    // The HUD from the first frames: the company's money, the day and time, prestige and condition.
    const std::string at_start = photograph("03_brenmoor");
    EXPECT_TRUE(shows_plainly(at_start));
    // The yard's trailers in view show their pay on their labels; the HUD shows the company's money.
    const long start_money = hud_money(at_start);
    ASSERT_GT(start_money, 0) << at_start;
    for (const char* shown : {"Mon", "Prestige", "Condition"})
        EXPECT_NE(at_start.find(shown), std::string::npos) << shown << " is not shown: " << at_start;

    // The truck starts in Tarsk Quarry's yard, 25 m in from its entry, ahead of the trailers waiting
    // there, which face the entry.
    const int32_t entry = roads_.nearest_node(start);
    ASSERT_GE(entry, 0);
    EXPECT_LT(ground_distance(start, roads_.network().nodes[entry].position), 2600.0f)
        << "the truck does not start in the quarry's yard";
    const int32_t yard_edge = dock_edge(entry);
    ASSERT_GE(yard_edge, 0);
    // The player looks over the trailers waiting in the yard for the label of a load of gravel to Halvik;
    // its trailer is the one the label stands over.
    drawn_job_label_t wanted;
    std::string seen;
    for (int i = 0; i < 300 && wanted.text.empty(); ++i) {
        for (const drawn_job_label_t& label : drawn_job_labels()) {
            if (label.text.find("Gravel") != std::string::npos && label.text.find("Halvik") != std::string::npos)
                wanted = label;
            if (seen.find(label.text) == std::string::npos)
                seen += " \"" + label.text + "\"";
        }
        ASSERT_TRUE(game_.frame());
        tracker.update();
    }
    ASSERT_FALSE(wanted.text.empty()) << "no label of a load of gravel to Halvik shows in the yard; labels seen:"
                                      << seen;
    // The yard's waiting trailers show their labels under the HUD, never over it.
    photograph("04_quarry_gate");
    EXPECT_EQ(labels_drawn_over_the_hud(), 0);
    // The quarry's yard lies in Brenmoor: the map key's first press shows the city view, where the
    // quarry's board stands beside its dock's road; the next two show the country and close the map.
    tap("m");
    stand(tracker, 30);
    EXPECT_TRUE(newest_frame_draws_image("/shaders/labels/tarsk_quarry.shd")) << "the city view shows no quarry board";
    photograph("04a_quarry_city_map");
    for (int press = 0; press < 2; ++press) {
        tap("m");
        stand(tracker, 30);
    }
    EXPECT_EQ(drawn_text().find("Map"), std::string::npos) << "the map stays open";

    // The trailer under the label: the truck drives on past its side, pulls up ahead of its nose and
    // backs under it, a player's hand on the hitch key as the kingpin comes.
    const std::vector<drawn_trailer_t> trailers = drawn_trailers();
    const drawn_trailer_t* waiting = nullptr;
    for (const drawn_trailer_t& trailer : trailers)
        if (!waiting ||
            ground_distance(trailer.kingpin, wanted.anchor) < ground_distance(waiting->kingpin, wanted.anchor))
            waiting = &trailer;
    ASSERT_TRUE(waiting) << "no trailer stands under the label";
    EXPECT_LT(ground_distance(waiting->kingpin, wanted.anchor), 1500.0f) << "the label stands away from every trailer";
    const vec3_t kingpin = waiting->kingpin;
    const vec3_t along = waiting->forward;
    hitch_waiting_trailer(tracker, kingpin, along, yard_edge);
    ASSERT_FALSE(HasFatalFailure());
    stand(tracker, 60);
    // The job's panel: the cargo, where from and where to, the pay and the trailer's damage.
    const std::string hitched = photograph("06_hitched");
    EXPECT_TRUE(shows_plainly(hitched));
    const size_t job = hitched.find("GravelBrenmoorHalvik$");
    ASSERT_NE(job, std::string::npos) << "the job's panel is not shown: " << hitched;
    // Every letter of the panel's small text shows on the screen, the narrow ones as well.
    for (const char* word : {"Gravel", "Brenmoor", "Halvik"})
        EXPECT_GE(faintest_letter(word, shots_ / "06_hitched.png"), 80) << word;
    EXPECT_NE(hitched.find("#0 %", job), std::string::npos) << hitched;
    const long pay = amounts_in(hitched.substr(job)).at(0);
    EXPECT_GT(pay, 0);
    EXPECT_EQ(hud_money(hitched), start_money) << hitched;
    // The HUD map, city view then country view, pins the delivery point.
    bool pinned = false;
    int map_taps = 0;
    while (map_taps < 2 && !pinned) {
        tap("m");
        ++map_taps;
        stand(tracker, 30);
        pinned = newest_frame_draws_image("unload_point");
    }
    photograph("06b_map");
    EXPECT_TRUE(pinned) << "the HUD map shows no pin of the delivery point";
    // The key steps on through the map's views (the city view only in a city) until it closes.
    for (; map_taps < 4 && drawn_text().find("Map") != std::string::npos; ++map_taps) {
        tap("m");
        stand(tracker, 30);
    }
    EXPECT_EQ(drawn_text().find("Map"), std::string::npos) << "the map stays open";

    // Hitched, the trailer goes with the truck: 10 m on, its kingpin is drawn at the truck.
    const vec3_t hitched_at = tracker.pose().position;
    manoeuvre(line_between(hitched_at, hitched_at + along * 1000.0f, yard_edge), tracker, false, 60.0f, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    stand(tracker, 30);
    bool towed = false;
    for (const drawn_trailer_t& trailer : drawn_trailers())
        towed = towed || (ground_distance(trailer.kingpin, tracker.pose().position) < 200.0f &&
                          ground_distance(trailer.kingpin, kingpin) > 500.0f);
    EXPECT_TRUE(towed) << "no trailer drawn hitched to the truck";
    EXPECT_NE(photograph("07_towing").find("GravelBrenmoorHalvik$"), std::string::npos);

    // Loaded, the truck leaves the yard by its entry, the way it faces, onto the quarry's road south to
    // the crossing east of Brenmoor and over it east towards the weigh station, stopping half way down
    // the quarry's road.
    const vec3_t quarry_entry = roads_.network().nodes[quarry].position;
    const int32_t weigh_station = roads_.nearest_node({96000.0f, 300.0f, -20000.0f});
    std::vector<route_point_t> to_halvik;
    ASSERT_TRUE(roads_.route(quarry, weigh_station, 400.0f, to_halvik));
    // The first leg ends half way down the quarry's road; the second 25 m short of the weigh station.
    const vec3_t quarry_road_middle{70000.0f, 200.0f, -50000.0f};
    size_t half_way = 0;
    for (size_t i = 0; i < to_halvik.size(); ++i)
        if (ground_distance(to_halvik[i].lane, quarry_road_middle) <
            ground_distance(to_halvik[half_way].lane, quarry_road_middle))
            half_way = i;
    std::vector<route_point_t> second_leg(to_halvik.begin() + static_cast<std::ptrdiff_t>(half_way), to_halvik.end());
    to_halvik.resize(half_way + 1);
    const vec3_t weigh_in = roads_.network().nodes[weigh_station].position;
    while (second_leg.size() > 2 && ground_distance(second_leg.back().lane, weigh_in) < 2500.0f)
        second_leg.pop_back();
    size_t out_of_yard = 0;
    while (ground_distance(to_halvik[out_of_yard].lane, quarry_entry) < 3000.0f)
        ++out_of_yard;
    join_and_drive(
        std::vector<route_point_t>(to_halvik.begin() + static_cast<std::ptrdiff_t>(out_of_yard), to_halvik.end()),
        tracker, 0.0f, 900.0f, "Tarsk Quarry to half way down its road");
    ASSERT_FALSE(HasFatalFailure());
    stand(tracker, 30);
    const std::string half = photograph("08_half_way");
    EXPECT_TRUE(towing(tracker)) << "the trailer was lost on the way";
    EXPECT_NE(half.find("GravelBrenmoorHalvik$"), std::string::npos) << half;
    // The rig as it is saved: the trailer's axis, pitch and all.
    vec3_t saved_trailer_axis;
    for (const drawn_trailer_t& trailer : drawn_trailers())
        if (ground_distance(trailer.kingpin, tracker.pose().position) < 200.0f)
            saved_trailer_axis = trailer.axis;
    ASSERT_GT(saved_trailer_axis.length_sq(), 0.5f) << "no trailer drawn at the truck before saving";

    // Half way the player saves the game from the in-game menu, under a name typed into the save menu's
    // name line, and quits. The menu's pages hide the truck: it was last drawn here.
    const vec3_t saved_at = tracker.pose().position;
    save_and_quit("half_way");
    ASSERT_FALSE(HasFatalFailure());

    // A new run loads the save from the main menu: the truck stands where it was saved, the trailer is
    // hitched to it again and the job's panel shows the job.
    ASSERT_TRUE(game_.start(data_root, documents_.string(), {"-default_controls"}, error)) << error;
    host_settings().drawn_text = (documents_ / "drawn.txt").string();
    // The click is only queued: every frame from the one that loads the game on is looked at.
    queue_load("half_way");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run_until_logged("placed at", 3000)) << log_tail();
    const vec3_t saved_heading = tracker.pose().forward;
    const std::unique_ptr<truck_tracker_t> loaded = placed_truck();
    ASSERT_TRUE(loaded);
    tracker = *loaded;
    // The truck's intro plays under the loading screen, which draws no world. From the first frame that
    // draws the loaded game and for a second after it, the truck stands on its wheels where it was drawn
    // as the game was saved, to a centimetre or two and at its height, and the trailer stands hitched as
    // it was saved: its kingpin on the truck's fifth wheel (the truck's origin), its landing legs up, and
    // its axis, pitch and all, where it was.
    ASSERT_TRUE(run_until_truck_drawn(tracker, 600)) << "the loaded game never draws the truck";
    EXPECT_FALSE(engine_log_matching("<car_player_e> the drive starts").empty())
        << "the world is drawn before the intro has ended";
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(tracker.update()) << "frame " << frame << " of the loaded game draws no truck";
        const truck_pose_t pose = tracker.pose();
        EXPECT_LT(ground_distance(pose.position, saved_at), 2.0f)
            << "frame " << frame << ": the truck is drawn away from where it was saved";
        EXPECT_NEAR(pose.position.y, saved_at.y, 2.0f)
            << "frame " << frame << ": the truck is drawn above or below where it was saved";
        const std::vector<drawn_trailer_t> trailers = drawn_trailers();
        const auto hitched = std::find_if(trailers.begin(), trailers.end(), [&](const drawn_trailer_t& trailer) {
            return ground_distance(trailer.kingpin, pose.position) < 25.0f &&
                   std::fabs(trailer.kingpin.y - pose.position.y) < 40.0f;
        });
        ASSERT_NE(hitched, trailers.end()) << "frame " << frame << ": no trailer's kingpin drawn at the fifth wheel";
        EXPECT_FALSE(hitched->legs) << "frame " << frame << ": the trailer stands on its legs";
        EXPECT_GT(hitched->axis.dot(saved_trailer_axis), std::cos(1.5f * 3.14159265f / 180.0f))
            << "frame " << frame << ": the trailer stands at an angle it was not saved at";
        if (HasFailure())
            return;
        // The HUD's clock shows from the loaded game's first frames.
        if (frame == 2) {
            EXPECT_NE(drawn_text().find(" : "), std::string::npos) << drawn_text();
        }
        if (frame == 30)
            photograph("09_first_frames");
        ASSERT_TRUE(game_.frame());
    }
    EXPECT_LT(ground_distance(tracker.pose().position, saved_at), 100.0f);
    // The view from behind the truck once its intro has played.
    ASSERT_TRUE(run_until_logged("<car_player_e> the drive starts", 3000)) << log_tail();
    tap("2");
    stand(tracker, 60);
    EXPECT_GT(tracker.pose().forward.dot(saved_heading), 0.99f);
    bool hitched_again = false;
    for (const drawn_trailer_t& trailer : drawn_trailers())
        hitched_again = hitched_again || (ground_distance(trailer.kingpin, tracker.pose().position) < 200.0f &&
                                          trailer.forward.dot(tracker.pose().forward) > 0.99f);
    EXPECT_TRUE(hitched_again) << "the loaded game's trailer is not hitched behind the truck";
    const std::string reloaded = photograph("09_loaded");
    EXPECT_TRUE(shows_plainly(reloaded)) << reloaded;
    const size_t loaded_job = reloaded.find("GravelBrenmoorHalvik$");
    ASSERT_NE(loaded_job, std::string::npos) << "the loaded game shows no job's panel: " << reloaded;
    EXPECT_EQ(amounts_in(reloaded.substr(loaded_job)).at(0), pay) << reloaded;
    EXPECT_EQ(hud_money(reloaded), hud_money(half)) << reloaded;
    for (const char* shown : {" : ", "Prestige", "Condition"})
        EXPECT_NE(reloaded.find(shown), std::string::npos) << shown << " is not shown: " << reloaded;

    drive(second_leg, tracker, 300.0f, "half way to the weigh station");
    ASSERT_FALSE(HasFatalFailure());

    // A loaded truck is weighed: it pulls into the lay-by beside the road and over the scales at a
    // walking pace, where the weigh station's window shows.
    const int32_t weigh_edge = junction_at(weigh_in);
    ASSERT_GE(weigh_edge, 0);
    const map_edge_t& weigh = roads_.network().edges[weigh_edge];
    const vec3_t weigh_out = roads_.network().nodes[weigh.nodes[1]].position;
    const vec3_t weigh_along = (weigh_out - weigh_in).normalized();
    const vec3_t weigh_right{-weigh_along.z, 0.0f, weigh_along.x};
    vec3_t scales;
    ASSERT_TRUE(weigh_scales(scales));
    // The scales in the station's frame: z along its lane from its middle, x to the lane's left.
    const vec3_t on_scales = (weigh_in + weigh_out) * 0.5f - weigh_right * scales.x + weigh_along * scales.z;
    std::vector<route_point_t> lay_by =
        curve_to(tracker.pose(), on_scales - weigh_along * 1000.0f, weigh_along, weigh_edge);
    const std::vector<route_point_t> over =
        line_between(lay_by.back().lane, on_scales + weigh_along * 1500.0f, weigh_edge);
    lay_by.insert(lay_by.end(), over.begin(), over.end());
    manoeuvre(
        lay_by, tracker, false, 90.0f,
        [&](const truck_pose_t&) { return drawn_text().find("Weightcheck") != std::string::npos; }, 1.8f);
    ASSERT_FALSE(HasFatalFailure());
    stand(tracker, 60);
    const std::string weighed = photograph("10_weigh_station");
    EXPECT_TRUE(shows_plainly(weighed));
    EXPECT_NE(weighed.find("Weigh station"), std::string::npos) << weighed;
    EXPECT_NE(weighed.find("WeightcheckpassedOK"), std::string::npos) << weighed;

    // On to Halvik's dock and into its yard by its entry, the rig stopped short of the trailers waiting
    // there.
    std::vector<route_point_t> last_leg;
    ASSERT_TRUE(roads_.route(weigh.nodes[1], halvik, 400.0f, last_leg));
    join_and_drive(last_leg, tracker, 4000.0f, 900.0f, "the weigh station to Halvik's dock");
    ASSERT_FALSE(HasFatalFailure());
    const vec3_t into_yard = (last_leg.back().lane - last_leg[last_leg.size() - 2].lane).normalized();
    manoeuvre(line_between(tracker.pose().position, roads_.network().nodes[halvik].position + into_yard * 2000.0f,
                           last_leg.back().edge),
              tracker, false, 60.0f, nullptr, 2.0f);
    ASSERT_FALSE(HasFatalFailure());
    stand(tracker, 60);
    const std::string arrived = photograph("11_halvik");
    EXPECT_TRUE(shows_plainly(arrived));
    // The trailers waiting in the yard beside the truck show their labels under the HUD.
    EXPECT_EQ(labels_drawn_over_the_hud(), 0);
    EXPECT_TRUE(towing(tracker)) << "the trailer was lost on the way";
    const size_t panel = arrived.find("GravelBrenmoorHalvik$");
    ASSERT_NE(panel, std::string::npos) << arrived;
    // Undamaged, the trailer is paid in full.
    EXPECT_NE(arrived.find("#0 %", panel), std::string::npos) << arrived;
    EXPECT_EQ(amounts_in(arrived.substr(panel)).at(0), pay) << arrived;
    const long money_before = hud_money(arrived);
    ASSERT_GT(money_before, 0) << arrived;

    // The player unhitches the trailer at its destination: the job is paid, and the HUD shows it.
    tap("d");
    stand(tracker, 120);
    const std::string delivered = photograph("12_delivered");
    EXPECT_TRUE(shows_plainly(delivered));
    EXPECT_EQ(delivered.find("GravelBrenmoorHalvik$"), std::string::npos) << "the job's panel is still shown";
    EXPECT_EQ(hud_money(delivered), money_before + pay) << delivered;

    // Call 911: the window offers the roadside rescue at its price, and Cancel closes it. It pauses the
    // game, and F10 photographs it all the same.
    tap("F9");
    ASSERT_TRUE(run_until_drawn("Call 911", 120)) << drawn_text();
    const std::string call911 = photograph("13_call911");
    EXPECT_TRUE(shows_plainly(call911)) << call911;
    EXPECT_EQ(amounts_in(call911.substr(call911.find("Call 911"))).size(), 1u) << call911;
    ASSERT_TRUE(click_text("Cancel"));
    ASSERT_TRUE(frames(30));
    EXPECT_EQ(drawn_text().find("Call 911"), std::string::npos) << "the call-911 window stays open";
    EXPECT_TRUE(engine_log_matching("gcall911").empty()) << log_tail();

    // The notebook's economy page books the delivery: one job, its pay as the company's income and the
    // driver's, and its haul score, which counts more than the miles driven and is not called miles.
    tap("n");
    ASSERT_TRUE(run_until_drawn("Economy", 120)) << drawn_text();
    ASSERT_TRUE(click_text("Economy", true));
    ASSERT_TRUE(run_until_drawn("Jobs delivered", 120)) << drawn_text();
    const std::string books = photograph("14_economy");
    EXPECT_TRUE(shows_plainly(books)) << books;
    EXPECT_EQ(books.find("Miles"), std::string::npos) << books;
    EXPECT_NE(books.find("Jobs delivered1"), std::string::npos) << books;
    const size_t income = books.find("Income, all jobs");
    ASSERT_NE(income, std::string::npos) << books;
    EXPECT_EQ(amounts_in(books.substr(income)).at(0), pay) << books;
    EXPECT_EQ(amounts_in(books.substr(books.find("Account"))).at(0), money_before + pay) << books;
}

}  // namespace
