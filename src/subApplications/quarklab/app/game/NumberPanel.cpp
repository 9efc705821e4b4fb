/*
 * Lays out the score, the moves or time line and the booster dock as children of one centred
 * background picture, at fractions of its size, while the flask counters hang on the panel itself
 * and are placed against the screen. Moves and time share one text field, so changing between them
 * only swaps the title pictures. The counters exist only after setupFlaskCounters; until then both
 * flask methods return false.
 */
#include "subApplications/quarklab/app/game/NumberPanel.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"

namespace quarklab {

NumberPanel::NumberPanel(rt::Point screen, const GameContext& context) : screen_(screen), ctx_(context) {
    setName("numbersPanel");
    background_ = std::make_shared<rt::Sprite>();
    background_->setName("scoreBackground");
    auto panel = scaledBitmap(ctx_, "scoreBackground");
    background_->addChild(panel);
    const double w = panel->width(), h = panel->height();
    background_->setX(screen_.x / 2 - w / 2);
    addChild(background_);

    movesTitle_ = scaledBitmap(ctx_, "movesText");
    movesTitle_->setName("movesTitle");
    // Titles end at 17% of the panel's width and the values begin at 20%: on a panel 500 wide, 85
    // and 100.
    movesTitle_->setX(w * 0.17 - movesTitle_->width());
    movesTitle_->setY(h * 0.5);
    background_->addChild(movesTitle_);
    timeTitle_ = scaledBitmap(ctx_, "timeText");
    timeTitle_->setName("timeTitle");
    timeTitle_->setX(w * 0.17 - timeTitle_->width());
    timeTitle_->setY(h * 0.5);
    timeTitle_->setVisible(false);
    background_->addChild(timeTitle_);

    scoreText_ = makeField();
    scoreText_->setName("scoreText");
    scoreText_->setX(w * 0.2);
    scoreText_->setY(h * 0.17);
    background_->addChild(scoreText_);
    moveOrTimeText_ = makeField();
    moveOrTimeText_->setName("movesOrTimeText");
    moveOrTimeText_->setX(w * 0.2);
    moveOrTimeText_->setY(h * 0.5);
    background_->addChild(moveOrTimeText_);

    boosterDock_ = std::make_shared<BoosterDock>(ctx_);
    // The dock's offset is its own width, so it has to be built before it is placed.
    boosterDock_->setX(boosterDock_->width());
    boosterDock_->setY(scoreText_->y());
    background_->addChild(boosterDock_);
}

std::shared_ptr<rt::TextField> NumberPanel::makeField() {
    auto field = std::make_shared<rt::TextField>();
    if (ctx_.styleText) ctx_.styleText(*field);
    // Starts from the format styleText may have set, so only size, weight and colour are
    // overridden.
    rt::TextFormat format = field->defaultTextFormat();
    format.size = 30;
    format.bold = true;
    format.color = 0xFFFFFF;
    field->setDefaultTextFormat(format);
    if (ctx_.scaleText) {
        ctx_.scaleText(*field, rt::Point{768, 1280}, 30);
    } else {
        rt::TextFormat s = field->defaultTextFormat();
        // Scales by the mean of the two screen ratios to 768 x 1280: a 768 x 2560 screen has
        // ratios 1 and 2, so 30 becomes 45.
        s.size = 30 * (screen_.x / 768 + screen_.y / 1280) / 2;
        field->setDefaultTextFormat(s);
    }
    field->setAutoSize(rt::AutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    return field;
}

void NumberPanel::displayMoves() {
    movesTitle_->setVisible(true);
    timeTitle_->setVisible(false);
}

void NumberPanel::displayTime() {
    movesTitle_->setVisible(false);
    timeTitle_->setVisible(true);
}

// A second call does nothing, so counters are not doubled.
void NumberPanel::setupFlaskCounters() {
    if (!flaskCounters_.empty()) return;
    for (int i = 0; i < NUM_FLASKS; ++i) {
        auto counter = std::make_shared<FlaskCounter>(i + 1, ctx_);
        // Subtracting the panel's x and y turns screen positions into panel ones, so both must be
        // final by now. With a screen 768 wide, panel x 0 and counters 100 wide, they start at
        // 453, 558 and 663. The factor 0.9 lets a tenth of the height pass the screen's bottom
        // edge, 1.1 leaves a tenth free.
        counter->setX(screen_.x - x() - (NUM_FLASKS - i) * counter->width() * 1.05);
        counter->setY(screen_.y - y() - counter->height() * (ctx_.device ? 0.9 : 1.1));
        addChild(counter);
        flaskCounters_.push_back(counter);
    }
}

bool NumberPanel::toggleFlaskVisibility(int flaskIndex, bool value) {
    if (flaskIndex < 1 || flaskIndex > static_cast<int>(flaskCounters_.size())) return false;
    flaskCounters_[static_cast<std::size_t>(flaskIndex - 1)]->setVisible(value);
    return true;
}

bool NumberPanel::setFlaskQuantity(int flaskIndex, int currentQuantity, int) {
    if (flaskIndex < 1 || flaskIndex > static_cast<int>(flaskCounters_.size())) return false;
    auto& counter = flaskCounters_[static_cast<std::size_t>(flaskIndex - 1)];
    counter->setFlaskCount(currentQuantity);
    return counter->count() != nullptr;
}

} // namespace quarklab
