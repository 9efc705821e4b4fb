/*
 * Keeps the pointer that get() dereferences, null until install() runs, without owning it.
 */
#include "subApplications/quarklab/game/BoardActions.hpp"

namespace quarklab {

constinit BoardActions* BoardActions::installed_ = nullptr;

void BoardActions::install(BoardActions* actions) { installed_ = actions; }

} // namespace quarklab
