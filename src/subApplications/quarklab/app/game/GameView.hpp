#pragma once
// The in-game view shown around the board while a level is played: area
// picture, quit and mute buttons, the score meter with its target stars,
// and inside it the number panel. It holds no game state: the engine
// writes the numbers through the game screen.

#include <memory>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"
#include "subApplications/quarklab/app/game/NumberPanel.hpp"

namespace rt {
class Bitmap;
} // namespace rt

namespace quarklab {

class GameView : public rt::Sprite {
public:
    // For the current area and level of DataModel.
    explicit GameView(const GameContext& context);

    const std::shared_ptr<NumberPanel>& numbersPanel() const { return numbersPanel_; }
    const std::shared_ptr<rt::Sprite>& closeButton() const { return closeButton_; }
    const std::shared_ptr<rt::Sprite>& muteButton() const { return muteButton_; }
    // Fill width = value / last target x mask width (not bounded: the mask
    // hides what lies beyond).
    void setPointsBarPosition(double value);
    // 0 sound on, 1 muted: the picture follows, then the sound manager.
    void updateMuteButton(int state);
    int audioState() const { return audioState_; }
    // With true, releases the pixels of the area picture, fill and mask.
    void cleanup(bool appWillExit);

    const std::shared_ptr<rt::Bitmap>& background() const { return background_; }
    const std::shared_ptr<rt::Sprite>& pointsMeter() const { return pointsMeter_; }
    const std::shared_ptr<rt::Bitmap>& pointsMeterMask() const { return pointsMeterMask_; }
    const std::shared_ptr<rt::Bitmap>& pointsMeterFill() const { return pointsMeterFill_; }
    const std::vector<std::shared_ptr<rt::Bitmap>>& targetStars() const { return targetStars_; }
    const std::shared_ptr<rt::Bitmap>& soundOnButton() const { return soundOnButton_; }
    const std::shared_ptr<rt::Bitmap>& soundOffButton() const { return soundOffButton_; }

private:
    const GameContext& ctx_;
    std::shared_ptr<rt::Bitmap> background_;
    std::shared_ptr<rt::Sprite> closeButton_, muteButton_;
    std::shared_ptr<rt::Bitmap> soundOnButton_, soundOffButton_;
    std::shared_ptr<NumberPanel> numbersPanel_;
    std::shared_ptr<rt::Sprite> pointsMeter_;
    std::shared_ptr<rt::Bitmap> meterBackground_, pointsMeterMask_, pointsMeterFill_;
    std::vector<std::shared_ptr<rt::Bitmap>> targetStars_;
    double lastTarget_ = 0;
    double maskWidth_ = 0;
    int audioState_ = 0;
};

} // namespace quarklab
