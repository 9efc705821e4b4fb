#pragma once
// The number panel under the board: score, moves or time, the booster
// dock and three flask counters. It holds no game state: the engine writes
// the numbers through the game screen.

#include <memory>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"
#include "subApplications/quarklab/app/game/BoosterDock.hpp"
#include "subApplications/quarklab/app/game/FlaskCounter.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"

namespace rt {
class Bitmap;
class TextField;
} // namespace rt

namespace quarklab {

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

} // namespace quarklab
