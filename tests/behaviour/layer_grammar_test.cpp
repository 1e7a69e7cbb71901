// The layer grammar: the markup conventions every description file shares, and the layer's own
// elements, with the exact messages and positions a map maker sees.
#include <cstring>
#include <string>
#include <vector>

#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_layer_load.h"
#include "behaviour_fixture.h"

namespace {

// A complete, valid layer element (version and name first) with the given sections.
std::string layer_element(const std::string& sections, const std::string& attributes = "version=\"1.0\" name=\"body\"")
{
    // Each tag ends its own line, so every line and column in the expected parse messages below
    // depends on this layout; adding or removing a newline here shifts the positions those cases
    // expect.
    return "<layer " + attributes + ">\n" + sections + "</layer>\n";
}

// The smallest processes section the grammar accepts is one process; an empty section is refused
// with the "at least one process" message below.
const std::string processes = "<processes>\n<process name=\"legs\"/>\n</processes>\n";
// An attribute with no type; the vocabulary test shows such an attribute looks up with 0 in its
// upper 16 bits.
const std::string attributes = "<attributes>\n<attribute name=\"speed\"/>\n</attributes>\n";
// One group holding one feature of two states; a features section with no group is refused with
// the "group tag missing" message.
const std::string features =
    "<features>\n<group>\n<feature name=\"stance\">\n<state>stand</state>\n<state>walk</state>\n</feature>\n"
    "</group>\n</features>\n";
// The behaviours load must close the layer; a transitions load, when present, may only come just
// before it.
const std::string loads = "<load_behaviors file=\"body.behaviors.xml\"/>\n";
// Sections in the one order the grammar accepts: processes, attributes, features, then the loads.
// The cases that drop or reorder a section each expect the message for the first section found
// missing.
const std::string valid_sections = processes + attributes + features + loads;

}  // namespace

// Parses `text` into `layer`, answering whether it was accepted.
bool parse_layer(const std::string& text, psb_layer_t& layer)
{
    // Hands the layer to parse_with together with psb_current_layer and psb_layer_parse_text; the
    // answer is whatever parse_with returns for this text.
    return parse_with(psb_current_layer, layer, psb_layer_parse_text, text);
}

