// The stored state of the player's truck that the economy's save section carries: one description of
// its fields, with the save versions that hold each, drives the writing, the reading and its size.
#include <vector>

#include "common/engine_api.h"
#include "common/hud_components.h"
#include "common/saved_fields.h"
#include "vehicles/body/car_body_wear.h"
#include "vehicles/player/car_player.h"
#include "vehicles/links/player_links.h"

namespace {

// The save version the truck writes.
constexpr int written_version = 14;

// The stored state's fields; a new truck's values are the defaults (no dents, no damage, no offence,
// the HUD's mirrors, the chase camera, lights off, wipers off).
struct stored_state_t {
    car_body_wear_t wear;
    int32_t offence = -1;
    int32_t hud_detail = 2;
    int32_t camera_mode = car_player_e::cam_chase;
    int32_t lights = 0;
    int32_t wiper_mode = car_player_e::wipers_off;
};

// The fields in their order, each with the save versions that hold it.
template <typename io_t, saved_record_of<stored_state_t> record_t> void describe(io_t& io, record_t& r)
{
    io.field(r.wear);
    io.field(r.offence);
    io.field(r.hud_detail, 13, 14);
    io.field(r.camera_mode, 13, 14);
    io.field(r.lights, 13, 14);
    io.field(r.wiper_mode, 14, 14);
}

// Writes a stored state as the written version holds it, answering the bytes that went through.
int write_record(const int file, const stored_state_t& record)
{
    mbio_t out;
    out.open_grow();
    saved_writer_t writer(out, written_version);
    describe(writer, record);
    kv_assert(writer.ok());
    const long written = api::vfs_write(file, out.data(), static_cast<long>(out.size()));
    return written < 0 ? 0 : static_cast<int>(written);
}

// The camera modes a truck can be left in: the fly camera and the modes 3 to 11 (the traffic-car
// views, the mirrors' modes and anything else are not).
bool restorable_camera_mode(int32_t mode) { return mode == 1 || (mode >= 3 && mode <= 11); }

}  // namespace

int car_player_e::state_record_bytes(const int version)
{
    saved_size_t size(version);
    const stored_state_t record;
    describe(size, record);
    return static_cast<int>(size.bytes);
}

int car_player_e::save_state(int file)
{
    stored_state_t record;
    record.wear = wear();
    {
        const held_part_t<player_traffic_t> traffic(links_.traffic_link);
        if (traffic.get())
            record.offence = traffic.get()->pending_offence();
    }
    record.hud_detail = static_cast<int32_t>(huds_.detail());
    record.camera_mode = cameras_.mode();
    record.lights = body_state_.controls.lights;
    record.wiper_mode = instruments_.wiper_mode();
    return write_record(file, record);
}

int car_player_e::save_default_state(int file) { return write_record(file, stored_state_t{}); }

int car_player_e::load_state(int file, int version)
{
    // Fields are applied only once read whole: a save that ends early changes nothing further.
    // The bytes this version holds are read at once; a save that ends early gives fewer.
    std::vector<uint8_t> bytes(static_cast<size_t>(state_record_bytes(version)));
    const long got = api::vfs_read(file, bytes.data(), static_cast<long>(bytes.size()));
    mbio_t stream(bytes.data(), got < 0 ? 0 : static_cast<size_t>(got));
    stored_state_t record;
    saved_reader_t in(stream, version);
    in.keep_taken();
    describe(in, record);
    restore_wear(record.wear, in);
    if (in.took(&record.hud_detail)) {
        huds_.set_detail(static_cast<uint32_t>(record.hud_detail), huds_.hud_hidden_by_ctrl());
    }
    if (in.took(&record.camera_mode)) {
        const int32_t mode = record.camera_mode;
        cameras_.restore_mode(restorable_camera_mode(mode) ? static_cast<uint8_t>(mode)
                                                           : static_cast<uint8_t>(cam_chase));
        scenes_.set_return_camera(cameras_.mode());
    }
    if (in.took(&record.lights)) {
        body_state_.controls.lights = static_cast<uint8_t>(record.lights);
        if (cameras_.mode() == cam_cabin)
            instruments_.setup_interior();
    }
    if (in.took(&record.wiper_mode) && record.wiper_mode >= wipers_off && record.wiper_mode <= wipers_finishing)
        instruments_.set_wiper_mode(record.wiper_mode);
    if (!in.ok())
        return static_cast<int>(stream.position());
    // A pending offence is one the police was after when the game was saved: no ticket was given for it
    // yet, so none was paid, and the ticket it brings back charges the fine. A stored reason the police
    // do not give opens no ticket.
    const int32_t offence = record.offence;
    if (player_scenes_t::ticket_reason_known(offence))
        scenes_.open_ticket(offence, -1);
    else if (offence != -1)
        api::warning("<car_player_e> the save holds an offence of unknown reason %d; no ticket is shown", offence);
    history_.reset();
    return static_cast<int>(stream.position());
}
