#pragma once
// The record of one line blast sweep: where it started, its direction and
// how far it has run on each side.

#include <memory>

namespace quarklab {

class Atom;

struct PowerUpMapData {
    std::weak_ptr<Atom> source;
    int col = 0;
    int row = 0;
    bool horizontal = true;
    int steps = 0;
};

} // namespace quarklab
