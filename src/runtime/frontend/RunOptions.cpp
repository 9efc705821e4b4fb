/*
 * Turns command-line arguments into a RunOptions in one pass from left to right. Each known flag
 * fills its own field and, where it takes a value, uses up the next argument too. The first
 * missing or malformed value ends the parse with an error, so no half-filled options are returned.
 */
#include "runtime/frontend/RunOptions.hpp"

#include <charconv>

namespace rt::frontend {

namespace {

// Accepts the text only if all of it is one number that fits T. "12x" stops before the end, " 12"
// and "+12" do not start with a digit, and an overflow sets ec. With an unsigned T a minus sign
// fails as well.
template <class T>
bool parseInteger(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Splits at the first colon, so the path may hold more of them: "500:a:b.png" gives 500 and
// "a:b.png". An empty path or a negative time fails, and out is then left untouched.
bool parseTimedFile(const std::string& text, TimedFile& out) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    std::int64_t ms = 0;
    if (!parseInteger(text.substr(0, colon), ms) || ms < 0) return false;
    out.atMs = ms;
    out.path = text.substr(colon + 1);
    return true;
}

}  // namespace

Result<RunOptions, Error> parseRunOptions(const std::vector<std::string>& args) {
    RunOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The flag's value: the next argument.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            // Moving i here keeps the loop from reading the value as a flag. The value is taken
            // whatever it looks like: "--input --headless" names a file "--headless" and leaves
            // headless off.
            out = args[++i];
            return true;
        };
        auto missing = [&a] { return Error{a + " needs a value"}; };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--virtual-clock") {
            o.virtualClock = true;
        } else if (a == "--run-for") {
            if (!value(v)) return missing();
            std::int64_t ms = 0;
            if (!parseInteger(v, ms) || ms < 0)
                return Error{"--run-for needs a number of milliseconds, not \"" + v + "\""};
            o.runForMs = ms;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return missing();
        } else if (a == "--snapshot" || a == "--dump-scene") {
            if (!value(v)) return missing();
            TimedFile tf;
            if (!parseTimedFile(v, tf))
                return Error{a + " needs MS:FILE, not \"" + v + "\""};
            (a == "--snapshot" ? o.snapshots : o.sceneDumps).push_back(tf);
        } else if (a == "--device-profile") {
            if (!value(o.deviceProfile)) return missing();
        } else if (a == "--seed") {
            if (!value(v)) return missing();
            std::uint64_t seed = 0;
            if (!parseInteger(v, seed))
                return Error{"--seed needs a whole number, not \"" + v + "\""};
            // The optional keeps "--seed 0" distinct from no --seed at all.
            o.seed = seed;
        } else if (a == "--storage-dir") {
            if (!value(o.storageDir)) return missing();
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            // Whatever follows an unknown flag is parsed as an argument of its own, so a known
            // flag there still takes effect.
            o.rest.push_back(a);
        }
    }
    return o;
}

Result<RunOptions, Error> parseRunOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseRunOptions(args);
}

// This text is separate from the parser's chain of flags, so a flag added there must be added here
// by hand.
const char* runOptionsUsage() {
    return "  --headless              no window; render off screen\n"
           "  --virtual-clock         application time runs as fast as the loop allows\n"
           "  --run-for MS            exit after MS milliseconds of application time\n"
           "  --input FILE            scripted pointer input (MS down|move|up X Y, MS wheel X Y DELTA)\n"
           "  --snapshot MS:FILE.png  write the frame at MS to a PNG file (repeatable)\n"
           "  --dump-scene MS:FILE    write the display tree at MS to a text file (repeatable)\n"
           "  --device-profile NAME   pretend to be this device\n"
           "  --seed N                seed the random source\n"
           "  --storage-dir DIR       application storage folder\n"
           "  --verbose               developer traces on stderr (without it only warnings and errors)\n";
}

}  // namespace rt::frontend
