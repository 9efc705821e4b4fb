#pragma once
// The dialogue service (module "SystemDialogueService", id 121, load stage
// 2): modal popups over everything else on the stage.
//
// The popup list, bottom first, is ordered by modality: application popups
// at the bottom, system popups above them, and within each group a later
// popup above an earlier one. Only the top one, the shown popup, is on the
// stage, above a transparent blocker that swallows every pointer event:
//
//   - a popup that comes while none is shown gets a new blocker and the
//     stage;
//   - one whose modality value is lower than or equal to the shown one's
//     takes the stage, and the shown one waits off it;
//   - an application popup that comes while a system popup is shown waits
//     in the list below every system popup;
//   - removing the shown popup brings up the new top (centred), or, when the
//     list is empty, takes the blocker away.
//
// The shown popup is scaled by the larger of (screen width / 800) and
// (screen height / 1232) and centred on the screen, whenever its skin
// arrives, it comes up after a removal, it adds its icon holder, or the
// display restrictions change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "serviceBase/ServiceBase.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"

namespace rt {
class Stage;
}

namespace services::systemDialogueService {

class DialogueWindow;
class HTTPDialogues;
class PopupBlocker;

class SystemDialogueService : public serviceBase::ServiceBase, public interfaces::ISystemDialogueService {
public:
    static constexpr const char* kVersion =
        "1.5.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";
    // The design size popups are scaled from.
    static constexpr double DESIGN_WIDTH = 800;
    static constexpr double DESIGN_HEIGHT = 1232;

    // The screen size read at the last centring.
    static inline int SCREEN_WIDTH = 0;
    static inline int SCREEN_HEIGHT = 0;

    // The display restrictions recorded for a view; view id -1 after a reset.
    struct DisplayRestrictions {
        double viewId = -1;
        double width = 0, height = 0, xOffset = 0, yOffset = 0;
    };

    SystemDialogueService();
    ~SystemDialogueService() override;

    // Takes the stage of the launcher's root display object, resets the
    // display restrictions, makes the server-message reader and reports
    // ready.
    // Popups asked for before it (while the framework is still starting)
    // are kept and shown here, in the order they were asked for.
    void init() override;

    // --- ISystemDialogueService ----------------------------------------------------
    std::shared_ptr<interfaces::IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                                  std::uint32_t popupType, std::uint32_t modality,
                                                                  const interfaces::PopupParameters& parameters,
                                                                  bool unique = false) override;
    void removeDialogWindowByReference(const std::shared_ptr<interfaces::IDialogueWindow>& window) override;
    bool isPopupDisplayed() const override { return shown_; }
    std::uint32_t displayedPopupCount() const override { return static_cast<std::uint32_t>(popups_.size()); }
    void hideAllDisplayedPopups() override;
    void closeAllDisplayedPopups() override;
    bool canPopupBeDisplayed() const override { return popupAllowed_; }
    bool popupAllowedFlag() const override { return popupAllowed_; }
    void setPopupAllowedFlag(bool allowed) override { popupAllowed_ = allowed; }
    void setDisplayRestrictionsForView(double viewId, double width, double height, double xOffset = 0,
                                       double yOffset = 0) override;

    // --- for the windows --------------------------------------------------------------
    // Takes one window out of the list and destroys it (no callback runs);
    // a window that is not listed is left alone.
    void removeDialogWindow(DialogueWindow& window);
    // Scales and centres the shown window; nothing when none is shown.
    void centerWindow();
    // The scaling step of centring, applied to any display object.
    void setSizeDependingOnTheBackground(rt::DisplayObject& object);

    // --- inspection ---------------------------------------------------------------------
    // The list, bottom first.
    const std::vector<std::shared_ptr<DialogueWindow>>& popups() const { return popups_; }
    // The shown window, or null.
    DialogueWindow* shownWindow() const { return shownWindow_; }
    const DisplayRestrictions& displayRestrictions() const { return restrictions_; }
    // The blocker while one exists (on the stage or taken off by a hide).
    PopupBlocker* blocker() const { return blocker_.get(); }
    HTTPDialogues* httpDialogues() const { return httpDialogues_.get(); }

private:
    static bool validText(const std::string& text);
    std::shared_ptr<DialogueWindow> makeWindow(const std::string& prompt, const std::string& title,
                                               std::uint32_t popupType, std::uint32_t modality,
                                               const interfaces::PopupParameters& parameters);
    void launch(const std::shared_ptr<DialogueWindow>& window);
    std::shared_ptr<DialogueWindow> open(const std::string& prompt, const std::string& title, std::uint32_t popupType,
                                         std::uint32_t modality, const interfaces::PopupParameters& parameters,
                                         bool unique);
    void takeStage(const std::shared_ptr<DialogueWindow>& window);
    void makeBlocker();
    void takeOffStage(rt::DisplayObject* object);
    void restoreBlocker(rt::Stage& stage);
    void onSkinLoaded(rt::Event& event);
    void listenForSkin(DialogueWindow& window);
    void stopCentringListener(DialogueWindow& window);
    void resetRestrictionsUnlessMainViewMatches();
    rt::Stage* stage();

    std::vector<std::shared_ptr<DialogueWindow>> popups_;
    DialogueWindow* shownWindow_ = nullptr;
    bool shown_ = false;
    bool popupAllowed_ = true;
    std::shared_ptr<PopupBlocker> blocker_;
    std::weak_ptr<rt::DisplayObject> stage_;
    DisplayRestrictions restrictions_;
    std::shared_ptr<HTTPDialogues> httpDialogues_;
    // Popups asked for before init: the skins and the stage are not there
    // yet.
    struct KeptPopup {
        std::string prompt, title;
        std::uint32_t popupType = 0, modality = 0;
        interfaces::PopupParameters parameters;
        bool unique = false;
    };
    std::vector<KeptPopup> kept_;
    bool started_ = false;
};

} // namespace services::systemDialogueService
