#pragma once
#include <cstdint>

#include "engine/entity_handle.h"
#include "vehicles/body/car_phys.h"

class car_smoke_e;
class def_numbers_t;
struct make_folders_t;

// The truck on top of the vehicle physics: engine with a torque table, gearbox with clutch and
// automatic shifting, drive force, air drag and rolling resistance, fuel, cruise control, repair and
// the exhaust smoke. Its parts and numbers come from its make (car_truck_e::build). The player's truck
// and the police truck derive from it.
class car_truck_e : public car_phys_e {
public:
    // Engine states. State 5 stands both for "out of fuel" and for "stop requested": the driving input
    // treats them alike, so one value serves both on purpose. The engine key passes through the others:
    // held from off, starting, stopping.
    enum engine_state_t : int32_t {
        engine_off = 1,
        engine_key_held = 2,
        engine_starting = 3,
        engine_running = 4,
        engine_stopped = 5,
        engine_stopping = 6
    };
    static constexpr int torque_entries = 60;
    static constexpr int gear_limit = 20;
    static constexpr int accessory_limit = 64;
    // Longest make or accessory name, terminator included.
    static constexpr int name_capacity = 32;
    // Longest paint shader path, terminator included.
    static constexpr int path_capacity = 512;
    static constexpr int smoke_count = 5;

    car_truck_e();
    ~car_truck_e() override;

    // Phase 0: the ground friction table from the materials file and the smoke emitters.
    int init(int phase) override;
    int destroy(int phase) override;
    // Per frame: the vehicle's handler, the engine, the fuel, the clutch.
    void handler() override;
    // The truck's own origin in world space.
    void get_hitch_point(vec3_t& out) override;

    // Assembles the truck from a make and up to `count` accessory names (at most 64; empty names are
    // skipped). False when the make name does not fit.
    virtual bool build(const char* make, const char* const* accessories, int count);

    // Each physics step: the vehicle's forces and the drive force the engine last made.
    void apply_forces() override;
    // The vehicle's lines, and the engine's figures and state.
    void prefetch_step() const override;

    // Drag, drive force, rpm, the automatic gearbox, smoke; once per frame. The force is kept for the
    // physics steps of the next frame. `met_something` when the physics steps since the last frame met
    // something solid.
    void engine_update(float dt, bool met_something = false);
    // Torque at `rpm` from the table, lowered by the damage.
    float torque(int rpm) const;
    // The force of the coming physics step: the frame's drive force and drag, less the engine's drive
    // while the truck backs at reverse's top speed or faster.
    vec3_t engine_push() const;
    // The engine's hold on a truck in reverse with the pedal up, against its motion along the heading.
    vec3_t engine_braking() const;
    // Whether `velocity` carries the truck over the ground against its gear's way along the heading.
    bool rolls_against_gear(const vec3_t& velocity) const;
    // Fills the torque table from the power (or the full-power flag).
    void fill_torque_table();
    // A start or stop has run its course (the player's truck: its engine sound faded in or out): the
    // engine runs, or is off.
    void finish_engine_change();
    // Lowers the damage by `amount` and straightens the cabin in proportion.
    void repair(float amount);
    void get_fuel(float& out_tank, float& out_fuel) const;
    void set_fuel(float level) { truck_state_.fuel = level; }
    // The ground friction table from "/defs/materials/materials.def".
    void load_skid_material();
    // The exhaust, tyre and damage smoke emitters from their entity blocks.
    void load_smoke();

    // The make's own sounds, as paths in their accessory's folder ("" when it names none): the cabin's
    // engine, engine start and stop and horn, and the transmission's gear change. The player's truck
    // makes its sounds from them.
    enum make_sound_t : int {
        make_engine,
        make_engine_start,
        make_engine_stop,
        make_horn,
        make_gear_change,
        make_sound_count
    };

    // What the truck's make and accessories set once: the engine and gearbox, the tank, the exhaust,
    // the names, paint and models of the build and the places the cabin gives.
    struct truck_make_t {
        float tank = 0.0f;
        float consumption = 1.0f;
        uint16_t torque_table[torque_entries] = {};
        float power = 0.0f;
        uint8_t full_power = 0;
        float ratios[gear_limit] = {};
        uint8_t gear_count = 0;
        float drive_factor = 0.7f;
        float clutch_time = 0.0f;
        uint8_t smoke_bone_missing = 0;
        uint8_t exhaust_pipes = 0;
        vec3_t exhaust_points[2];
        int32_t pipes_slot = -1;
        // The build: make, accessory names, paint.
        char make_name[name_capacity] = "";
        char accessory_names[accessory_limit][name_capacity] = {};
        char paint_shader[path_capacity] = "";
        char paint_shader_interior[path_capacity] = "";
        uint8_t painted = 0;
        int32_t interior_slot = -1;
        // The front and rear wheel models.
        psm_t* wheel_models[2] = {nullptr, nullptr};
        // The wheels' places in the truck's frame: the two front wheels, then the rear wheels.
        vec3_t wheel_places[2 + rear_visual_limit];
        vec3_t damage_smoke_point;
        // The cabin's blinker points and the side and roof camera places, and the cabin camera's place.
        vec3_t blinker_points[2];
        vec3_t side_camera;
        vec3_t roof_camera;
        vec3_t interior_offset;
        // The interior accessory's name and its dial shader lists for lights on [0] and off [1].
        char interior_name[name_capacity] = "";
        char interior_shaders[2][256] = {};
        char make_sounds[make_sound_count][path_capacity] = {};
    };

