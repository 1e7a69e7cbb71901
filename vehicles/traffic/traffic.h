#pragma once
#include <cstdint>

#include "common/bridge_parts.h"
#include "common/save_game_owners.h"
#include "engine/entity_handle.h"
#include "engine/level_list.h"
#include "engine/vec.h"
#include "physics/dynamic_object.h"
#include "road/links/ctrl_parts.h"
#include "vehicles/links/player_links.h"
#include "vehicles/links/vehicle_links.h"
#include "vehicles/traffic/ai_car_def.h"
#include "vehicles/traffic/ai_truck.h"
#include "vehicles/traffic/traffic_ai_truck.h"
#include "vehicles/traffic/traffic_car.h"
#include "vehicles/traffic/traffic_car_bodies.h"
#include "vehicles/traffic/traffic_catalogue.h"
#include "vehicles/traffic/traffic_drawing.h"
#include "vehicles/traffic/traffic_driving.h"
#include "vehicles/traffic/traffic_frame.h"
#include "vehicles/traffic/traffic_lanes.h"
#include "vehicles/traffic/traffic_offences.h"
#include "vehicles/traffic/traffic_police.h"
#include "vehicles/traffic/traffic_road.h"
#include "vehicles/traffic/traffic_slots.h"
#include "vehicles/traffic/traffic_spawner.h"

class game_bridge_t;
class physproc_t;

