#pragma once
#include <bitset>
#include <cstdint>

// The player's offences as the traffic counts them: the one the police is after, and the different
// traffic cars the player has hit lately (the count is forgotten every 300 s).
class traffic_offences_t {
public:
    // Different cars hit that bring the police.
    static constexpr int32_t hits_for_police = 3;

    // The offence the police is after, -1 none.
    int32_t pending() const { return pending_; }
    // The police is sent after `code` (its low byte is kept).
    void set_pending(int32_t code) { pending_ = code & 0xFF; }
    // The pending offence is settled or dropped.
    void settle() { pending_ = -1; }

    // Traffic car `car` (a slot, 0 to 127) was hit: a car already hit counts no more; true when it is the
    // third different car, which brings the police. Every car hit is remembered, not only the last: a
    // truck shoving one car into another touches the two in turn, step after step, and that one collision
    // would otherwise count as three cars and bring the police.
    bool count_hit(int32_t car)
    {
        if (car < 0 || car >= car_slots || cars_hit_.test(static_cast<size_t>(car)))
            return false;
        cars_hit_.set(static_cast<size_t>(car));
        return ++hits_ >= hits_for_police;
    }
    // The cars hit so far are forgotten (a ticket was given, the police came, or the traffic was reset).
    void forget_hits()
    {
        hits_ = 0;
        cars_hit_.reset();
    }
    int32_t hits() const { return hits_; }
    // Car `car` left the traffic: its slot's next car is another car (it still counts as hit).
    void forget_car(int32_t car)
    {
        if (car >= 0 && car < car_slots)
            cars_hit_.reset(static_cast<size_t>(car));
    }

    // One frame of `dt` seconds: once the clock has run past 300 s the cars hit are forgotten and it
    // starts again.
    void tick(float dt)
    {
        if (clock_ <= memory_seconds) {
            clock_ += dt;
            return;
        }
        forget_hits();
        clock_ = 0.0f;
    }

    // The traffic's car slots, each remembered as hit or not.
    static constexpr int32_t car_slots = 128;

private:
    static constexpr float memory_seconds = 300.0f;

    int32_t pending_ = -1;
    std::bitset<car_slots> cars_hit_;
    int32_t hits_ = 0;
    float clock_ = 0.0f;
};
