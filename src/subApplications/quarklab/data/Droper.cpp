/*
 * Keeps the remaining count of one flask kind and passes each change to the game screen, if there
 * is one.
 */
#include "subApplications/quarklab/data/Droper.hpp"

#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

Droper::Droper(const DroperEntry& entry) : type_(entry.type), initialQuantity_(entry.quantity) {
    // Needs type_ and initialQuantity_, both already set by the initialiser list, to address the
    // counter and show the starting amount.
    setQuantity(entry.quantity);
    typeIndex_ = entry.typeIndex;
}

void Droper::setQuantity(int q) {
    quantity_ = q;
    if (auto* screen = References::gameScreen) (void)screen->setFlaskQuantity(counterNumber(), q, initialQuantity_);
}

int Droper::counterNumber() const {
    if (type_.empty()) return 0;
    const char c = type_.back();
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

} // namespace quarklab