namespace {

using layer_grammar_test = behaviour_test_t;

// Each case gives a title, the input text, whether the parse is accepted, and the exact messages
// logged in order; an empty list means the case must log nothing at all.
TEST_F(layer_grammar_test, files_draw_exactly_their_messages)
{
    // The default attribute pair. Its first 14 characters are `version="1.0" ` (13 for the pair
    // plus the blank), so substr(14) below keeps only `name="body"`.
    const std::string v = "version=\"1.0\" name=\"body\"";
    // Acceptance and messages are separate: some inputs are accepted yet log (a quoted string in
    // place of the declaration, declaration version 2.0, an unquoted decimal), and many refusals
    // log a second message after the parse error, which the case must list too.
    const std::vector<grammar_case_t> cases = {
        {"a valid layer", kuvra(layer_element(valid_sections)), true, {}},
        {"name before version", kuvra(layer_element(valid_sections, "name=\"body\" version=\"1.0\"")), true, {}},
        {"a quoted string instead of a declaration is echoed",
         "\"made by hand\"\n<kuvra>" + layer_element(valid_sections) + "</kuvra>",
         true,
         {"made by hand"}},
        {"declaration version 2.0 only draws a message",
         "<?xml version=\"2.0\"?><kuvra>" + layer_element(valid_sections) + "</kuvra>",
         true,
         {"Invalid XML version. expected 1.0"}},
        {"declaration version as the integer 1",
         "<?xml version=\"1\"?><kuvra>" + layer_element(valid_sections) + "</kuvra>",
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING_INT, expecting TK_STRING_FLOAT at line 1 column 16"}},
        {"no declaration",
         "<kuvra>" + layer_element(valid_sections) + "</kuvra>",
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_KUVRA_BEGIN, expecting TK_HEADER_START or "
          "TK_STRING_STRING at line 1 column 7"}},
        {"end of input before </kuvra>",
         "<?xml?>\n<kuvra>\n" + layer_element(valid_sections),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected $, expecting TK_KUVRA_END at line 19 column 8",
          "\\r[psb_layer_parse] invalid psb layer file"}},
        {"a bare word after </kuvra>",
         kuvra(layer_element(valid_sections)) + "junk",
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING, expecting $ at line 21 column 4"}},
        {"comments and blanks after </kuvra>",
         kuvra(layer_element(valid_sections)) + " <!-- end -- - --->\n\n",
         true,
         {}},
        {"a layer without a version",
         kuvra(layer_element(valid_sections, "name=\"body\"")),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_END_TAG_OPEN, expecting TK_VERSION_ATTRIBUTE at line 3 "
          "column 19",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"layer version 2.0",
         kuvra(layer_element(valid_sections, "version=\"2.0\" name=\"body\"")),
         false,
         {"\\r[psb_layer_parse] invalid layer file version"}},
        {"layer version as the integer 1",
         kuvra(layer_element(valid_sections, "version=\"1\" name=\"body\"")),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING_INT, expecting TK_STRING_FLOAT at line 3 column 17",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"an empty processes section",
         kuvra(layer_element("<processes></processes>" + attributes + features + loads)),
         false,
         {"\\r[psb_layer_parse] at least one process has to be specified."}},
        {"attributes first",
         kuvra(layer_element(attributes + features + loads)),
         false,
         {"\\r[psb_layer_parse] <verbatim><</verbatim>processes<verbatim>></verbatim> tag missing"}},
        {"features after processes",
         kuvra(layer_element(processes + features + loads)),
         false,
         {"\\r[psb_layer_parse] <verbatim><</verbatim>attributes<verbatim>></verbatim> tag missing"}},
        {"an empty features section",
         kuvra(layer_element(processes + attributes + "<features></features>" + loads)),
         false,
         {"\\r[psb_layer_parse] <verbatim><</verbatim>group<verbatim>></verbatim> tag missing (at least one)"}},
        {"an empty attributes section",
         kuvra(layer_element(processes + "<attributes></attributes>" + features + loads)),
         true,
         {}},
        {"no features section",
         kuvra(layer_element(processes + attributes + loads)),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_LOAD_BEHAVIORS_BEGIN, expecting TK_FEATURES_BEGIN at "
          "line 10 column 15",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"transitions without behaviours",
         kuvra(layer_element(processes + attributes + features + "<load_transitions file=\"t.xml\"/>\n")),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_LAYER_END, expecting TK_LOAD_BEHAVIORS_BEGIN at line 19 "
          "column 8",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"transitions then behaviours",
         kuvra(layer_element(processes + attributes + features + "<load_transitions file=\"t.xml\"/>\n" + loads)),
         true,
         {}},
        {"attribute type float",
         kuvra(layer_element(processes + "<attributes><attribute name=\"a\" type=\"float\"/></attributes>\n" +
                             features + loads)),
         false,
         {"\\r[psb_layer_parse] unknown attribute type (float) at line 7 col 43"}},
        {"a quoted state name",
         kuvra(layer_element(processes + attributes +
                             "<features><group><feature name=\"f\"><state>\"s\"</state></feature></group></features>" +
                             loads)),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING_STRING, expecting TK_STRING at line 10 column 44",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"a state name with a blank",
         kuvra(layer_element(processes + attributes +
                             "<features><group><feature name=\"f\"><state>a b</state></feature></group></features>" +
                             loads)),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING, expecting TK_STATE_END at line 10 column 45",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"an unquoted decimal is skipped",
         kuvra("1.5 " + layer_element(valid_sections)),
         true,
         {"\\r[psb_layer_scan] shouldn't happen"}},
        {"a bare number is a word",
         kuvra("15 " + layer_element(valid_sections)),
         false,
         {"\\r[psb_layer_parse]  parse error, unexpected TK_STRING, expecting error or TK_LAYER_BEGIN at line 3 "
          "column 2",
          "\\r[psb_layer_parse] invalid psb layer file"}},
        {"a comment between attributes",
         kuvra(layer_element(valid_sections, "version=\"1.0\" <!-- x -- y --> " + v.substr(14))),
         true,
         {}},
        {"a value broken by a newline",
         kuvra(layer_element(valid_sections, "version=\"1.0\" name=\"bo\ndy\"")),
         false,
         {"\\r[psb_layer_scan] newline in string constant at line 3",
          "\\r[psb_layer_parse]  parse error, unexpected TK_STRING_STRING, expecting TK_END_TAG_OPEN at line 4 "
          "column 2",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"a tab in a value is dropped",
         kuvra(layer_element(valid_sections, "version=\"1.0\" name=\"bo\tdy\"")),
         false,
         {"\\r[psb_layer_scan] non printable character in string constant at line 3",
          "\\r[psb_layer_parse]  parse error, unexpected TK_STRING_STRING, expecting TK_END_TAG_OPEN at line 3 "
          "column 32",
          "\\r[psb_layer_parse] version attribute missing"}},
        {"a doubled question mark does not end a declaration",
         "<?xml ?"
         "?> ?>\n<kuvra>" +
             layer_element(valid_sections) + "</kuvra>",
         true,
         {}},
    };
    // reset_engine clears what the last case logged, and each case builds a fresh layer, so
    // neither messages nor names from an earlier case can reach this one.
    for (const grammar_case_t& c : cases) {
        reset_engine();
        psb_layer_t layer;
        // The title is streamed with each check so a failure names its case.
        EXPECT_EQ(parse_layer(c.text, layer), c.accepted) << c.title;
        // The whole list is compared, so an extra, missing or reordered message fails the case
        // alike.
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
}

}  // namespace

namespace {

// A valid layer file around the given features section.
std::string layer_with_features(const std::string& feature_section)
{
    // Surrounds a custom features section with the standard processes, attributes and behaviours
    // load, so a case breaks only its features part; the long-name cases pass just an opening
    // feature tag, since the parse stops at the name.
    return kuvra(layer_element(processes + attributes + feature_section + loads));
}

// Duplicates are kept out of the vocabulary with a message instead of refusing the file, and
// lookups report positions in file order.
TEST_F(layer_grammar_test, builds_the_vocabulary_in_file_order_with_zero_based_lookups)
{
    // Processes legs, legs, arms; attributes untyped, INT, Boolean, Integer; features stance in
    // group g, then arms and a second stance in an unnamed group, plus both loads.
    const std::string text = kuvra(layer_element(
        "<processes><process name=\"legs\"/><process name=\"legs\"/><process name=\"arms\"/></processes>\n"
        "<attributes><attribute name=\"a\"/><attribute name=\"b\" type=\"INT\"/>"
        "<attribute name=\"c\" type=\"Boolean\"/><attribute name=\"d\" type=\"Integer\"/></attributes>\n"
        "<features><group name=\"g\"><feature name=\"stance\"><state>stand</state><state>walk</state></feature>"
        "</group><group><feature name=\"arms\"><state>up</state></feature>"
        "<feature name=\"stance\"><state>run</state><state>stand</state></feature></group></features>\n"
        "<load_transitions file=\"/t/body.transitions.xml\"/><load_behaviors file=\"body.behaviors.xml\"/>\n"));
    psb_layer_t layer;
    // Stops here on refusal, since every lookup below would then read an empty layer.
    ASSERT_TRUE(parse_layer(text, layer));
    // The four duplicate messages come in file order: the second legs, the second stance, then
    // each of that stance's two states.
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"<psb> duplicate process name (legs)", "<psb> duplicate feature name (stance)",
                                        "<psb> ignoring state (run) (duplicate feature)",
                                        "<psb> ignoring state (stand) (duplicate feature)"}));
    EXPECT_STREQ(layer.get_name(), "body");
    // Seeded with 9 so a lookup that answers true without writing the index cannot pass.
    uint32_t index = 9;
    // The second legs was dropped, so arms is the second distinct process and gets index 1
    // counting from zero.
    ASSERT_TRUE(layer.find_process("arms", &index));
    EXPECT_EQ(index, 1u);
    uint32_t attribute = 0;
    // Each value packs a type in the upper 16 bits and the attribute's position in the lower: a
    // untyped is 0x0 (type 0, position 0), b INT is 0x10001 (type 1, position 1), c Boolean is
    // 0x20002 and d Integer is 0x10003, so INT and Integer share type 1.
    const std::pair<const char*, uint32_t> attribute_cases[] = {
        {"a", 0x0u}, {"b", 0x10001u}, {"c", 0x20002u}, {"d", 0x10003u}};
    for (const auto& [name, value] : attribute_cases) {
        ASSERT_TRUE(layer.find_attribute(name, &attribute)) << name;
        EXPECT_EQ(attribute, value) << name;
    }
    const psb_feature_t* feature = nullptr;
    // arms is the second distinct feature and sits in the second group, and both numbers read 2,
    // so feature ids and group numbers here count from one.
    ASSERT_TRUE(layer.find_feature("arms", &feature));
    EXPECT_EQ(feature->id, 2);
    EXPECT_EQ(feature->group, 2u);
    // Seeded with 9; walk is the second state of the first stance and answers 1. run was declared
    // only in the refused duplicate stance, so it is not found.
    uint8_t state = 9;
    ASSERT_TRUE(layer.find_state("stance", "walk", &state));
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(layer.find_state("stance", "run", &state));
    // One count per distinct feature in order: stance has 2 (stand, walk) and arms 1; the
    // duplicate stance added none.
    uint8_t counts[2] = {};
    layer.get_state_counts(counts);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    // 16 bytes hold "unknown feature" exactly (15 characters plus terminator), which is what an
    // unknown number such as 7 yields while answering true.
    char name[16];
    EXPECT_TRUE(layer.feature_name(7, name, sizeof name));
    EXPECT_STREQ(name, "unknown feature");
    // With a 4-byte buffer the name of feature 0, stance, is cut to three characters plus
    // terminator and the call answers false.
    EXPECT_FALSE(layer.feature_name(0, name, 4));
    EXPECT_STREQ(name, "sta");
    // Both load paths are kept exactly as written, the absolute transitions path as well as the
    // relative behaviours file.
    EXPECT_TRUE(layer.has_transitions());
    EXPECT_STREQ(layer.transitions_file(), "/t/body.transitions.xml");
    EXPECT_STREQ(layer.behaviors_file(), "body.behaviors.xml");
}

