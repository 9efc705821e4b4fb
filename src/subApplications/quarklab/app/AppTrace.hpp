#pragma once
// The game module's developer traces: "[Quarklab] text" on the debug output.

#include "base/DebugOutput.hpp"

namespace quarklab {

inline constexpr base::ModuleTrace trace{"Quarklab"};

} // namespace quarklab
