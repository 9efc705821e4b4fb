#pragma once

// Start-up work that may run beside the loop: loading a library, reading a
// configuration. runAside() starts `work` on a helper thread of its own and
// returns at once; the thread is joined when the process exits, so a run
// that ends early never unloads code the work is still running. The work
// must guard itself (std::call_once or the like) for the thread that needs
// its result and may come first.
namespace rt {

void runAside(void (*work)());

} // namespace rt