// Every name limit is the same: 63 characters pass, and 64 refuse the file, except the layer name,
// which only draws a message.
TEST_F(layer_grammar_test, names_of_63_characters_pass_and_64_stop_the_parse)
{
    const std::string n63(63, 'n');
    const std::string n64(64, 'n');
    // A state of 64 characters inside an otherwise valid features section.
    const std::string state_section =
        "<features><group><feature name=\"f\"><state>" + n64 + "</state></feature></group></features>\n";
    // The refused cases carry only the text up to the long name, and each expects a single
    // message, so the parse stops at the first too-long name before any missing section is
    // reported; the behaviours file of 64 is refused but the file is still accepted.
    const std::vector<grammar_case_t> cases = {
        {"63 everywhere",
         kuvra(layer_element("<processes><process name=\"" + n63 + "\"/></processes>\n<attributes><attribute name=\"" +
                                 n63 + "\"/></attributes>\n<features><group><feature name=\"" + n63 + "\"><state>" +
                                 n63 + "</state></feature></group></features>\n" + loads,
                             "version=\"1.0\" name=\"" + n63 + "\"")),
         true,
         {}},
        {"a layer name of 64 is still set",
         kuvra(layer_element(valid_sections, "version=\"1.0\" name=\"" + n64 + "\"")),
         true,
         {"\\r[psb_layer_parse] psb_layer name too long !"}},
        {"process",
         kuvra(layer_element("<processes><process name=\"" + n64 + "\"/></processes>" + attributes)),
         false,
         {"\\r[psb_layer_parse] process name too long (" + n64 + ")"}},
        {"attribute",
         kuvra(layer_element(processes + "<attributes><attribute name=\"" + n64 + "\"/></attributes>")),
         false,
         {"\\r[psb_layer_parse] attribute name too long (" + n64 + ")"}},
        {"feature",
         layer_with_features("<features><group><feature name=\"" + n64 + "\">"),
         false,
         {"\\r[psb_layer_parse] feature name too long (" + n64 + ")"}},
        {"state",
         layer_with_features(state_section),
         false,
         {"\\r[psb_layer_parse] state name too long (" + n64 + ")"}},
        {"a behaviours file of 64 is refused, the parse goes on",
         kuvra(layer_element(processes + attributes + features + "<load_behaviors file=\"" + n64 + "\"/>")),
         true,
         {"behaviors filename too long ! (" + n64 + ")"}},
    };
    // Same driver as the first table: fresh engine and layer per case, full message list compared.
    for (const grammar_case_t& c : cases) {
        reset_engine();
        psb_layer_t layer;
        EXPECT_EQ(parse_layer(c.text, layer), c.accepted) << c.title;
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
}

TEST_F(layer_grammar_test, scanner_limits_are_refused_with_their_messages)
{
    // Quoted values up to 1022 characters arrive whole, as the layer name's length shows.
    psb_layer_t layer;
    // A run of 1022 characters is a value; 1023 is refused and carries no text.
    EXPECT_TRUE(parse_layer(
        kuvra(layer_element(valid_sections, "version=\"1.0\" name=\"" + std::string(1022, 'x') + "\"")), layer));
    EXPECT_EQ(strlen(layer.get_name()), 1022u);
    reset_engine();
    psb_layer_t cut;
    EXPECT_TRUE(parse_layer(
        kuvra(layer_element(valid_sections, "version=\"1.0\" name=\"" + std::string(1023, 'x') + "\"")), cut));
    // The refused 1023-character string reaches the layer as empty text, so the name is empty
    // while the file is still accepted.
    EXPECT_STREQ(cut.get_name(), "");
    EXPECT_EQ(logged(), (std::vector<std::string>{"\\r[psb_layer_scan] parsed string too long"}));
    // A bare word longer than a token value holds is cut, with a message, and then refused by length.
    reset_engine();
    psb_layer_t worded;
    // An unquoted word of 5000 characters is cut to its first 1023 by the scanner, and that cut
    // word then fails the 63-character state limit, which stops the parse.
    const std::string word(5000, 'w');
    EXPECT_FALSE(parse_layer(layer_with_features("<features><group><feature name=\"f\"><state>" + word +
                                                 "</state></feature></group></features>\n"),
                             worded));
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"\\r[psb_layer_scan] parsed word too long",
                                        "\\r[psb_layer_parse] state name too long (" + word.substr(0, 1023) + ")"}));
}

