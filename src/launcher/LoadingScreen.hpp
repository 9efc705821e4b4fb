#pragma once
// The full-screen view shown while the framework loads its modules: the
// background, the logo, a progress bar in its frame, and one tip picked at
// random from the built-in tips file. It lays itself out for the screen
// size it is given:
//
//   scale       max(1, width / 480)            logo, frame and bar
//   font size   floor(30 * scale)              the tip
//   frame       centred on the screen
//   bar         frame + (16, 16) * scale
//   logo        centred horizontally; y = frame y / 2 - logo height / 2 + 40
//   background  uniform max(width / 320, height / 480), top-left corner fixed
//   tip         width - 50 wide, 25 from the left, centred in the band below
//               the frame and lifted by 20
//
// The bar fills its frame: its horizontal scale is the layout scale times
// the progress, and a new layout keeps the last progress (so it grows from
// nearly empty, 0.01, to exactly the frame's inner width).
//
// A start-up failure is shown with showError(): the tip makes way for an
// error notice in the same band, and everything else stays.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/data/Xml.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextFormat.hpp"

namespace rt {
class TextField;
}

namespace launcher {

class ErrorNotice;

class LoadingScreen : public rt::Sprite {
public:
    static constexpr double BASE_FONT_SIZE = 30;
    static constexpr std::uint32_t TEXT_COLOR = 0x003051;
    // Screen width at which the parts show at their authored size.
    static constexpr double LAYOUT_WIDTH = 480;
    // Size the background is authored for.
    static constexpr double BACKGROUND_WIDTH = 320;
    static constexpr double BACKGROUND_HEIGHT = 480;
    // Inset of the bar in its frame, at scale 1.
    static constexpr double BAR_INSET = 16;
    static constexpr double INITIAL_PROGRESS = 0.01;

    // tipsText: the tips file (the built-in one unless a test gives another).
    explicit LoadingScreen(std::string_view tipsText = {});
    ~LoadingScreen() override;

    // Builds the screen; the constructor runs it.
    void initialize();
    // Clamped to [0, 1]; not-a-number counts as 0.
    void setProgress(double progress = 1);
    // Accepts a status line and shows nothing.
    void setStatusText(std::string_view status);
    void setSize(double width, double height, double dpi, bool vertical = true);
    void layout();
    // Plain text in the given format (the screen's by default).
    void setText(std::string_view text = {}, const std::optional<rt::TextFormat>& format = std::nullopt);
    // HTML text in the tip style (bold "Impact" over the screen's format).
    void setHtmlText(std::string_view html);
    // Removes every part and takes the screen off its parent.
    void deconstruct();
    // Shows one tip, picked with the runtime's random source.
    void displayRandomTipText();
    // Shows a start-up failure in place of the tip.
    void showError(std::string_view title, std::string_view message);

    double scale() const { return scale_; }
    double progress() const { return progress_; }
    double screenWidth() const { return width_; }
    double screenHeight() const { return height_; }
    double dpi() const { return dpi_; }
    bool vertical() const { return vertical_; }
    const rt::TextFormat& textFormat() const { return format_; }
    std::size_t tipCount() const;
    // The tip's text (without its markup), "" when none is shown.
    std::string tipText() const;

    // The parts; null after deconstruct().
    rt::Sprite* background() const { return background_.get(); }
    rt::Sprite* logo() const { return logo_.get(); }
    rt::Sprite* barFrame() const { return frame_.get(); }
    rt::Sprite* bar() const { return bar_.get(); }
    rt::TextField* textField() const { return field_.get(); }
    ErrorNotice* errorNotice() const { return error_.get(); }

private:
    rt::TextField& createTextField(std::string_view text, const rt::TextFormat& format);
    void layoutText();
    void layoutError();
    void applyProgress();
    // The band from the frame's bottom edge to the screen's bottom edge.
    double frameBottom() const;

    std::string tipsSource_;
    rt::xml::Document tips_;
    std::shared_ptr<rt::Sprite> background_, logo_, frame_, bar_;
    std::shared_ptr<rt::TextField> field_;
    std::shared_ptr<ErrorNotice> error_;
    rt::TextFormat format_;
    double scale_ = 1;
    double progress_ = 0;
    double width_ = 0, height_ = 0, dpi_ = 0;
    bool vertical_ = true;
};

} // namespace launcher