// The AI traffic of a game world, registered as "traffic": 128 car slots (slot 0 is kept for an
// economy driver's truck), the roads near the player that the game controller registers, the car
// catalogue, and the once-per-frame update that spawns, steps, streams and removes cars. The player's
// truck runs the update from its physics step; the game controller's navigation moves each car along
// its route and links it into the lane lists of the roads it enters. The shell keeps the operations
// other subsystems call; its parts keep their own state: the car slots, the frame's view of the world,
// the lanes, the spawning, the driving, the police, the drawing and sounds, the economy driver's truck,
// the car catalogue and the cars' collision boxes.
class traffic_e : public dynamic_object_e,
                  public traffic_commands_t,
                  public ctrl_traffic_t,
                  public player_traffic_t,
                  public ai_truck_tow_t,
                  public save_section_owner_t {
public:
    // The most cars the traffic runs at once.
    static constexpr int32_t car_capacity = 128;
    static_assert(car_capacity == traffic_car_bodies_t::slot_count);
    static_assert(car_capacity == traffic_offences_t::car_slots);
    // Squared viewer distances: streaming of models (60 m) and removal (500 m), and two cars closer
    // than 2 m overlap.
    static constexpr float near_distance = 3.6e7f;
    static constexpr float far_knocked_distance = 3.6e8f;
    static constexpr float removal_distance = 2.5e9f;
    static constexpr float knocked_removal_distance = 2.5e8f;
    static constexpr float overlap_distance = 40000.0f;
    // Squared distances of the AI truck: released beyond 900 m of the viewer; sounds its horn within
    // about 42 m of the player's truck.
    static constexpr float ai_truck_removal_distance = 8.1e9f;
    static constexpr float ai_truck_horn_distance = 1.8e7f;

    traffic_e();
    ~traffic_e() override;

    const char* get_default_name() const override { return "traffic"; }
    const level_list_t* get_init_list() const override;
    const level_list_t* get_destroy_list() const override;
    // Phase -2: registers in the bridge (a second traffic is refused); phase 0: loads its resources.
    int init(int phase) override;
    // Phase -1: lets go of the crossings' lights; phase 0: frees everything it owns.
    int destroy(int phase) override;
    // Every frame: the offence clock.
    void handler() override;
    // The car bodies point at their tag records inside the traffic.
    void mem_move(ptrdiff_t delta) override;
    // Contacts of the car bodies are the traffic's own; the bases' response does not apply. The moving
    // body's owner answers the contact (`mover`), the owner of the body it hit is told of it.
    void on_contact(const phys_contact_t& contact, bool mover) override;
    // A car becomes a free body with its hazard lights on; now and then it smokes.
    void knock_car(int32_t car);

    // Reports "We have N registered roads and M of 128 spawned cars".
    void print_info() const override;

    // The game controller's calls.
    void register_road(int32_t id, int32_t edge, int32_t prefab_group, int32_t first_curve) override;
    void unregister_road(int32_t id, int32_t edge) override;
    // Takes the car of `cursor` out of its lane list; false (the car waits) unless it is the first car.
    bool lane_unlink(route_cursor_t& cursor) override;
    // Appends the car of `cursor` to lane `lane`, direction `direction` of the road with id `road`; a
    // road the traffic has not registered releases the car.
    void lane_link(route_cursor_t& cursor, int32_t road, int32_t lane, int32_t direction) override;
    // An offence of the player (see traffic_police_t's codes).
    void report_offence(int32_t code, int32_t value) override;

    // The save-game section: the bare magic; nothing else of the traffic is kept.
    int32_t save(int file) override;
    int32_t check(int file, int32_t version) override;
    // Checks the section at the file's position without a traffic: the bytes it spans (the file left
    // after them), or -1 when a load would refuse it.
    static int32_t check_section(int file, int32_t version);
    int32_t load(int file, int32_t version) override;

    // Reads the catalogue, makes the car slots, the road array, the flares and sounds.
    void load_resources();
    // Gives a car slot back; with `free_body` its crossing reservation too.
    void release_car(int32_t car, bool free_body);
    // The per-frame step with the world's time and frame time (read from the process).
    void update() override;
    void step(double clock, float dt);
    // The smoking car stops smoking.
    void stop_smoke() override;
    // Removes every car (after a reset the start burst runs again).
    void reset() override;
    // Removes the car's collision body.
    void unload_car_model(int32_t car);
    // The three reference points of the player's truck, given each frame by the truck.
    void set_player_points(const vec3_t& front, const vec3_t& rear, const vec3_t& middle) override;
    // The offence the police is after, -1 none.
    int32_t pending_offence() const override { return police_.offences().pending(); }
    // The driver of the economy truck driving through the traffic, -1 none.
    int32_t ai_truck_driver() const override;
    // How busy the roads are: 0 below 70 % of the slots spawned, 1 up to 90 %, 2 above.
    int32_t level() const override;
    // The AI truck may sound its horn once more.
    void answer_horn() override;
    // Where the car stands on the ground: its road point while it drives; once knocked, the point its
    // body's box stands over as it lies.
    vec3_t road_point(int32_t car) const;
    // Where a car is and where it heads: its body's when knocked, else its route's.
    vec3_t car_point(int32_t car) const;
    quat_t car_rotation(int32_t car) const;
    // The pose of a spawned car; false for a free slot.
    bool car_pose(int32_t car, vec3_t& out_position, quat_t& out_rotation) const override;
    // ai_truck_tow_t: the truck of slot 0.
    bool ai_truck_knocked() const override { return slots_.is_knocked(0); }
    void ai_truck_pose(vec3_t& out_position, quat_t& out_rotation) const override;
    // The economy shows a driver's truck (see traffic_ai_truck_t::spawn).
    void spawn_ai_truck(int32_t edge, int32_t driver, const char* trailer_make, int32_t trailer_variant,
                        const char* truck_make, const char (*truck_accessories)[ai_truck_t::accessory_name_size],
                        uint32_t paint_colour);

    // Drawing of the cars: their shadow and headlight decals before the world, then the cars.
    void pre_draw() override;
    void draw() override;

    // The world's bridge (found at init phase -2 unless given before), the player's truck through it,
    // and the game controller (taken from the bridge as the resources load).
    game_bridge_t* bridge() const { return bridge_; }
    void set_bridge(game_bridge_t* bridge) { bridge_ = bridge; }
    entity_handle_t avatar() const;
    entity_handle_t controller() const { return controller_link_; }
    void set_controller(entity_handle_t controller) { controller_link_ = controller; }

    // The parts.
    traffic_slots_t& slots() { return slots_; }
    const traffic_slots_t& slots() const { return slots_; }
    traffic_frame_t& frame() { return frame_; }
    const traffic_frame_t& frame() const { return frame_; }
    traffic_lanes_t& lanes() { return lanes_; }
    traffic_spawner_t& spawner() { return spawner_; }
    traffic_driving_t& driving() { return driving_; }
    traffic_police_t& police() { return police_; }
    traffic_drawing_t& drawing() { return drawing_; }
    traffic_ai_truck_t& ai_truck() { return ai_truck_; }
    traffic_catalogue_t& catalogue() { return catalogue_; }
    const traffic_car_bodies_t& car_bodies() const { return car_bodies_; }

private:
    physproc_t* physics() const;
    // Creates the car's collision body.
    void load_car_model(int32_t car);
    // Where the car's collision box stands from its road point when the car is turned by `rotation`: a
    // catalogue car's above it by its half height, the AI truck's by its own build. Made and driven,
    // the box keeps it.
    vec3_t box_offset(int32_t car, const quat_t& rotation) const;
    // Loads the smoke emitter of a damaged car from "/scripts/game/ai_car_smoke.esc".
    void load_smoke();
    // Removes a car from the road: model, slot and lane list.
    void remove_car(int32_t car);
    // Steps one car in the car pass; false when it was removed (the walk of its list ends).
    bool step_car(int32_t car);
    // Moves one knocked car with its body.
    void follow_body(int32_t car);
    // The contact passes: the owner of the hit body is told, and the moving car's response.
    void contact_notified(const phys_contact_t& contact);
    void contact_response(const phys_contact_t& contact);
    // Brings the hour and the happy-hour car up to date from the game clock.
    void update_hour();
    // Releases everything loaded by load_resources.
    void free_resources();

    game_bridge_t* bridge_ = nullptr;
    entity_handle_t controller_link_;
    // The smoke emitter (a car_smoke_e, one use held) and the car it follows, -1 for none.
    entity_handle_t smoke_emitter_;
    int32_t smoking_car_ = -1;
    float step_timer_ = 0.0f;

    traffic_slots_t slots_;
    traffic_frame_t frame_;
    traffic_lanes_t lanes_{*this, slots_};
    traffic_spawner_t spawner_{*this};
    traffic_driving_t driving_{*this};
    traffic_police_t police_{*this};
    traffic_drawing_t drawing_{*this};
    traffic_ai_truck_t ai_truck_{*this};
    // The collision boxes of the cars near the viewer.
    traffic_car_bodies_t car_bodies_;
    traffic_catalogue_t catalogue_;
};
