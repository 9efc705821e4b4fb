#pragma once
// What other modules use of the system dialogue service: modal popups shown
// one at a time, and the global gate (popupAllowedFlag) that can forbid
// them. This header holds the operations and constants that the error
// service works with; the dialogue service adds the rest of its contract
// (popup removal by reference, counts, display restrictions) here when it
// is built.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "serviceBase/IServiceBase.hpp"

namespace services::systemDialogueService::interfaces {

// A popup window as showPopupMessage hands it out; declared by the dialogue
// service.
class IDialogueWindow;

// The parameter record of showPopupMessage. With the default skin an
// informational popup runs okCallback when its OK button is pressed, after
// the popup has been removed; "Cancel" and "No" run cancelCallback. Either
// may be empty.
struct PopupParameters {
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;
};

class ISystemDialogueService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ISystemDialogueService);

    // Popup types.
    static constexpr std::uint32_t POPUP_TYPE_INFORMATIONAL = 1;  // one button, "OK"
    static constexpr std::uint32_t POPUP_TYPE_QUESTION = 2;       // "No" and "Yes"
    static constexpr std::uint32_t POPUP_TYPE_CRITICAL = 3;       // "Cancel" and "OK"
    static constexpr std::uint32_t POPUP_TYPE_CUSTOM = 9;         // no parameters, no skin until loaded
    // Modalities; the lower value is the stronger one.
    static constexpr std::uint32_t MODAL_SYSTEM = 1;
    static constexpr std::uint32_t MODAL_APPLICATION = 2;

    // Creates the popup and shows or queues it. Nothing (and no popup) when
    // the prompt or title is missing, empty or a single blank, for another
    // type or modality, or while the gate is shut.
    virtual std::shared_ptr<IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                              std::uint32_t popupType, std::uint32_t modality,
                                                              const PopupParameters& parameters,
                                                              bool unique = false) = 0;
    // True while a popup is shown.
    virtual bool isPopupDisplayed() const = 0;
    // Takes the shown popup off the screen and empties the list; no callback
    // runs.
    virtual void closeAllDisplayedPopups() = 0;
    // The gate, open at start. While shut, showPopupMessage shows nothing.
    virtual bool popupAllowedFlag() const = 0;
    virtual void setPopupAllowedFlag(bool allowed) = 0;
};

} // namespace services::systemDialogueService::interfaces

namespace services::systemDialogueService {
using interfaces::ISystemDialogueService;
}