// The parse must fail with a single overflow message rather than crash, however many features one
// group holds.
TEST_F(layer_grammar_test, a_deep_stack_of_declarations_overflows_cleanly)
{
    // Each feature of a group stays on the parser stack until the group ends (right recursion).
    std::string many;
    // Names f0 to f11999 are distinct, so none of them takes the duplicate-feature path.
    for (int i = 0; i < 12000; ++i)
        many += "<feature name=\"f" + std::to_string(i) + "\"><state>s</state></feature>";
    psb_layer_t layer;
    EXPECT_FALSE(parse_layer(layer_with_features("<features><group>" + many + "</group></features>\n"), layer));
    // Only lines containing the phrase are counted, so other messages the overflow may cause are
    // left unchecked.
    const std::vector<std::string> lines = engine_log_matching("parser stack overflow");
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 checks only the prefix; the line number after it is not fixed by the
    // test.
    EXPECT_EQ(lines[0].rfind("\\r[psb_layer_parse]  parser stack overflow at line ", 0), 0u);
}

}  // namespace

namespace {

// Calls the layer's building methods directly, without the grammar: a state must follow an
// accepted feature of an open group.
TEST_F(layer_grammar_test, a_refused_feature_takes_no_states_from_its_file_and_lends_none_to_the_feature_before)
{
    psb_layer_t layer;
    // A group is opened first, as the grammar does, before any feature is added.
    layer.begin_group();
    // The second argument is the name's length, 6 for "stance".
    ASSERT_TRUE(layer.add_feature("stance", 6));
    ASSERT_TRUE(layer.add_state("stand", 5));
    const std::string long_name(65, 'f');
    // The 65-character name is refused, and the state that follows is refused too rather than
    // going to stance, so stance keeps its one state.
    EXPECT_FALSE(layer.add_feature(long_name.c_str(), long_name.size()));
    EXPECT_FALSE(layer.add_state("walk", 4));
    uint8_t counts[1] = {};
    layer.get_state_counts(counts);
    EXPECT_EQ(counts[0], 1);

    // A layer with no feature at all refuses any state with the "outside any feature" message.
    psb_layer_t empty;
    EXPECT_FALSE(empty.add_state("alone", 5));
    // Messages from these methods carry the "<psb>" prefix, unlike the parser's own messages.
    EXPECT_EQ(logged(), (std::vector<std::string>{"<psb> feature name too long (" + long_name + ")",
                                                  "<psb> ignoring state (walk) (refused feature)",
                                                  "<psb> state (alone) outside any feature"}));
}

}  // namespace
