/*
 * Reads a map file into a road network in three passes held by one map_reader_t. check walks the
 * header and the nine section counts, recording where each section starts, and then decodes every
 * record into a temporary copy to test its indices and places; nothing in the network is touched.
 * grow reserves room in each array for the old records plus the file's. apply decodes the records
 * again, places each one, and writes it after the records already held. A plain read keeps file
 * indices as they are, while an import with an offset shifts every index past the old counts and
 * every position by the offset.
 */
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "common/engine_api.h"
#include "common/world_extent.h"
#include "road/network/map_file.h"
#include "road/network/map_file_layout.h"

namespace {

// The sections of a map file, in file order (city blocks and free items come before stamps).
enum section_t {
    nodes_s,
    aux_nodes_s,
    edges_s,
    aux_edges_s,
    signs_s,
    cityblocks_s,
    freeitems_s,
    stamps_s,
    miscs_s,
    section_count
};

// Indexed by section_t, so the order here must match the enum and the file.
constexpr size_t record_sizes[section_count] = {
    map_file_record_size<map_node_t>,     map_file_record_size<map_aux_node_t>, map_file_record_size<map_edge_t>,
    map_file_record_size<map_aux_edge_t>, map_file_record_size<map_sign_t>,     map_file_record_size<map_cityblock_t>,
    map_file_record_size<map_freeitem_t>, map_file_record_size<map_stamp_t>,    map_file_record_size<map_miscitem_t>};
constexpr const char* section_names[section_count] = {"node",       "aux node",  "edge",  "aux edge", "sign",
                                                      "city block", "free item", "stamp", "misc item"};

// Bytes of the start position that ends the map data.
constexpr size_t start_position_size = 12;

// Current count of the array a section reads into.
int32_t array_count(const road_network_t& network, const int section)
{
    switch (section) {
    case nodes_s:
        return network.nodes.count;
    case aux_nodes_s:
        return network.aux_nodes.count;
    case edges_s:
        return network.edges.count;
    case aux_edges_s:
        return network.aux_edges.count;
    case signs_s:
        return network.signs.count;
    case cityblocks_s:
        return network.cityblocks.count;
    case freeitems_s:
        return network.freeitems.count;
    case stamps_s:
        return network.stamps.count;
    default:
        return network.miscitems.count;
    }
}

// Capacity an array of `count` records is grown to when it holds less (stamps come four to an edge
// and get a generous margin).
int64_t capacity_target(const int section, const int64_t count)
{
    // Except for stamps, this rounds up to the whole multiple of the step above count, so a count
    // that is already a multiple still gets one more step; stamps give 40 / 16 * 256 + 64 = 576
    // for a count of 40.
    switch (section) {
    case nodes_s:
    case aux_nodes_s:
        return (count / map_node_step + 1) * map_node_step;
    case edges_s:
    case aux_edges_s:
        return (count / map_edge_step + 1) * map_edge_step;
    case stamps_s:
        return count / 16 * 256 + 64;
    default:
        return (count / map_item_step + 1) * map_item_step;
    }
}

// One map read: the file's counts and where each section starts, checked, then applied.
class map_reader_t {
public:
    map_reader_t(road_network_t& network, const uint8_t* bytes, const size_t size, const vec3_t* offset,
                 const char* name)
        : network_(network), bytes_(bytes), size_(size), offset_(offset), name_(name ? name : "")
    {
        // The counts from before the read are both the base that imported indices are shifted by
        // and the start of the slots where the new records land.
        for (int s = 0; s < section_count; ++s)
            old_counts_[s] = array_count(network, s);
        old_semaphores_ = network.semaphore_count;
    }

