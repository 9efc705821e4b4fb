/*
 * Builds a small display tree from launcher assets and keeps it arranged as the screen size,
 * progress, tip or error changes. The constructor creates the parts and parses the tips; setSize()
 * then derives the one scale that layout(), applyProgress() and later texts share. Tip and error
 * are placed relative to the frame, so the frame has to be positioned before them. The parts live
 * until deconstruct(), after which a null frame_ makes layout() and showError() do nothing.
 */
#include "launcher/LoadingScreen.hpp"

#include <algorithm>
#include <cmath>

#include "base/DebugOutput.hpp"
#include "launcher/ErrorNotice.hpp"
#include "launcher/LauncherAssets.hpp"
#include "runtime/platform/Random.hpp"
#include "runtime/text/TextField.hpp"

namespace launcher {

namespace {

std::shared_ptr<rt::Sprite> part(const char* symbol) {
    auto s = assets::instantiate(symbol);
    s->setName(symbol);
    return s;
}

} // namespace

LoadingScreen::LoadingScreen(std::string_view tipsText)
    : tipsSource_(tipsText.empty() ? std::string(assets::tipsText()) : std::string(tipsText)) {
    setName("loadingScreen");
    // scale_ is still 1 here, so texts start at size 30 until setSize() brings another scale.
    format_.font = "_sans";
    format_.size = std::floor(BASE_FONT_SIZE * scale_);
    format_.color = TEXT_COLOR;
    format_.align = rt::TextAlign::Center;
    initialize();
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::initialize() {
    logo_ = part(assets::LOGO);
    frame_ = part(assets::BAR_FRAME);
    bar_ = part(assets::BAR);
    background_ = part(assets::BACKGROUND);
    // The background goes in at index 0 to lie behind everything; the bar is added after the frame
    // and so is drawn over it.
    addChildAt(background_, 0);
    addChild(logo_);
    addChild(frame_);
    addChild(bar_);

    if (auto doc = rt::xml::parse(tipsSource_)) {
        tips_ = std::move(doc.value());
    } else {
        // tips_ then stays empty, tipCount() gives 0 and displayRandomTipText() shows nothing, so
        // bad tips do not stop the screen.
        base::warningOutput("[LoadingScreen] (initialize) The tips file cannot be read: " + doc.error().describe());
    }
    setProgress(INITIAL_PROGRESS);
}

void LoadingScreen::setProgress(double progress) {
    // NaN compares false with both bounds, so clamp alone would not bring it into the range.
    progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    applyProgress();
}

void LoadingScreen::applyProgress() {
    // At scale 2 and progress 0.25 the bar gets a horizontal scale of 0.5. The bar is null once
    // the screen is taken down.
    if (bar_) bar_->setScaleX(scale_ * progress_);
}

void LoadingScreen::setStatusText(std::string_view) {}

void LoadingScreen::setSize(double width, double height, double dpi, bool vertical) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    vertical_ = vertical;
    // A 960 wide screen gives 2, while a 320 wide one stays at 1 instead of shrinking the parts.
    // This must precede layout(), which reads the scale.
    scale_ = std::max(1.0, width / LAYOUT_WIDTH);
    layout();
}

// Half the height stands in once the frame is gone, so a text set after that still gets a place.
double LoadingScreen::frameBottom() const { return frame_ ? frame_->y() + frame_->height() : height_ / 2; }

void LoadingScreen::layout() {
    if (!frame_) return;  // taken down
    const double w = width_, h = height_;
    // Scales come before positions, because the centring below uses the parts' width() and
    // height().
    for (rt::Sprite* s : {logo_.get(), frame_.get()}) {
        s->setScaleX(scale_);
        s->setScaleY(scale_);
    }
    bar_->setScaleY(scale_);
    applyProgress();
    // Read by the next setText() or setHtmlText() call.
    format_.size = std::floor(BASE_FONT_SIZE * scale_);

    // Bar and logo are placed from the frame's position, so the frame moves first.
    frame_->setX((w - frame_->width()) / 2);
    frame_->setY((h - frame_->height()) / 2);
    bar_->setX(frame_->x() + BAR_INSET * scale_);
    bar_->setY(frame_->y() + BAR_INSET * scale_);
    logo_->setX(w / 2 - logo_->width() / 2);
    logo_->setY(frame_->y() / 2 - logo_->height() / 2 + 40);

    // The larger ratio covers the screen both ways: at 480 x 800 it is max(1.5, 1.667), making the
    // background about 533 wide, with the excess past the right edge.
    const double bgScale = std::max(w / BACKGROUND_WIDTH, h / BACKGROUND_HEIGHT);
    background_->setScaleX(bgScale);
    background_->setScaleY(bgScale);
    background_->setX(0);
    background_->setY(0);

    if (field_) layoutText();
    if (error_) layoutError();
}

void LoadingScreen::layoutText() {
    // The width is set first, since with word wrap and auto-size on the height used below depends
    // on it.
    field_->setWidth(width_ - 50);
    field_->setX(25);
    const double b = frameBottom();
    field_->setY(b + (height_ - b) / 2 - field_->height() / 2 - 20);
}

void LoadingScreen::layoutError() {
    const double b = frameBottom();
    error_->placeIn(rt::Rect{0, b, width_, height_ - b}, scale_);
}

rt::TextField& LoadingScreen::createTextField(std::string_view text, const rt::TextFormat& format) {
    // One text at a time: a new one replaces the last.
    if (field_) removeChild(field_.get());
    field_ = std::make_shared<rt::TextField>();
    field_->setName("tipText");
    field_->setSelectable(false);
    field_->setMouseEnabled(false);
    field_->setMultiline(true);
    field_->setWordWrap(true);
    field_->setType(rt::TextFieldType::Dynamic);
    field_->setAutoSize(rt::AutoSize::Center);
    field_->setDefaultTextFormat(format);
    // Empty text becomes one space, so setHtmlText() also starts from a field with a character in
    // it.
    field_->setText(text.empty() ? std::string_view(" ") : text);
    addChild(field_);
    return *field_;
}

void LoadingScreen::setText(std::string_view text, const std::optional<rt::TextFormat>& format) {
    createTextField(text, format.value_or(format_));
    layoutText();
}

void LoadingScreen::setHtmlText(std::string_view html) {
    rt::TextField& f = createTextField({}, format_);
    f.setHtmlText(html);
    // Read back after the HTML is in, so that only the font is replaced in the format the field
    // reports.
    rt::TextFormat whole = f.getTextFormat();
    whole.font = "Impact";
    f.setTextFormat(whole);
    f.setDefaultTextFormat(whole);
    layoutText();
}

std::size_t LoadingScreen::tipCount() const {
    // Every child node of the root element counts as one tip, whatever its name; an empty document
    // has none.
    const pugi::xml_node root = tips_.document_element();
    return static_cast<std::size_t>(std::distance(root.children().begin(), root.children().end()));
}

void LoadingScreen::displayRandomTipText() {
    const std::size_t n = tipCount();
    if (n == 0) return;
    // With 5 tips, a random value of 0.73 gives floor(3.65) = 3. The min keeps the index on the
    // last tip even if the product reached n.
    const auto index = std::min(n - 1, static_cast<std::size_t>(std::floor(rt::random() * double(n))));
    auto it = tips_.document_element().children().begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    setHtmlText("<b>" + rt::xml::text(*it) + "</b>");
}

std::string LoadingScreen::tipText() const { return field_ ? field_->text() : std::string(); }

void LoadingScreen::showError(std::string_view title, std::string_view message) {
    if (!frame_) return;
    // Hidden but not removed, so tipText() still returns the tip.
    if (field_) field_->setVisible(false);
    if (error_) removeChild(error_.get());
    error_ = std::make_shared<ErrorNotice>(title, message);
    addChild(error_);
    layoutError();
}

void LoadingScreen::deconstruct() {
    // Leaving the parent may drop the last other reference to this screen.
    const auto self = handle();
    removeChildren();
    if (parent()) parent()->removeChild(this);
    logo_.reset();
    frame_.reset();
    bar_.reset();
    field_.reset();
    error_.reset();
    background_.reset();
}

} // namespace launcher
