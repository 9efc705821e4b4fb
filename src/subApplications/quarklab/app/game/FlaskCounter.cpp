/*
 * Stacks a background, a flask picture and a count picture, and replaces the count picture
 * whenever a quantity is set. The context is kept by reference, so it must outlive the counter.
 */
#include "subApplications/quarklab/app/game/FlaskCounter.hpp"

#include <string>

#include "runtime/display/Bitmap.hpp"

namespace quarklab {

FlaskCounter::FlaskCounter(int flaskType, const GameContext& context) : flaskType_(flaskType), ctx_(context) {
    setName("flaskCounter" + std::to_string(flaskType));
    setMouseEnabled(false);
    setMouseChildren(false);
    background_ = scaledBitmap(ctx_, "BeakerCountBackground");
    addChild(background_);
    flaskImage_ = scaledBitmap(ctx_, "DropFlask" + std::to_string(flaskType));
    // Centred on the background's height: 80 against a flask of 60 gives y = 10.
    flaskImage_->setY((background_->height() - flaskImage_->height()) / 2);
    addChild(flaskImage_);
}

void FlaskCounter::setFlaskCount(int quantity) {
    // The old picture goes first, so a quantity without a picture leaves count() null.
    if (count_) {
        if (count_->parent()) removeChild(count_.get());
        count_.reset();
    }
    auto pixels = ctx_.scaledPicture ? ctx_.scaledPicture("FlaskNum" + std::to_string(quantity), true) : nullptr;
    if (!pixels || pixels->width() <= 0) return;
    count_ = std::make_shared<rt::Bitmap>(pixels, true);
    count_->setName("flaskCount");
    count_->setX(flaskImage_->x() + (flaskImage_->width() - count_->width()) / 2);
    count_->setY(flaskImage_->y() + (flaskImage_->height() - count_->height()) / 2);
    addChild(count_);
}

} // namespace quarklab
