#pragma once
// The font list over the localization service. Every member is worked out
// at each call; without a localization service the language counts as not
// Latin, so text falls back to the device font.

#include <memory>
#include <string>

#include "services/fontService/interfaces/IFontsList.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"

namespace services::fontService {

class FontsList final : public interfaces::IFontsList {
public:
    static constexpr const char* EMBEDDED_FONT = "Impact";
    static constexpr const char* DEVICE_FONT = "_sans";
    // The class id of the display font in the font library file.
    static constexpr const char* IMPACT_ID = "Impact";

    explicit FontsList(std::weak_ptr<localizationService::ILocalizationService> localization = {})
        : localization_(std::move(localization)) {}

    void setLocalizationService(std::weak_ptr<localizationService::ILocalizationService> localization) {
        localization_ = std::move(localization);
    }

    bool embedState() const override {
        const auto localization = localization_.lock();
        return localization && localization->isLatin();
    }
    std::string IMPACT() const override { return embedState() ? EMBEDDED_FONT : DEVICE_FONT; }
    std::string NIMBO_MEDIUM() const override { return IMPACT(); }
    std::string NIMBOOS_MEDIUM() const override { return IMPACT(); }
    std::string NIMBO_BOOK() const override { return IMPACT(); }
    std::string NIMBOOS_BOOK() const override { return IMPACT(); }

private:
    std::weak_ptr<localizationService::ILocalizationService> localization_;
};

} // namespace services::fontService
