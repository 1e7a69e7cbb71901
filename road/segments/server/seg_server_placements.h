#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/quat.h"
#include "engine/vdatalist.h"
#include "engine/vec.h"
#include "road/segments/server/loose_instance.h"
#include "road/segments/server/seg_server_instances.h"
#include "road/segments/server/seg_server_records.h"

class seg_server_t;
struct c_item_t;

// Kinds of painted lane arrow: left, straight, straight and right, right.
constexpr int32_t seg_arrow_kinds = 4;

// The run-time instances the segment builds place through the segment server: vegetation models,
// sign boards with their windows from the two board stacks, traffic lights, street lights, movers and
// painted lane arrows. It reads the server's definitions and lighting and keeps everything it places.
class seg_placements_t {
public:
    explicit seg_placements_t(const seg_server_t& server) : server_(server) {}
    seg_placements_t(const seg_placements_t&) = delete;
    seg_placements_t& operator=(const seg_placements_t&) = delete;

    // Places an instance of vegetation model `model` at `position`, lit by `normal`, turned by
    // rotation `rotation` (0 to 63). Null (reported) for a model or rotation the server does not hold.
    model_instance_node_t* add_model_instance(int32_t model, const vec3_t& position, const vec3_t& normal,
                                              int32_t rotation);
    void remove_model_instance(model_instance_node_t* instance);
    // Colours every placed vegetation instance anew under the server's lighting.
    void relight();
    // Places a sign board of sign definition `definition` with its boards' windows taken from the
    // board stacks (an exhausted stack is reported and leaves the board empty). Null (reported) for a
    // definition the server does not hold.
    board_instance_node_t* add_board_instance(int32_t definition);
    // Takes a board instance away, its windows back on their stacks.
    void remove_board_instance(board_instance_node_t* instance);
    // Places the traffic-light model `model` (null, reported, when the server does not hold it);
    // `bit0` and `bit1` are its flag bits.
    lamp_instance_node_t* add_lamp(const vec3_t& position, const quat_t& rotation, bool bit0, int32_t model, bool bit1);
    void remove_lamp(lamp_instance_node_t* lamp);
    // Places a street light of city-block lamp `lamp` (null, reported, when the server does not hold it).
    light_instance_node_t* add_light(const vec3_t& position, const quat_t& rotation, int32_t lamp);
    void remove_light(light_instance_node_t* light);
    // Shows a moving free item of model `model` and look `look`, its sound started when it has one.
    mover_instance_node_t* add_mover_instance(int32_t model, int32_t look);
    // A mover of a map item: made as add_mover_instance does and kept under the handle the item's
    // instance word holds; 0 when it could not be made (reported).
    uint32_t add_mover(int32_t model, int32_t look);
    // The mover behind `handle`, null for 0 or a handle that names none.
    mover_instance_t* mover_of(uint32_t handle);
    // Puts the mover behind `handle` at `position`, turned by `rotation`, its sound moved with it.
    void place_mover(uint32_t handle, const vec3_t& position, const quat_t& rotation);
    // Takes the mover behind `handle` away (its sound stopped); a handle that names none changes nothing.
    void remove_mover(uint32_t handle);
    // Adds a painted lane-arrow quad of kind `kind` (its two triangles in `vertices`) owned by `owner`.
    // Answers (kind << 24) + the quad's first vertex, or -1 (reported) for a kind out of range or a
    // full table.
    int32_t add_lane_arrow(const vec3_t vertices[seg_arrow_quad_vertices], int32_t kind, int32_t owner);
    // Removes the quad `handle`; the last quad of its kind takes its place. Answers the owner of the
    // quad that moved (so it can update its handle), -1 when none moved or the handle names no quad.
    int32_t remove_lane_arrow(int32_t handle);

    // Empties the sign boards (their windows back on the stacks), the lamps and the movers.
    void reset();
    // Everything reset takes away, the vegetation instances, the street lights and the lane-arrow owners
    // too (the server's unload).
    void clear();
    // Keeps the lane-arrow packets of the server's block from now on (null: none, the block is freed).
    void use_arrow_packets(seg_arrow_packet_t* packets) { arrow_packets_ = packets; }
    // Puts a made board window on the left (0) or right (1) stack.
    void stack_board_window(int32_t stack, c_item_t* window) { board_stacks_[stack].push_back(window); }
    // Gives every window of the two stacks back and empties them.
    void give_back_board_windows();

    // The loose instances (the sign boards) the game controller's box pool lends boxes to.
    const std::vector<loose_instance_t*>& loose_instances() const { return loose_instances_; }
    const std::vector<c_item_t*>& board_stack(int32_t stack) const { return board_stacks_[stack]; }
    // The instances placed of vegetation model `model`, null while none was ever placed of it.
    const vdatalist_t<model_instance_t>* model_instances(int32_t model) const;
    const vdatalist_t<board_instance_t>& boards() const { return boards_; }
    const vdatalist_t<lamp_instance_t>& lamps() const { return lamps_; }
    const vdatalist_t<light_instance_t>& lights() const { return lights_; }
    const vdatalist_t<mover_instance_t>& movers() const { return movers_; }
    // The lane-arrow packets by kind, null while the server holds no block.
    const seg_arrow_packet_t* arrow_packets() const { return arrow_packets_; }

private:
    friend struct seg_server_access;

    // Takes a mover away, its sound stopped.
    void remove_sound_instance(mover_instance_node_t* mover);

    const seg_server_t& server_;
    // The vegetation instances by model, a list made when the first of a model is placed.
    std::vector<std::unique_ptr<vdatalist_t<model_instance_t>>> model_instances_;
    // The sign boards, listed for the box pool.
    std::vector<loose_instance_t*> loose_instances_;
    // Board windows free for sign boards: left (board 0) and right (boards 1 and 2).
    std::vector<c_item_t*> board_stacks_[2];
    vdatalist_t<board_instance_t> boards_;
    vdatalist_t<lamp_instance_t> lamps_;
    vdatalist_t<light_instance_t> lights_;
    vdatalist_t<mover_instance_t> movers_;
    // The movers kept for map items, by handle less one (null where a slot is free).
    std::vector<mover_instance_node_t*> mover_handles_;
    // The lane-arrow packets (in the server's block), by kind, and the owner of each of their quads.
    seg_arrow_packet_t* arrow_packets_ = nullptr;
    std::vector<int32_t> arrow_owners_[seg_arrow_kinds];
};
