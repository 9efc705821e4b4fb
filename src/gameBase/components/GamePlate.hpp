#pragma once
// The framework's award plate (the component library has none): one text
// on a rounded gold-rimmed plate. label and fontSize take effect at the
// next loadPanel, which draws the plate around the text (word-wrapped at
// 280 pixels).

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/text/TextField.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace gameBase {

class GamePlate final : public utilityBase::UtilityObjectBase,
                        public utilities::nimboComponentLibrary::interfaces::IGamePlate {
public:
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;

    explicit GamePlate(core::ICore* core = nullptr);

    void loadPanel() override;
    void setLabel(const std::string& value) override { label_ = value; }
    void setLocalizationObject(const std::shared_ptr<ILocalizationObject>&) override {}
    void setLocalizationParams(const utilities::nimboComponentLibrary::interfaces::List&) override {}
    void setFontSize(std::int32_t value) override { fontSize_ = value > 0 ? value : 12; }
    void setPadding(std::int32_t value) override { padding_ = value >= 0 ? value : 0; }
    void destroy() override;

    const std::string& label() const { return label_; }
    const std::shared_ptr<rt::TextField>& textField() const { return field_; }

private:
    std::string label_;
    std::int32_t fontSize_ = 12;
    std::int32_t padding_ = 12;
    std::shared_ptr<rt::TextField> field_;
};

} // namespace gameBase
