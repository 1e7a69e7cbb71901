#pragma once
#include <cstdint>

#include "engine/matrix.h"
#include "engine/quat.h"
#include "engine/vec.h"
#include "common/bridge_parts.h"
#include "common/rescue.h"
#include "road/links/ctrl_parts.h"
#include "vehicles/player/cab_driver.h"
#include "vehicles/body/car_truck.h"
#include "vehicles/links/police_player.h"
#include "vehicles/links/trailer_view.h"
#include "vehicles/links/traffic_player.h"
#include "vehicles/links/vehicle_links.h"
#include "vehicles/player/player_cameras.h"
#include "vehicles/player/player_cb_radio.h"
#include "vehicles/player/player_coupling.h"
#include "vehicles/player/player_force_feedback.h"
#include "vehicles/player/player_history.h"
#include "vehicles/player/player_huds.h"
#include "vehicles/player/player_impacts.h"
#include "vehicles/player/player_input.h"
#include "vehicles/player/player_instruments.h"
#include "vehicles/player/player_odometer.h"
#include "vehicles/player/player_scenes.h"
#include "vehicles/player/player_sounds.h"
#include "vehicles/player/player_tyre_tracks.h"
#include "vehicles/player/world_bounds_watch.h"
#include "world/environment_links.h"

class game_ctrl_e;

