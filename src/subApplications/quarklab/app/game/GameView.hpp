#pragma once
// The pieces shown around the board while a level is played: the in-game
// view (area picture, quit and mute buttons, the score meter with its
// target stars) and inside it the number panel (score, moves or time, the
// booster dock, three flask counters). They hold no game state: the engine
// writes the numbers through the game screen.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"

namespace rt {
class Bitmap;
class TextField;
} // namespace rt

namespace quarklab {

class FlaskCounter : public rt::Sprite {
public:
    FlaskCounter(int flaskType, const GameContext& context);
    // Shows the picture "FlaskNum" + quantity centred on the flask; without
    // such a picture the counter shows no number.
    void setFlaskCount(int quantity);
    int flaskType() const { return flaskType_; }
    // The count picture shown, or null.
    const std::shared_ptr<rt::Bitmap>& count() const { return count_; }
    const std::shared_ptr<rt::Bitmap>& flaskImage() const { return flaskImage_; }
    const std::shared_ptr<rt::Bitmap>& background() const { return background_; }

private:
    int flaskType_;
    const GameContext& ctx_;
    std::shared_ptr<rt::Bitmap> background_, flaskImage_, count_;
};

class BoosterDock : public rt::Sprite {
public:
    static constexpr int SLOTS = 3;
    explicit BoosterDock(const GameContext& context);
    // The slot sprite 0..2; null outside.
    std::shared_ptr<rt::Sprite> getBoosterClip(int index) const;

private:
    std::vector<std::shared_ptr<rt::Sprite>> boosters_;
};

class NumberPanel : public rt::Sprite {
public:
    static constexpr int NUM_FLASKS = 3;
    NumberPanel(rt::Point screen, const GameContext& context);

    void displayMoves();
    void displayTime();
    const std::shared_ptr<rt::TextField>& scoreTxt() const { return scoreText_; }
    const std::shared_ptr<rt::TextField>& movesTxt() const { return moveOrTimeText_; }
    const std::shared_ptr<rt::TextField>& timeTxt() const { return moveOrTimeText_; }
    // Counter flaskIndex (1..3); false outside.
    bool toggleFlaskVisibility(int flaskIndex, bool value);
    // False outside 1..3 and when no picture shows the count.
    bool setFlaskQuantity(int flaskIndex, int currentQuantity, int maxQuantity);
    const std::shared_ptr<BoosterDock>& boosterDock() const { return boosterDock_; }
    // Lays the flask counters out; the view calls it once it has set the
    // panel's y and added it.
    void setupFlaskCounters();
    const std::vector<std::shared_ptr<FlaskCounter>>& flaskCounters() const { return flaskCounters_; }
    const std::shared_ptr<rt::Sprite>& background() const { return background_; }
    const std::shared_ptr<rt::Bitmap>& movesTitle() const { return movesTitle_; }
    const std::shared_ptr<rt::Bitmap>& timeTitle() const { return timeTitle_; }

private:
    std::shared_ptr<rt::TextField> makeField();

    rt::Point screen_;
    const GameContext& ctx_;
    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::Bitmap> movesTitle_, timeTitle_;
    std::shared_ptr<rt::TextField> scoreText_, moveOrTimeText_;
    std::shared_ptr<BoosterDock> boosterDock_;
    std::vector<std::shared_ptr<FlaskCounter>> flaskCounters_;
};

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
