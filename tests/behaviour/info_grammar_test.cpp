// The info grammar: an animated model's model file, layers and looks, with the exact messages a map
// maker sees and the order in which the model is built.
#include <string>
#include <vector>

#include "behaviour/grammar/psb_info_scan.h"
#include "behaviour_fixture.h"

namespace {

// Records the actions in order; refuses the layer file "broken.layer.xml".
class recording_info_t : public psb_info_actions_t {
public:
    // record always returns true, so set_model never fails here.
    bool set_model(const char* file) override { return record("model", file); }
    // The layer is recorded before the name check, so a refused layer still appears in calls, just
    // before the parse stops.
    bool add_layer(const char* file) override
    {
        return record("layer", file) && std::string(file) != "broken.layer.xml";
    }
    void begin_look(const char* name) override { record("look", name); }
    void add_shader(const char* file) override { record("shader", file); }
    // The grammar hands over whole counts: "2.0", "1.6" and "2.5" all arrive as 2 in the cases
    // below.
    void add_skip(int32_t count) override { record("skip", std::to_string(count).c_str()); }

    bool record(const char* what, const char* text)
    {
        calls.push_back(std::string(what) + " " + text);
        return true;
    }
    std::vector<std::string> calls;
};

const std::string model = "<model file=\"walker.psm\"/>";
const std::string looks = "<looks><look name=\"plain\"><shader file=\"a.shd\"/></look></looks>";

// An info element with the given attributes and content, on one line.
std::string info_element(const std::string& content, const std::string& attributes = "version=\"1.0\" name=\"w\"")
{
    return "<info " + attributes + ">" + content + "</info>";
}

using info_grammar_test = behaviour_test_t;

TEST_F(info_grammar_test, files_draw_exactly_their_actions_and_messages)
{
    const std::string layer = "<layer file=\"body.layer.xml\"/>";
    // The actions that a complete, valid file produces, in the order the model is built.
    const std::vector<std::string> plain = {"model walker.psm", "layer body.layer.xml", "look plain", "shader a.shd"};
    // Each syntax error below also logs "version attribute missing", even when the version is
    // present. Actions before the error are still carried out, such as the model and layers before
    // an empty look. A negative skip count parses but is refused on its value, with a single
    // message. "9e99" scans as a string rather than a number. A refused layer logs nothing and
    // stops before layer "c".
    const std::vector<grammar_actions_case_t> cases = {
        {"version then name", info_element(model + layer + looks), true, plain, {}},
        {"name then version", info_element(model + layer + looks, "name=\"w\" version=\"1.0\""), true, plain, {}},
        {"no name",
         info_element(model + layer + looks, "version=\"1.0\""),
         false,
         {},
         {"\\r[psb_info_parse]  parse error, unexpected TK_END_TAG_OPEN, expecting TK_NAME_ATTRIBUTE at line 3 "
          "column 20",
          "\\r[psb_info_parse] version attribute missing"}},
        {"version 2.0",
         info_element(model + layer + looks, "version=\"2.0\" name=\"w\""),
         false,
         {},
         {"\\r[psb_info_parse] invalid info file version"}},
        {"no layer",
         info_element(model + looks),
         false,
         {"model walker.psm"},
         {"\\r[psb_info_parse]  parse error, unexpected TK_LOOKS_BEGIN, expecting TK_LAYER_BEGIN at line 3 "
          "column 62",
          "\\r[psb_info_parse] version attribute missing"}},
        {"layers in every attribute order",
         info_element(model + "<layer file=\"a\"/><layer name=\"n\" file=\"b\"/><layer file=\"c\" name=\"n\"/>" +
                      looks),
         true,
         {"model walker.psm", "layer a", "layer b", "layer c", "look plain", "shader a.shd"},
         {}},
        {"a layer with only a name",
         info_element(model + "<layer name=\"n\"/>" + looks),
         false,
         {"model walker.psm"},
         {"\\r[psb_info_parse]  parse error, unexpected TK_END_TAG_CLOSED, expecting TK_FILE_ATTRIBUTE at line 3 "
          "column 72",
          "\\r[psb_info_parse] version attribute missing"}},
        {"an empty looks section",
         info_element(model + layer + "<looks></looks>"),
         false,
         {"model walker.psm", "layer body.layer.xml"},
         {"\\r[psb_info_parse]  parse error, unexpected TK_LOOKS_END, expecting TK_LOOK_BEGIN at line 3 column 100",
          "\\r[psb_info_parse] version attribute missing"}},
        {"an empty look",
         info_element(model + layer + "<looks><look name=\"x\"></look></looks>"),
         false,
         {"model walker.psm", "layer body.layer.xml", "look x"},
         {"\\r[psb_info_parse]  parse error, unexpected TK_LOOK_END, expecting TK_SHADER_BEGIN or TK_SKIP_BEGIN at "
          "line 3 column 114",
          "\\r[psb_info_parse] version attribute missing"}},
        {"skips and shaders keep their order",
         info_element(model + layer +
                      "<looks><look name=\"x\"><skip count=\"2\"/><shader file=\"s\"/><skip count=\"2.0\"/>"
                      "<skip count=\"1.6\"/><skip count=\"2.5\"/><skip count=\"0\"/></look></looks>"),
         true,
         {"model walker.psm", "layer body.layer.xml", "look x", "skip 2", "shader s", "skip 2", "skip 2", "skip 2",
          "skip 0"},
         {}},
        {"a negative skip count is refused",
         info_element(model + layer + "<looks><look name=\"x\"><skip count=\"-1\"/></look></looks>"),
         false,
         {"model walker.psm", "layer body.layer.xml", "look x"},
         {"\\r[psb_info_parse] invalid skip count (-1) at line 3 column 125"}},
        {"a huge skip count is refused",
         info_element(model + layer + "<looks><look name=\"x\"><skip count=\"9e99\"/></look></looks>"),
         false,
         {"model walker.psm", "layer body.layer.xml", "look x"},
         {"\\r[psb_info_parse]  parse error, unexpected TK_STRING_STRING, expecting TK_STRING_INT or TK_STRING_FLOAT "
          "at line 3 column 124",
          "\\r[psb_info_parse] version attribute missing"}},
        {"a layer that fails stops before the next",
         info_element(model + "<layer file=\"a\"/><layer file=\"broken.layer.xml\"/><layer file=\"c\"/>" + looks),
         false,
         {"model walker.psm", "layer a", "layer broken.layer.xml"},
         {}},
        {"text between the root and the info element",
         "<model file=\"m\"/>" + info_element(model + layer + looks),
         false,
         {},
         {"\\r[psb_info_parse]  parse error, unexpected TK_MODEL_BEGIN, expecting error or TK_INFO_BEGIN at line 3 "
          "column 6",
          "\\r[psb_info_parse] invalid psb info file"}},
    };
    for (const grammar_actions_case_t& c : cases) {
        // Each case gets a fresh engine log and a new recorder, so neither the calls nor the
        // messages carry over between cases.
        reset_engine();
        recording_info_t info;
        // The added newline puts the closing root tag on its own line after the info element.
        EXPECT_EQ(parse_with(psb_current_info, info, psb_info_parse_text, kuvra(c.text + "\n")), c.accepted) << c.title;
        EXPECT_EQ(info.calls, c.actions) << c.title;
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
}

}  // namespace
