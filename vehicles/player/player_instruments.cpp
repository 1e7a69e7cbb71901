// The cab instruments and the HUD feeds of the player's truck: blinkers, brake and reverse lights,
// the dashboard texts and gauges, the cabin's needles and dial shaders, the wipers and windshields.
#include "vehicles/player/player_instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/check.h"
#include "common/cvar_value.h"
#include "common/engine_api.h"
#include "common/hud_components.h"
#include "vehicles/player/car_player.h"
#include "vehicles/player/console_settings.h"

namespace {

// Bits of the controls' lights byte for the two blinker lamps. Elsewhere this file sets bit 2 for
// the brake lamps and bit 4 for reverse, and setup_interior reads bit 1 to pick the dial shaders.
constexpr uint8_t lamp_left = 8;
constexpr uint8_t lamp_right = 16;
// Degrees of needle per mile per hour, and the needles' speed in degrees per second.
constexpr float needle_per_mph = 3.0f;
// For example, at 50 frames a second (dt 0.02) a needle moves 3 degrees a frame, which is one mile
// per hour on the speed needle.
constexpr float needle_speed = 150.0f;

// Every needle and wiper turns about this axis.
const vec3_t dial_axis(-1.0f, 0.0f, 0.0f);

// Turns bone `bone` of `model` by `degrees` about the dial axis; nothing for a missing bone.
void turn_bone(psm_t* model, int32_t bone, float degrees)
{
    // A model or bone that find_parts could not find is passed as null or -1 and leaves nothing to
    // turn.
    if (!model || bone < 0)
        return;
    quat_t turn;
    turn.set(dial_axis, degrees);
    api::psm_bone_set_ext_rot(model, bone, &turn);
}

// Moves a needle towards its target at needle_speed, never past it.
float needle_towards(float value, float target, float dt)
{
    // The step is clamped at the target so a needle never overshoots. For example, value 10,
    // target 11 and dt 0.02 give min(13, 11), so the needle lands on 11.
    const float step = needle_speed * dt;
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

// Must run before the lamp, needle, wiper and radar updates, since until then every id is -1 and
// they skip their parts. The interior's slot comes from the truck make but indexes the body make's
// model list.
void player_instruments_t::find_parts()
{
    psm_t* const cabin =
        truck_.body_make().cabin_slot >= 0 ? truck_.body_make().models[truck_.body_make().cabin_slot].model : nullptr;
    psm_t* const interior = truck_.truck_make().interior_slot >= 0
                                ? truck_.body_make().models[truck_.truck_make().interior_slot].model
                                : nullptr;
    part_dl_ = cabin ? api::psm_part_find(cabin, "dl") : -1;
    part_dr_ = cabin ? api::psm_part_find(cabin, "dr") : -1;
    part_radar_ = cabin ? api::psm_part_find(cabin, "d") : -1;
    // Without a model every bone of that model stays -1.
    const auto bone_in = [](psm_t* model, const char* name) {
        return model ? api::psm_bone_find_global(model, name) : -1;
    };
    bone_rpm_ = bone_in(interior, "h_rpm");
    bone_speed_ = bone_in(interior, "h_mph");
    bone_cruise_ = bone_in(interior, "cc");
    bone_fuel_ = bone_in(interior, "h_fuel");
    bone_brake_ = bone_in(interior, "h_brake");
    bone_steering_ = bone_in(interior, "sw");
    bone_wiper_in_[0] = bone_in(interior, "wiper0");
    bone_wiper_in_[1] = bone_in(interior, "wiper1");
    bone_wiper_cabin_[0] = bone_in(cabin, "wiper0");
    bone_wiper_cabin_[1] = bone_in(cabin, "wiper1");
}

void player_instruments_t::click() const { truck_.sounds().play(player_sounds_t::snd_click); }

void player_instruments_t::update_lights(float dt)
{
    const uint8_t both = lamp_left | lamp_right;
    const auto blink = [this](uint8_t bits) {
        // The 0.01 nudge moves the timer off zero, so the switch-on happens once per cycle and not
        // again on the next frame.
        if (blink_timer_ < 0.001f) {
            truck_.controls().lights |= bits;
            blink_timer_ += 0.01f;
        }
        if (blink_timer_ > 0.4f && (truck_.controls().lights & bits))
            truck_.controls().lights &= static_cast<uint8_t>(~bits);
    };
    if (!hazard_) {
        if (blink_left_)
            blink(lamp_left);
        if (blink_right_)
            blink(lamp_right);
    } else {
        blink(both);
    }
    // The timer only runs while some blinker is active; otherwise it stays where it was.
    if (hazard_ || blink_left_ || blink_right_) {
        blink_timer_ += dt;
        if (blink_timer_ > 0.8f)
            blink_timer_ = 0.0f;
    }
    vehicle_controls_t& controls = truck_.controls();
    // The brake bit (2) follows the pedal above 0.1, and the reverse bit (4) follows gear 0, the
    // gear the dashboard shows as "R".
    controls.lights = static_cast<uint8_t>(controls.brake > 0.1f ? controls.lights | 2u : controls.lights & ~2u);
    controls.lights =
        static_cast<uint8_t>(truck_.body_state().gear == 0 ? controls.lights | 4u : controls.lights & ~4u);

    // The comparison covers the whole lights byte, so a change in the brake or reverse bit also
    // redraws the cabin lamps.
    if (truck_.cameras().mode() == car_player_e::cam_cabin) {
        if (truck_.controls().lights == shown_lights_)
            return;
        psm_t* const cabin = truck_.body_make().cabin_slot >= 0
                                 ? truck_.body_make().models[truck_.body_make().cabin_slot].model
                                 : nullptr;
        const auto lamp = [cabin](int32_t part, bool on) {
            if (cabin && part >= 0)
                api::psm_part_set_visible(cabin, part, on);
        };
        lamp(part_dl_, false);
        lamp(part_dr_, false);
        // A lamp lit now clicks, and so does a lamp lit before. For example, the left lamp going
        // on clicks once and going off clicks once, while a brake change during a lit blinker
        // gives two clicks.
        if (truck_.controls().lights & lamp_right) {
            lamp(part_dr_, true);
            click();
        }
        if (truck_.controls().lights & lamp_left) {
            lamp(part_dl_, true);
            click();
        }
        if (shown_lights_ & lamp_right)
            click();
        if (shown_lights_ & lamp_left)
            click();
    } else {
        // Outside the cabin the HUD arrows are pressed every frame from the current bits, with no
        // change test.
        truck_.huds().press(truck_hud_right_blinker, (truck_.controls().lights & lamp_right) != 0);
        truck_.huds().press(truck_hud_left_blinker, (truck_.controls().lights & lamp_left) != 0);
    }
    // This is recorded in every view, so the next cabin redraw waits for the byte to differ from
    // the value last seen here.
    shown_lights_ = truck_.controls().lights;
}

void player_instruments_t::update_dashboard()
{
    // While the main HUD is closed nothing is fed to it.
    if (!truck_.huds().main_open())
        return;
    truck_.huds().value(truck_hud_speed, truck_.get_speed_mph());
    char gear_text[16];
    // Gear 0 is reverse, negative gears are neutral, and positive gears show their number.
    if (truck_.body_state().gear == 0)
        std::snprintf(gear_text, sizeof gear_text, "R");
    else if (truck_.body_state().gear < 0)
        std::snprintf(gear_text, sizeof gear_text, "N");
    else
        std::snprintf(gear_text, sizeof gear_text, "%d", truck_.body_state().gear);
    truck_.huds().text(truck_hud_gear, gear_text);
    truck_.huds().text(truck_hud_cabin_gear, gear_text);
    // While the engine runs the gauge reads at least 300; with the engine off it reads 0.
    truck_.huds().value(truck_hud_rpm, truck_.truck_state().engine_state == car_player_e::engine_running
                                           ? std::max<float>(truck_.truck_state().rpm, 300.0f)
                                           : 0.0f);
    truck_.huds().value(truck_hud_fuel, truck_.truck_state().fuel);
}

void player_instruments_t::update_gauges(float dt)
{
    // At 0.072 degrees per rpm, 2000 rpm gives 144 degrees and the 300 idle floor gives 21.6.
    const float rpm_target = truck_.truck_state().engine_state == car_player_e::engine_running
                                 ? std::max<float>(truck_.truck_state().rpm, 300.0f) * 0.072f
                                 : 0.0f;
    // For example, 60 mph at 3 degrees per mph gives 180 degrees.
    const float speed_target = truck_.get_speed_mph() * needle_per_mph;
    // The cruise speed is taken as metres per second: times miles per metre times 3600 gives mph,
    // so 25 m/s is about 55.9 mph, or 167.8 degrees.
    const float cruise_target = truck_.truck_state().cruise_speed * 0.0006213711f * 3600.0f * needle_per_mph;
    rpm_needle_ = needle_towards(rpm_needle_, rpm_target, dt);
    speed_needle_ = needle_towards(speed_needle_, speed_target, dt);
    cruise_needle_ = needle_towards(cruise_needle_, cruise_target, dt);
    psm_t* const interior = truck_.truck_make().interior_slot >= 0
                                ? truck_.body_make().models[truck_.truck_make().interior_slot].model
                                : nullptr;
    turn_bone(interior, bone_rpm_, rpm_needle_);
    turn_bone(interior, bone_speed_, speed_needle_);
    turn_bone(interior, bone_cruise_, cruise_needle_);
    // The fuel and brake needles are set straight, with no easing. Fuel 100 gives 0 degrees and
    // fuel 0 gives -70; pressure 100 gives 0 and pressure 0 gives -60.
    turn_bone(interior, bone_fuel_, truck_.truck_state().fuel * 0.7f - 70.0f);
    turn_bone(interior, bone_brake_, truck_.body_state().air_pressure * 0.6f - 60.0f);
}

void player_instruments_t::turn_wipers(float degrees)
{
    psm_t* const interior = truck_.truck_make().interior_slot >= 0
                                ? truck_.body_make().models[truck_.truck_make().interior_slot].model
                                : nullptr;
    psm_t* const cabin =
        truck_.body_make().cabin_slot >= 0 ? truck_.body_make().models[truck_.body_make().cabin_slot].model : nullptr;
    for (int i = 0; i < 2; ++i) {
        turn_bone(interior, bone_wiper_in_[i], degrees);
        turn_bone(cabin, bone_wiper_cabin_[i], degrees);
    }
    // The windshield sweep is offset by 6 degrees and turned into radians: the parked 0 degrees
    // gives about 0.105 and the far end of 120 gives about 2.199.
    const float sweep = (degrees + 6.0f) * 3.14159265f / 180.0f;
    windshields_.set_wiper_angle(sweep);
}

void player_instruments_t::update_wipers(float dt)
{
    // The windshields update every frame, even with the wipers off.
    windshields_.update(truck_.get_speed_mph(), dt);
    // Automatic wipers switch on for any rain. A dry windshield turns a running wiper to
    // finishing, which stops at the next park, and this overrides the hand switch each frame.
    if (setting_reads("g_wipers_auto", "1")) {
        if (windshield_rain_ != 0.0f)
            wiper_mode_ = car_player_e::wipers_on;
        else if (wiper_mode_ != car_player_e::wipers_off)
            wiper_mode_ = car_player_e::wipers_finishing;
    }
    if (wiper_mode_ == car_player_e::wipers_off)
        return;
    // At 180 degrees a second a stroke from 0 to 120 takes about 0.67 s. Each end is clamped and
    // reverses the direction, and the end clicks are heard only in the cabin view.
    wiper_angle_ += wiper_direction_ * 180.0f * dt;
    if (wiper_angle_ > 120.0f) {
        wiper_direction_ = -wiper_direction_;
        wiper_angle_ = 120.0f;
        if (truck_.cameras().mode() == car_player_e::cam_cabin)
            truck_.sounds().play(player_sounds_t::snd_wiper_0);
    } else if (wiper_angle_ < 0.0f) {
        wiper_direction_ = -wiper_direction_;
        wiper_angle_ = 0.0f;
        // Finishing becomes off only at the parked end, so the wipers stop at 0 degrees.
        if (wiper_mode_ == car_player_e::wipers_finishing)
            wiper_mode_ = car_player_e::wipers_off;
        if (truck_.cameras().mode() == car_player_e::cam_cabin)
            truck_.sounds().play(player_sounds_t::snd_wiper_1);
    }
    turn_wipers(wiper_angle_);
}

void player_instruments_t::reset_wipers()
{
    wiper_mode_ = car_player_e::wipers_off;
    wiper_angle_ = 0.0f;
    turn_wipers(0.0f);
}

void player_instruments_t::set_windshield_rain(float level)
{
    // A sheltered truck's windshields get no rain, so the automatic wipers see them as dry.
    windshield_rain_ = rain_shelter_ ? 0.0f : level;
    windshields_.set_level(windshield_rain_);
}

void player_instruments_t::setup_interior()
{
    psm_t* const interior = truck_.truck_make().interior_slot >= 0
                                ? truck_.body_make().models[truck_.truck_make().interior_slot].model
                                : nullptr;
    if (!interior || !truck_.truck_make().interior_name[0])
        return;
    // The list is copied because strtok writes into the buffer it splits. Headlight bit 1 picks
    // list 0 over list 1.
    char list[sizeof truck_.truck_make().interior_shaders[0]];
    std::snprintf(list, sizeof list, "%s",
                  truck_.truck_make().interior_shaders[(truck_.controls().lights & 1u) ? 0 : 1]);
    const char* names[6] = {};
    int count = 0;
    for (char* name = std::strtok(list, ":"); name; name = std::strtok(nullptr, ":")) {
        // This caps the six-slot array. A list of six or more names, like any count other than
        // five, leaves the shaders as they were.
        if (count == 6)
            return;
        names[count++] = name;
    }
    if (count != 5)
        return;
    // Each dial part takes one of the five names: mph, rpm, fuel and brake take the first four,
    // and every needle part takes the fifth. For example, "a:b:c:d:e" puts "e" on h_mph.
    static constexpr struct {
        const char* part;
        int name;
    } dials[] = {{"mph", 0},    {"rpm", 1},   {"fuel", 2},  {"brake", 3}, {"h_brake", 4},
                 {"h_fuel", 4}, {"h_mph", 4}, {"h_rpm", 4}, {"cc", 4}};
    for (const auto& dial : dials) {
        const int part = api::psm_part_find(interior, dial.part);
        // Parts missing from the interior are skipped.
        if (part < 0)
            continue;
        char path[256];
        std::snprintf(path, sizeof path, "/makes/truck/%s/acc/%s/%s", truck_.truck_make().make_name,
                      truck_.truck_make().interior_name, names[dial.name]);
        api::psm_set_shader(interior, part, path);
    }
}

void player_instruments_t::toggle_hazard()
{
    hazard_ = !hazard_;
    // Only switching off clears the lamp bits; switching on leaves the next update_lights to light
    // both.
    if (!hazard_)
        truck_.controls().lights &= static_cast<uint8_t>(~(lamp_left | lamp_right));
}

void player_instruments_t::toggle_blinker(bool left)
{
    uint8_t& own = left ? blink_left_ : blink_right_;
    uint8_t& other = left ? blink_right_ : blink_left_;
    const uint8_t own_bit = left ? lamp_left : lamp_right;
    const uint8_t other_bit = left ? lamp_right : lamp_left;
    // The lamp bit is cleared for the blink to start over.
    if (!own) {
        // Clearing the other side's bit stops its lamp from staying lit after its blinker is
        // turned off.
        own = 1;
        other = 0;
        truck_.controls().lights &= static_cast<uint8_t>(~other_bit);
    } else {
        own = 0;
        truck_.controls().lights &= static_cast<uint8_t>(~own_bit);
    }
    // With the timer at zero, the next update_lights lights the lamp at once.
    blink_timer_ = 0.0f;
}

void player_instruments_t::follow_steering(float steering)
{
    // Positive steering sets the left side. For example, 35 lights the left blinker, and coming
    // back to 10 clears both sides, but only while auto_cancel_ says the wheel set one.
    if (steering > 29.0f && !blink_left_ && !hazard_) {
        blink_left_ = 1;
        blink_right_ = 0;
        truck_.controls().lights &= static_cast<uint8_t>(~lamp_right);
        auto_cancel_ = 1;
    } else if (steering < -29.0f && !blink_right_ && !hazard_) {
        blink_right_ = 1;
        blink_left_ = 0;
        truck_.controls().lights &= static_cast<uint8_t>(~lamp_left);
        auto_cancel_ = 1;
    } else if (steering >= -29.0f && steering <= 29.0f && auto_cancel_) {
        blink_left_ = blink_right_ = 0;
        truck_.controls().lights &= static_cast<uint8_t>(~(lamp_left | lamp_right));
        auto_cancel_ = 0;
    }
}

void player_instruments_t::turn_steering_wheel(float steering)
{
    psm_t* const interior = truck_.truck_make().interior_slot >= 0
                                ? truck_.body_make().models[truck_.truck_make().interior_slot].model
                                : nullptr;
    // The wheel turns only in the cabin view, at 5 degrees per unit of steering about +x, so 30
    // gives 150 degrees.
    if (truck_.cameras().mode() == car_player_e::cam_cabin && interior && bone_steering_ >= 0) {
        quat_t turn;
        turn.set(vec3_t(1.0f, 0.0f, 0.0f), steering * 5.0f);
        api::psm_bone_set_ext_rot(interior, bone_steering_, &turn);
    }
}

void player_instruments_t::step_wiper_switch()
{
    // Off steps to on and on steps to finishing. Finishing stays as it is until update_wipers
    // parks it as off.
    if (wiper_mode_ == car_player_e::wipers_off || wiper_mode_ == car_player_e::wipers_on)
        ++wiper_mode_;
    kv_assert(wiper_mode_ >= car_player_e::wipers_off && wiper_mode_ <= car_player_e::wipers_finishing);
}

void player_instruments_t::set_wiper_mode(int32_t mode)
{
    kv_assert(mode >= car_player_e::wipers_off && mode <= car_player_e::wipers_finishing);
    wiper_mode_ = mode;
}

void player_instruments_t::set_radar_interval(float seconds)
{
    radar_interval_ = seconds;
    psm_t* const cabin =
        truck_.body_make().cabin_slot >= 0 ? truck_.body_make().models[truck_.body_make().cabin_slot].model : nullptr;
    // An interval of 0 puts the lamp out at once, and update_radar then does nothing.
    if (seconds == 0.0f && cabin && part_radar_ >= 0)
        api::psm_part_set_visible(cabin, part_radar_, false);
}

void player_instruments_t::update_radar(float dt)
{
    if (radar_interval_ <= 0.0f)
        return;
    psm_t* const cabin =
        truck_.body_make().cabin_slot >= 0 ? truck_.body_make().models[truck_.body_make().cabin_slot].model : nullptr;
    radar_timer_ += dt;
    radar_lamp_timer_ += dt;
    // For example, with an interval of 2 s the lamp comes on with a beep once 2 s have passed and
    // goes out 0.3 s later, since both timers restart together.
    if (radar_timer_ > radar_interval_) {
        radar_timer_ = 0.0f;
        radar_lamp_timer_ = 0.0f;
        if (cabin && part_radar_ >= 0)
            api::psm_part_set_visible(cabin, part_radar_, true);
        truck_.sounds().play(player_sounds_t::snd_radar);
    }
    if (radar_lamp_timer_ > 0.3f && cabin && part_radar_ >= 0)
        api::psm_part_set_visible(cabin, part_radar_, false);
}
