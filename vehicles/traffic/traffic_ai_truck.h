#pragma once
#include <cstdint>

#include "engine/entity_handle.h"
#include "vehicles/traffic/ai_truck.h"

class traffic_e;
struct c_item_t;
struct psm_t;

// The economy driver's truck in car slot 0 of the traffic, towing a trailer of its own: shown where
// the player cannot see it appear, driven along its driver's route, drawn from a reduced reading of
// its make, and gone again when it leaves the route or the player's reach.
class traffic_ai_truck_t {
public:
    explicit traffic_ai_truck_t(traffic_e& traffic) : traffic_(traffic) {}
    traffic_ai_truck_t(const traffic_ai_truck_t&) = delete;
    traffic_ai_truck_t& operator=(const traffic_ai_truck_t&) = delete;

    // What the traffic keeps of the truck.
    const ai_truck_t& record() const { return truck_; }
    bool present() const { return truck_.present; }
    // The driver's route ahead, which slot 0's route cursor follows.
    route_t& route() { return truck_.route; }

    // Shows the driver's truck on `edge` (an edge of a registered road, out of the viewer's sight) with
    // a trailer of `trailer_make`; the truck is built from `truck_make` and its accessories.
    void spawn(int32_t edge, int32_t driver, const char* trailer_make, int32_t trailer_variant, const char* truck_make,
               const char (*truck_accessories)[ai_truck_t::accessory_name_size], uint32_t paint_colour);
    // The truck is present, towing `trailer` (one use held).
    void arrive(entity_handle_t trailer);
    // Slot 0 was released: the trailer goes, and the economy and the player's truck learn that the
    // driver's truck left.
    void leave();
    // The world is going: the trailer's use is given back, no one is told the truck left (the bridge may
    // already be gone), and the build is freed.
    void close();
    // True only for the first contact of the player's truck with this truck since it arrived: the
    // first knocks it loose, and every later contact (a truck pushing or leaning on the wreck, many
    // contacts a step) belongs to the same collision.
    bool charge_player();
    // The per-frame route step while the truck is present: the driver's route, the CB call-in, the lane.
    void drive();
    // A new car pass begins, and slot 0 took its driving step in it.
    void begin_pass() { truck_.stepped = false; }
    void mark_stepped() { truck_.stepped = true; }
    // Slot 0 off the lane lists (driving into a truck dock): when the car pass did not step it, the
    // game controller moves it along its route, without a model; past 0.6 of its current edge it leaves
    // the traffic, unless it entered on an edge numbered above that one.
    void move_off_lanes();
    // Frees the previous build and reads every named accessory of the truck's make.
    void build(const char* make, const char (*accessories)[ai_truck_t::accessory_name_size]);
    // Frees the build: the part models and their light shaders, the wheel models and the horn.
    void free_build();
    // Draws slot 0 as the truck and passes its lights to the trailer.
    void draw();

private:
    void read_truck_accessory(const char* make, const char* accessory);
    // A model of an accessory with its ":"-separated shader list; null (reported) when it does not load.
    psm_t* load_model(const char* make, const char* accessory, const char* model_name, const char* shader_list);
    // The shader of a light of an accessory; null (reported) when missing.
    c_item_t* load_flare(const char* make, const char* accessory, const char* name);

    traffic_e& traffic_;
    ai_truck_t truck_;
};
