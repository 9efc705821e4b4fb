#pragma once
// The four window classes of the popup types. The first three start loading
// the default skin when they are made; on the general layout (loadSkin)
// they add the NimboW icon, their buttons and the default colours. A custom
// popup (type 9) gets no parameters and stays empty until its caller loads
// a skin.

#include "services/systemDialogueService/DialogueWindow.hpp"

namespace services::systemDialogueService {

// The icon of the general layout, under the utilities folder.
inline constexpr const char* kNimboIconFile = "assets/SystemDialogueIcons/NimboW";

// Type 1: OK.
class OkOnlyPopup : public DialogueWindow {
public:
    OkOnlyPopup(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
                std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality,
                interfaces::PopupParameters parameters);

protected:
    void afterGeneralLayout() override;
};

// Type 2: Yes and No.
class YesNoPopup : public DialogueWindow {
public:
    YesNoPopup(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
               std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality,
               interfaces::PopupParameters parameters);

protected:
    void afterGeneralLayout() override;
};

// Type 3: OK and Cancel.
class OkCancelPopup : public DialogueWindow {
public:
    OkCancelPopup(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
                  std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality,
                  interfaces::PopupParameters parameters);

protected:
    void afterGeneralLayout() override;
};

// Type 9: empty until the caller loads a skin.
class CustomPopup : public DialogueWindow {
public:
    CustomPopup(core::ICore* core, const std::string& serviceName, std::weak_ptr<SystemDialogueService> service,
                std::string prompt, std::string title, std::uint32_t popupType, std::uint32_t modality);
};

} // namespace services::systemDialogueService
