#pragma once
// Command-line options shared by both launchers and the runtime demo:
// front-end choice, clock, scripted input, snapshots and scene dumps, the
// platform settings (device profile, random seed, storage folder) and the
// trace switch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"

namespace rt::frontend {

struct TimedFile {
    std::int64_t atMs = 0;
    std::string path;
};

struct RunOptions {
    bool headless = false;
    bool virtualClock = false;
    std::optional<std::int64_t> runForMs;
    std::string inputFile;
    std::vector<TimedFile> snapshots;   // --snapshot MS:FILE.png, repeatable
    std::vector<TimedFile> sceneDumps;  // --dump-scene MS:FILE, repeatable
    std::string deviceProfile;
    std::optional<std::uint64_t> seed;
    std::string storageDir;
    bool verbose = false;               // --verbose: developer traces on stderr
    std::vector<std::string> rest;      // arguments not known here
};

// Parses argv[1..argc). Unknown arguments are kept in `rest`; a known flag
// with a missing or malformed value is an error naming the flag.
Result<RunOptions, Error> parseRunOptions(int argc, const char* const* argv);
Result<RunOptions, Error> parseRunOptions(const std::vector<std::string>& args);

// The usage text of the flags above.
const char* runOptionsUsage();

}  // namespace rt::frontend
