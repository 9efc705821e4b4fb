#pragma once
// The engine's process-wide objects (the managers' boards, timers, effect
// canvas and sounds, the run-time model and the shared references) let go
// of in one call: the game module's clean-up calls it before the core and
// the services go, so nothing of the engine is left for the exit handlers.

namespace quarklab {

void releaseEngineState();

} // namespace quarklab
