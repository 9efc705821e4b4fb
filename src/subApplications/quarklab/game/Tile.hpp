#pragma once
// A board cell. It carries at most one blocker, takes pointer input and
// forwards it to the rules engine.

#include <memory>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/Blocker.hpp"
#include "subApplications/quarklab/interaces/IBlitable.hpp"

namespace rt {
class MouseEvent;
}

namespace quarklab {

class Tile : public rt::Sprite, public IBlitable {
public:
    // Subscribes the cell to the board-wide GameEvent types.
    Tile();
    ~Tile() override;

    int col = 0;
    int row = 0;

    TileKind type() const { return type_; }
    // Blank switches input off, any other kind on; then redraws the skin
    // from the entry of TileSkins numbered by the kind.
    void setType(TileKind type);

    const std::shared_ptr<Blocker>& blocker() const { return blocker_; }
    // None removes the previous blocker's display from its container; any
    // value then switches input on unless the cell is BLANK.
    void setBlocker(std::shared_ptr<Blocker> blocker);

    bool inputEnabled() const { return inputEnabled_; }
    void enable();
    void disable();

    void toggleHint(bool on);
    bool hinted() const { return hinted_; }

    // IBlitable
    int blitCurrentFrame() const override { return frame_; }
    void setBlitCurrentFrame(int frame) override { frame_ = frame; }
    int delay() const override { return delay_; }
    void setDelay(int delay) override;
    int getNextBlitCurrentFrame(const std::string& effectKind, int totalFrames) override;

    void destroy();

    std::string className() const override { return "Tile"; }
    // Scene dumps add the cell's column, row and type.
    void describe(rt::Description& d) const override;

private:
    void drawSkin(const std::string& assetName);
    void onGameEvent(rt::Event& e);
    void onPress(rt::Event& e);
    void onOver(rt::Event& e);
    void onUp(rt::Event& e);

    TileKind type_ = TileKind::Blank;
    std::shared_ptr<Blocker> blocker_;
    std::shared_ptr<rt::Bitmap> skin_;
    bool inputEnabled_ = false;
    bool subscribed_ = false;
    bool hinted_ = false;
    int frame_ = 0;
    int delay_ = 0;
    int stepCounter_ = 0;
};

} // namespace quarklab
