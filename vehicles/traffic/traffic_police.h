#pragma once
#include <cstdint>

#include "engine/quat.h"
#include "engine/vec.h"
#include "vehicles/traffic/traffic_offences.h"

class car_police_e;
class traffic_e;

// The traffic's police: the player's offences it counts, the punishment (a ticket at once, or the
// police truck sent on a pursuit), the police car of the traffic that stops the player for a pending
// offence, and now and then a police post by the road.
class traffic_police_t {
public:
    // Offences of the player: hitting a traffic car, driving against the traffic, no headlights at
    // night, passing a weigh station.
    static constexpr int32_t offence_hit_car = 120;
    static constexpr int32_t offence_wrong_way = 150;
    static constexpr int32_t offence_no_lights = 160;
    static constexpr int32_t offence_weigh_station = 180;
    // Squared distance within which a police car of the traffic stops the player for a pending offence.
    static constexpr float ticket_distance = 7.2e6f;
    // Squared distance beyond the viewer at which a police post may be placed by the road (about 346 m).
    static constexpr float police_post_distance = 1.2e9f;

    explicit traffic_police_t(traffic_e& traffic) : traffic_(traffic) {}
    traffic_police_t(const traffic_police_t&) = delete;
    traffic_police_t& operator=(const traffic_police_t&) = delete;

    // The offences counted and the one pending.
    traffic_offences_t& offences() { return offences_; }
    const traffic_offences_t& offences() const { return offences_; }
    // An offence of the player (see the offence codes); `value` is the car hit for 120 and the fine for
    // 180. Dropped while another offence is pending.
    void report_offence(int32_t code, int32_t value);
    // The police is to punish `code`: the police truck is told, or one is sent on a pursuit.
    void call_police(int32_t code, int32_t value);
    // Places a police post watching the road at `position` (only while the world has no police).
    void spawn_police(const vec3_t& position, const quat_t& rotation, bool must_see);
    // The pending offence is settled: the player's wrong-road check starts again.
    void cancel_offence();
    // Now and then a police post is placed by a Road edge far from the viewer.
    void police_chance();
    // Car `car` of the traffic, `viewer_distance` (squared) from the viewer, stops the player when it
    // is a police car near enough and an offence is pending: the ticket, and its siren.
    void stop_player(int32_t car, float viewer_distance)
    {
        if (offences_.pending() != -1 && viewer_distance < ticket_distance)
            give_ticket(car);
    }

private:
    // The ticket of the pending offence, given by car `car` when it is a police car of the traffic.
    void give_ticket(int32_t car);
    // Instantiates the police truck's block and registers it as the world's police; null when either
    // fails (the caller checks the bridge first).
    car_police_e* bring_police();
    // Shows the player's truck the ticket for `code`; `value` as report_offence passes it.
    void direct_ticket(int32_t code, int32_t value);
    // Punishes `code`: through the police truck when the details allow one, else with a ticket at once.
    void punish(int32_t code, int32_t value, bool police_truck);

    traffic_e& traffic_;
    traffic_offences_t offences_;
};
