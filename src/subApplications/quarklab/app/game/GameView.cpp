#include "subApplications/quarklab/app/game/GameView.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/Bitmap.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab {

namespace {

std::shared_ptr<rt::Bitmap> scaled(const GameContext& ctx, const std::string& name, bool keepAspect = true) {
    return std::make_shared<rt::Bitmap>(ctx.scaledPicture ? ctx.scaledPicture(name, keepAspect) : nullptr, true);
}

void release(const std::shared_ptr<rt::Bitmap>& b) {
    if (b && b->bitmapData()) b->bitmapData()->dispose();
}

} // namespace

// ---- flask counter

FlaskCounter::FlaskCounter(int flaskType, const GameContext& context) : flaskType_(flaskType), ctx_(context) {
    setName("flaskCounter" + std::to_string(flaskType));
    setMouseEnabled(false);
    setMouseChildren(false);
    background_ = scaled(ctx_, "BeakerCountBackground");
    addChild(background_);
    flaskImage_ = scaled(ctx_, "DropFlask" + std::to_string(flaskType));
    flaskImage_->setY((background_->height() - flaskImage_->height()) / 2);
    addChild(flaskImage_);
}

void FlaskCounter::setFlaskCount(int quantity) {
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

// ---- booster dock

BoosterDock::BoosterDock(const GameContext& context) {
    setName("boosterDock");
    auto pixels = context.scaledPicture ? context.scaledPicture("BlankBooster", true) : nullptr;
    for (int i = 0; i < SLOTS; ++i) {
        auto slot = std::make_shared<rt::Sprite>();
        slot->setName("boosterSlot" + std::to_string(i));
        auto blank = std::make_shared<rt::Bitmap>(pixels, true);  // one picture shared by the three
        slot->addChild(blank);
        slot->setX(i * blank->width());
        addChild(slot);
        boosters_.push_back(slot);
    }
}

std::shared_ptr<rt::Sprite> BoosterDock::getBoosterClip(int index) const {
    if (index < 0 || index >= static_cast<int>(boosters_.size())) return nullptr;
    return boosters_[static_cast<std::size_t>(index)];
}

// ---- number panel

NumberPanel::NumberPanel(rt::Point screen, const GameContext& context) : screen_(screen), ctx_(context) {
    setName("numbersPanel");
    background_ = std::make_shared<rt::Sprite>();
    background_->setName("scoreBackground");
    auto panel = scaled(ctx_, "scoreBackground");
    background_->addChild(panel);
    const double w = panel->width(), h = panel->height();
    background_->setX(screen_.x / 2 - w / 2);
    addChild(background_);

    movesTitle_ = scaled(ctx_, "movesText");
    movesTitle_->setName("movesTitle");
    movesTitle_->setX(w * 0.17 - movesTitle_->width());
    movesTitle_->setY(h * 0.5);
    background_->addChild(movesTitle_);
    timeTitle_ = scaled(ctx_, "timeText");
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
    boosterDock_->setX(boosterDock_->width());
    boosterDock_->setY(scoreText_->y());
    background_->addChild(boosterDock_);
}

std::shared_ptr<rt::TextField> NumberPanel::makeField() {
    auto field = std::make_shared<rt::TextField>();
    if (ctx_.styleText) ctx_.styleText(*field);
    rt::TextFormat format = field->defaultTextFormat();
    format.size = 30;
    format.bold = true;
    format.color = 0xFFFFFF;
    field->setDefaultTextFormat(format);
    if (ctx_.scaleText) {
        ctx_.scaleText(*field, rt::Point{768, 1280}, 30);
    } else {
        rt::TextFormat s = field->defaultTextFormat();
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

void NumberPanel::setupFlaskCounters() {
    if (!flaskCounters_.empty()) return;
    for (int i = 0; i < NUM_FLASKS; ++i) {
        auto counter = std::make_shared<FlaskCounter>(i + 1, ctx_);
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

// ---- view

GameView::GameView(const GameContext& context) : ctx_(context) {
    setName("gameView");
    const std::string areaPicture = AssetName::AREA_BG_PREFIX + std::to_string(DataModel::currentAreaId());
    if (ctx_.device) {
        // Scaled to the screen; a picture drawn for another design size
        // still covers the whole screen, centred, without distortion.
        background_ = scaled(ctx_, areaPicture, false);
        const double w = background_->width(), h = background_->height();
        if (w > 0 && h > 0 && (std::abs(w - ctx_.screenWidth) > 1 || std::abs(h - ctx_.screenHeight) > 1)) {
            const double cover = std::max(ctx_.screenWidth / w, ctx_.screenHeight / h);
            background_->setScaleX(cover);
            background_->setScaleY(cover);
            background_->setX((ctx_.screenWidth - w * cover) / 2);
            background_->setY((ctx_.screenHeight - h * cover) / 2);
        }
    } else
        background_ = std::make_shared<rt::Bitmap>(ctx_.picture ? ctx_.picture(areaPicture) : nullptr, true);
    background_->setName("areaBackground");
    addChild(background_);

    closeButton_ = std::make_shared<rt::Sprite>();
    closeButton_->setName("closeButton");
    closeButton_->setMouseChildren(false);
    closeButton_->setButtonMode(true);
    closeButton_->addChild(scaled(ctx_, "closeButton"));
    closeButton_->setScaleX(0.75);
    closeButton_->setScaleY(0.75);
    closeButton_->setX(ctx_.screenWidth - closeButton_->width() * 1.1);
    closeButton_->setY(closeButton_->width() * 0.1);
    addChild(closeButton_);

    muteButton_ = std::make_shared<rt::Sprite>();
    muteButton_->setName("muteButton");
    muteButton_->setMouseChildren(false);
    muteButton_->setButtonMode(true);
    soundOnButton_ = scaled(ctx_, "soundOnButton");
    soundOffButton_ = scaled(ctx_, "soundOffButton");
    muteButton_->addChild(soundOnButton_);
    muteButton_->setScaleX(0.75);
    muteButton_->setScaleY(0.75);
    muteButton_->setX(closeButton_->x() - muteButton_->width() * 1.1);
    muteButton_->setY(muteButton_->width() * 0.1);
    addChild(muteButton_);

    numbersPanel_ = std::make_shared<NumberPanel>(rt::Point{ctx_.screenWidth, ctx_.screenHeight}, ctx_);
    numbersPanel_->setY(closeButton_->y() + closeButton_->height() * 1.1);
    addChild(numbersPanel_);
    numbersPanel_->setupFlaskCounters();

    pointsMeter_ = std::make_shared<rt::Sprite>();
    pointsMeter_->setName("pointsMeter");
    pointsMeter_->setMouseEnabled(false);
    pointsMeter_->setMouseChildren(false);
    meterBackground_ = scaled(ctx_, "MeterBackground");
    pointsMeter_->addChild(meterBackground_);
    pointsMeterMask_ = scaled(ctx_, "MeterMask");
    pointsMeterMask_->setX(5);
    pointsMeterMask_->setY((meterBackground_->height() - pointsMeterMask_->height()) / 2);
    pointsMeterMask_->setCacheAsBitmap(true);
    pointsMeter_->addChild(pointsMeterMask_);
    pointsMeterFill_ = scaled(ctx_, "MeterFill");
    pointsMeterFill_->setName("meterFill");
    pointsMeterFill_->setX(pointsMeterMask_->x());
    pointsMeterFill_->setY((meterBackground_->height() - pointsMeterFill_->height()) / 2);
    pointsMeterFill_->setCacheAsBitmap(true);
    pointsMeter_->addChild(pointsMeterFill_);
    pointsMeterFill_->setMask(pointsMeterMask_);
    maskWidth_ = pointsMeterMask_->width();

    const auto& level = DataModel::currentLevelInfo();
    const std::vector<double> targets = level ? level->targets : std::vector<double>{};
    lastTarget_ = targets.empty() ? 0 : targets.back();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto star = scaled(ctx_, "TargetStar" + std::to_string(i));
        star->setName("targetStar" + std::to_string(i));
        const double at = lastTarget_ > 0 ? targets[i] / lastTarget_ : 0;
        star->setX(pointsMeterMask_->x() + at * maskWidth_ - star->width() / 2);
        star->setY(pointsMeterMask_->y() + pointsMeterMask_->height() * 0.25);
        pointsMeter_->addChild(star);
        targetStars_.push_back(star);
    }
    const double meterWidth = pointsMeter_->width();
    if (ctx_.device)
        pointsMeter_->setX((muteButton_->x() - meterWidth) / 4);
    else
        pointsMeter_->setX((ctx_.screenWidth - meterWidth) / 2);
    pointsMeter_->setY(muteButton_->y() + muteButton_->height() / 2 - meterBackground_->height() / 2);
    addChild(pointsMeter_);
    setPointsBarPosition(0);
}

void GameView::setPointsBarPosition(double value) {
    if (!pointsMeterFill_) return;
    const double width = lastTarget_ > 0 ? value / lastTarget_ * maskWidth_ : 0;
    const auto data = pointsMeterFill_->bitmapData();
    const double own = data ? data->width() : 0;
    pointsMeterFill_->setScaleX(own > 0 ? width / own : 0);
}

void GameView::updateMuteButton(int state) {
    if (state != audioState_) {
        if (state == 0) {
            if (soundOffButton_->parent()) muteButton_->removeChild(soundOffButton_.get());
            muteButton_->addChild(soundOnButton_);
            audioState_ = 0;
        } else if (state == 1) {
            if (soundOnButton_->parent()) muteButton_->removeChild(soundOnButton_.get());
            muteButton_->addChild(soundOffButton_);
            audioState_ = 1;
        }
    }
    SoundManager::changeSoundState(state);
}

void GameView::cleanup(bool appWillExit) {
    if (!appWillExit) return;
    release(background_);
    release(pointsMeterFill_);
    release(pointsMeterMask_);
}

} // namespace quarklab
