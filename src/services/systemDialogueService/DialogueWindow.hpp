#pragma once
// One popup of the dialogue service: a display object that loads a skin
// file, builds a panel with a title, a prompt and buttons from it, runs the
// caller's callbacks when a button closes it, and can carry an icon.
//
// Two layouts:
//   - the default layout (loadDefaultSkin / loadSkin_Mobile): the panel
//     "messageBox_Mobile" stretched to the screen width with the title, the
//     prompt and one or two fixed buttons ("buttonYellow", "buttonPurple")
//     hanging from its lower edge. Every popup the service makes uses it.
//   - the general layout (loadSkin): any pieced panel with the texts header
//     and msg and two nine-piece frames, panelParts and windowParts, which
//     stretch around the message, with stretch buttons ("GenericButton")
//     added through addButton.
//
// The window is owned by the service while it is listed. Its skin and icon
// files arrive later; a window destroyed meanwhile ignores them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextFormat.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/assetLoaderService/interfaces/IFileLoaderObject.hpp"
#include "services/systemDialogueService/interfaces/IDialogueWindow.hpp"
#include "services/systemDialogueService/interfaces/PopupParameters.hpp"

namespace rt {
class TextField;
}

namespace services::systemDialogueService {

class SystemDialogueService;

namespace stretchButton {
class SimpleButton;
class StretchButton;
} // namespace stretchButton

class DialogueWindow : public serviceBase::ServiceObjectBase, public virtual interfaces::IDialogueWindow {
public:
    // The default skin file, under the core's utilities folder.
    static constexpr const char* DEFAULT_SKIN_FILE = "assets/PiecedPopup";
    static constexpr const char* DEFAULT_SKIN_CLASS = "messageBox_Mobile";
    static constexpr const char* OK_BUTTON_CLASS = "buttonYellow";
    static constexpr const char* OTHER_BUTTON_CLASS = "buttonPurple";
    static constexpr const char* GENERIC_BUTTON_CLASS = "GenericButton";
    static constexpr const char* ICON_HOLDER_CLASS = "IconWindow";
    static constexpr const char* ICON_HOLDER_NAME = "iconHolder_mc";
    // The extension of symbol library files, which skin paths leave out.
    static constexpr const char* SKIN_EXTENSION = ".skin";

    static constexpr double TEXT_WIDTH_LIMIT = 500;
    static constexpr double BUTTON_WIDTH = 150;
    static constexpr double BUTTON_HEIGHT = 44;
    static constexpr double MIN_BUTTON_Y = 110;

    // The default layout's colours.
    static constexpr std::uint32_t TITLE_COLOR = 0x003051;
    static constexpr std::uint32_t PROMPT_COLOR = 0xFFFFFF;
    static constexpr std::uint32_t BUTTON_LABEL_COLOR = 0x003051;
    // tintDefaultSkin's colours: fill, bevel light, bevel dark, outline.
    static constexpr std::uint32_t PANEL_SCHEME[4] = {0xFFFF88, 0xFFFFFF, 0xFFBB00, 0x650101};
    static constexpr std::uint32_t WINDOW_SCHEME[4] = {0x8E00D0, 0xC037FF, 0x7D00B7, 0x4A006C};
    static constexpr std::uint32_t HEADER_COLOR = 0xFFFF88;
    static constexpr std::uint32_t MSG_COLOR = 0x000099;
    // The plain layout's panel width, in the popup's own units (the service
    // scales popups to the screen).
    static constexpr double PLAIN_WIDTH = 640;

    // The screen size captured by the last window made.
    static inline int SCREEN_WIDTH = 0;
    static inline int SCREEN_HEIGHT = 0;

    // The parameter object is the caller's; a custom popup gets none.
    DialogueWindow(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
                   std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality,
                   interfaces::PopupParameters parameters = {});
    ~DialogueWindow() override;

    // --- IDialogueWindow ------------------------------------------------------
    void hide() override {}
    void show() override {}
    void showWindow() {}
    std::optional<std::string> prompt() const override { return prompt_; }
    std::optional<std::string> title() const override { return title_; }
    std::uint32_t popupType() const override { return popupType_; }
    std::uint32_t modalType() const override { return modalType_; }
    bool addIcon(const std::string& filePath, double xOffset = 0, double yOffset = 0, double scale = 1) override;
    rt::Point iconScreenPosition() const override;
    double iconScale() const override { return iconScale_; }
    bool addButton(const std::string& label, std::function<void()> callback) override;
    void tintDefaultSkin(std::uint32_t colour = 0, double percent = 0) override;
    bool tintArea(const std::string& path, std::uint32_t colour, double percent) override;
    void loadDefaultSkin() override;
    void loadSkin(const std::string& skinFilePath, const std::string& className) override;
    void setMinMsgTextfieldWidth(double width) override { minMsgWidth_ = width; }
    void setMaxMsgTextfieldWidth(double width) override { maxMsgWidth_ = static_cast<int>(width); }
    rt::DisplayObject& displayObject() override { return *this; }
    // The popup class ("OkOnlyPopup"), as scene dumps show it.
    std::string className() const override;

