// The animation grammar: which skeletal animation an animation plays and the feature states it
// starts from and leads to, with the exact messages a map maker sees.
#include <string>
#include <vector>

#include "behaviour/grammar/psb_animation_scan.h"
#include "behaviour_fixture.h"

namespace {

// Records the actions in order; refuses the file "missing.anim" and the feature "wings".
class recording_animation_t : public psb_animation_actions_t {
public:
    // Every name is recorded before it is judged, so a refused file still shows up in the actions;
    // only "missing.anim" is refused. In the "a file the model cannot add" case the parse fails
    // with no message at all, so that refusal alone stops it.
    bool add_animation(const char* file) override
    {
        calls.push_back(std::string("animation ") + file);
        return std::string(file) != "missing.anim";
    }
    // For a feature written with `in`, the parser passes its one state as both begin and end,
    // which is why `in="down"` is recorded as "arms down down". Refusing "wings" is what makes the
    // parser log "invalid feature or state".
    bool add_feature_state(const char* feature, const char* begin, const char* end) override
    {
        calls.push_back(std::string(feature) + " " + begin + " " + end);
        return std::string(feature) != "wings";
    }
    // Each case compares this list whole, so the order of the actions matters as well as their
    // presence.
    std::vector<std::string> calls;
};

using animation_grammar_test = behaviour_test_t;

TEST_F(animation_grammar_test, files_draw_exactly_their_actions_and_messages)
{
    const std::string features =
        "<features><feature name=\"stance\" from=\"stand\" to=\"walk\"/><feature name=\"arms\" in=\"down\"/>"
        "</features>";
    const std::vector<grammar_actions_case_t> cases = {
        {"file then version",
         "<animation file=\"walk.anim\" version=\"1.0\">" + features + "</animation>",
         true,
         {"animation walk.anim", "stance stand walk", "arms down down"},
         {}},
        {"version then file",
         "<animation version=\"1.0\" file=\"walk.anim\">" + features + "</animation>",
         true,
         {"animation walk.anim", "stance stand walk", "arms down down"},
         {}},
        {"no feature",
         "<animation file=\"a\" version=\"1.0\"><features></features></animation>",
         true,
         {"animation a"},
         {}},
        {"no features element",
         "<animation file=\"a\" version=\"1.0\"></animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse]  parse error, unexpected TK_ANIMATION_END, expecting TK_FEATURES_BEGIN at line 3 "
          "column 46",
          "\\r[psb_animation_parse] invalid animation file"}},
        {"version as an integer",
         "<animation file=\"a\" version=\"1\"><features></features></animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse]  parse error, unexpected TK_STRING_INT, expecting TK_STRING_FLOAT at line 3 "
          "column 30",
          "\\r[psb_animation_parse] invalid animation file"}},
        {"version 2.0 after the file",
         "<animation file=\"a\" version=\"2.0\"><features></features></animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse] invalid animation file version"}},
        {"version 2.0 before the file",
         "<animation version=\"2.0\" file=\"a\"><features></features></animation>",
         false,
         {},
         {"\\r[psb_animation_parse] invalid animation file version"}},
        {"file twice",
         "<animation file=\"a\" file=\"b\" version=\"1.0\"><features></features></animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse]  parse error, unexpected TK_FILE_ATTRIBUTE, expecting TK_VERSION_ATTRIBUTE at "
          "line 3 column 24",
          "\\r[psb_animation_parse] invalid animation file"}},
        {"a frame value",
         "<animation file=\"a\" version=\"1.0\"><features><feature name=\"f\" in=\"12f\"/>"
         "</features></animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse]  parse error, unexpected TK_STRING_FRAME, expecting TK_STRING_STRING at line 3 "
          "column 69",
          "\\r[psb_animation_parse] invalid animation file"}},
        {"a feature with an end tag",
         "<animation file=\"a\" version=\"1.0\"><features><feature name=\"f\" in=\"s\"></feature></features>"
         "</animation>",
         false,
         {"animation a"},
         {"\\r[psb_animation_parse]  parse error, unexpected TK_END_TAG_OPEN, expecting TK_END_TAG_CLOSED at line 3 "
          "column 69",
          "\\r[psb_animation_parse] invalid animation file"}},
        {"a file the model cannot add",
         "<animation file=\"missing.anim\" version=\"1.0\"><features></features></animation>",
         false,
         {"animation missing.anim"},
         {}},
        {"an unknown feature",
         "<animation file=\"a\" version=\"1.0\"><features><feature name=\"wings\" in=\"up\"/></features></animation>",
         false,
         {"animation a", "wings up up"},
         {"\\r[psb_animation_parse] invalid feature or state"}},
    };
    // Each case is parsed from a fresh engine and recorder, then checked for the accept flag, the
    // actions and the messages, each under the case's title.
    for (const grammar_actions_case_t& c : cases) {
        reset_engine();
        recording_animation_t animation;
        // `parse_with` installs the recorder as `psb_current_animation` for the parse. The last
        // test does this by hand instead.
        EXPECT_EQ(parse_with(psb_current_animation, animation, psb_animation_parse_text, kuvra(c.text + "\n")),
                  c.accepted)
            << c.title;
        EXPECT_EQ(animation.calls, c.actions) << c.title;
        EXPECT_EQ(logged(), c.messages) << c.title;
    }
}

