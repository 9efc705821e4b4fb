#pragma once
// The debug output of modules and of the framework base: developer trace
// lines (traceOut, the dependency reader's lines, the object tracker's
// report) go to standard error, one write per line, while tracing is on
// (runtime/loop/Trace.hpp; the launchers turn it on with --verbose);
// warnings, for what went wrong, go there always. Tests put a sink in its
// place to read what was written (both kinds, whether tracing is on or not).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

using DebugSink = std::function<void(std::string_view line)>;

// Writes one trace line (the text and a line break).
void debugOutput(std::string_view line);
// Writes one line about something that went wrong, also without tracing.
void warningOutput(std::string_view line);

// Replaces the sink; an empty sink restores standard error. Returns the
// previous sink.
DebugSink setDebugSink(DebugSink sink);

// The traces of one module: each line goes to debugOutput behind the
// module's tag, "[Quarklab] text". A module defines one, as
// `inline constexpr base::ModuleTrace trace{"Quarklab"};`.
struct ModuleTrace {
    std::string_view tag;

    void operator()(std::string_view text) const {
        std::string line;
        line.reserve(tag.size() + text.size() + 3);
        line.append("[").append(tag).append("] ").append(text);
        debugOutput(line);
    }
};

// Collects the debug output while it lives, then puts the previous sink back.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    DebugSink previous_;
};

} // namespace base
