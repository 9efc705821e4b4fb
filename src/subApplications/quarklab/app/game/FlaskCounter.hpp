#pragma once
// One flask counter of the number panel: the flask picture on its
// background and the count picture over it.

#include <memory>

#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"

namespace rt {
class Bitmap;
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

} // namespace quarklab
