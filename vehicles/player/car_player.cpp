#include "vehicles/player/car_player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/arg.h"
#include "engine/evalue.h"
#include "engine/gfx_view.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/ui_view.h"
#include "engine/ui_window.h"
#include "common/c_item_ops.h"
#include "common/cached_cast.h"
#include "common/engine_api.h"
#include "common/game_bridge.h"
#include "common/game_settings.h"
#include "common/loading_screen.h"
#include "common/world_pause.h"
#include "common/ui_find_component.h"
#include "common/hud_components.h"
#include "physics/cd_geo.h"
#include "physics/phys_body.h"
#include "physics/physproc.h"
#include "road/controller/game_ctrl.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/links/player_links.h"
#include "world/car_smoke.h"
#include "world/environment.h"

namespace {

// The damage smoke emitter among the truck's smoke emitters.
constexpr int player_damage_smoke = 4;

}  // namespace

const level_list_t car_player_e::player_init_list(&car_phys_e::object_init_list, {-1, 10});
const level_list_t car_player_e::player_destroy_list(&entity_t::destroy_list, {0});

car_player_e::car_player_e()
{
    entity_flags |= 0x1002u;
    body_make_.base_mass = player_mass;
    body_make_.is_player = 1;
}

const evalue_def_t* car_player_e::get_evalue_root() const
{
    static const evalue_def_t truck_build_def =
        evalue_member("truck_build", evalue_text, build_capacity, evalue_bind<&car_player_e::truck_build>,
                      car_truck_e::get_evalue_root(), "");
    return &truck_build_def;
}

int car_player_e::init(int phase)
{
    if (const int failed = car_truck_e::init(phase))
        return failed;
    if (phase == -1) {
        instruments_.windshields().make();
    } else if (phase == 10) {
        insert_huds();
        sounds_.load();
        scenes_.start_intro();
        apply_hud_flags();
        cb_radio_.bind_keys();
    }
    return 0;
}

int car_player_e::destroy(int phase)
{
    if (phase == 0) {
        const vec3_t at = get_position();
        api::message("<car_player_e> drove %.0f m, ended at %.0f %.0f %.0f in gear %d, camera %d",
                     odometer_.distance_driven() / 100.0, at.x, at.y, at.z, body_state_.gear, cameras_.mode());
        sounds_.release();
        scenes_.release();
        cb_radio_.release_sound();
        instruments_.windshields().release();
        force_feedback_.release();
        for (entity_handle_t* trailer : {&links_.hitched_trailer, &links_.offered_trailer}) {
            if (!trailer->is_null())
                trailer->release();
            *trailer = {};
        }
        huds_.forget();
    }
    return car_truck_e::destroy(phase);
}

bool car_player_e::build(const char* make, const char* const* accessories, int count)
{
    if (!car_truck_e::build(make, accessories, count))
        return false;
    sounds_.load_make(truck_make_, truck_state_.engine_state == engine_running);
    instruments_.windshields().place(truck_make_.interior_slot >= 0 ? body_make_.models[truck_make_.interior_slot].model
                                                                    : nullptr);
    // The needles, wipers, steering wheel and lamps belong to the models this build made.
    instruments_.find_parts();
    instruments_.setup_interior();
    cab_driver_.load();
    return true;
}

void car_player_e::first_frame_setup()
{
    // A block's entities join the world's physics only after their init phases: the build and the
    // start place wait for the first frame.
    set_up = 1;
    if (truck_build[0] && build_from_text())
        place_at_start();
}

bool car_player_e::build_from_text()
{
    // The text is split in place of a copy: a make, then up to 64 accessory names.
    char text[build_capacity];
    std::snprintf(text, sizeof text, "%s", truck_build);
    const char* words[accessory_limit + 1] = {};
    int count = 0;
    for (char* word = std::strtok(text, " \t,"); word; word = std::strtok(nullptr, " \t,")) {
        if (count == accessory_limit + 1) {
            api::warning("<car_player_e> truck_build names more than %d accessories; the rest are left out",
                         accessory_limit);
            break;
        }
        words[count++] = word;
    }
    if (count == 0)
        return false;
    if (!build(words[0], words + 1, count - 1))
        return false;
    create_body(0);
    for (int i = 0; i < 4; ++i)
        body_state_.wheels[i].ray_point = body_state_.wheels[i].force_point;
    body_make_.rear_ray_points[0] = body_state_.wheels[2].force_point;
    body_make_.rear_ray_points[1] = body_state_.wheels[3].force_point;
    return true;
}

