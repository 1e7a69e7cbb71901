// The main of a fuzz target in the sanitized build: the same target source as the libFuzzer program,
// run without libFuzzer so that it links the objects the tests use and CI compiles the module once.
// It runs the target on the empty input and every seed, then on edits of the seeds until the time or
// the count is spent, and says how many inputs ran. Nothing guides the edits; coverage-guided runs are
// the libFuzzer build's (tools/fuzz-run.sh).
//
//     fuzz_smoke_NAME [-seconds=S] [-runs=N] [-seed=N] [-max_len=N] [-crash=FILE] CORPUS...
//
// CORPUS is a folder of seeds or one seed file. -seconds (5) bounds the whole run, -runs (none) the
// number of inputs; -seed (1) starts the edits' generator, so one seed gives the same inputs in the same
// order; -max_len bounds the edited inputs (4096, or the longest seed). A sanitizer's report or a trap
// ends the run with the input written to -crash (crash-NAME in the current folder).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sanitizer/lsan_interface.h>
#include <vector>

#include "crash_report.h"
#include "input_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined by the targets that set up once before their first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// A sanitizer's report aborts, so the crash report sees the input it came from; the options in the
// environment still win.
extern "C" const char* __asan_default_options() { return "abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:abort_on_error=1:print_stacktrace=1"; }

namespace {

// The seed files, in the order they run, and their bytes.
struct seeds_t {
    std::vector<std::string> paths;
    std::vector<fuzz_bytes_t> bytes;
};

struct options_t {
    double seconds = 5;
    uint64_t runs = 0;  // 0: no bound
    uint64_t seed = 1;
    size_t max_len = 0;  // 0: 4096 or the longest seed
    std::string crash;
    std::vector<std::string> corpora;
};

// Reads "-name=value" options and corpus paths; false, with a message, on an unknown or bad option.
bool read_options(const int argc, char** argv, options_t& options)
{
    options.crash = "crash-" + std::filesystem::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.empty() || argument[0] != '-') {
            options.corpora.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const char* const value = equals == std::string::npos ? "" : argv[i] + equals + 1;
        char* end = nullptr;
        if (name == "-seconds")
            options.seconds = std::strtod(value, &end);
        else if (name == "-runs")
            options.runs = std::strtoull(value, &end, 10);
        else if (name == "-seed")
            options.seed = std::strtoull(value, &end, 10);
        else if (name == "-max_len")
            options.max_len = std::strtoull(value, &end, 10);
        else if (name == "-crash") {
            options.crash = value;
            end = argv[i] + argument.size();
        }
        if (!end || *end != '\0' || *value == '\0') {
            std::fprintf(stderr, "smoke: bad option \"%s\"\n", argv[i]);
            return false;
        }
    }
    return true;
}

// Appends the seed file `path`; false, with a message, when it cannot be read.
bool read_seed(const std::filesystem::path& path, seeds_t& seeds)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "smoke: cannot read \"%s\"\n", path.c_str());
        return false;
    }
    seeds.paths.push_back(path.string());
    seeds.bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The seeds of every corpus, a folder's files in name order; false, with a message, when one is missing.
bool read_seeds(const std::vector<std::string>& corpora, seeds_t& seeds)
{
    for (const std::string& corpus : corpora) {
        std::error_code error;
        if (!std::filesystem::is_directory(corpus, error)) {
            if (!read_seed(corpus, seeds))
                return false;
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(corpus, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files)
            if (!read_seed(file, seeds))
                return false;
    }
    return true;
}

// Runs the target on a copy of `bytes` sized exactly, so a read past the end is a heap overflow.
void run_one(const char* label, const fuzz_bytes_t& bytes)
{
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    crash_report_begin(label, copy.get(), bytes.size());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    crash_report_clear();
}

}  // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    options_t options;
    seeds_t seeds;
    if (!read_options(argc, argv, options) || !read_seeds(options.corpora, seeds))
        return 2;
    size_t max_len = options.max_len;
    if (max_len == 0) {
        max_len = 4096;
        for (const fuzz_bytes_t& bytes : seeds.bytes)
            max_len = std::max(max_len, bytes.size());
    }
    std::printf("smoke: %zu seeds, edits from seed %llu, inputs up to %zu bytes\n", seeds.bytes.size(),
                static_cast<unsigned long long>(options.seed), max_len);
    std::fflush(stdout);
    crash_report_install(options.crash.c_str());
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    // The empty input first and then every seed, whatever the bounds, as libFuzzer runs them.
    uint64_t runs = 0;
    char label[1024];
    std::snprintf(label, sizeof label, "run 1, the empty input");
    run_one(label, {});
    for (runs = 1; runs <= seeds.bytes.size(); ++runs) {
        std::snprintf(label, sizeof label, "run %llu, the seed file %s", static_cast<unsigned long long>(runs + 1),
                      seeds.paths[runs - 1].c_str());
        run_one(label, seeds.bytes[runs - 1]);
    }
    input_mutator_t mutator(options.seed, max_len);
    const auto elapsed = [&started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    for (; (options.runs == 0 || runs < options.runs) && elapsed() < options.seconds; ++runs) {
        std::snprintf(label, sizeof label, "run %llu, an edit from seed %llu",
                      static_cast<unsigned long long>(runs + 1), static_cast<unsigned long long>(options.seed));
        run_one(label, mutator.next(seeds.bytes));
    }
    std::printf("smoke: %llu runs in %.1f s\n", static_cast<unsigned long long>(runs), elapsed());
    std::fflush(stdout);
    // Leaks are looked for now, while the state the target keeps for the whole run (a loaded sample, the
    // last input's process) is still held: once the statics are destroyed at exit it would look leaked.
    // A leak ends the process here; the check at exit is then left out.
    __lsan_do_leak_check();
    return 0;
}
