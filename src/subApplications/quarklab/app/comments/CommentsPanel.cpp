/*
 * Builds three panels once, in the constructor, and afterwards only refills and places them for a
 * new quip. An in-game quip runs through a chain of callbacks: slide in, wait on the loop, slide
 * out, take the panels off. One flag spans that chain and turns away further in-game quips until
 * it ends. The end-level panel appears at once and stays until it is pressed or the layer is
 * destroyed. CommentsData should be loaded before construction, because the backgrounds, text size
 * and text colour are read there and not again.
 */
#include "subApplications/quarklab/app/comments/CommentsPanel.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/constants/CommentType.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"

namespace quarklab {

namespace {

constexpr double kSlideSeconds = 0.5;

// A missing bitmap measures 0, so the layout sums need no null checks of their own.
double wOf(const std::shared_ptr<rt::Bitmap>& b) { return b ? b->width() : 0; }
double hOf(const std::shared_ptr<rt::Bitmap>& b) { return b ? b->height() : 0; }

std::shared_ptr<rt::Bitmap> bitmap(const rt::BitmapDataPtr& pixels) {
    return std::make_shared<rt::Bitmap>(pixels, true);
}

// Auto-sized fields wrap at the given width when their one-line text is
// wider; a wrapped field keeps that width.
void wrapAt(rt::TextField& field, double maxWidth) {
    if (maxWidth > 0 && field.width() > maxWidth) {
        field.setWordWrap(true);
        field.setMultiline(true);
        field.setWidth(maxWidth);
    }
}

} // namespace

CommentsPanel::CommentsPanel(std::function<void()> endLevelClickCallback, CommentsEnvironment environment)
    : env_(std::move(environment)), endLevelClickCallback_(std::move(endLevelClickCallback)) {
    // The data store is static and can keep this action longer than the panel lives. The lambda
    // therefore carries a watch on the life token and tests it before touching this.
    CommentsData::setUneventfulMovesCallback([this, life = life_.watch()] {
        if (life) showNoComment();
    });

    bottomPanel_ = std::make_shared<rt::Sprite>();
    bottomPanel_->setName("commentBottomPanel");
    bgBottom_ = bitmap(CommentsData::bgBottom());
    bottomPanel_->addChild(bgBottom_);
    bottomField_ = createTextField(true);
    bottomPanel_->addChild(bottomField_);

    topPanel_ = std::make_shared<rt::Sprite>();
    topPanel_->setName("commentTopPanel");
    bgTop_ = bitmap(CommentsData::bgTop());
    topPanel_->addChild(bgTop_);
    topField_ = createTextField(true);
    topPanel_->addChild(topField_);

    endLevelPanel_ = std::make_shared<rt::Sprite>();
    endLevelPanel_->setName("endLevelPanel");
    bgEndLevel_ = bitmap(CommentsData::bgEndLevel());
    endLevelPanel_->addChild(bgEndLevel_);
    closeMark_ = bitmap(CommentsData::getImage(CommentsData::closeButtonAssetName(), true));
    const double scale = CommentsData::closeButtonScale();
    closeMark_->setScaleX(scale);
    closeMark_->setScaleY(scale);
    const double bgW = wOf(bgEndLevel_), bgH = hOf(bgEndLevel_);
    // The mark sits at the top right with margins taken as shares of the background. For a
    // background 1000 wide and a mark 50 wide, x is 1000 - 50 - 35 = 915 on a device and 923
    // elsewhere.
    if (env_.isDevice) {
        closeMark_->setX(bgW - closeMark_->width() - bgW * 0.035);
        closeMark_->setY(bgH * 0.03);
    } else {
        closeMark_->setX(bgW - closeMark_->width() - bgW * 0.027);
        closeMark_->setY(bgH * 0.015);
    }
    endLevelPanel_->addChild(closeMark_);
    endTopField_ = createTextField(false);
    endLevelPanel_->addChild(endTopField_);
    endBottomField_ = createTextField(false);
    endLevelPanel_->addChild(endBottomField_);
    endLevelPanel_->setButtonMode(true);
    clickListener_ = rt::Callback(this, &CommentsPanel::onClickEndPanel);
    endLevelPanel_->addEventListener(rt::MouseEvent::CLICK, clickListener_);
}

CommentsPanel::~CommentsPanel() { destroy(); }

std::shared_ptr<rt::TextField> CommentsPanel::createTextField(bool inGame) {
    auto field = std::make_shared<rt::TextField>();
    // The styler runs first and its format is read back, so only alignment, size and colour are
    // overridden and the rest of its look survives.
    if (env_.style) env_.style(*field);
    rt::TextFormat format = field->defaultTextFormat();
    format.align = rt::TextAlign::Center;
    format.size = CommentsData::textSize();
    format.color = CommentsData::textColor();
    field->setDefaultTextFormat(format);
    field->setTextColor(CommentsData::textColor());
    field->setAutoSize(inGame ? rt::AutoSize::Center : rt::AutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    const rt::Point design{static_cast<double>(CommentsData::referenceWidth()),
                           static_cast<double>(CommentsData::referenceHeight())};
    if (env_.scaleText) {
        env_.scaleText(*field, design, CommentsData::textSize());
    } else if (design.x > 0 && design.y > 0) {
        // For a reference of 768 x 1024 and a screen of 1536 x 1024 the factor is (2 + 1) / 2 =
        // 1.5, so size 20 becomes 30. The test above keeps a reference of 0 out of the division;
        // the size then stays unscaled.
        const double factor = (env_.screenWidth / design.x + env_.screenHeight / design.y) / 2;
        rt::TextFormat scaled = field->defaultTextFormat();
        scaled.size = CommentsData::textSize() * factor;
        field->setDefaultTextFormat(scaled);
    }
    return field;
}

void CommentsPanel::showNoComment() { showInGameComment(DataModel::currentAreaId(), CommentType::NO_COMMENT); }

void CommentsPanel::show(const std::shared_ptr<rt::Sprite>& panel) {
    if (panel && panel->parent() != this) addChild(panel);
}

void CommentsPanel::hide(const std::shared_ptr<rt::Sprite>& panel) {
    if (panel && panel->parent() == this) removeChild(panel.get());
}

void CommentsPanel::showInGameComment(int areaId, const std::string& type) {
    // A quip that arrives while another is sliding or waiting is dropped, not queued, and is not
    // reported as eventful.
    if (destroyed_ || isInGamePanelVisible_) return;
    // Reported before the lookup, so the call counts as eventful even when there turns out to be
    // no quip.
    CommentsData::onEventfulMove();
    auto quip = CommentsData::getRandomInGameCommentWithType(areaId, type);
    if (!quip) return;

    const double bgW = wOf(bgTop_), bgH = hOf(bgTop_);
    const double buffer = CommentsData::layoutBuffer();
    topField_->setText(quip->top);
    // The picture is drawn anew for each quip; the old one has to leave the panel first or it
    // would stay visible beside the new one.
    if (topPicture_) topPanel_->removeChild(topPicture_.get());
    topPicture_ = bitmap(CommentsData::getRandomImage(true));
    topPicture_->setX(buffer * 2);
    topPicture_->setY((bgH - topPicture_->height()) * 0.5);
    topPanel_->addChild(topPicture_);
    const double pictureRight = topPicture_->x() + topPicture_->width();
    // With a background 600 wide, a buffer of 10 and a picture 100 wide, the picture ends at 120
    // and leaves 480. A text of 470 stays on one line; one of 500 wraps at 600 - 140 = 460 and is
    // then centred at x = 130.
    if (topField_->width() > bgW - pictureRight) wrapAt(*topField_, bgW - (pictureRight + buffer * 2));
    topField_->setX(pictureRight + (bgW - pictureRight - topField_->width()) * 0.5);
    topField_->setY((bgH - topField_->height()) * 0.5);

    bottomField_->setText(quip->bottom);
    bottomField_->setX((wOf(bgBottom_) - bottomField_->width()) * 0.5);
    bottomField_->setY((hOf(bgBottom_) - bottomField_->height()) * 0.5);

    topPanel_->setX(0);
    bottomPanel_->setX(0);
    // Both panels start just outside the screen, one above and one below. This must come before
    // the slides start, since Slide takes the panel's current y as its starting point.
    topPanel_->setY(-topPanel_->height());
    bottomPanel_->setY(env_.screenHeight);
    show(topPanel_);
    show(bottomPanel_);
    // The end-level panel stays on top of the in-game panels.
    if (endLevelPanel_->parent() == this) setChildIndex(endLevelPanel_.get(), numChildren() - 1);
    isInGamePanelVisible_ = true;

    const std::string& curve = CommentsData::panelSlideType();
    // Only the top slide carries an end action. Both slides have the same length, and a second
    // action would start the display wait twice.
    topSlide_.start(topPanel_, 0, kSlideSeconds, curve, [this] { onSlideIn(); });
    bottomSlide_.start(bottomPanel_, env_.screenHeight - bottomPanel_->height(), kSlideSeconds, curve, nullptr);
}

void CommentsPanel::onSlideIn() {
    if (destroyed_) return;
    loop_ = &rt::EventLoop::current();
    // The watch tells destroy() whether the loop still exists before it cancels the wait through
    // the plain pointer.
    loopLife_ = loop_->watch();
    displayWait_ = loop_->callLater(CommentsData::panelDisplayTime(), [this] {
        // The timer has fired, so its id is cleared and destroy() will not try to cancel it.
        displayWait_ = 0;
        if (destroyed_) return;
        const std::string& curve = CommentsData::panelSlideType();
        topSlide_.start(topPanel_, -topPanel_->height(), kSlideSeconds, curve, [this] { onSlideOut(); });
        bottomSlide_.start(bottomPanel_, env_.screenHeight, kSlideSeconds, curve, nullptr);
    });
}

void CommentsPanel::onSlideOut() {
    if (destroyed_) return;
    hide(topPanel_);
    hide(bottomPanel_);
    isInGamePanelVisible_ = false;
}

void CommentsPanel::showEndLevelComment(int areaId, bool success) {
    if (destroyed_) return;
    CommentsData::onEventfulMove();
    auto quip = success ? CommentsData::getRandomLevelSuccessComment(areaId)
                        : CommentsData::getRandomLevelFailComment(areaId);
    if (!quip) {
        // Nothing to say (no quip of that kind, or no comments file): the
        // end of the level goes on to what the panel's press would open.
        if (auto action = endLevelClickCallback_) action();
        return;
    }

    if (endPicture_) endLevelPanel_->removeChild(endPicture_.get());
    endPicture_ = bitmap(CommentsData::getRandomImage(false));
    endLevelPanel_->addChild(endPicture_);

    const double bgW = wOf(bgEndLevel_), bgH = hOf(bgEndLevel_);
    endTopField_->setText(quip->top);
    wrapAt(*endTopField_, bgW * 0.8);
    endBottomField_->setText(quip->bottom);
    wrapAt(*endBottomField_, bgW * 0.97);

    // Example: a mark at y 10 and 30 high gives start 20. In a background 500 high, a picture 200
    // high lands at 20 + 280 / 2 = 160, and a top text 40 high at 70. Below the picture's end at
    // 360, a bottom text 40 high has 100 to spare and lands at 400 on a device, 410 elsewhere.
    const double start = (closeMark_->y() + closeMark_->height()) * 0.5;
    endPicture_->setX((bgW - endPicture_->width()) * 0.5);
    endPicture_->setY(start + (bgH - start - endPicture_->height()) * 0.5);
    endTopField_->setX((bgW - endTopField_->width()) * 0.5);
    endTopField_->setY(start + (endPicture_->y() - start - endTopField_->height()) * 0.5);
    const double pictureBottom = endPicture_->y() + endPicture_->height();
    endBottomField_->setX((bgW - endBottomField_->width()) * 0.5);
    endBottomField_->setY(pictureBottom +
                          (bgH - pictureBottom - endBottomField_->height()) * (env_.isDevice ? 0.4 : 0.5));

    endLevelPanel_->setX((env_.screenWidth - bgW) * 0.5);
    endLevelPanel_->setY((env_.screenHeight - bgH) * 0.5);
    // Taking the panel off and adding it again makes it the last child, above in-game panels that
    // may still be showing.
    hide(endLevelPanel_);
    addChild(endLevelPanel_);
}

void CommentsPanel::onClickEndPanel(rt::Event&) {
    // The panel is hidden before the action runs, so a further press for the same showing ends
    // here.
    if (destroyed_ || endLevelPanel_->parent() != this) return;
    hide(endLevelPanel_);
    // The action is a local copy because it may destroy this layer, which clears the member while
    // the function is still running.
    if (auto action = endLevelClickCallback_) action();
}

// Runs once, whether called by the owner or by the destructor. The slides and the wait are
// cancelled before the parts are released, since their callbacks use them. Afterwards the
// accessors for fields and pictures return null, while the three panels remain as empty sprites.
void CommentsPanel::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    life_.end();
    topSlide_.cancel();
    bottomSlide_.cancel();
    if (displayWait_ && loop_ && loopLife_.alive()) loop_->cancel(displayWait_);
    displayWait_ = 0;
    hide(topPanel_);
    hide(bottomPanel_);
    hide(endLevelPanel_);
    isInGamePanelVisible_ = false;
    for (auto* panel : {topPanel_.get(), bottomPanel_.get(), endLevelPanel_.get()})
        while (panel && panel->numChildren() > 0) panel->removeChildAt(0);
    endLevelPanel_->removeEventListener(rt::MouseEvent::CLICK, clickListener_);
    endLevelClickCallback_ = nullptr;
    bgTop_.reset();
    bgBottom_.reset();
    bgEndLevel_.reset();
    closeMark_.reset();
    topPicture_.reset();
    endPicture_.reset();
    topField_.reset();
    bottomField_.reset();
    endTopField_.reset();
    endBottomField_.reset();
}

} // namespace quarklab
