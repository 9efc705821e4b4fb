#pragma once
// The blocker of one cell: cage, slime or smoke (BlockerKind).

#include <memory>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/constants/Types.hpp"

namespace quarklab {

class Blocker : public rt::Sprite {
public:
    Blocker() = default;

    BlockerKind type() const { return type_; }
    // Redraws the skin: entry (the kind's number - 1) of BlockerSkins,
    // unscaled.
    void setType(BlockerKind type);

    // Set when a double smoke was reduced to a single one; the smoke takes
    // no further hit until BLOCKER_SMOKE_RESET clears it.
    bool isSetOnThisDestroy = false;

    std::string className() const override { return "Blocker"; }

private:
    BlockerKind type_ = BlockerKind::None;
    std::shared_ptr<rt::Bitmap> skin_;
};

} // namespace quarklab
