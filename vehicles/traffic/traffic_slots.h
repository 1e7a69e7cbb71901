#pragma once
#include <cstdint>
#include <vector>

#include "engine/check.h"
#include "vehicles/traffic/traffic_car.h"

// The traffic's car slots: the car records, the stack of free slots (slot 0 is never handed out, it is
// kept for an economy driver's truck), the spawned cars in spawn order and the cars that have become
// free bodies. Empty until the traffic loads its resources.
class traffic_slots_t {
public:
    // Makes `capacity` empty records, every slot but 0 free.
    void open(int32_t capacity);
    // Drops every record (the traffic frees its resources).
    void close();
    bool is_open() const { return !cars_.empty(); }
    int32_t capacity() const { return static_cast<int32_t>(cars_.size()); }
    // Whether `car` names a record.
    bool valid(int32_t car) const { return car >= 0 && car < capacity(); }

    // Read in every step of every car: inline.
    const traffic_car_t& car(int32_t car) const
    {
        kv_assert(valid(car));
        return cars_[static_cast<size_t>(car)];
    }
    const std::vector<traffic_car_t>& cars() const { return cars_; }

    // The slot whose route cursor is `cursor`, -1 when none.
    int32_t car_of(const route_cursor_t& cursor) const;

    const std::vector<int32_t>& free_slots() const { return free_; }
    // The slot the next spawn takes, -1 when none is free.
    int32_t next_free() const { return free_.empty() ? -1 : free_.back(); }
    // Takes the next free slot onto the spawned list; -1 when none is free.
    int32_t take();
    // Puts slot 0, which is never free, onto the spawned list.
    void take_reserved();
    // Keeps only the first `count` free slots free; the others are held back and never spawn a car.
    void keep_free(size_t count)
    {
        if (free_.size() > count)
            free_.resize(count);
    }
    // Takes `car` off the spawned list, back onto the free stack (slot 0 excepted); false when it was
    // not spawned.
    bool give_back(int32_t car);
    const std::vector<int32_t>& spawned() const { return spawned_; }
    bool is_spawned(int32_t car) const;

    const std::vector<int32_t>& knocked() const { return knocked_; }
    // Whether a car is a free body after a contact.
    bool is_knocked(int32_t car) const
    {
        return valid(car) && cars_[static_cast<size_t>(car)].has(traffic_car_t::status_knocked);
    }
    void add_knocked(int32_t car) { knocked_.push_back(car); }
    void drop_knocked(int32_t car);
    void clear_knocked() { knocked_.clear(); }

private:
    // Only the traffic and its parts drive, spawn, draw and save the cars; everyone else reads them.
    friend class traffic_e;
    friend class traffic_lanes_t;
    friend class traffic_driving_t;
    friend class traffic_drawing_t;
    friend class traffic_ai_truck_t;
    friend class traffic_motor_sounds_t;
    friend class traffic_police_t;
    friend class traffic_spawner_t;
    friend struct traffic_cars_access;

    traffic_car_t& car(int32_t car)
    {
        kv_assert(valid(car));
        return cars_[static_cast<size_t>(car)];
    }
    std::vector<traffic_car_t>& cars() { return cars_; }

    std::vector<traffic_car_t> cars_;
    std::vector<int32_t> free_;
    std::vector<int32_t> spawned_;
    std::vector<int32_t> knocked_;
};
