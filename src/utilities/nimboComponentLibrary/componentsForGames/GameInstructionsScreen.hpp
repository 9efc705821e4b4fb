/*
 * Keeps the state of a paged help screen: the cells in order, the current page, the buttons and
 * how far their loading has come. Callers add cells and set options, then call loadScreen and wait
 * for READY; from then on user input moves the page. The private handlers form the loading chain,
 * so they depend on running in sequence.
 */
#pragma once
// The game instructions screen (see interfaces/IGameInstructionsScreen.hpp).
// Web pages hold two cells one above the other, device pages one; on a
// device the screen turns touch input to gestures while it exists (putting
// back the mode it found) and turns pages on horizontal swipes too.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Multitouch.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::nimboComponentLibrary::componentsForGames {

class GameInstructionsScreen final : public utilityBase::UtilityObjectBase,
                                     public interfaces::IGameInstructionsScreen {
public:
    // Shared by all instances and filled by the constructor; both are 0 before the first screen is
    // made.
    static inline int SCREEN_WIDTH = 0;
    static inline int SCREEN_HEIGHT = 0;

    GameInstructionsScreen(core::ICore* core, std::string utilityName,
                           std::shared_ptr<INimboComponentLibrary> library);
    ~GameInstructionsScreen() override;

    // The order of calls is the page order. A cell is displayed once showPage reaches its page.
    void addCell(const std::shared_ptr<rt::Sprite>& cell) override { cells_.push_back(cell); }
    void loadScreen(const std::shared_ptr<rt::Sprite>& container) override;
    // loadScreen tests next_ alone, so a previous button given without a next one is replaced by a
    // standard arrow.
    void setNewPreviousButton(const std::shared_ptr<INimboButton>& button) override { previous_ = button; }
    void setNewNextButton(const std::shared_ptr<INimboButton>& button) override { next_ = button; }
    // Read while the arrows and the close button become ready, so a later change comes too late
    // for the layout.
    void setHasBackToMenuButton(bool wanted) override { backWanted_ = wanted; }
    // Matters for web pages, where it separates the two cells; a device page has nothing to
    // separate.
    void setVerticalPadding(std::uint32_t gap) override { gap_ = gap; }
    void setTextGlow(bool wanted) override { glowWanted_ = wanted; }
    // Empty until loadScreen has made the container.
    std::shared_ptr<rt::DisplayObject> cellContainer() const override { return cellContainer_; }
    std::shared_ptr<rt::DisplayObject> nextButton() const override;
    std::shared_ptr<rt::DisplayObject> previousButton() const override;
    std::shared_ptr<rt::DisplayObject> backToMenuButton() const override;
    void destroy() override;

    int currentPage() const { return page_; }
    std::shared_ptr<INimboButton> closeButton() const { return close_; }
    double appScale() const { return appScale_; }

private:
    bool device() const;
    std::shared_ptr<INimboButton> makeButton(const std::string& path, const std::string& label = "");
    void watchFailure(const std::shared_ptr<INimboButton>& button);
    void arrowReady(rt::Event&);
    void startCloseButton();
    void closeReady(rt::Event&);
    void startBackButton();
    void backReady(rt::Event&);
    void glowTexts();
    void showPage();
    void setArrowState();
    void nextReleased(rt::Event&);
    void previousReleased(rt::Event&);
    void closeReleased(rt::Event&);
    void swiped(rt::Event&);
    void buttonFailed(rt::Event&);
    void send(const char* type);
    void setScale(const std::shared_ptr<INimboButton>& button, double scale);
    void forget(const std::shared_ptr<INimboButton>& button);

    // Weak, so a screen does not keep the library alive; users lock it and handle the case that it
    // is gone.
    std::weak_ptr<INimboComponentLibrary> library_;
    std::vector<std::shared_ptr<rt::Sprite>> cells_;
    std::shared_ptr<rt::Sprite> container_;
    std::shared_ptr<rt::Sprite> cellContainer_;
    // The cells now on display, remembered so that showPage can remove them before it adds the
    // next page's.
    std::vector<std::shared_ptr<rt::Sprite>> shownCells_;
    // Counts from 1, so a device shows cells_[page_ - 1].
    int page_ = 1;
    std::uint32_t gap_ = 20;
    // May hold buttons the caller supplied; destroy() destroys these too.
    std::shared_ptr<INimboButton> next_, previous_, close_, back_;
    unsigned arrowsReady_ = 0;
    // With this and glowWanted_ left on, READY comes after the back button has loaded and the
    // texts have been styled.
    bool backWanted_ = true;
    bool glowWanted_ = true;
    double appScale_ = 2;
    bool failed_ = false;
    bool touchModeTaken_ = false;
    // Meaningful while touchModeTaken_ is true; without a device it keeps this default and is not
    // applied.
    rt::MultitouchInputMode touchModeBefore_ = rt::MultitouchInputMode::None;
};

} // namespace utilities::nimboComponentLibrary::componentsForGames