void car_player_e::rebuild(const char* make, const char (*accessories)[32], const int count, const uint32_t colour,
                           const bool keep_position)
{
    if (!make || !make[0])
        return;
    std::string text = make;
    for (int i = 0; accessories && i < count && i < accessory_limit; ++i) {
        const std::string name(accessories[i], strnlen(accessories[i], 32));
        if (!name.empty())
            text += " " + name;
    }
    if (text.size() >= sizeof truck_build) {
        api::warning("<car_player_e> the build of a %s is too long; the truck keeps its build", make);
        return;
    }
    std::snprintf(truck_build, sizeof truck_build, "%s", text.c_str());
    set_color(colour);
    if (!set_up)
        return;
    const vec3_t where = get_position();
    const quat_t turn = get_orientation();
    if (!build_from_text())
        return;
    if (keep_position) {
        set_transform(where, turn);
        place_on_ground(0);
    } else {
        place_at_start();
    }
}

void car_player_e::restore_place(const vec3_t& where, const quat_t& turn)
{
    start_place = where;
    restored_turn = turn;
    place_restored = 1;
    restored_height_pending = 1;
    if (body)
        place_at_start();
}

void car_player_e::place_at_start()
{
    vec3_t where = position;
    quat_t turn;
    if (place_restored) {
        where = start_place;
        turn = restored_turn;
    } else if (game_ctrl_e* const ctrl = game_ctrl()) {
        ctrl->get_start_pos(where, turn);
    }
    set_transform(where, turn);
    start_place = where;
    odometer_.restart(where);
    if (!ground_below()) {
        // Until the ground exists the truck waits at its start place instead of falling for ever.
        waiting_for_ground = 1;
        api::warning("<car_player_e> nothing to stand on below the start place (%.0f %.0f %.0f); the truck waits "
                     "there",
                     where.x, where.y, where.z);
    } else if (!put_down()) {
        api::warning("<car_player_e> the start place is taken by another vehicle");
    }
    api::message("<car_player_e> %s placed at %.0f %.0f %.0f", truck_make_.make_name, where.x, where.y, where.z);
}

bool car_player_e::ground_below() const { return ground_below(get_position()); }

bool car_player_e::ground_below(const vec3_t& where) const
{
    physproc_t* const world = physics();
    if (!world)
        return false;
    const phys_pair_t pair{car_phys_pair, reinterpret_cast<uintptr_t>(this)};
    return world->ray_cast(where + vec3_t(0.0f, 150.0f, 0.0f), where - vec3_t(0.0f, 3000.0f, 0.0f), &pair, nullptr, 0,
                           0) != nullptr;
}

void car_player_e::wait_for_ground()
{
    if (body) {
        body->current->linear_velocity = vec3_t();
        body->current->angular_velocity = vec3_t();
    }
    set_transform(start_place, get_orientation());
    if (!ground_below()) {
        if (place_restored && ground_at_new_start())
            put_back_in_world(start_place, true);
        return;
    }
    waiting_for_ground = 0;
    put_down();
    api::message("<car_player_e> ground below the start place: the truck is down");
}

bool car_player_e::ground_at_new_start() const
{
    game_ctrl_e* const ctrl = game_ctrl();
    if (!ctrl)
        return false;
    vec3_t where;
    quat_t turn;
    ctrl->get_start_pos(where, turn);
    return ground_below(where);
}

void car_player_e::create_body(int mode)
{
    car_phys_e::create_body(mode);
    contact_owner.tag = contact_kind_player;
}

bool car_player_e::place_on_ground(int mode)
{
    const bool placed = car_phys_e::place_on_ground(mode);
    mark_placed();
    return placed;
}

