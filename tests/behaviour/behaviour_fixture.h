#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_layer.h"
#include "behaviour/psb_layer_load.h"
#include "engine/psm_behavior.h"
#include "engine_testing/engine_test.h"
#include "common/engine_api.h"

// One case of a grammar's table: the text read, whether it is accepted, and every message it draws.
struct grammar_case_t {
    const char* title;
    std::string text;
    bool accepted;
    std::vector<std::string> messages;
};

// The same with what the grammar told its reader, in order.
struct grammar_actions_case_t {
    const char* title;
    std::string text;
    bool accepted;
    std::vector<std::string> actions;
    std::vector<std::string> messages;
};

// Parses `text` with a grammar's `parse_text` while its current reader `current` is `reader`, and with
// none afterwards; whether the text was accepted.
template <typename current_t, typename reader_t>
bool parse_with(current_t*& current, reader_t& reader, bool (*parse_text)(const char*, size_t), const std::string& text)
{
    current = &reader;
    const bool accepted = parse_text(text.data(), text.size());
    current = nullptr;
    return accepted;
}

// A reset engine with the module's engine pointers bound and a temporary data root, for the behaviour
// layer's description files.
class behaviour_test_t : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        ASSERT_TRUE(bind_engine_for_tests());
        mark_log();
    }

    // Puts the engine back to its start between the cases of one test.
    void reset_engine()
    {
        engine_reset();
        ASSERT_TRUE(bind_engine_for_tests());
        log_start_ = engine_log_matching("").size();
    }

    // Starts the lines `logged` answers from here.
    void mark_log() { log_start_ = engine_log_matching("").size(); }

    // Every line logged since the fixture was set up, reset or marked, in order.
    std::vector<std::string> logged() const
    {
        std::vector<std::string> lines = engine_log_matching("");
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(log_start_));
        return lines;
    }

    // Lines logged before the test's own work.
    size_t log_start_ = 0;
};

// A layer "body" of one process, "idle", no attributes and two features, "stance" (sit, stand) and
// "arm" (down, up), loading its behaviours from "b.xml".
inline const char* const two_feature_layer = R"(<?xml version="1.0"?><kuvra><layer version="1.0" name="body">
<processes><process name="idle"/></processes><attributes></attributes>
<features><group><feature name="stance"><state>sit</state><state>stand</state></feature>
<feature name="arm"><state>down</state><state>up</state></feature></group></features>
<load_behaviors file="b.xml"/></layer></kuvra>)";

// The fixture above with a layer read from its description, for the models that resolve against one.
class layer_test_t : public behaviour_test_t {
protected:
    // Reads the layer description `text` into `layer_`; false when it does not read.
    bool read_layer(const std::string& text)
    {
        return parse_with(psb_current_layer, layer_, psb_layer_parse_text, text);
    }

    psb_layer_t layer_;
};

// Keeps the type and length of each event the driver receives.
class recording_sink_t : public psb_event_sink_t {
public:
    bool on_event(uint32_t type, uint32_t length, const void*) override
    {
        events.push_back({type, length});
        return true;
    }
    std::vector<std::pair<uint32_t, uint32_t>> events;
};

// The index of sound `name` in `sounds`, numbered by first use: a name not listed yet is added.
inline int32_t sound_index(std::vector<std::string>& sounds, const char* name)
{
    const auto found = std::find(sounds.begin(), sounds.end(), name);
    if (found != sounds.end())
        return static_cast<int32_t>(found - sounds.begin());
    sounds.push_back(name);
    return static_cast<int32_t>(sounds.size() - 1);
}

// Wraps the body of a description file in a declaration and the root element.
inline std::string kuvra(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<kuvra>\n" + body + "</kuvra>\n";
}