    // Loads a skin file for the default layout.
    void loadSkin_Mobile(const std::string& skinFilePath, const std::string& className);
    // Destroys the window; the service's removal calls it.
    void destruct();
    bool destroyed() const { return destroyed_; }

    const interfaces::PopupParameters& parameters() const { return parameters_; }
    // The panel made from the skin; null until the skin has arrived.
    rt::DisplayObjectContainer* skinInstance() const { return skin_.get(); }
    // The icon shown, if any, and its frame.
    rt::DisplayObject* icon() const { return icon_.get(); }
    rt::DisplayObject* iconHolder() const { return iconHolder_.get(); }
    // The default layout's buttons ("OK" and "NotOK"); null before the skin.
    rt::DisplayObject* okButton() const { return okButton_.get(); }
    rt::DisplayObject* otherButton() const { return otherButton_.get(); }
    // The general layout's stretch buttons, the last added first.
    const std::vector<std::shared_ptr<stretchButton::StretchButton>>& stretchButtons() const { return buttons_; }

    // The path of a skin file under the utilities folder, as loaded.
    static std::string skinFilePath(core::ICore* core, const std::string& relative);

protected:
    // The step after the general layout; raises SKIN_LOAD_SUCCESS.
    virtual void afterGeneralLayout();
    void raiseSkinLoaded();

    // The parameter rules of the four buttons.
    void runOkRule() const;
    void runCancelRule() const;
    void runYesRule() const;
    void runNoRule() const;

private:
    enum class Layout { Default, General };

    void startSkinLoad(const std::string& path, const std::string& className, Layout layout);
    void onSkinFileLoaded(rt::Event& event);
    void onSkinFileNotLoaded(rt::Event& event);
    // Removes the window as if its skin had failed (a later loop round, so
    // a window that is still being made is listed by then).
    void failLater();
    void removeFromService();

    bool buildDefaultLayout();
    // The default layout drawn by code, for when its skin cannot be had:
    // a plain panel with the title, the prompt and the same buttons.
    void buildPlainLayout();
    std::shared_ptr<rt::Sprite> makePlainButton(const char* label, std::uint32_t fill);
    std::shared_ptr<rt::TextField> makeButtonLabel(rt::TextAlign align, double size) const;
    // The skin of the default layout failed: the plain layout takes its
    // place; a general layout's popup is removed.
    void skinFailed(const std::string& why);
    std::shared_ptr<rt::TextField> makeLayoutText(const std::string& text, std::uint32_t colour, double size,
                                                  const std::string& font);
    std::shared_ptr<rt::DisplayObject> makeDefaultButton(const char* className, const char* label, rt::Point at);
    void onOkButtonClick(rt::Event& event);
    void onOtherButtonClick(rt::Event& event);

    bool buildGeneralLayout();
    void layoutFrames();
    void positionButtons();
    void onStretchButtonReady(rt::Event& event);
    void onStretchButtonRelease(rt::Event& event);

    void onIconLoaded(rt::Event& event);
    void onIconNotLoaded(rt::Event& event);
    void stopSkinLoader();
    void stopIconLoader();

    std::string fontName() const;
    std::shared_ptr<rt::DisplayObject> createFromSkin(const std::string& className) const;
    rt::DisplayObjectContainer* part(const char* name) const;

    std::weak_ptr<SystemDialogueService> service_;
    std::optional<std::string> prompt_;
    std::optional<std::string> title_;
    std::uint32_t popupType_;
    std::uint32_t modalType_;
    interfaces::PopupParameters parameters_;
    bool destroyed_ = false;
    // Expires with the window, so deferred work finds it gone.
    rt::LifeToken life_;

    std::shared_ptr<rt::Sprite> root_;
    std::string skinClassName_;
    std::string skinPath_;
    Layout layout_ = Layout::Default;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> skinLoader_;
    std::shared_ptr<rt::DisplayObjectContainer> skin_;

    // Default layout.
    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<rt::DisplayObject> okButton_;     // "OK"
    std::shared_ptr<rt::DisplayObject> otherButton_;  // "NotOK"
    // Pointer feedback of the default buttons when their art has state frames.
    std::vector<std::unique_ptr<stretchButton::SimpleButton>> buttonStates_;

    // General layout.
    std::vector<std::shared_ptr<stretchButton::StretchButton>> buttons_;  // the last added first
    std::size_t readyCount_ = 0;
    double minMsgWidth_ = 300;
    int maxMsgWidth_ = 350;
    double xExtent_ = 0;

    // Icon.
    std::shared_ptr<rt::DisplayObject> iconHolder_;
    std::shared_ptr<assetLoaderService::interfaces::IFileLoaderObject> iconLoader_;
    std::string iconPath_;
    std::shared_ptr<rt::DisplayObject> icon_;
    double iconX_ = 0, iconY_ = 0, iconScale_ = 1;
};

} // namespace services::systemDialogueService