// The player's truck, registered as "actors.car": a truck with the two HUD windows, the cameras, the
// sound set and the stored state, the cab instruments, the driving input, the control settings, the
// CB radio, the player's side of coupling a trailer, the wreck response, the police ticket, the intro,
// the pager and the position history the police follows. It is also the game's camera.
class car_player_e : public car_truck_e,
                     public pager_owner_t,
                     public ticket_owner_t,
                     public rescue_owner_t,
                     public trailer_tower_t,
                     public ctrl_truck_t,
                     public environment_truck_t,
                     public traffic_player_t,
                     public police_player_t {
public:
    // Camera modes (byte).
    enum camera_mode_t : uint8_t {
        cam_fly = 1,
        cam_traffic = 2,
        cam_intro = 3,
        cam_cabin = 4,
        cam_side = 5,
        cam_chase = 6,
        cam_top = 7,
        cam_dynamic = 8,
        cam_hood = 9,
        cam_roof = 10,
        cam_police = 11,
        cam_rear_mirror = 12,
        cam_side_mirror_1 = 13,
        cam_side_mirror_2 = 14,
        cam_beside_traffic = 15,
    };
    // Wiper modes.
    enum wiper_mode_t : int32_t { wipers_off = 1, wipers_on = 2, wipers_finishing = 3 };
    // The player's truck's contact tag.
    static constexpr float player_mass = 3000.0f;
    // The stored truck state: 66 words.
    static constexpr int state_words = 66;
    static constexpr int state_bytes = state_words * 4;
    // The cabin view's near and far planes.
    static constexpr float cabin_near_plane = 2.0f;
    static constexpr float cabin_far_plane = 10000.0f;
    // Longest build text, terminator included.
    static constexpr int build_capacity = 1024;
    static const level_list_t player_init_list;
    static const level_list_t player_destroy_list;

    car_player_e();

    virtual const char* get_type_name() const { return "actors.car"; }
    // The truck of a company truck record: `make` with its `count` accessories (empty names skipped),
    // painted `colour`. Before the first frame it only replaces "truck_build", which that frame builds;
    // after it the truck is built again at once and stays where it stands, or with `keep_position`
    // false goes back to its start place.
    void rebuild(const char* make, const char (*accessories)[32], int count, uint32_t colour, bool keep_position);
    // Puts the truck exactly where a save game left it, on its wheels: at once when it has its body,
    // else in its first frame instead of the start place.
    void restore_place(const vec3_t& where, const quat_t& turn);

    // Trailer coupling.
    player_coupling_t& coupling() { return coupling_; }
    // Hitches `trailer`, restored by a load where it stood hitched to this truck, at once: the truck is
    // set up now rather than in its first frame, so no frame draws the trailer standing apart.
    void hitch_restored_trailer(entity_handle_t trailer);

    // The scenes: the police ticket and the start-of-game intro.
    player_scenes_t& scenes() { return scenes_; }

    // The CB panel of a driver and its call-in.
    void show_driver_panel(bool show, int32_t driver);

    // The distance driven and where the body stood the frame before.
    player_odometer_t& odometer() { return odometer_; }
    // The marks behind the rear wheels.
    player_tyre_tracks_t& tyre_tracks() { return tyre_tracks_; }

    // The position history the police follows and the rescue puts the truck back to.
    player_history_t& history() { return history_; }
    // True when `where` lies in the world (any real place while there is no game controller to ask).
    bool in_world(const vec3_t& where);

    // The cameras: the frame of the current mode (the engine's view) and the switch between modes.
    player_cameras_t& cameras() { return cameras_; }

    // The sound set.
    player_sounds_t& sounds() { return sounds_; }
    // The stored state (car_player_stored_state.cpp).
    int save_state(int file);
    // Writes the stored state of a truck fresh from its make (no dents, no damage, no offence, the
    // chase camera, lights off, wipers off); answers the bytes written.
    static int save_default_state(int file);
    int load_state(int file, int version);
    // Bytes of the stored state a save of `version` holds: 264 for 14, 260 for 13, else 248.
    static int state_record_bytes(int version);

    // The cab instruments: the wipers parked (the options), the windshields' rain (the weather), the
    // dial shaders (after a build, in the cabin view, as the headlights switch).
    player_instruments_t& instruments() { return instruments_; }

    // The driving input: one frame of impulses read into the controls record.
    player_input_t& input() { return input_; }

    // Control settings and the rescue (car_player_controls.cpp): the settings are read into the
    // gearbox, the force feedback and the driving input.
    void apply_control_settings();
    player_force_feedback_t& force_feedback() { return force_feedback_; }
    // Puts the truck back at the place three history entries back, dropped onto the ground.
    void reset_to_road();

    // The CB radio.
    player_cb_radio_t& cb_radio() { return cb_radio_; }

    // The timing of crashes and scratches.
    player_impacts_t& impacts() { return impacts_; }
    // The HUD windows and the panels the HUD key hides.
    const player_huds_t& huds() const { return huds_; }
    // The game controller of the world, held for as long as the world lives, or null.
    game_ctrl_e* game_ctrl() const;
    float dt_frame() const { return frame_seconds(); }
    // The environment's rain and snow levels (0 none, 1 light, 2 heavy), 0 without one.
    int32_t rain_level() const;
    int32_t snow_level() const;

protected:
    // Plays the gear-change sound.
    void gear_changed() override;
    // The engine's start and stop sounds; the running sound fades in or out (car_player_state.cpp).
    void engine_starts() override;
    void engine_stops() override;
    // One frame of the driving input (a test holds the pedals and wheel itself instead).
    virtual void drive_input() { input_.drive(); }

private:
    // The entity's overrides: reached through the entity and the physics.
    const char* get_default_name() const override { return "player"; }
    // The body and its trailer ask how they are seen: the cameras' mode answers.
    seen_from_t seen_from() const override { return cameras_.seen_from(); }
    // "truck_build", chained before the base's editable values.
    const evalue_def_t* get_evalue_root() const override;
    const level_list_t* get_init_list() const override { return &player_init_list; }
    const level_list_t* get_destroy_list() const override { return &player_destroy_list; }
    // Phase -1: the windshields; phase 10:
    // the HUDs, controls, sounds, intro and CB menu.
    int init(int phase) override;
    // Phase 0: every sound, window, effect and handle the truck holds.
    int destroy(int phase) override;
    // The frame handler (car_player_handler.cpp).
    void handler() override;
    void draw() override;
    // The engine's view is the truck's camera.
    void get_world_axial(mat4_t& matrix, mat4_t& inverse) override { cameras_.place(matrix, inverse); }

    // Traffic once per frame, then the truck's forces.
    void apply_forces() override;
    // The wreck response, then the base impact.
    void apply_impact(const vclip_contact_t* point, cd_geo_t* other, uint32_t other_item) override;
    bool place_on_ground(int mode) override;
    void create_body(int mode) override;
    bool build(const char* make, const char* const* accessories, int count) override;

    // The link interfaces: reached through them.
    // pager_owner_t: a line on the main HUD's pager; `with_sound` plays the pager sound.
    void pager_message(const char* text, int with_sound) override;
    // ticket_owner_t: the police stops the truck for `offence`; `amount` -1 charges the standard fine.
    void show_ticket(int32_t offence, int32_t amount) override;
    // traffic_player_t: the speed the traffic's lane changes and cruise speeds follow, and the camera
    // point its spawn and removal distances are measured from.
    float traffic_speed_mph() const override { return get_speed_mph(); }
    float traffic_speed() const override { return get_speed(); }
    vec3_t traffic_viewer_position() const override { return cameras_.viewer_position(); }
    // An economy driver's truck near the player: his CB call-in; and his panel cleared when it leaves.
    void driver_truck_arrived(int32_t driver) override { cb_radio_.call_in(driver); }
    void driver_truck_left() override { show_driver_panel(false, -1); }
    // trailer_tower_t.
    void detach_trailer(bool) override { coupling_.detach_trailer(); }
    void set_trailer_damage_text(int32_t percent) override;
    void start_notice() override;
    // ctrl_truck_t.
    vec3_t truck_position() const override { return get_position(); }
    float truck_speed() const override { return get_speed(); }
    float truck_speed_mph() const override { return get_speed_mph(); }
    void get_fuel(float& out_capacity, float& out_percent) const override
    {
        car_truck_e::get_fuel(out_capacity, out_percent);
    }
    void set_fuel(float percent) override { car_truck_e::set_fuel(percent); }
    float damage() const override { return body_state_.damage; }
    void repair(float amount) override { car_truck_e::repair(amount); }
    int32_t trailer_job() const override;
    void show_hud(bool shown) override;
    // police_player_t: the police ticket's scene, the offence clock, the position history and the radar.
    bool recovery_active() const override { return scenes_.ticket_running(); }
    float offence_clock() const override { return scenes_.offence_clock(); }
    void end_police() override { road_offence_timer = 0.0f; }
    void get_history(int i, vec3_t& out_position, quat_t& out_orientation) const override
    {
        history_.get(i, out_position, out_orientation);
    }
    int32_t get_history_index() const override { return history_.index(); }
    void set_radar_interval(float seconds) override { instruments_.set_radar_interval(seconds); }
    // environment_truck_t: the windshields' rain and the shelter from it.
    void set_windshield_rain(float level) override { instruments_.set_windshield_rain(level); }
    void set_rain_shelter(bool sheltered) override { instruments_.set_rain_shelter(sheltered); }
    // rescue_owner_t: the call-911 rescue the call-911 window runs through the bridge's avatar.
    void call911_repair() override;

    // Builds the truck from the "truck_build" text: a make then accessory names, separated by blanks.
    bool build_from_text();
    // The first frame: the build from "truck_build", the body and the start place.
    void first_frame_setup();
    // Something solid lies up to 30 m below the truck.
    bool ground_below() const;
    // Something solid lies up to 30 m below `where`.
    bool ground_below(const vec3_t& where) const;
    // Holds the truck at its start place until the ground below exists, then puts it down there. A
    // saved place with nothing below it in a world whose ground is there (the new game's start place
    // stands on it) lies past the ground's edge or high above it: the truck is put back as when it
    // leaves the world.
    void wait_for_ground();
    // True when the ground below the game controller's start place of a new game exists.
    bool ground_at_new_start() const;
    // Opens the main HUD, applies the control settings to it, then opens the job HUD.
    void insert_huds();
    // The mirrors the game's detail level asks for; the driver panels start hidden.
    void apply_hud_flags();
    // The truck's start place: a saved game's place, else the game controller's, then put down there.
    void place_at_start();
    // A saved game's place is kept as it is the first time; any other is dropped onto the ground
    // (place_on_ground).
    bool put_down();
    // The position history and landing points start afresh where the truck now stands.
    void mark_placed();
    // Tells the economy when the truck enters or leaves a loading dock's yard (car_player_dock.cpp).
    void track_dock();
    // The police's road-direction check: a test a second against the lane of the road the truck is on.
    void road_direction_check(float dt);
    // True while both rear wheels stand on a road's own surface (ground kind 4), not on the grass beside it.
    bool in_a_lane() const;
    // The way the truck goes along the road: the way it faces, or while it backs, the way it moves.
    vec3_t travel_heading() const;
    // True while the truck moves slower than half a metre a second along the ground: its jitter as it
    // stands never turns it round or takes it anywhere.
    bool standing() const;
    void tyre_smoke_step(float dt);
    // A truck that left the world (fell below its ground, drove past its extent) is put back on the
    // road with its trailer, as the rescue does, and the player is told.
    void keep_in_world();
    // Says the truck left the world at `where`, puts it back and tells the player: as the rescue does,
    // or with `at_start` at the new game's start place (its history holds only the place it left).
    void put_back_in_world(const vec3_t& where, bool at_start);
    // Puts the truck back at its start place, its trailer where it stands to the truck: the put-back
    // of a truck whose histories hold no place in the world.
    void put_back_at_start();
    // The engine's start and stop run their course and its sound follows the revolutions.
    void update_engine_sound(float dt);

    char truck_build[build_capacity] = "";
    uint8_t set_up = 0;
    // Set while nothing lies below the start place: the truck is held there.
    uint8_t waiting_for_ground = 0;
    vec3_t start_place;
    uint8_t place_restored = 0;
    // Set from a save game's place until the truck is put down there; a later start place (a truck
    // built anew) is dropped onto the ground again, as its wheels need not be those saved.
    uint8_t restored_height_pending = 0;
    quat_t restored_turn;

    vec3_t landing_points[3];

    uint8_t traffic_pending = 0;
    uint8_t no_rain = 0;

    // Frame handler timers.
    float brake_held = 0.0f;
    float reverse_timer = 0.0f;
    float sound_timer = 0.0f;
    float road_test_timer = 0.0f;
    float road_offence_timer = 0.0f;
    int32_t road_counter = 0;
    int32_t game_seconds = 0;
    int32_t game_hour = 0;
    vec3_t player_points[2];
    // The loading dock whose yard the truck stands in, as the economy was last told (-1 none).
    int32_t current_dock = -1;

    player_cameras_t cameras_{*this};
    player_cb_radio_t cb_radio_{*this};
    player_instruments_t instruments_{*this};
    player_scenes_t scenes_{*this};
    player_input_t input_{*this};
    player_history_t history_{*this};
    player_force_feedback_t force_feedback_{*this};
    player_sounds_t sounds_;
    player_huds_t huds_{*this};
    player_coupling_t coupling_{*this};
    player_impacts_t impacts_;
    player_tyre_tracks_t tyre_tracks_{*this};
    player_odometer_t odometer_;
    // The driver the cabin view shows turning the wheel.
    cab_driver_t cab_driver_;
    world_bounds_watch_t world_watch_;
};
