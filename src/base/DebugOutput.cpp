/*
 * Sends each line either to an installed sink or to standard error; the sink is asked first, so
 * tests see lines even while tracing is off.
 */
#include "base/DebugOutput.hpp"

#include <cstdio>
#include <utility>

#include "runtime/loop/Trace.hpp"

namespace base {

namespace {
// Built on first use, so output from another file's static initializers finds a constructed sink.
DebugSink& sink() {
    static DebugSink s;
    return s;
}
} // namespace

namespace {
void write(std::string_view line, bool always) {
    if (sink()) {
        sink()(line);
        return;
    }
    if (!always && !rt::tracing()) return;
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}
} // namespace

void debugOutput(std::string_view line) { write(line, false); }

void warningOutput(std::string_view line) { write(line, true); }

DebugSink setDebugSink(DebugSink s) {
    return std::exchange(sink(), std::move(s));
}

DebugCapture::DebugCapture()
    : previous_(setDebugSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

DebugCapture::~DebugCapture() {
    setDebugSink(std::move(previous_));
}

} // namespace base
