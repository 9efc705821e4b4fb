/*
 * Defines the popup variants, which differ in their buttons and in who starts the skin load. Three
 * of them load the default skin on construction and override afterGeneralLayout to add icon,
 * buttons and tint, with button callbacks that run the base window's parameter rules.
 */
#include "services/systemDialogueService/Popups.hpp"

namespace services::systemDialogueService {

namespace {

// Returns a reference to one of its arguments. A literal fallback such as "Ok" is a temporary that
// lives until the end of the calling statement, so use the result there and don't keep the
// reference.
const std::string& orDefault(const std::string& label, const std::string& fallback) {
    return label.empty() ? fallback : label;
}

} // namespace

OkOnlyPopup::OkOnlyPopup(core::ICore* core, const std::string& serviceName,
                         std::weak_ptr<SystemDialogueService> service, std::string prompt, std::string title,
                         std::uint32_t popupType, std::uint32_t modality, interfaces::PopupParameters parameters)
    : DialogueWindow(core, serviceName, std::move(service), std::move(prompt), std::move(title), popupType, modality,
                     std::move(parameters)) {
    loadDefaultSkin();
}

// raiseSkinLoaded comes last so that listeners find the icon and button already requested. The
// callback holds a plain this and must not outlive the popup.
void OkOnlyPopup::afterGeneralLayout() {
    addIcon(skinFilePath(coreRef(), kNimboIconFile), 15, 15, 1);
    addButton(orDefault(parameters().okText, "Ok"), [this] { runOkRule(); });
    tintDefaultSkin();
    raiseSkinLoaded();
}

YesNoPopup::YesNoPopup(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
                       std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality,
                       interfaces::PopupParameters parameters)
    : DialogueWindow(core, serviceName, std::move(service), std::move(prompt), std::move(title), popupType, modality,
                     std::move(parameters)) {
    loadDefaultSkin();
}

void YesNoPopup::afterGeneralLayout() {
    addIcon(skinFilePath(coreRef(), kNimboIconFile), 15, 15, 1);
    addButton(orDefault(parameters().yesText, "Yes"), [this] { runYesRule(); });
    // Added second, so No stands ahead of Yes in stretchButtons(), which lists the last added
    // first.
    addButton(orDefault(parameters().noText, "No"), [this] { runNoRule(); });
    tintDefaultSkin();
    raiseSkinLoaded();
}

OkCancelPopup::OkCancelPopup(core::ICore* core, const std::string& serviceName,
                             std::weak_ptr<SystemDialogueService> service, std::string prompt, std::string title,
                             std::uint32_t popupType, std::uint32_t modality, interfaces::PopupParameters parameters)
    : DialogueWindow(core, serviceName, std::move(service), std::move(prompt), std::move(title), popupType, modality,
                     std::move(parameters)) {
    loadDefaultSkin();
}

void OkCancelPopup::afterGeneralLayout() {
    addIcon(skinFilePath(coreRef(), kNimboIconFile), 15, 15, 1);
    addButton(orDefault(parameters().okText, "Ok"), [this] { runOkRule(); });
    addButton(orDefault(parameters().cancelText, "Cancel"), [this] { runCancelRule(); });
    tintDefaultSkin();
    raiseSkinLoaded();
}

// Starts no skin load itself, unlike the other three constructors; loadDefaultSkin or loadSkin has
// to be called on the finished object. The base falls back to empty parameters.
CustomPopup::CustomPopup(core::ICore* core, const std::string& serviceName,
                         std::weak_ptr<SystemDialogueService> service, std::string prompt, std::string title,
                         std::uint32_t popupType, std::uint32_t modality)
    : DialogueWindow(core, serviceName, std::move(service), std::move(prompt), std::move(title), popupType, modality) {}

} // namespace services::systemDialogueService
