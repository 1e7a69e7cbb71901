/*
 * Checks the player's stored state: a save writes 66 little-endian 32-bit words, 264 bytes, in a
 * fixed order, and a load reads as many words as the given version holds (14: 264 bytes, 13: 260,
 * 12: 248), leaving what an older version lacks as it was. The helpers all go through one
 * "/state.bin": save and load wrap the truck's own calls, write_words lays raw words down byte by
 * byte, and words() builds the reference record. Loads are also checked against unknown camera
 * modes, unknown offences, non-finite floats and a record cut short.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "player_fixture.h"
#include "engine/psm.h"
#include "engine/snd_record.h"
#include "engine/vfs.h"
#include "../body_state_access.h"

namespace {

class player_state_test : public player_test_t {
protected:
    // Writes the truck's stored state to "/state.bin"; answers the byte count save_state gave.
    int save(car_player_e& truck)
    {
        const int file = vfs_open("/state.bin", 0x301, 0644);
        EXPECT_GE(file, 0);
        // save_state's return is the byte count, which the first test holds against state_bytes.
        const int written = truck.save_state(file);
        vfs_close(file);
        return written;
    }
    // Reads the stored state back into `truck` as save `version` wrote it.
    int load(car_player_e& truck, int version)
    {
        const int file = vfs_open("/state.bin", 0, 0);
        EXPECT_GE(file, 0);
        // The version decides how many bytes load_state reads; the return is the count read.
        const int read = truck.load_state(file, version);
        vfs_close(file);
        return read;
    }
    // Writes raw words as the stored state.
    void write_words(const std::vector<uint32_t>& words)
    {
        const int file = vfs_open("/state.bin", 0x301, 0644);
        ASSERT_GE(file, 0);
        for (const uint32_t word : words) {
            // Each word is split lowest byte first, so the file is little-endian whatever the
            // host's byte order, matching what save_state writes.
            const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                      static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
            ASSERT_EQ(vfs_write(file, bytes, 4), 4);
        }
        vfs_close(file);
    }
    // A state of 66 words: deform amounts 0.01 x i, damage 0.5, offence, HUD flags 1, the camera, lights 9,
    // wipers 2.
    static std::vector<uint32_t> words(int32_t offence, uint32_t camera)
    {
        std::vector<uint32_t> out;
        // memcpy copies the float's bits unchanged into the word, with no numeric conversion.
        const auto bits = [](float value) {
            uint32_t word;
            std::memcpy(&word, &value, 4);
            return word;
        };
        // Words 0 to 59 are the dents, word 60 the damage, 61 the offence, 62 the HUD flags, 63
        // the camera, 64 the lights and 65 the wipers.
        for (int i = 0; i < 60; ++i)
            out.push_back(bits(0.01f * static_cast<float>(i)));
        out.push_back(bits(0.5f));
        out.push_back(static_cast<uint32_t>(offence));
        out.push_back(1);
        out.push_back(camera);
        out.push_back(9);
        out.push_back(2);
        return out;
    }
};

TEST_F(player_state_test, the_stored_state_is_66_little_endian_words_in_their_order)
{
    car_player_e* truck = player();
    for (int i = 0; i < car_phys_e::deform_bone_limit; ++i)
        body_state_access::state(*truck).deform_bones[i].amount = 0.01f * static_cast<float>(i);
    body_state_access::state(*truck).damage = 0.5f;
    // The fixture traffic's pending offence of -1 is what the save writes as the offence word,
    // matching words(-1, ...).
    traffic_->pending = -1;
    ASSERT_EQ(truck->huds().detail(), 1u) << "the HUD takes the game's detail level";
    truck->cameras().set_mode(car_player_e::cam_hood);
    truck->controls().lights = 9;
    truck->instruments().set_wiper_mode(car_player_e::wipers_on);
    // The hood camera, lights 9 and wipers on must come out as words 63 to 65, the wipers as 2.
    ASSERT_EQ(save(*truck), car_player_e::state_bytes);
    std::string bytes;
    ASSERT_TRUE(vfs_read_whole("/state.bin", bytes));
    std::vector<uint32_t> expected = words(-1, car_player_e::cam_hood);
    ASSERT_EQ(bytes.size(), 264u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), 264), 0) << "the words of words() in order";
}

TEST_F(player_state_test, each_version_reads_its_own_length_and_keeps_what_it_does_not_hold)
{
    const struct {
        int version;
        int bytes;
        uint8_t camera;
        int32_t wipers;
    } cases[] = {{14, 264, car_player_e::cam_top, car_player_e::wipers_on},
                 {13, 260, car_player_e::cam_top, car_player_e::wipers_finishing},
                 {12, 248, car_player_e::cam_chase, car_player_e::wipers_finishing}};
    // One file serves every case; each case first resets the camera, wipers and damage, so what
    // changes shows what that version read.
    car_player_e* truck = player();
    write_words(words(-1, car_player_e::cam_top));
    for (const auto& c : cases) {
        truck->cameras().set_mode(car_player_e::cam_chase);
        truck->instruments().set_wiper_mode(car_player_e::wipers_finishing);
        body_state_access::state(*truck).damage = 0.0f;
        // Version 13 stops at 65 words, so the wipers keep their reset value; version 12 stops at
        // 62, so the camera stays chase too, while damage and dents load in all three.
        EXPECT_EQ(load(*truck, c.version), c.bytes) << "version " << c.version;
        EXPECT_EQ(truck->cameras().mode(), c.camera) << "version " << c.version;
        EXPECT_EQ(truck->instruments().wiper_mode(), c.wipers) << "version " << c.version;
        EXPECT_FLOAT_EQ(truck->body_state().damage, 0.5f);
        EXPECT_FLOAT_EQ(truck->body_state().deform_bones[59].amount, 0.59f);
    }
    EXPECT_TRUE(!truck->scenes().ticket_shown() && !static_cast<police_player_t*>(truck)->recovery_active())
        << "offence -1 shows no ticket";
}

TEST_F(player_state_test, a_camera_mode_outside_the_playable_modes_comes_back_as_the_chase_camera)
{
    car_player_e* truck = player();
    // Each value is rejected in turn, the wide one as well; the side camera set before the load
    // shows the fallback is chase, not the mode held before.
    for (const uint32_t mode : {0u, 2u, 12u, 15u, 255u, 0x10000004u}) {
        write_words(words(-1, mode));
        truck->cameras().set_mode(car_player_e::cam_side);
        load(*truck, 14);
        EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase) << "mode " << mode;
    }
    // The fly camera counts as playable and loads as stored.
    write_words(words(-1, car_player_e::cam_fly));
    load(*truck, 14);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_fly);
}

// A pending offence is one the police was still after when the game was saved: its ticket was never
// given, so the ticket it brings back charges the fine.
TEST_F(player_state_test, a_pending_offence_brings_the_ticket_back_and_charges_its_fine)
{
    car_player_e* truck = player();
    // Offence 150 in the record restarts the ticket scene, with its police camera and one default
    // charge of 1000.
    write_words(words(150, car_player_e::cam_chase));
    load(*truck, 14);
    EXPECT_TRUE(static_cast<police_player_t*>(truck)->recovery_active());
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_police);
    EXPECT_EQ(economy_->charges, std::vector<int32_t>{-1000});
}

TEST_F(player_state_test, an_offence_of_no_known_reason_and_dents_that_are_no_number_bring_nothing_back)
{
    car_player_e* truck = player();
    // 123456 is no offence the load knows, so no recovery starts and the camera is left alone.
    std::vector<uint32_t> state = words(123456, car_player_e::cam_chase);
    state[0] = 0x7fc00000u;   // a dent that is no number
    state[1] = 0x7f800000u;   // an infinite one
    state[60] = 0xff800000u;  // damage of minus infinity
    write_words(state);
    // Bad values do not cut the load short: all 264 bytes are still read.
    EXPECT_EQ(load(*truck, 14), 264);
    EXPECT_FALSE(static_cast<police_player_t*>(truck)->recovery_active());
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    // The NaN dent becomes 0, the infinite one is held at 1, and minus-infinity damage becomes 0.
    EXPECT_EQ(truck->body_state().deform_bones[0].amount, 0.0f);
    EXPECT_EQ(truck->body_state().deform_bones[1].amount, 1.0f);
    EXPECT_EQ(truck->body_state().damage, 0.0f);
}

TEST_F(player_state_test, a_state_cut_short_changes_nothing_past_the_last_whole_word)
{
    car_player_e* truck = player();
    std::vector<uint32_t> cut = words(-1, car_player_e::cam_top);
    // 60 words are the dents alone, 240 bytes; the damage and every word after it are missing.
    cut.resize(60);
    write_words(cut);
    body_state_access::state(*truck).damage = 0.25f;
    EXPECT_EQ(load(*truck, 14), 240);
    // Damage set to 0.25 before the load stays 0.25, so nothing past the last whole word is
    // touched.
    EXPECT_FLOAT_EQ(truck->body_state().damage, 0.25f);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_FALSE(static_cast<police_player_t*>(truck)->recovery_active());
}

}  // namespace

namespace {

TEST_F(player_state_test, a_world_without_a_truck_writes_the_record_of_a_new_truck_that_loads_cleanly)
{
    car_player_e* truck = player();
    const int file = vfs_open("/state.bin", 0x301, 0644);
    ASSERT_GE(file, 0);
    // save_default_state is static and needs no truck; it writes a version-14 record of
    // state_record_bytes(14) bytes.
    EXPECT_EQ(car_player_e::save_default_state(file), car_player_e::state_record_bytes(14));
    vfs_close(file);
    truck->cameras().set_mode(car_player_e::cam_top);
    body_state_access::state(*truck).damage = 0.4f;
    // The camera and damage set just before are reset by the default record, to chase and to 0.
    EXPECT_EQ(load(*truck, 14), 264);
    EXPECT_EQ(truck->cameras().mode(), car_player_e::cam_chase);
    EXPECT_EQ(truck->body_state().damage, 0.0f);
    EXPECT_FALSE(static_cast<police_player_t*>(truck)->recovery_active());
    EXPECT_EQ(car_player_e::state_record_bytes(13), 260);
    EXPECT_EQ(car_player_e::state_record_bytes(12), 248);
}

}  // namespace

namespace {

// The stored state against the sample game's kestrel make.
class player_sample_state_test : public player_state_test {
protected:
    // sample_data() switches the fixture to the sample files, so the kestrel and tarrow makes can
    // be built.
    bool sample_data() const override { return true; }

    // The ten accessory names are the ones every build below passes, with 10 as their count.
    static constexpr const char* accessories[] = {"base",   "cabin",  "interior", "engine", "transmission",
                                                  "brakes", "wheels", "pipes",    "paint",  "lights_front"};
    // Where deform bone `i` of `truck`'s cabin stands.
    static vec3_t deform_bone_at(const car_truck_e& truck, int i)
    {
        mat4_t matrix;
        // The bone's matrix is read from the model in the make's cabin slot, and mult_zero_matrix
        // gives where the bone stands.
        EXPECT_TRUE(api::psm_bone_get_matrix(truck.body_make().models[truck.body_make().cabin_slot].model,
                                             truck.body_state().deform_bones[i].bone, &matrix));
        return mult_zero_matrix(matrix);
    }
};

TEST_F(player_sample_state_test, dents_loaded_before_the_first_build_bend_the_built_cabin_inwards)
{
    car_player_e* truck = player();
    write_words(words(-1, car_player_e::cam_chase));
    ASSERT_EQ(load(*truck, 14), 264) << "a load comes before the truck's first frame, which builds it";
    // The load comes before the build, so the build must use the dents already loaded.
    ASSERT_TRUE(static_cast<car_truck_e*>(truck)->build("kestrel", accessories, 10));
    auto* fresh = add(std::make_unique<test_truck_e>());
    // A second truck built fresh, with no dents, gives each bone's undented place.
    ASSERT_TRUE(static_cast<car_truck_e*>(fresh)->build("kestrel", accessories, 10));
    ASSERT_EQ(truck->body_state().deform_count, 6);
    // Bone 0 is left out; bones 1 to 5 must move inward along their direction by amount x 50, so
    // bone 3 with 0.03 moves 1.5 units.
    for (int i = 1; i < truck->body_state().deform_count; ++i) {
        const car_deform_bone_t& dent = truck->body_state().deform_bones[i];
        EXPECT_FLOAT_EQ(dent.amount, 0.01f * static_cast<float>(i)) << "deform bone " << i;
        const vec3_t expected = deform_bone_at(*fresh, i) - dent.direction * (dent.amount * 50.0f);
        const vec3_t built = deform_bone_at(*truck, i);
        EXPECT_NEAR(built.x, expected.x, 1e-3f) << "deform bone " << i;
        EXPECT_NEAR(built.y, expected.y, 1e-3f) << "deform bone " << i;
        EXPECT_NEAR(built.z, expected.z, 1e-3f) << "deform bone " << i;
    }
}

TEST_F(player_sample_state_test, the_engine_horn_and_gear_sounds_come_from_the_makes_accessories)
{
    car_player_e* truck = player();
    truck->sounds().load();
    ASSERT_TRUE(static_cast<car_truck_e*>(truck)->build("kestrel", accessories, 10));
    const struct {
        player_sounds_t::slot_t slot;
        const char* path;
    } cases[] = {
        {player_sounds_t::snd_engine, "/makes/truck/kestrel/acc/cabin/engine.ogg"},
        {player_sounds_t::snd_engine_start, "/makes/truck/kestrel/acc/cabin/engine_start.ogg"},
        {player_sounds_t::snd_engine_stop, "/makes/truck/kestrel/acc/cabin/engine_stop.ogg"},
        {player_sounds_t::snd_horn, "/makes/truck/kestrel/acc/cabin/horn.ogg"},
        {player_sounds_t::snd_gear_change, "/makes/truck/kestrel/acc/transmission/gear.ogg"},
        {player_sounds_t::snd_crash_0, "/sounds/truck/col1.ogg"},
        {player_sounds_t::snd_scratch, "/sounds/truck/scratch.ogg"},
    };
    for (const auto& c : cases) {
        snd_state_t state;
        // Each slot's recorded state must give the path the sound was loaded from: engine, start,
        // stop and horn from the make's cabin accessory, gear from its transmission, crash and
        // scratch from the shared sounds folder.
        ASSERT_TRUE(snd_record_state(truck->sounds().sound(c.slot), state)) << c.path;
        EXPECT_EQ(state.path, c.path);
    }
    snd_state_t engine;
    ASSERT_TRUE(snd_record_state(truck->sounds().sound(player_sounds_t::snd_engine), engine));
    EXPECT_TRUE(engine.playing) << "a truck rebuilt with its engine running is heard at once";
    // One frame with shift_up set must play the gear-change sound exactly once.
    truck->controls().shift_up = true;
    frames(1);
    snd_state_t gear;
    ASSERT_TRUE(snd_record_state(truck->sounds().sound(player_sounds_t::snd_gear_change), gear));
    EXPECT_EQ(gear.plays, 1) << "the clutch goes in with the gear-change sound";

    // Rebuilding as tarrow must leave the live sound count unchanged, so the kestrel sounds are
    // released as tarrow's are loaded, and the horn then comes from tarrow's cabin.
    const int live = snd_record_live();
    ASSERT_TRUE(static_cast<car_truck_e*>(truck)->build("tarrow", accessories, 10));
    EXPECT_EQ(snd_record_live(), live) << "a rebuild replaces the make's sounds";
    snd_state_t horn;
    ASSERT_TRUE(snd_record_state(truck->sounds().sound(player_sounds_t::snd_horn), horn));
    EXPECT_EQ(horn.path, "/makes/truck/tarrow/acc/cabin/horn.ogg");
}

}  // namespace
