#include "base/DebugOutput.hpp"

#include <cstdio>
#include <utility>

namespace base {

namespace {
DebugSink& sink() {
    static DebugSink s;
    return s;
}
} // namespace

void debugOutput(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

DebugSink setDebugSink(DebugSink s) {
    return std::exchange(sink(), std::move(s));
}

DebugCapture::DebugCapture()
    : previous_(setDebugSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

DebugCapture::~DebugCapture() {
    setDebugSink(std::move(previous_));
}

} // namespace base
