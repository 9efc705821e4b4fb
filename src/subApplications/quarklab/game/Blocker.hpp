#pragma once
// The blocker of one cell: cage, slime or smoke (BlockerType).

#include <memory>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"

namespace quarklab {

class Blocker : public rt::Sprite {
public:
    Blocker() = default;

    int type() const { return type_; }
    // Redraws the skin: entry type - 1 of BlockerSkins, unscaled.
    void setType(int type);

    // Set when a double smoke was reduced to a single one; the smoke takes
    // no further hit until BLOCKER_SMOKE_RESET clears it.
    bool isSetOnThisDestroy = false;

    std::string className() const override { return "Blocker"; }

private:
    int type_ = 0;
    std::shared_ptr<rt::Bitmap> skin_;
};

} // namespace quarklab
