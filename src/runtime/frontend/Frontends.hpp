#pragma once
// The two front-ends an App can run with.

#include <memory>
#include <string>

#include "runtime/frontend/App.hpp"

namespace rt::frontend {

// No display: the stage is drawn off screen only when a snapshot asks for
// it, and input comes from the --input script alone.
std::unique_ptr<Frontend> makeHeadlessFrontend();
// An SDL window (WindowFrontend.hpp).
std::unique_ptr<Frontend> makeWindowFrontend(const std::string& title);

} // namespace rt::frontend