    // What changes as the truck drives: the engine, fuel, gearbox, clutch, cruise control and smoke.
    struct truck_state_t {
        int32_t engine_state = engine_off;
        float fuel = 100.0f;
        uint16_t rpm = 0;
        float current_ratio = 0.0f;
        // The gear the change with the clutch under way left (the engaged gear, the body's, reads -1
        // meanwhile): the change ends one gear above or below it. A build starts it at first gear.
        int32_t shift_from_gear = 0;
        float clutch_timer = 0.0f;
        uint8_t clutching = 0;
        uint8_t shifting_up = 0;
        uint8_t automatic = 1;
        float shift_timer = 0.0f;
        uint8_t cruise = 0;
        float cruise_speed = 0.0f;
        vec3_t drive_force;
        // The engine's share of the drive force (without the drag).
        vec3_t engine_drive;
        float brake_air_use = 0.0f;
        // Set by the player's truck while its tyres smoke.
        uint8_t tyre_smoke = 0;
        // Exhaust (2), tyre (2) and damage (1) smoke emitters.
        entity_handle_t smoke[smoke_count];
    };

    const truck_make_t& truck_make() const { return truck_make_; }
    const truck_state_t& truck_state() const { return truck_state_; }

protected:
    truck_make_t truck_make_;
    truck_state_t truck_state_;

    friend struct truck_state_access;
    friend struct truck_make_access;

    // The two front wheels and the rear wheels at their chassis places.
    int drawn_wheels(car_drawn_wheel_t* out, int capacity) const override;
    // Takes the requests of the controls record (vehicle_controls.h) in their order and clears them.
    void take_requests();
    // For a truck a scene holds where it stands, its frame's step skipped: its speed and engine speed
    // read as a standing truck's, so the dials that show them follow it.
    void read_as_standing();
    // The gearbox began or finished a change (the player's truck plays its gear-change sound).
    virtual void gear_changed() {}
    // The engine began to start, or to stop (the player's truck plays their sounds).
    virtual void engine_starts() {}
    virtual void engine_stops() {}
    // Shows a message on the player's pager (nothing for other trucks).
    void pager(const char* text);
    // Moves the exhaust emitters to the pipes and, with the tyre-smoke flag, the tyre emitters to the
    // first rear wheel and the middle of the rear axle.
    void place_smoke();
    // Switches one smoke emitter on or off.
    void set_smoke(int index, bool on);

private:
    // How far inwards (cm) a repair draws a fully dented bone of the cabin.
    static constexpr float repaired_dent_depth = 60.0f;
    // A change one gear up or down: with the clutch it begins (see begin_clutch), without it the change
    // under way ends. Only while the engine runs; up only below the gear count.
    void shift_up(bool with_clutch);
    void shift_down(bool with_clutch);
    // A change with the clutch one gear up (`up`) or down from `gear`, as a turn of direction ends.
    void shift_from(int32_t gear, bool up);
    // The engine key, pressed or not this frame: from off, holding it and letting go starts the
    // engine; from running, pressing it and letting go stops it.
    void engine_key(bool pressed);
    // The engine starts (it runs once finish_engine_change says the start has run its course).
    void start_engine();
    // The cruise control holds the present speed with the throttle, or lets go.
    void set_cruise(vehicle_controls_t::cruise_t request);
    // A change with the clutch begins (unless one runs): neutral while the clutch is down, then one
    // gear up or down from the gear it left.
    void begin_clutch(bool up);
    // The clutch timer runs down; below 0 the change completes without the clutch.
    void clutch_update(float dt);
    void fuel_update(float dt);
    // Reads one accessory into the truck.
    void read_accessory(const char* accessory);
    // The chassis: wheel places, the figures and the size, the body box.
    void read_base(const def_numbers_t& keys, const make_folders_t& folders);
    // A model-carrying accessory of `type` (pipes, cabin, interior, lights or a plain model).
    void read_model_accessory(const def_numbers_t& keys, const make_folders_t& folders, const char* type);
    // The cabin's deform bones, measures and damage-smoke point.
    void read_cabin(psm_t* cabin, int slot);
    // Ties the slots that follow a deform bone to the cabin: they sit at the cabin's offset plus their
    // own and take the bone's place, dents included, when drawn.
    void follow_cabin_bones();
    // Puts a model into the next free slot; -1 (the model freed, reported) when all 64 are taken.
    int take_model_slot(psm_t* model, const vec3_t& offset);
    // Frees the wheel models.
    void free_wheel_models();

public:
    // Shows the interior parts that light with a light while that light is on, hides them otherwise.
    void light_interior_parts();
};
