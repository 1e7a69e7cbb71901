/*
 * Builds the registries of a layer description. Process, attribute and feature names, and the
 * states of each feature, are each kept in a name hash whose stored value is a 1-based id, so 0
 * means absent. The parser adds in order: a feature opens, and the states that follow attach to it
 * until the next feature. begin_group stamps later features with a new group number. Lookups turn
 * the stored ids back into 0-based indices for behaviours, animations and transitions, with an
 * error when a name is too long or unknown.
 */
#include "behaviour/psb_layer.h"

#include <cstring>

#include "common/engine_api.h"

namespace {

// Most features and most states of one feature: ids are stored in one byte.
constexpr uint32_t most_features = 255;
// Ids run 1..255 so that they fit a byte with 0 kept for absence; the matching 0-based indices are
// 0..254.
constexpr uint32_t most_states = 255;

// The registry value of a 1-based id (0 means absent).
uintptr_t registry_value(const vptrhash_t<uintptr_t>& registry, const char* name)
{
    return registry.find(name, strlen(name));
}

// True when `name` (`length` bytes) may be registered in `registry` as a new `what` (process,
// attribute): not too long and not there yet; otherwise false, with an error.
bool new_registered_name(const vptrhash_t<uintptr_t>& registry, const char* name, const size_t length, const char* what)
{
    // The name is given with its length, so messages copy exactly those bytes. The string is built
    // only when an error is reported.
    const auto text = [&] { return std::string(name, length); };
    if (length > psb_name_limit) {
        api::error("<psb> %s name too long (%s)", what, text().c_str());
        return false;
    }
    if (registry.find(name, length)) {
        api::error("<psb> duplicate %s name (%s)", what, text().c_str());
        return false;
    }
    return true;
}

// The registry value of `name`, a `what` (process, attribute, feature); 0, with an error, when the name
// is too long or not registered.
uintptr_t registered_value(const vptrhash_t<uintptr_t>& registry, const char* name, const char* what)
{
    if (strlen(name) > psb_name_limit) {
        api::error("<psb> %s name too long (%s) !", what, name);
        return 0;
    }
    const uintptr_t value = registry_value(registry, name);
    if (!value)
        api::error("<psb> invalid %s name (%s) !", what, name);
    return value;
}

}  // namespace

void psb_layer_t::set_name(const char* name) { name_ = name; }

bool psb_layer_t::add_process(const char* name, size_t length)
{
    if (!new_registered_name(processes_, name, length, "process"))
        return false;
    // The counter is raised first, so the first process is stored as 1 and find_process returns 0
    // for it.
    ++process_count_;
    processes_.put(name, length, process_count_);
    return true;
}

bool psb_layer_t::add_attribute(const char* name, size_t length, uint32_t type)
{
    if (!new_registered_name(attributes_, name, length, "attribute"))
        return false;
    // The index must fit the low 16 bits of the packed value.
    if (attribute_count_ > 0xffff) {
        api::error("<psb> too many attributes (%s)", std::string(name, length).c_str());
        return false;
    }
    // The type goes above bit 16 and the index below it. One is added so that type 0 with index 0
    // is not stored as 0, which would read as absent. Type 1 with index 3 is stored as 0x10004,
    // and find_attribute returns 0x10003.
    attributes_.put(name, length, ((uintptr_t{type} << 16) | attribute_count_) + 1);
    ++attribute_count_;
    return true;
}

void psb_layer_t::begin_group() { ++group_counter_; }

bool psb_layer_t::add_feature(const char* name, size_t length)
{
    const auto text = [&] { return std::string(name, length); };
    // A refused feature is not current: its states must not land in the feature before it.
    if (length > psb_name_limit) {
        api::error("<psb> feature name too long (%s)", text().c_str());
        // The refusal text makes add_state warn and drop every state until a feature is accepted
        // again.
        feature_refusal_ = "refused feature";
        current_feature_ = nullptr;
        return false;
    }
    if (features_.find(name, length)) {
        api::error("<psb> duplicate feature name (%s)", text().c_str());
        feature_refusal_ = "duplicate feature";
        current_feature_ = nullptr;
        return false;
    }
    // The count is checked before the feature is made, so at most 255 features exist and each id
    // fits a byte.
    if (feature_count_ >= most_features) {
        api::error("<psb> too many features (%s)", text().c_str());
        feature_refusal_ = "refused feature";
        current_feature_ = nullptr;
        return false;
    }
    feature_refusal_ = nullptr;
    auto feature = std::make_unique<psb_feature_t>();
    feature->name.assign(name, length);
    // The id is the count plus one, so feature_list_[id − 1] is this feature; find_feature and
    // find_state rely on that.
    feature->id = static_cast<uint8_t>(feature_count_ + 1);
    feature->group = group_counter_;
    ++feature_count_;
    current_feature_ = feature.get();
    features_.put(name, length, feature->id);
    feature_list_.push_back(std::move(feature));
    return true;
}