// Every value below stands in a feature's `in`, where only a plain string is allowed. A value that
// falls into another class is therefore a syntax error naming that class, and one that stays a
// plain string is accepted.
TEST_F(animation_grammar_test, quoted_values_fall_into_their_classes)
{
    // Each value stands where only a string is allowed, so the syntax error names its class.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"true", "TK_STRING_BOOLEAN"},
        {"True", ""},
        {"12", "TK_STRING_INT"},
        {"-12", "TK_STRING_INT"},
        {"2f", "TK_STRING_FRAME"},
        {".5f", "TK_STRING_FRAME"},
        {"1.5s", "TK_STRING_TIME"},
        {".5", "TK_STRING_FLOAT"},
        {"-0.5", "TK_STRING_FLOAT"},
        {"1.", ""},
        {"1e5", ""},
        {"5%", ""},
    };
    // "True", "1.", "1e5" and "5%" count as plain strings here. The behaviour grammar, by
    // contrast, reads "5%" as `TK_STRING_PERCENT`.
    for (const auto& [value, token] : cases) {
        reset_engine();
        recording_animation_t animation;
        const std::string text = kuvra("<animation file=\"a\" version=\"1.0\"><features><feature name=\"f\" in=\"" +
                                       value + "\"/></features></animation>\n");
        // The file is accepted exactly when no token class is expected.
        EXPECT_EQ(parse_with(psb_current_animation, animation, psb_animation_parse_text, text), token.empty()) << value;
        if (!token.empty()) {
            // Offset 38 is where the token name starts in the first message. The escaped "\r" is 2
            // characters, "[psb_animation_parse]" is 21, the two spaces are 2 and "parse error, "
            // is 13, giving 2 + 21 + 2 + 13 = 38.
            EXPECT_EQ(logged().at(0).find("unexpected " + token + ","), 38u) << value;
        }
    }
}

}  // namespace

namespace {

// The test asks only that scanning ends with a refusal and a message, whatever the bytes.
TEST_F(animation_grammar_test, zero_and_high_bytes_anywhere_are_scanned_safely)
{
    // Found by fuzzing: zero bytes and runs of 0xff inside and outside quoted values.
    std::string text = kuvra("<animation file=\"/m/a\377\377.psa\" version=\"1.0\"><features></features></animation>");
    // The length is given explicitly because the literal holds zero bytes, where a plain C-string
    // constructor would stop.
    text.insert(8, std::string("\0\0\377", 3));
    // Again the explicit length keeps the embedded zero bytes, which a C-string constructor would
    // stop at.
    text += std::string("\377\0 <animation\377\377 file=\"x\0\"", 24);
    recording_animation_t animation;
    // The recorder is set by hand, and it is cleared after the parse so the global never points at
    // this local once the test ends.
    psb_current_animation = &animation;
    // The buffer and its size are passed together, so the scanner reads every byte, zeros
    // included.
    EXPECT_FALSE(psb_animation_parse_text(text.data(), text.size()));
    psb_current_animation = nullptr;
    EXPECT_FALSE(logged().empty());
}

}  // namespace