    // Reads the header and the section counts, and checks every record. False (reported) when refused.
    bool check();
    // Grows the arrays; false (reported) when memory runs out, with no record changed.
    bool grow(int64_t& allocated);
    // Copies the records into place and answers the bytes read.
    int32_t apply();

private:
    bool refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Refuses record `record` of `section` when `point` (moved by the import's offset when `moved`) is
    // no place of the world.
    bool check_place(const vec3_t& point, bool moved, int section, int32_t record);
    bool take_word(uint32_t& out);
    // Limit of the indices into a section's array that a record of the file may hold.
    int64_t limit(const int section) const
    {
        // An import's indices are relative to its own file, so only the file's records count; a
        // plain read appends records unchanged, so they may also name records already held.
        return offset_ ? file_counts_[section] : static_cast<int64_t>(old_counts_[section]) + file_counts_[section];
    }
    // True when `index` is -1 or names a record of the array of `section` once the file is read.
    bool index_ok(const int32_t index, const int section) const
    {
        return index == -1 || (index >= 0 && index < limit(section));
    }
    bool check_indices(const int32_t* indices, int count, int section, int record_section, int32_t record);
    bool check_records();
    // Index `index` moved past the records already held (-1 stays -1).
    static int32_t shifted(const int32_t index, const int32_t base) { return index == -1 ? -1 : index + base; }
    const uint8_t* record_bytes(const int section, const int32_t i) const
    {
        // Safe only for sections whose offsets and counts check has already set.
        return bytes_ + offsets_[section] + static_cast<size_t>(i) * record_sizes[section];
    }
    template <typename T, bool S> void read_section(map_array_t<T, S>& array, int section);
    void place(map_node_t& node);
    void place(map_aux_node_t& node);
    void place(map_edge_t& edge, int32_t index);
    void place(map_aux_edge_t& edge);
    void place(map_sign_t& sign);
    void place(map_cityblock_t& block);
    void place(map_freeitem_t& item);
    void place(map_stamp_t&) {}
    void place(map_miscitem_t& item);

    road_network_t& network_;
    const uint8_t* bytes_;
    size_t size_;
    const vec3_t* offset_;
    const char* name_;
    // Read cursor: after check it rests on the start position, and apply moves it past that
    // position.
    size_t position_ = 0;
    int32_t old_counts_[section_count] = {};
    int32_t file_counts_[section_count] = {};
    // Byte offset of each section's first record within bytes_.
    size_t offsets_[section_count] = {};
    int32_t old_semaphores_ = 0;
    int32_t file_semaphores_ = 0;
};

bool map_reader_t::refuse(const char* format, ...)
{
    char detail[256];
    va_list args;
    va_start(args, format);
    // A detail longer than the buffer is cut off; the return value lets callers write return
    // refuse(...).
    vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    api::error("Map file %s is damaged: %s", name_, detail);
    return false;
}

bool map_reader_t::take_word(uint32_t& out)
{
    // check keeps position_ within size_, so this subtraction cannot wrap.
    if (size_ - position_ < 4)
        return false;
    out = map_file_get_u32(bytes_ + position_);
    position_ += 4;
    return true;
}

bool map_reader_t::check()
{
    uint32_t word = 0;
    if (!take_word(word))
        return refuse("it ends before its version");
    // A wrong version is reported on its own, not as a damaged file.
    if (static_cast<int32_t>(word) != map_file_version) {
        api::error("Incorrect map version.");
        return false;
    }
    if (!take_word(word))
        return refuse("it ends before its semaphore count");
    file_semaphores_ = static_cast<int32_t>(word);
    if (file_semaphores_ < 0)
        return refuse("the semaphore count %d is negative", file_semaphores_);
    // The sum must fit the int32 semaphore_count that apply writes.
    if (static_cast<int64_t>(old_semaphores_) + file_semaphores_ > std::numeric_limits<int32_t>::max())
        return refuse("the semaphore count %d is too large", file_semaphores_);
    for (int s = 0; s < section_count; ++s) {
        if (!take_word(word))
            return refuse("it ends before its %s count", section_names[s]);
        const int32_t count = static_cast<int32_t>(word);
        if (count < 0)
            return refuse("the %s count %d is negative", section_names[s], count);
        // The product is done in 64 bits, and position_ never passes size_, so a huge count cannot
        // wrap past this test.
        if (static_cast<uint64_t>(count) * record_sizes[s] > size_ - position_)
            return refuse("it ends inside its %d %s records", count, section_names[s]);
        // Keeps the int32 casts in grow and the later index sums in range.
        if (capacity_target(s, static_cast<int64_t>(old_counts_[s]) + count) > std::numeric_limits<int32_t>::max())
            return refuse("the %s count %d is too large", section_names[s], count);
        file_counts_[s] = count;
        offsets_[s] = position_;
        position_ += static_cast<size_t>(count) * record_sizes[s];
    }
    if (size_ - position_ < start_position_size)
        return refuse("it ends before its start position");
    // apply answers position_ plus the start position as an int32, so that total must fit.
    if (position_ + start_position_size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return refuse("its map data is larger than 2 GB");
    const uint8_t* const start = bytes_ + position_;
    vec3_t start_position{};
    for (int axis = 0; axis < 3; ++axis)
        map_word_set(start_position, axis, map_file_get_u32(start + 4 * axis));
    // An import drops its start position, so only a plain read checks it.
    if (!offset_ && !world_point_ok(start_position))
        return refuse("its start position lies outside the world");
    return check_records();
}

bool map_reader_t::check_indices(const int32_t* indices, const int count, const int section, const int record_section,
                                 const int32_t record)
{
    for (int i = 0; i < count; ++i) {
        if (!index_ok(indices[i], section))
            return refuse("%s %d names %s %d, of %lld", section_names[record_section], record, section_names[section],
                          indices[i], static_cast<long long>(limit(section)));
    }
    return true;
}

bool map_reader_t::check_place(const vec3_t& point, const bool moved, const int section, const int32_t record)
{
    // Positions are moved by an import's offset before the test; directions and vectors are tested
    // as stored.
    const vec3_t placed = moved && offset_ ? point + *offset_ : point;
    if (!world_point_ok(placed))
        return refuse("%s %d lies outside the world, at (%g, %g, %g)", section_names[section], record,
                      static_cast<double>(placed.x), static_cast<double>(placed.y), static_cast<double>(placed.z));
    return true;
}

// Every record is decoded into a local copy, so a refusal here leaves the network unchanged.
bool map_reader_t::check_records()
{
    for (int32_t i = 0; i < file_counts_[nodes_s]; ++i) {
        const map_node_t node = map_file_decode<map_node_t>(record_bytes(nodes_s, i));
        if (!check_indices(node.links, 2, edges_s, nodes_s, i) || !check_place(node.position, true, nodes_s, i) ||
            !check_place(node.direction, false, nodes_s, i))
            return false;
    }
    for (int32_t i = 0; i < file_counts_[aux_nodes_s]; ++i) {
        const map_aux_node_t node = map_file_decode<map_aux_node_t>(record_bytes(aux_nodes_s, i));
        if (!check_indices(node.links, 2, aux_edges_s, aux_nodes_s, i) ||
            !check_place(node.position, true, aux_nodes_s, i) || !check_place(node.vector, false, aux_nodes_s, i))
            return false;
    }
    for (int32_t i = 0; i < file_counts_[freeitems_s]; ++i) {
        const map_freeitem_t item = map_file_decode<map_freeitem_t>(record_bytes(freeitems_s, i));
        if (!check_place(item.position, true, freeitems_s, i) || !check_place(item.rotation, false, freeitems_s, i))
            return false;
    }
    for (int32_t i = 0; i < file_counts_[miscs_s]; ++i) {
        const map_miscitem_t item = map_file_decode<map_miscitem_t>(record_bytes(miscs_s, i));
        for (int k = 0; k < 4; ++k)
            if (!check_place(item.points[k], true, miscs_s, i) || !check_place(item.tangents[k], false, miscs_s, i))
                return false;
    }
    // Same rule as limit: an import's semaphore ids count from its own file.
    const int64_t semaphore_limit =
        offset_ ? file_semaphores_ : static_cast<int64_t>(old_semaphores_) + file_semaphores_;
    for (int32_t i = 0; i < file_counts_[edges_s]; ++i) {
        const map_edge_t edge = map_file_decode<map_edge_t>(record_bytes(edges_s, i));
        if (!check_indices(edge.nodes, 4, nodes_s, edges_s, i) || !check_indices(&edge.sign, 1, signs_s, edges_s, i))
            return false;
        // Ids below -1 are repaired when read; an id past the map's semaphores cannot be.
        if (edge.semaphore >= semaphore_limit)
            return refuse("edge %d names semaphore %d, of %lld", i, edge.semaphore,
                          static_cast<long long>(semaphore_limit));
        // An edge's stamps are a group of map_stamp_group_size records, and the whole group must
        // fit; the sum is done in 64 bits so an id near the int32 maximum cannot wrap.
        if (edge.stamp != -1 && (edge.stamp < 0 || edge.stamp + int64_t{map_stamp_group_size} > limit(stamps_s)))
            return refuse("edge %d names stamps %d to %lld, of %lld", i, edge.stamp,
                          edge.stamp + static_cast<long long>(map_stamp_group_size) - 1,
                          static_cast<long long>(limit(stamps_s)));
        // On a city road the sides' profile words are city-block indices.
        if (edge.kind == map_edge_city_road) {
            const int32_t blocks[2] = {edge.sides[0].profile, edge.sides[1].profile};
            if (!check_indices(blocks, 2, cityblocks_s, edges_s, i))
                return false;
        }
    }
    for (int32_t i = 0; i < file_counts_[aux_edges_s]; ++i) {
        const map_aux_edge_t edge = map_file_decode<map_aux_edge_t>(record_bytes(aux_edges_s, i));
        if (!check_indices(edge.nodes, 2, aux_nodes_s, aux_edges_s, i))
            return false;
    }
    for (int32_t i = 0; i < file_counts_[signs_s]; ++i) {
        const map_sign_t sign = map_file_decode<map_sign_t>(record_bytes(signs_s, i));
        if (!check_indices(&sign.edge, 1, edges_s, signs_s, i))
            return false;
    }
    for (int32_t i = 0; i < file_counts_[cityblocks_s]; ++i) {
        const map_cityblock_t block = map_file_decode<map_cityblock_t>(record_bytes(cityblocks_s, i));
        // Outlines of up to 14 points are allowed, so the two reserved table entries are never
        // counted.
        if (block.point_count < 0 || block.point_count > map_cityblock_max_points)
            return refuse("city block %d has %d points, more than %d or fewer than 0", i, block.point_count,
                          map_cityblock_max_points);
    }
    return true;
}

// Runs only after check has passed. Each reserve either grows an array or leaves it as it was, and
// counts are not touched. If a later section fails, earlier ones may already have grown capacity,
// but they still hold no new records.
bool map_reader_t::grow(int64_t& allocated)
{
    allocated = 0;
    for (int s = 0; s < section_count; ++s) {
        const int64_t count = static_cast<int64_t>(old_counts_[s]) + file_counts_[s];
        // Always above count, and check has kept it within int32.
        const auto target = static_cast<int32_t>(capacity_target(s, count));
        int64_t bytes = 0;
        switch (s) {
        case nodes_s:
            bytes = network_.nodes.reserve(target);
            break;
        case aux_nodes_s:
            bytes = network_.aux_nodes.reserve(target);
            break;
        case edges_s:
            bytes = network_.edges.reserve(target);
            break;
        case aux_edges_s:
            bytes = network_.aux_edges.reserve(target);
            break;
        case signs_s:
            bytes = network_.signs.reserve(target);
            break;
        case cityblocks_s:
            bytes = network_.cityblocks.reserve(target);
            break;
        case freeitems_s:
            bytes = network_.freeitems.reserve(target);
            break;
        case stamps_s:
            bytes = network_.stamps.reserve(target);
            break;
        default:
            bytes = network_.miscitems.reserve(target);
            break;
        }
        if (bytes < 0) {
            api::error("Not enough memory for the %d %s records of map %s", file_counts_[s], section_names[s], name_);
            return false;
        }
        // reserve answers the full size of each new allocation (capacity times record size), not
        // the growth alone, and 0 when an array already had room.
        allocated += bytes;
    }
    return true;
}

void map_reader_t::place(map_node_t& node)
{
    if (offset_) {
        // Directions are not moved; links are shifted past the edges already held, while -1 stays
        // -1.
        node.position += *offset_;
        node.links[0] = shifted(node.links[0], old_counts_[edges_s]);
        node.links[1] = shifted(node.links[1], old_counts_[edges_s]);
    }
}

void map_reader_t::place(map_aux_node_t& node)
{
    if (offset_) {
        node.position += *offset_;
        node.links[0] = shifted(node.links[0], old_counts_[aux_edges_s]);
        node.links[1] = shifted(node.links[1], old_counts_[aux_edges_s]);
    }
}

void map_reader_t::place(map_edge_t& edge, const int32_t index)
{
    // Ids below -1 are set to -1 before the import shift, so they cannot become real ids once the
    // base is added.
    if (edge.semaphore < -1) {
        api::error("Wrong semaphore id !!!!");
        edge.semaphore = -1;
    }
    if (map_edge_kind_is_prefab(edge.kind)) {
        if (edge.semaphore < 0)
            api::error("Prefab edge %d has wrong semaphore id", index);
        // The light cycle uses this word on prefab kinds to mark an attached light object, so it
        // starts at 0 on every load. A prefab edge without a semaphore is only reported and is
        // read all the same.
        edge.noise_row = 0;
    }
    if (!offset_)
        return;
    edge.bounds.translate(offset_->x, offset_->y, offset_->z);
    for (int32_t& node : edge.nodes)
        node = shifted(node, old_counts_[nodes_s]);
    edge.sign = shifted(edge.sign, old_counts_[signs_s]);
    // With 100 semaphores held, file id 3 becomes 103.
    edge.semaphore = shifted(edge.semaphore, old_semaphores_);
    edge.stamp = shifted(edge.stamp, old_counts_[stamps_s]);
    if (edge.kind == map_edge_city_road) {
        for (map_edge_side_t& side : edge.sides)
            side.profile = shifted(side.profile, old_counts_[cityblocks_s]);
    }
}

void map_reader_t::place(map_aux_edge_t& edge)
{
    if (offset_) {
        edge.bounds.translate(offset_->x, offset_->y, offset_->z);
        edge.nodes[0] = shifted(edge.nodes[0], old_counts_[aux_nodes_s]);
        edge.nodes[1] = shifted(edge.nodes[1], old_counts_[aux_nodes_s]);
    }
}

void map_reader_t::place(map_sign_t& sign)
{
    if (offset_)
        sign.edge = shifted(sign.edge, old_counts_[edges_s]);
}

void map_reader_t::place(map_cityblock_t& block)
{
    if (offset_) {
        // Only the 14 usable points are moved; the two reserved entries keep the zero they were
        // decoded with.
        for (int p = 0; p < map_cityblock_max_points; ++p)
            block.points[p] += *offset_;
    }
}

void map_reader_t::place(map_freeitem_t& item)
{
    if (offset_) {
        item.position += *offset_;
        item.bounds.translate(offset_->x, offset_->y, offset_->z);
    }
}

void map_reader_t::place(map_miscitem_t& item)
{
    // Set on every read, imports included.
    if (item.type == map_misc_headquarters)
        item.model_words[0] = 1;
    if (offset_) {
        for (vec3_t& point : item.points)
            point += *offset_;
        item.bounds.translate(offset_->x, offset_->y, offset_->z);
    }
}

template <typename T, bool S> void map_reader_t::read_section(map_array_t<T, S>& array, const int section)
{
    // Writes directly into data past the old count, which relies on grow having made room first.
    // The count is raised only after every record is in place.
    for (int32_t i = 0; i < file_counts_[section]; ++i) {
        T record = map_file_decode<T>(record_bytes(section, i));
        const int32_t index = old_counts_[section] + i;
        // Only edges take their index, which is used in their error message.
        if constexpr (std::is_same_v<T, map_edge_t>)
            place(record, index);
        else
            place(record);
        array.data[index] = record;
    }
    array.count = old_counts_[section] + file_counts_[section];
}

int32_t map_reader_t::apply()
{
    // Imported edges were shifted by old_semaphores_, so their ids fall in the range this sum
    // adds.
    network_.semaphore_count = old_semaphores_ + file_semaphores_;
    read_section(network_.nodes, nodes_s);
    read_section(network_.aux_nodes, aux_nodes_s);
    read_section(network_.edges, edges_s);
    read_section(network_.aux_edges, aux_edges_s);
    read_section(network_.signs, signs_s);
    read_section(network_.cityblocks, cityblocks_s);
    read_section(network_.freeitems, freeitems_s);
    read_section(network_.stamps, stamps_s);
    read_section(network_.miscitems, miscs_s);
    // An import keeps the current start position; the cursor still moves past the file's start
    // position, so both reads answer the same byte count.
    if (!offset_) {
        const uint8_t* const start = bytes_ + position_;
        map_word_set(network_.start_position, 0, map_file_get_u32(start));
        map_word_set(network_.start_position, 1, map_file_get_u32(start + 4));
        map_word_set(network_.start_position, 2, map_file_get_u32(start + 8));
    }
    position_ += start_position_size;
    return static_cast<int32_t>(position_);
}

}  // namespace

int32_t map_file_read(road_network_t& network, const uint8_t* bytes, const size_t size, const vec3_t* offset,
                      const char* name, int64_t* out_allocated)
{
    // Null bytes are read as an empty buffer, which check refuses as ending before its version.
    map_reader_t reader(network, bytes, bytes ? size : 0, offset, name);
    int64_t allocated = 0;
    if (!reader.check() || !reader.grow(allocated))
        return -1;
    // Left untouched when the read is refused or memory runs out.
    if (out_allocated)
        *out_allocated = allocated;
    return reader.apply();
}