bool psb_layer_t::add_state(const char* name, size_t length)
{
    const auto text = [&] { return std::string(name, length); };
    if (length > psb_name_limit) {
        api::error("<psb> state name too long (%s)", text().c_str());
        return false;
    }
    // The refusal check comes before the check for a current feature, so states of a refused
    // feature draw a warning rather than an error.
    if (feature_refusal_) {
        api::warning("<psb> ignoring state (%s) (%s)", text().c_str(), feature_refusal_);
        return false;
    }
    if (!current_feature_) {
        api::error("<psb> state (%s) outside any feature", text().c_str());
        return false;
    }
    if (current_feature_->states.find(name, length)) {
        api::error("<psb> duplicate state name (%s)", text().c_str());
        return false;
    }
    if (current_feature_->state_count >= most_states) {
        api::error("<psb> too many states (%s)", text().c_str());
        return false;
    }
    // State ids are 1-based within each feature, and state_count always equals the highest id
    // given, so it doubles as the number of states.
    ++current_feature_->state_count;
    current_feature_->states.put(name, length, current_feature_->state_count);
    return true;
}

bool psb_layer_t::set_behaviors_file(const char* name)
{
    if (strlen(name) >= psb_name_limit) {
        api::error("behaviors filename too long ! (%s)", name);
        return false;
    }
    behaviors_file_ = name;
    has_behaviors_file_ = true;
    return true;
}

bool psb_layer_t::set_transitions_file(const char* name)
{
    if (strlen(name) >= psb_name_limit) {
        api::error("<psb> transitions filename too long ! (%s)", name);
        return false;
    }
    transitions_file_ = name;
    has_transitions_ = true;
    return true;
}

bool psb_layer_t::find_feature(const char* feature, const psb_feature_t** out_feature) const
{
    // This lookup's own words for a long name, without the prefix: logs read by people and tools know them.
    if (strlen(feature) > psb_name_limit) {
        api::error("feature name too long (%s) !", feature);
        return false;
    }
    const uintptr_t id = registered_value(features_, feature, "feature");
    if (!id)
        return false;
    *out_feature = feature_list_[id - 1].get();
    return true;
}

bool psb_layer_t::find_feature_index(const char* feature, uint8_t* out_index) const
{
    const psb_feature_t* record = nullptr;
    if (!find_feature(feature, &record))
        return false;
    *out_index = static_cast<uint8_t>(record->id - 1);
    return true;
}

bool psb_layer_t::find_state(const char* feature, const char* state, uint8_t* out_index) const
{
    const uintptr_t id = registered_value(features_, feature, "feature");
    if (!id)
        return false;
    if (strlen(state) > psb_name_limit) {
        api::error("feature (%s) state name too long (%s) !", feature, state);
        return false;
    }
    // The state hash of the feature found is searched with the same 1-based convention;
    // subtracting one gives the state's 0-based index.
    const uintptr_t state_id = registry_value(feature_list_[id - 1]->states, state);
    if (!state_id) {
        api::error("<psb> invalid feature (%s) state name (%s) !", feature, state);
        return false;
    }
    *out_index = static_cast<uint8_t>(state_id - 1);
    return true;
}

bool psb_layer_t::find_process(const char* process, uint32_t* out_index) const
{
    const uintptr_t id = registered_value(processes_, process, "process");
    if (!id)
        return false;
    *out_index = static_cast<uint32_t>(id - 1);
    return true;
}

bool psb_layer_t::find_attribute(const char* attribute, uint32_t* out_value) const
{
    const uintptr_t value = registered_value(attributes_, attribute, "attribute");
    if (!value)
        return false;
    *out_value = static_cast<uint32_t>(value - 1);
    return true;
}

// Copies the feature's name, or "unknown feature" for an index out of range. A name that does not
// fit is cut to size − 1 bytes plus a terminator, and false is returned: with size 4, "torso"
// becomes "tor".
bool psb_layer_t::feature_name(uint32_t index, char* out_buffer, size_t size) const
{
    if (size == 0)
        return false;
    const char* const name = index < feature_list_.size() ? feature_list_[index]->name.c_str() : "unknown feature";
    const size_t length = strlen(name);
    if (length >= size) {
        memcpy(out_buffer, name, size - 1);
        out_buffer[size - 1] = 0;
        return false;
    }
    memcpy(out_buffer, name, length + 1);
    return true;
}

void psb_layer_t::get_state_counts(uint8_t* out_counts) const
{
    // out_counts must hold feature_count() bytes; counts are written in feature order.
    for (size_t i = 0; i < feature_list_.size(); ++i)
        out_counts[i] = static_cast<uint8_t>(feature_list_[i]->state_count);
}
