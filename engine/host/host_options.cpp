/*
 * Turns the host's command line into host_options_t and the global host settings. Host options
 * begin with --, plus -h. An option that takes a value consumes the next argument, and a later
 * copy of an option overrides an earlier one. Every other argument not starting with -- passes
 * through to the module in order after the program name, so -map NAME arrives as two entries. The
 * first problem found stops parsing and is described in `problem`.
 */
#include "host_options.h"

#include <unistd.h>

#include <climits>

#include "engine/host.h"
#include "engine/input_script.h"
#include "engine/scanner.h"

namespace {

// True for a text of decimal digits alone (a count too large to read is still a count).
bool is_digits(const char* text)
{
    // Empty text is not a count.
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// The data folder of the source tree this host was built from, the default game data root.
std::string default_data_root()
{
#ifdef KAVRENTA_DEFAULT_DATA
    return KAVRENTA_DEFAULT_DATA;
#else
    return "data";
#endif
}

// Reads the whole number of `option` within minimum..maximum; false with `problem` saying what is wrong.
bool parse_whole(const std::string& option, const char* text, long minimum, long maximum, long& value,
                 std::string& problem)
{
    int64_t read = 0;
    const number_fault_t fault = scanner_read_whole(text, minimum, maximum, read);
    if (fault == number_fault_t::none) {
        value = static_cast<long>(read);
        return true;
    }
    const std::string given = option + " " + text;
    const std::string range = std::to_string(minimum) + " to " + std::to_string(maximum);
    // Digits alone that the scanner cannot read are called out of range, so "--frames
    // 99999999999999999999" says out of range while "--frames ten" says not a whole number.
    if (fault == number_fault_t::out_of_range || (fault == number_fault_t::not_a_number && is_digits(text)))
        problem = given + " is out of range (" + range + ")";
    else
        problem = given + " is not a whole number (" + range + ")";
    return false;
}

}  // namespace

const char* host_version()
{
#ifdef KAVRENTA_VERSION
    return "kavrenta " KAVRENTA_VERSION "\n";
#else
    return "kavrenta\n";
#endif
}

const char* host_usage()
{
    // Lists the host options, then the module arguments that pass through.
    return "usage: kavrenta [host options] [module arguments]\n"
           "  --frames N      quit after N frames (default: run until quit)\n"
           "  --data DIR      read-only game data root (default: the repository's data/)\n"
           "  --home DIR      documents folder; the game's home is DIR/Kavrenta (default: ~/Documents)\n"
           "  --dt SECONDS    fixed frame time (default 1/60)\n"
           "  --realtime      use wall-clock frame time\n"
           "  --draw          paint every frame, not only those a screenshot is taken of\n"
           "  --seed N        seed of the random source (default 1)\n"
           "  --input FILE    scripted input\n"
           "  --video sdl|headless  a window (the default with a display and no --frames) or none\n"
           "  --record FILE   write what the player did as an input script that --input replays\n"
           "  --drawn-text FILE  append the text each screenshot's frame drew to FILE\n"
           "  --sound DRIVER  openal: play sound through OpenAL; none: record it only (default)\n"
           "  -h, --help      this text\n"
           "  --version       the host's version\n"
           "module arguments: -map NAME, -edit, -default_controls, -project DIR, -homeless\n";
}

bool parse_host_options(int argc, char** argv, host_options_t& options, std::string& problem)
{
    host_settings_t& settings = host_settings();
    // Reset on every call, so a run without --data uses the built-in root even after an earlier
    // parse set another.
    settings.data_root = default_data_root();
    // argv[0] stays the first module argument, and "kavrenta" is used when argc is 0.
    options.module_arguments = {argc > 0 ? argv[0] : "kavrenta"};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        // Advances i, so the value is never read again as an option; it is called only after
        // has_value is checked.
        auto value = [&]() { return argv[++i]; };
        if (option == "-h" || option == "--help") {
            // Help and version only set flags, and parsing goes on so later problems are still
            // reported.
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--realtime") {
            settings.realtime = true;
        } else if (option == "--draw") {
            settings.draw = true;
        } else if (option == "--sound") {
            const std::string driver = has_value ? value() : "";
            // A missing value reads as empty text and gets its own message.
            if (driver != "openal" && driver != "none") {
                problem = has_value ? "--sound " + driver + " is not a sound driver (openal or none)"
                                    : "--sound needs a value";
                return false;
            }
            settings.sound_driver = driver;
        } else if (option == "--frames" || option == "--data" || option == "--home" || option == "--dt" ||
                   option == "--seed" || option == "--input" || option == "--drawn-text" || option == "--video" ||
                   option == "--record") {
            if (!has_value) {
                problem = option + " needs a value";
                return false;
            }
            const char* text = value();
            long number = 0;
            if (option == "--frames") {
                // Frame counts run from 0 to LONG_MAX.
                if (!parse_whole(option, text, 0, LONG_MAX, number, problem))
                    return false;
                options.frames = number;
            } else if (option == "--seed") {
                // Seeds run from 0 to UINT32_MAX.
                if (!parse_whole(option, text, 0, long(UINT32_MAX), number, problem))
                    return false;
                settings.seed = static_cast<uint32_t>(number);
            } else if (option == "--dt") {
                double seconds = 0.0;
                // Seconds run from 0 to inp_max_frame_seconds; any fault other than not_a_number
                // is reported as out of range.
                const number_fault_t fault = scanner_read_real(text, 0.0, inp_max_frame_seconds, seconds);
                if (fault != number_fault_t::none) {
                    problem = std::string("--dt ") + text +
                              (fault == number_fault_t::not_a_number ? " is not a number" : " is out of range") +
                              " (seconds from 0 to 10)";
                    return false;
                }
                settings.frame_seconds = seconds;
            } else if (option == "--data") {
                settings.data_root = text;
            } else if (option == "--home") {
                settings.documents = text;
            } else if (option == "--drawn-text") {
                settings.drawn_text = text;
            } else if (option == "--video") {
                // Only sdl or headless is accepted, and the choice goes to options, not settings.
                if (std::string(text) != "sdl" && std::string(text) != "headless") {
                    problem = std::string("--video ") + text + " is neither sdl nor headless";
                    return false;
                }
                options.video = text;
            } else if (option == "--record") {
                options.record = text;
            } else {
                // The one option of this group left here is --input.
                settings.input_script = text;
            }
        } else if (option.starts_with("--")) {
            problem = "unknown option " + option;
            return false;
        } else {
            options.module_arguments.push_back(option);
        }
    }
    return true;
}