bool car_player_e::put_down()
{
    if (!restored_height_pending)
        return place_on_ground(0);
    // A saved place is where the truck stood on its wheels: it is kept to the centimetre. Dropped from
    // 80 above the road instead, the truck would hover over it while its intro holds it still.
    restored_height_pending = 0;
    put_still(start_place, get_orientation());
    mark_placed();
    return true;
}

void car_player_e::mark_placed()
{
    history_.reset();
    for (vec3_t& point : landing_points)
        point = get_position();
    odometer_.restart(get_position());
}

void car_player_e::apply_forces()
{
    input().steer_step(step_seconds());
    if (traffic_pending) {
        traffic_pending = 0;
        const held_part_t<player_traffic_t> traffic(links_.traffic_link);
        if (traffic.get())
            traffic.get()->update();
    }
    if (waiting_for_ground && body) {
        body->current->linear_velocity = vec3_t();
        body->current->angular_velocity = vec3_t();
        return;
    }
    car_truck_e::apply_forces();
}

void car_player_e::draw()
{
    if (cameras_.mode() == cam_fly)
        drive_input();
    if (cameras_.mode() == cam_hood || cameras_.mode() == cam_rear_mirror)
        return;
    if (cameras_.mode() == cam_cabin) {
        // The cabin view draws the interior only, at the eye and with planes close enough for the dials;
        // the windshields' drops lie over it.
        psm_t* const interior =
            truck_make_.interior_slot >= 0 ? body_make_.models[truck_make_.interior_slot].model : nullptr;
        if (interior) {
            gfx_view_t view;
            api::gfx_view_get(&view);
            view.near_plane = cabin_near_plane;
            view.far_plane = cabin_far_plane;
            api::gfx_view_push(&view);
            api::gfx_push_identity();
            api::gfx_push_mult(api::gfx_camera_inverse());
            const vec3_t unlook = -cameras_.look();
            api::gfx_rotate(&unlook.x);
            api::psm_draw(interior, 1, static_cast<unsigned>(body_make_.paint_colour) | 0xFF000000u);
            cab_driver_.draw();
            instruments_.windshields().draw();
            api::gfx_pop();
            api::gfx_pop();
            api::gfx_view_pop();
        }
        return;
    }
    car_phys_e::draw();
}

void car_player_e::apply_impact(const vclip_contact_t* point, cd_geo_t* other, uint32_t other_item)
{
    const int i = static_cast<int>(std::lround(api::sys_rand() * 3.0f));
    if (!body_state_.wrecked) {
        // A graze (the body sliding along a wall or over the ground) is a scratch, not a crash: only a
        // contact met faster than the base impact's threshold crashes.
        if (metres_per_second() <= 5.0f || impact_speed(point) <= 0.0f) {
            impacts_.scratched();
            if (metres_per_second() > 2.0f && sounds_.play_unless_playing(player_sounds_t::snd_scratch))
                force_feedback_.shake(player_force_feedback_t::effect_rumble);
        } else if (const auto crash = player_sounds_t::slot_t(player_sounds_t::snd_crash_0 + i);
                   sounds_.sound(crash) && impacts_.crash_due()) {
            sounds_.play(crash);
            impacts_.crashed();
            force_feedback_.shake(player_force_feedback_t::effect_jolt);
            body_state_.damage = std::min(body_state_.damage + 0.05f, 1.0f);
            const held_part_t<vehicle_economy_t> economy(links_.economy_link);
            if (economy.get())
                economy.get()->set_hud_damage(body_state_.damage);
            const contact_owner_t* const record = other ? other->owner_record : nullptr;
            if (coupling_.has_trailer() && record && record->tag != contact_kind_kicked_box &&
                links_.hitched_trailer.add_use()) {
                if (auto* const trailer = dynamic_cast<car_phys_e*>(links_.hitched_trailer.resolve()))
                    trailer->set_damage(0.025f);
                links_.hitched_trailer.release();
            }
            if (game_detail_level() >= 1 && body_state_.damage > 0.8f) {
                set_smoke(player_damage_smoke, true);
                pager_message("@@ui_wrecked@@", 1);
            }
        }
    }
    car_phys_e::apply_impact(point, other, other_item);
}

