/*
 * Both calls share one mode in a function-local static, which is set up on first use.
 */
#include "runtime/display/Multitouch.hpp"

namespace rt {

namespace {
MultitouchInputMode& mode() {
    static MultitouchInputMode current = MultitouchInputMode::Gesture;
    return current;
}
} // namespace

MultitouchInputMode Multitouch::inputMode() { return mode(); }

void Multitouch::setInputMode(MultitouchInputMode m) { mode() = m; }

} // namespace rt
