/*
 * Tests the console's command layer, its variables and its config file. A recording command stores
 * each call's words in calls, and a variable callback stores "name=value" in changes; SetUp clears
 * both. Between them, the tests cover parsing, nested execution, registration rules, text blocks,
 * queued commands, defaults, links and value checks. process_store_cfg writes the config, and
 * console_load_config reads it back. A new run is simulated with engine_reset, then
 * vfs_init_from_host, then console_load_config before any variable is registered.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bind.h"
#include "engine/command.h"
#include "engine/config.h"
#include "engine/cvar.h"
#include "engine/vfs.h"
#include "engine_testing/engine_test.h"

namespace {

// What the recording command saw: the words of each call.
std::vector<std::vector<std::string>> calls;

void record_command()
{
    // Copies every word, because cmd_argv is read while the command runs and nested commands
    // replace the words.
    std::vector<std::string> words;
    for (int i = 0; i < cmd_argc(); ++i)
        words.emplace_back(cmd_argv(i));
    // Reading one index past cmd_argc must give an empty string, not null.
    EXPECT_STREQ(cmd_argv(cmd_argc()), "") << "past the end is empty, not null";
    calls.push_back(words);
}

// Runs a nested command, then checks its own words are back.
void outer_command()
{
    // The nested call overwrites the current words, and the next line checks that argv(1) is this
    // command's own "mine" again.
    cmd_execute("record inner");
    calls.push_back({"outer saw", cmd_argv(1)});
}

std::vector<std::string> changes;
// Records the variable's name and value at the time of each callback, so a test can tell which set
// triggered it.
void note_change(cvar_t* variable) { changes.push_back(std::string(variable->name()) + "=" + variable->value()); }

class console_test : public engine_test_t {
protected:
    void SetUp() override
    {
        engine_test_t::SetUp();
        calls.clear();
        changes.clear();
        // record is registered for each test, after the base SetUp has reset the engine.
        ASSERT_TRUE(cmd_register_command("record", record_command));
    }

    std::string home_text(const char* name)
    {
        // Reads the whole file from the test's home folder; a missing file gives an empty string.
        std::ifstream in(home_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(console_test, commands_receive_their_words)
{
    using words_t = std::vector<std::string>;
    // The cases cover these rules: command names match whatever their case but keep their
    // spelling; quotes join words; ';' and newlines split commands; '//' ends the line even after
    // a ';'; backslash escapes apply only inside quotes.
    const struct {
        const char* line;
        std::vector<words_t> expected;
    } cases[] = {
        {"record", {{"record"}}},
        {"RECORD map  mainland", {{"RECORD", "map", "mainland"}}},
        {"record \"two words\" x", {{"record", "two words", "x"}}},
        {"record a; record b", {{"record", "a"}, {"record", "b"}}},
        {"record \"a;b\" // comment; record c", {{"record", "a;b"}}},
        {"record \"q\\\"uote\\\\\" C:\\games", {{"record", "q\"uote\\", "C:\\games"}}},
        {"record ui t console:system_02\nrecord x", {{"record", "ui", "t", "console:system_02"}, {"record", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        calls.clear();
        EXPECT_TRUE(cmd_execute(c.line));
        EXPECT_EQ(calls, c.expected);
    }
    // Once execution ends, the words are cleared to no words and an empty argv(0).
    EXPECT_EQ(cmd_argc(), 0);
    EXPECT_STREQ(cmd_argv(0), "");
}

TEST_F(console_test, nested_command_keeps_the_outer_words)
{
    ASSERT_TRUE(cmd_register_command("outer", outer_command));
    EXPECT_TRUE(cmd_execute("outer mine"));
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"record", "inner"}, {"outer saw", "mine"}}));
}

TEST_F(console_test, registration_refuses_duplicates_and_unregister_removes)
{
    // Names are matched regardless of case, so "Record" counts as the existing record; an empty
    // name and a null function are also refused.
    EXPECT_FALSE(cmd_register_command("Record", record_command));
    EXPECT_FALSE(cmd_register_command("", record_command));
    EXPECT_FALSE(cmd_register_command("x", nullptr));
    EXPECT_TRUE(cmd_unregister_command("record"));
    EXPECT_FALSE(cmd_unregister_command("record"));
    // Once unregistered, the name is unknown: executing it fails and is logged, and the old
    // function is not called.
    EXPECT_FALSE(cmd_execute("record"));
    EXPECT_TRUE(engine_log_has("unknown command \"record\""));
    EXPECT_TRUE(calls.empty());
}

// A config file of garbage is quoted back readable: control bytes written out, a long word cut.
TEST_F(console_test, an_unknown_word_is_quoted_with_its_control_bytes_shown_and_cut_when_long)
{
    EXPECT_FALSE(cmd_execute("re\x1b[2Jcord"));
    // The escape byte is written as \x1B, and the rest of the word is quoted as it is.
    EXPECT_TRUE(engine_log_has("unknown command \"re\\x1B[2Jcord\""));
    EXPECT_FALSE(cmd_execute(std::string(100, 'q').c_str()));
    // A 100-character word is cut to its first 64 characters followed by "...".
    EXPECT_TRUE(engine_log_has("unknown command \"" + std::string(64, 'q') + "...\""));
}

TEST_F(console_test, execute_block_skips_comments_and_blank_lines_and_respects_its_size)
{
    const std::string block = "// settings\n\n   \n# a note\r\nrecord one\r\n  record two // trailing\nrecord three";
    // Dropping the last 6 bytes cuts "record three" to "record". '//' and '#' lines, blank lines,
    // trailing comments and CRLF endings are all skipped or accepted.
    EXPECT_TRUE(cmd_execute_block(block.data(), static_cast<long>(block.size()) - 6));
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"record", "one"}, {"record", "two"}, {"record"}}));
    // A null block or a negative size is refused.
    EXPECT_FALSE(cmd_execute_block(nullptr, 4));
    EXPECT_FALSE(cmd_execute_block("record", -1));
}

TEST_F(console_test, queued_commands_run_at_the_next_frame)
{
    // cmd_add only queues; the command runs once on the next frame and not again.
    cmd_add("record later");
    EXPECT_TRUE(calls.empty());
    engine_run_frames(1, 0.1);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"record", "later"}}));
    engine_run_frames(1, 0.1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(console_test, variable_holds_its_default_until_set_and_set_runs_the_callback)
{
    cvar_t details("g_details", "1", cvar_t::type_integer, note_change, 1);
    ASSERT_TRUE(cvar_register_variable(&details, 0));
    // Lookup ignores case, and an unregistered name gives null.
    EXPECT_EQ(cvar_get("G_DETAILS"), &details);
    EXPECT_EQ(cvar_get("g_unknown"), nullptr);
    EXPECT_TRUE(details.holds_default());
    EXPECT_STREQ(details.value(), "1");
    EXPECT_STREQ(details.default_text(), "1");
    EXPECT_TRUE(changes.empty()) << "registration runs no callback";

    // Setting the current value again still runs the callback.
    details.set(details.value());
    EXPECT_EQ(changes, std::vector<std::string>{"g_details=1"});
    // A variable's name with a value sets it; the name alone logs its value and its default.
    EXPECT_TRUE(cmd_execute("g_details 2"));
    EXPECT_FALSE(details.holds_default());
    EXPECT_STREQ(details.value_text(), "2");
    EXPECT_STREQ(details.default_text(), "1");
    EXPECT_EQ(changes.back(), "g_details=2");
    EXPECT_TRUE(cmd_execute("g_details"));
    EXPECT_TRUE(engine_log_has("\"g_details\" is \"2\" (default \"1\")"));
}

TEST_F(console_test, variables_are_listed_and_a_second_record_of_a_name_follows_the_first)
{
    cvar_t first("r_mode", "640x480x16x0", cvar_t::type_text, nullptr, 0);
    // A second record whose name differs only in case is linked to the first, so a set through
    // either one shows in both.
    cvar_t second("R_MODE", "1x1", cvar_t::type_text, nullptr, 0);
    cvar_t other("r_device", "gl", cvar_t::type_text, nullptr, 0);
    ASSERT_TRUE(cvar_register_variable(&first, 0));
    ASSERT_TRUE(cvar_register_variable(&second, 0));
    ASSERT_TRUE(cvar_register_variable(&other, 0));
    // Option value 1 is refused.
    EXPECT_FALSE(cvar_register_variable(&other, 1)) << "unknown options";
    EXPECT_EQ(second.link(), &first);
    second.set("800x600");
    EXPECT_STREQ(first.value(), "800x600");
    EXPECT_STREQ(second.value(), "800x600");
    // Linking the first back to the second would make a loop, so it is refused.
    EXPECT_FALSE(cvar_link(&first, &second)) << "a loop";
    int count = 0;
    cvar_t* const* list = cvar_get_list(&count);
    // The list counts three records in registration order, including the linked one.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[0], &first);
    EXPECT_EQ(list[2], &other);
}

TEST_F(console_test, config_is_written_and_read_back_before_registration)
{
    {
        // The variables live in this scope only, so they are gone before the file is read back.
        cvar_t mode("r_mode", "640x480x16x0", cvar_t::type_text, nullptr, 0);
        cvar_t name("g_name", "", cvar_t::type_text, nullptr, 0);
        ASSERT_TRUE(cvar_register_variable(&mode, 0));
        ASSERT_TRUE(cvar_register_variable(&name, 0));
        ASSERT_TRUE(cmd_execute("r_mode 800x600"));
        // The value's quote, backslash and newline must be escaped in the file, as the expected
        // text shows.
        name.set("say \"hi\"; C:\\x\nnext");
        // s_volume was never registered, yet it is kept and written.
        cvar_set_or_keep("s_volume", "0.5");  // kept for a variable this run never registered
        ASSERT_TRUE(process_store_cfg("/config.cfg"));
    }
    EXPECT_EQ(home_text("config.cfg"), "// console variables, run as commands at start\n"
                                       "set r_mode \"800x600\"\n"
                                       "set g_name \"say \\\"hi\\\"; C:\\\\x\\nnext\"\n"
                                       "set s_volume \"0.5\"\n");

    engine_reset();
    ASSERT_TRUE(vfs_init_from_host());
    // The config is loaded before registration, so registering takes the stored value, keeps the
    // declared default, and runs no callback.
    ASSERT_TRUE(console_load_config());
    cvar_t mode("r_mode", "640x480x16x0", cvar_t::type_text, note_change, 0);
    cvar_t name("g_name", "", cvar_t::type_text, nullptr, 0);
    ASSERT_TRUE(cvar_register_variable(&mode, 0));
    ASSERT_TRUE(cvar_register_variable(&name, 0));
    EXPECT_STREQ(mode.value(), "800x600");
    EXPECT_STREQ(mode.default_text(), "640x480x16x0");
    EXPECT_STREQ(name.value(), "say \"hi\"; C:\\x\nnext");
    EXPECT_TRUE(changes.empty());
}

TEST_F(console_test, config_values_that_are_no_numbers_too_long_or_out_of_range_are_reported_and_not_kept)
{
    const std::string long_name(70000, 'v');
    // Each line breaks one rule: not a number, out of range, too long for 32 bits or a double's
    // range, an overlong name, or an overlong text.
    std::ofstream(home_ / "config.cfg") << "set g_fps nan\n"
                                        << "set g_density -1e30\n"
                                        << "set g_count 12345678901234567890\n"
                                        << "set g_far 12345678901234567890\n"
                                        << "set g_speed 0x10\n"
                                        << "set g_scale -2.5e3\n"
                                        << "set " << long_name << " 1\n"
                                        << "set g_text \"" << std::string(2000, 't') << "\"\n";
    ASSERT_TRUE(console_load_config());
    cvar_t fps("g_fps", "0", cvar_t::type_integer, nullptr, 0);
    cvar_t density("g_density", "1.0", cvar_t::type_real, nullptr, 0);
    cvar_t count("g_count", "3", cvar_t::type_integer, nullptr, 0);
    cvar_t far("g_far", "2.0", cvar_t::type_real, nullptr, 0);
    cvar_t speed("g_speed", "1", cvar_t::type_integer, nullptr, 0);
    cvar_t scale("g_scale", "1.0", cvar_t::type_real, nullptr, 0);
    // Registration is where the stored values are checked against each variable's type.
    for (cvar_t* variable : {&fps, &density, &count, &far, &speed, &scale})
        ASSERT_TRUE(cvar_register_variable(variable, 0));
    // Refused values leave the default; numbers within range are taken as written.
    EXPECT_STREQ(fps.value(), "0");
    EXPECT_STREQ(density.value(), "1.0");
    EXPECT_STREQ(count.value(), "3");
    EXPECT_STREQ(far.value(), "2.0");
    // Hex for an integer and an exponent for a real are accepted and kept as written.
    EXPECT_STREQ(speed.value(), "0x10");
    EXPECT_STREQ(scale.value(), "-2.5e3");
    // Each refusal is logged exactly once, naming the file, the variable and the rule broken.
    for (const char* reported : {"/config.cfg: \"g_fps\" = \"nan\" is not a whole number of 32 bits",
                                 "/config.cfg: \"g_density\" = \"-1e30\" is not a number within -1e9..1e9",
                                 "/config.cfg: \"g_count\" = \"12345678901234567890\" is not a whole number",
                                 "/config.cfg: \"g_far\" = \"12345678901234567890\" is not a number within",
                                 "names a variable longer than the 63 characters", "\"g_text\" = \"tttt"})
        EXPECT_EQ(engine_log_matching(reported).size(), 1u) << reported;

    // A set from the console is checked the same way; nothing refused is written back.
    ASSERT_TRUE(cmd_execute("g_density inf"));
    EXPECT_STREQ(density.value(), "1.0");
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    const std::string written = home_text("config.cfg");
    for (const char* refused : {"nan", "1e30", "12345678901234567890", "vvvv", "tttt", "inf"})
        EXPECT_EQ(written.find(refused), std::string::npos) << refused << " in " << written;
}

TEST_F(console_test, config_keeps_the_comment_lines_a_user_wrote_into_it)
{
    cvar_t mode("r_mode", "640x480x16x0", cvar_t::type_text, nullptr, 0);
    ASSERT_TRUE(cvar_register_variable(&mode, 0));
    // Comment lines the user wrote are kept in their order, with CRLF made LF. The old set line is
    // dropped with its trailing comment, and the variable is written afresh after the comments.
    std::ofstream(home_ / "config.cfg") << "// console variables, run as commands at start\n"
                                        << "// my laptop: keep the small mode\r\n"
                                        << "set r_mode \"800x600\"  // set by hand\n"
                                        << "  # old sound setting\n";
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    // A second store reads the kept comments back and writes them once, not twice.
    ASSERT_TRUE(process_store_cfg("/config.cfg")) << "kept again, not doubled";
    EXPECT_EQ(home_text("config.cfg"), "// console variables, run as commands at start\n"
                                       "// my laptop: keep the small mode\n"
                                       "  # old sound setting\n"
                                       "set r_mode \"640x480x16x0\"\n");
}

TEST_F(console_test, config_that_cannot_be_written_is_reported)
{
    // A folder that does not exist makes the write fail, and the failure is logged once.
    EXPECT_FALSE(process_store_cfg("/no/such/folder/config.cfg"));
    EXPECT_EQ(engine_log_matching("cannot write /no/such/folder/config.cfg").size(), 1u);
    // Loading with no config file still succeeds.
    EXPECT_TRUE(console_load_config()) << "no config yet is fine";
}

TEST_F(console_test, config_keeps_the_keys_bound_with_bind_and_is_replaced_whole)
{
    ASSERT_TRUE(cmd_execute("bind F5 screenshot"));
    ASSERT_TRUE(cmd_execute("bind F6 record \"two words\""));
    // A binding the game made itself, with these flag arguments, is not written.
    ASSERT_TRUE(bind_add_cmd("F7", "quit", 1, 0)) << "a binding the game made itself is not the user's";
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    const std::string written = home_text("config.cfg");
    EXPECT_NE(written.find("bind \"F5\" \"screenshot\"\n"), std::string::npos) << written;
    // The words after the key are joined into one quoted command.
    EXPECT_NE(written.find("bind \"F6\" \"record two words\"\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("F7"), std::string::npos) << written;
    // The store writes through config.cfg.new, and that file is gone after a write that succeeds.
    EXPECT_FALSE(std::filesystem::exists(home_ / "config.cfg.new"));

    // Read back in a new run, the bindings are there and are written again.
    engine_reset();
    ASSERT_TRUE(vfs_init_from_host());
    ASSERT_TRUE(console_load_config());
    ASSERT_NE(bind_get("F5"), nullptr);
    EXPECT_STREQ(bind_get("F5")->command, "screenshot");

    // A write that cannot finish leaves the old file whole.
    std::filesystem::create_directory(home_ / "config.cfg.new");
    EXPECT_FALSE(process_store_cfg("/config.cfg"));
    EXPECT_EQ(home_text("config.cfg"), written);
    ASSERT_TRUE(std::filesystem::remove(home_ / "config.cfg.new"));
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    EXPECT_EQ(home_text("config.cfg"), written);
}

TEST_F(console_test, config_keeps_the_players_own_bindings_and_reads_them_back)
{
    ASSERT_TRUE(bind_add_imp("i", "impulse_100", 0, 1));
    // The last argument 1 marks the player's own bindings; j, added with 0, is left out of the
    // file.
    ASSERT_TRUE(bind_add_cmd("F10", "screenshot", 0, 1));
    ASSERT_TRUE(bind_add_imp("j", "impulse_101", 0, 0)) << "a binding of the game's own is not kept";
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    const std::string written = home_text("config.cfg");
    // An impulse binding is written as its context and the number taken from the impulse name.
    EXPECT_NE(written.find("bind_impulse \"i\" 0 100\n"), std::string::npos) << written;
    EXPECT_NE(written.find("bind_command \"F10\" 0 \"screenshot\"\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\"j\""), std::string::npos) << written;

    engine_reset();
    ASSERT_TRUE(vfs_init_from_host());
    ASSERT_TRUE(console_load_config());
    // Read back in a new run, the binding keeps its impulse number, its context and its flags.
    const bind_t* key = bind_get("i");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->impulse, 100);
    EXPECT_EQ(key->context, 0);
    EXPECT_EQ(key->flags, 1);
    ASSERT_NE(bind_get("F10"), nullptr);
    EXPECT_STREQ(bind_get("F10")->command, "screenshot");
    // Storing again writes the same text, so the bindings survive another run.
    ASSERT_TRUE(process_store_cfg("/config.cfg"));
    EXPECT_EQ(home_text("config.cfg"), written) << "kept again by the next run";

    // After both commands, k has no binding, and the usage line is logged once.
    ASSERT_TRUE(cmd_execute("bind_impulse k 0 999"));
    ASSERT_TRUE(cmd_execute("bind_impulse k 0"));
    EXPECT_EQ(bind_get("k"), nullptr);
    EXPECT_EQ(engine_log_matching("usage: bind_impulse KEY CONTEXT IMPULSE").size(), 1u);
}

}  // namespace
