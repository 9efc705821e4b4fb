#pragma once
// An optional observer of what the engine does, for the simulator's trace:
// score operations, sounds asked for, animation batches and level-state
// changes, in the order they happen. Nothing is traced without one.

#include <functional>

#include "runtime/data/Json.hpp"

namespace quarklab {

class EngineTrace {
public:
    static std::function<void(const rt::json::Value&)> sink;
    static bool on() { return static_cast<bool>(sink); }
    static void emit(rt::json::Value line) {
        if (sink) sink(line);
    }
};

} // namespace quarklab
