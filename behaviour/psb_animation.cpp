/*
 * Loads one animation description by reading its text and running the animation parser with this
 * object as the parser's current actions. The parser calls back add_animation and
 * add_feature_state. add_animation forms the file name against the directory, registers the
 * skeletal file with the model, and keeps the model's index, frame count and length for it.
 * Feature states are resolved through the layer into 0-based feature and state indices.
 */
#include "behaviour/psb_animation.h"

#include "behaviour/psb_file_name.h"
#include "behaviour/psb_file_text.h"
#include "behaviour/psb_layer.h"
#include "common/engine_api.h"

psb_animation_t::psb_animation_t(uint16_t id, const psb_layer_t& layer, psm_info_t* model, std::string directory)
    : id_(id), layer_(layer), model_(model), directory_(std::move(directory))
{}

bool psb_animation_t::add_animation(const char* file)
{
    const std::string name = psb_form_file_name(directory_, file);
    if (name.size() >= psb_file_name_limit) {
        api::error("animation filename too long (%s) !", name.c_str());
        return false;
    }
    int index = -1;
    // A negative return and a negative index both count as failure, so psm_index_ is only ever set
    // to a usable index.
    if (api::psm_anim_add_file(model_, name.c_str(), &index) < 0 || index < 0) {
        api::error("cannot add animation to psm (%s) !", name.c_str());
        return false;
    }
    // The three fields are set only after the model accepted the file, so a failed add leaves
    // psm_index_ at -1 and the counts at 0.
    psm_index_ = index;
    frame_count_ = api::psm_anim_get_frames(model_, index);
    length_ = api::psm_anim_get_length(model_, index);
    return true;
}

bool psb_add_feature_state(const psb_layer_t& layer, std::vector<psb_feature_state_t>& states, const char* feature,
                           const char* begin, const char* end)
{
    psb_feature_state_t state{};
    // The lookups run left to right and stop at the first that fails, each reporting its own
    // error. The state is pushed only when all three names resolve.
    if (!layer.find_feature_index(feature, &state.feature) || !layer.find_state(feature, begin, &state.begin) ||
        !layer.find_state(feature, end, &state.end))
        return false;
    states.push_back(state);
    return true;
}

bool psb_animation_t::add_feature_state(const char* feature, const char* begin, const char* end)
{
    return psb_add_feature_state(layer_, feature_states_, feature, begin, end);
}

bool psb_animation_t::read(const char* name)
{
    std::string text;
    // The && skips parsing when the file cannot be read; psb_parse_with restores the enclosing
    // animation target afterwards.
    return psb_read_description(name, "psb_animation", text) &&
           psb_parse_with(psb_current_animation, this, psb_animation_parse_text, text);
}
