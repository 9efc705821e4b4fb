#pragma once
// What other modules use of the system dialogue service: modal popups shown
// one at a time from a list ordered by modality, behind a screen-wide input
// blocker, and a global gate (popupAllowedFlag) that can forbid new ones.
//
// The operations added after the error service's first use of this contract
// (removal by reference, the count, hide-all, canPopupBeDisplayed and the
// display restrictions) have harmless default bodies, so implementations
// written against that first form (test doubles among them) still compile;
// the dialogue service overrides them all.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "serviceBase/IServiceBase.hpp"
#include "services/systemDialogueService/interfaces/IDialogueWindow.hpp"
#include "services/systemDialogueService/interfaces/PopupParameters.hpp"

namespace services::systemDialogueService::interfaces {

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
    // type or modality, or while the gate is shut. With unique, every listed
    // popup with the same prompt and title is removed first. Before the
    // service has started, an accepted popup is kept (nothing is returned)
    // and shown once it starts.
    virtual std::shared_ptr<IDialogueWindow> showPopupMessage(const std::string& prompt, const std::string& title,
                                                              std::uint32_t popupType, std::uint32_t modality,
                                                              const PopupParameters& parameters,
                                                              bool unique = false) = 0;
    // Removes and destroys the popup unless it is a system popup.
    virtual void removeDialogWindowByReference(const std::shared_ptr<IDialogueWindow>& /*window*/) {}
    // True while a popup is shown.
    virtual bool isPopupDisplayed() const = 0;
    // Listed popups: the shown one and those waiting.
    virtual std::uint32_t displayedPopupCount() const { return isPopupDisplayed() ? 1 : 0; }
    // Takes the shown popup and the blocker off the screen; the list stays.
    virtual void hideAllDisplayedPopups() {}
    // Takes the shown popup off the screen and empties the list; no callback
    // runs.
    virtual void closeAllDisplayedPopups() = 0;
    // The gate.
    virtual bool canPopupBeDisplayed() const { return popupAllowedFlag(); }
    // The gate, open at start. While shut, showPopupMessage shows nothing.
    virtual bool popupAllowedFlag() const = 0;
    virtual void setPopupAllowedFlag(bool allowed) = 0;
    // Records display restrictions for a view and centres the shown popup
    // again; the values do not change where popups appear.
    virtual void setDisplayRestrictionsForView(double /*viewId*/, double /*width*/, double /*height*/,
                                               double /*xOffset*/ = 0, double /*yOffset*/ = 0) {}
};

} // namespace services::systemDialogueService::interfaces

namespace services::systemDialogueService {
using interfaces::IDialogueWindow;
using interfaces::ISystemDialogueService;
using interfaces::PopupArguments;
using interfaces::PopupParameters;
} // namespace services::systemDialogueService
