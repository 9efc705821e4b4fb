/*
 * Builds the picture shown around the board in one pass and later changes only the score bar and
 * the mute button. The constructor places things in a chain: the quit button from the screen's
 * right edge, the mute button from the quit button, the number panel below them and the score
 * meter level with the mute button, so the order of its steps matters. The last target and the
 * mask's width, fixed there, turn a score into a bar width afterwards.
 */
#include "subApplications/quarklab/app/game/GameView.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/display/Bitmap.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab {

namespace {

// Disposing empties the pixels for every bitmap that shares the same data, while the bitmap object
// stays in place; a null bitmap or one without data is passed over.
void release(const std::shared_ptr<rt::Bitmap>& b) {
    if (b && b->bitmapData()) b->bitmapData()->dispose();
}

} // namespace

// The context is kept by reference and must outlive the view. Area and level are read once, here,
// so a later change in DataModel does not reach an existing view.
GameView::GameView(const GameContext& context) : ctx_(context) {
    setName("gameView");
    const std::string areaPicture = AssetName::AREA_BG_PREFIX + std::to_string(DataModel::currentAreaId());
    if (ctx_.device) {
        // Scaled to the screen; a picture drawn for another design size
        // still covers the whole screen, centred, without distortion.
        background_ = scaledBitmap(ctx_, areaPicture, false);
        const double w = background_->width(), h = background_->height();
        if (w > 0 && h > 0 && (std::abs(w - ctx_.screenWidth) > 1 || std::abs(h - ctx_.screenHeight) > 1)) {
            // The larger ratio wins so that no edge stays bare. On a 768 x 1280 screen a 640 x
            // 1280 picture gives max(1.2, 1) = 1.2, so it becomes 768 x 1536 and starts at y =
            // -128.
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
    closeButton_->addChild(scaledBitmap(ctx_, "closeButton"));
    closeButton_->setScaleX(0.75);
    closeButton_->setScaleY(0.75);
    // Measured after the picture is in and the scale is set, since both decide the width. A width
    // of 100 puts the button 110 from the right edge, a gap of 10, with the same 10 above it.
    closeButton_->setX(ctx_.screenWidth - closeButton_->width() * 1.1);
    closeButton_->setY(closeButton_->width() * 0.1);
    addChild(closeButton_);

    muteButton_ = std::make_shared<rt::Sprite>();
    muteButton_->setName("muteButton");
    muteButton_->setMouseChildren(false);
    muteButton_->setButtonMode(true);
    soundOnButton_ = scaledBitmap(ctx_, "soundOnButton");
    soundOffButton_ = scaledBitmap(ctx_, "soundOffButton");
    // Matches the initial audio state 0; the muted picture stays without a parent until
    // updateMuteButton swaps it in.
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
    meterBackground_ = scaledBitmap(ctx_, "MeterBackground");
    pointsMeter_->addChild(meterBackground_);
    pointsMeterMask_ = scaledBitmap(ctx_, "MeterMask");
    pointsMeterMask_->setX(5);
    pointsMeterMask_->setY((meterBackground_->height() - pointsMeterMask_->height()) / 2);
    pointsMeterMask_->setCacheAsBitmap(true);
    pointsMeter_->addChild(pointsMeterMask_);
    pointsMeterFill_ = scaledBitmap(ctx_, "MeterFill");
    pointsMeterFill_->setName("meterFill");
    // The fill starts at the mask's left edge, so scaling it in x makes it grow to the right from
    // there.
    pointsMeterFill_->setX(pointsMeterMask_->x());
    pointsMeterFill_->setY((meterBackground_->height() - pointsMeterFill_->height()) / 2);
    pointsMeterFill_->setCacheAsBitmap(true);
    pointsMeter_->addChild(pointsMeterFill_);
    pointsMeterFill_->setMask(pointsMeterMask_);
    maskWidth_ = pointsMeterMask_->width();

    const auto& level = DataModel::currentLevelInfo();
    const std::vector<double> targets = level ? level->targets : std::vector<double>{};
    // The last target stands for a full bar. Without a level or targets it is 0, which means no
    // stars and a bar that stays empty.
    lastTarget_ = targets.empty() ? 0 : targets.back();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto star = scaledBitmap(ctx_, "TargetStar" + std::to_string(i));
        star->setName("targetStar" + std::to_string(i));
        // Targets 1000, 2000 and 4000 on a mask 200 wide give 0.25, 0.5 and 1, so the stars are
        // centred 50, 100 and 200 past the mask's left edge.
        const double at = lastTarget_ > 0 ? targets[i] / lastTarget_ : 0;
        star->setX(pointsMeterMask_->x() + at * maskWidth_ - star->width() / 2);
        star->setY(pointsMeterMask_->y() + pointsMeterMask_->height() * 0.25);
        pointsMeter_->addChild(star);
        targetStars_.push_back(star);
    }
    // Taken after the stars are added, because a star centred on the mask's right end can widen
    // the meter.
    const double meterWidth = pointsMeter_->width();
    if (ctx_.device)
        pointsMeter_->setX((muteButton_->x() - meterWidth) / 4);
    else
        pointsMeter_->setX((ctx_.screenWidth - meterWidth) / 2);
    // Centres on the background's height, not the whole meter's, so the stars do not shift the
    // bar.
    pointsMeter_->setY(muteButton_->y() + muteButton_->height() / 2 - meterBackground_->height() / 2);
    addChild(pointsMeter_);
    setPointsBarPosition(0);
}

void GameView::setPointsBarPosition(double value) {
    if (!pointsMeterFill_) return;
    const double width = lastTarget_ > 0 ? value / lastTarget_ * maskWidth_ : 0;
    const auto data = pointsMeterFill_->bitmapData();
    // The scale is relative to the unscaled pixel width, so repeated calls do not build on each
    // other. With last target 4000, mask 200 and fill 250 wide, a value of 1000 asks for width 50
    // and scale 0.2.
    const double own = data ? data->width() : 0;
    pointsMeterFill_->setScaleX(own > 0 ? width / own : 0);
}

void GameView::updateMuteButton(int state) {
    // Only the picture depends on a change of state; the sound manager is told on every call. A
    // state other than 0 or 1 leaves picture and audio state as they were but is still passed on.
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