void car_player_e::pager_message(const char* text, int with_sound)
{
    // Without the HUD's pager the line still reaches the log, so nothing said is lost.
    if (!huds_.push_pager(text))
        api::message("<car_player_e> pager: %s", text);
    if (with_sound)
        sounds_.ring_pager();
}

void car_player_e::start_notice() { huds_.start_notice(); }

void car_player_e::show_hud(bool shown)
{
    // The map covers the middle of the screen: the panels around it would show through its edges, so
    // they wait hidden until it closes (and stay hidden when the HUD key hid them meanwhile).
    huds_.show_hud_groups(shown && input_.hud_visible());
    if (!shown)
        huds_.show(truck_hud_right_mirror, false);
    else if (huds_.detail() & 2u)
        huds_.show(truck_hud_right_mirror, true);
}

game_ctrl_e* car_player_e::game_ctrl() const
{
    // The controller lives as long as the world; the truck does not outlive it.
    return cached_cast<game_ctrl_e>(links_.controller_link.resolve());
}

int32_t car_player_e::rain_level() const
{
    const auto* const environment = cached_cast<const environment_e>(links_.environment_link.resolve());
    return environment ? environment->get_rain_level() : 0;
}

int32_t car_player_e::snow_level() const
{
    const auto* const environment = cached_cast<const environment_e>(links_.environment_link.resolve());
    return environment ? environment->get_snow_level() : 0;
}

void car_player_e::insert_huds()
{
    huds_.open_main();
    apply_control_settings();
    huds_.open_job();
}

void car_player_e::apply_hud_flags()
{
    huds_.set_detail(static_cast<uint32_t>(std::max(game_detail_level(), 0)), huds_.hud_hidden_by_ctrl());
    for (const int32_t id : {truck_hud_driver_panel, truck_hud_driver_detailed, truck_hud_driver_plain})
        huds_.show(id, false);
}

// --- Trailer coupling ---

void car_player_e::set_trailer_damage_text(int32_t percent) { huds_.show_trailer_damage(percent); }

void car_player_e::hitch_restored_trailer(entity_handle_t trailer)
{
    // The load runs once the truck's block is in the world, so its build and place need not wait for
    // its first frame. Should the hitch fail, the re-hitch window tries again as the trailer offers itself.
    if (!set_up)
        first_frame_setup();
    offer_trailer(trailer);
    coupling_.attach_trailer();
}

int32_t car_player_e::trailer_job() const
{
    const auto* const trailer = cached_cast<const car_trailor_e>(links_.hitched_trailer.resolve());
    return trailer ? trailer->job().job_index : -1;
}

void car_player_e::show_ticket(int32_t offence, int32_t amount) { scenes_.open_ticket(offence, amount); }

void car_player_e::show_driver_panel(bool show, int32_t driver)
{
    const ui_view_t* const panel = huds_.view(truck_hud_driver_panel);
    if (driver != -1 && panel && panel->is_visible())
        return;
    if (driver >= 0) {
        const held_part_t<player_economy_t> economy(links_.economy_link);
        char image[64] = "", name[64] = "", employer[96] = "";
        if (economy.get() && economy.get()->driver_card(driver, image, name, employer, 64)) {
            // The portrait fills the card's picture place (an image without a size takes a line's height);
            // a driver without one shows none, rather than the picture of a name that is none.
            char picture[160] = "";
            if (image[0])
                std::snprintf(picture, sizeof picture,
                              "<img src=/shaders/ui/icons/driver/%s xscale=stretch yscale=stretch>", image);
            huds_.text(truck_hud_driver_picture, picture);
            huds_.text(truck_hud_driver_name, name);
            huds_.text(truck_hud_driver_employer, employer);
        }
    }
    huds_.show(truck_hud_driver_panel, show);
    if (show) {
        const bool detailed = game_detail_level() != 0;
        huds_.show(truck_hud_driver_detailed, detailed);
        huds_.show(truck_hud_driver_plain, !detailed);
    }
}
