#pragma once
// A popup window as showPopupMessage hands it out. It is a display object
// (displayObject()) that a caller may move; the next centring by the
// dialogue service places it again. Showing, hiding and removing are the
// service's.
//
// Its one event, "SKIN_LOAD_SUCCESS" (events/SkinLoadedEvent.hpp), travels
// over the bus under the dialogue service's name and the window's own
// unique identifier, so listeners attach to the window itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/geom/Geom.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace rt {
class DisplayObject;
}

namespace services::systemDialogueService::interfaces {

class IDialogueWindow : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(IDialogueWindow);

    // No effect: the service shows and hides its windows.
    virtual void hide() = 0;
    virtual void show() = 0;
    // The values given at creation; nothing, nothing, 0 and 0 once the
    // window has been destroyed.
    virtual std::optional<std::string> prompt() const = 0;
    virtual std::optional<std::string> title() const = 0;
    virtual std::uint32_t popupType() const = 0;
    virtual std::uint32_t modalType() const = 0;
    // Replaces the icon: on first use adds the skin's icon frame
    // ("IconWindow") and has the service centre the shown popup, then loads
    // the picture and places it at the offsets with the scale. A picture
    // that fails to load is ignored. Always true.
    virtual bool addIcon(const std::string& filePath, double xOffset = 0, double yOffset = 0, double scale = 1) = 0;
    // The icon offsets in stage coordinates.
    virtual rt::Point iconScreenPosition() const = 0;
    virtual double iconScale() const = 0;
    // Pieced skin: a stretch button ("GenericButton") whose release runs the
    // callback and then removes the popup. False when the skin has not
    // arrived or lacks that symbol.
    virtual bool addButton(const std::string& label, std::function<void()> callback) = 0;
    // Gives a pieced skin its fixed default colours; the arguments are not
    // used.
    virtual void tintDefaultSkin(std::uint32_t colour = 0, double percent = 0) = 0;
    // Tints the part at the dot-separated path of instance names below the
    // skin: each channel times percent plus percent times the colour's
    // channel. False when the path finds nothing or names the skin itself.
    virtual bool tintArea(const std::string& path, std::uint32_t colour, double percent) = 0;
    // The default skin ("assets/PiecedPopup", "messageBox_Mobile") with its
    // fixed layout, then "SKIN_LOAD_SUCCESS".
    virtual void loadDefaultSkin() = 0;
    // Any skin file with a pieced panel of that class, then
    // "SKIN_LOAD_SUCCESS".
    virtual void loadSkin(const std::string& skinFilePath, const std::string& className) = 0;
    // Message width limits of a pieced skin (300 and 350 unless set); read
    // when the skin arrives.
    virtual void setMinMsgTextfieldWidth(double width) = 0;
    virtual void setMaxMsgTextfieldWidth(double width) = 0;

    // The window as a display object.
    virtual rt::DisplayObject& displayObject() = 0;
};

} // namespace services::systemDialogueService::interfaces
