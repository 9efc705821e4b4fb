#include "utilities/gameComponentLibrary/MobileLives.hpp"

#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/styleService/interfaces/TextStyling.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/areaSelection/Items.hpp"
#include "utilities/gameComponentLibrary/events/LivesWindowEvent.hpp"

namespace utilities::gameComponentLibrary {

using services::styleService::interfaces::styleTextField;

using events::LivesWindowEvent;

namespace {
constexpr double kReferenceWidth = 768, kReferenceHeight = 1280;
constexpr int kFontSize = 28;

std::string number(double v) { return rt::numberToString(v); }
} // namespace

MobileLives::MobileLives(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

std::string MobileLives::timeText(double seconds) {
    // A negative or unreadable time has no parts to show: both count as 0.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const double r = std::fmod(seconds, 60);
    const long long minutes = static_cast<long long>((seconds - r) / 60);
    const long long secs = static_cast<long long>(r);
    std::string text = minutes > 0 ? std::to_string(minutes) + ":" : "";
    return text + (secs < 10 ? "0" : "") + std::to_string(secs);
}

std::shared_ptr<rt::TextField> MobileLives::makeField(double x, double y, double width) {
    auto field = std::make_shared<rt::TextField>();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setX(x);
    field->setY(y);
    field->setWidth(width);
    styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, field.get());
    rt::TextFormat format = field->defaultTextFormat();
    format.align = rt::TextAlign::Center;
    format.color = format.color.value_or(0xFFFFFF);
    field->setDefaultTextFormat(format);
    field->setTextFormat(format);
    if (const auto& layout = ServiceUtilityAccessor::MOBILE_LAYOUT_UTILITY)
        layout->scaleText(*field, {kReferenceWidth, kReferenceHeight}, kFontSize);
    // scaleText scales the box from the width set above; the placement
    // width is the contract with the picture, so it is set again.
    field->setWidth(width);
    return field;
}

void MobileLives::loadScreen(const std::shared_ptr<rt::Sprite>& livesScreen, const std::string& secondsLeft,
                             double maxLives, double lives) {
    window_ = livesScreen;
    maxLives_ = maxLives;
    lives_ = lives;
    secondsLeft_ = rt::toNumber(secondsLeft);  // empty reads as 0, bad text as NaN
    if (window_) {
        const double w = window_->width(), h = window_->height();
        lifeCount_ = makeField(w / 2, h / 10, w / 2);
        nextLife_ = makeField(0, 0.68 * h, w);
        lifeCount_->setName("lifeCount");
        nextLife_->setName("nextLife");
        window_->addChild(lifeCount_);
        window_->addChild(nextLife_);
        // The picture's count plate and timer strip bound the texts.
        lifeCount_->setHeight(0.33 * h);  // from a tenth to the plate's lower edge
        nextLife_->setHeight(0.22 * h);  // from 0.68 to the strip's lower edge
        lifeCount_->setText(number(lives_));
        nextLife_->setText(timeText(secondsLeft_));
        fit();
        nextLife_->setVisible(lives_ < maxLives_);
    }
    LivesWindowEvent event(coreRef(), utilityName(), LivesWindowEvent::READY, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void MobileLives::countdown(double secondsLeft, double lives, int maxLives) {
    secondsLeft_ = secondsLeft;
    lives_ = lives;
    if (!lifeCount_ || !nextLife_) return;
    nextLife_->setText(timeText(secondsLeft));
    lifeCount_->setText(number(lives));
    fit();
    if (lives == maxLives) nextLife_->setVisible(false);
}

void MobileLives::fit() {
    // The longest time ("29:59") sets the size, so the text does not jump.
    const std::string shown = nextLife_->text();
    nextLife_->setText("29:59");
    areaSelection::fitText(*nextLife_, nextLife_->width() - 28, nextLife_->height());
    nextLife_->setText(shown);
    areaSelection::fitText(*lifeCount_, lifeCount_->width() - 30, lifeCount_->height());
}

void MobileLives::destroy() {
    if (window_ && window_->parent()) window_->parent()->removeChild(window_.get());
}

} // namespace utilities::gameComponentLibrary
