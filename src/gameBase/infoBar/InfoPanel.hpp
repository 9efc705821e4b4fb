#pragma once
// One label and value panel of the info bar: a rounded dark plate with the
// label in small capitals above the value. The label key is looked up in
// the panel's localization object; without one, or without the key, the key
// itself is shown.

#include <memory>
#include <string>

#include "runtime/text/TextField.hpp"
#include "utilities/nimboComponentLibrary/interfaces/GameScreenContracts.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace gameBase {

class InfoPanel final : public utilityBase::UtilityObjectBase,
                        public utilities::nimboComponentLibrary::interfaces::IInfoPanel {
public:
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;

    static constexpr double HEIGHT = 44;
    static constexpr double MIN_VALUE_WIDTH = 30;

    explicit InfoPanel(core::ICore* core = nullptr);

    void loadPanel() override;
    void setLabel(const std::string& value) override;
    void setValue(const std::string& value) override;
    void setLocalizationObject(const std::shared_ptr<ILocalizationObject>& value) override;
    void setValueTextWidth(std::int32_t value) override;
    std::shared_ptr<rt::TextField> labelText() const override { return labelText_; }
    std::shared_ptr<rt::TextField> valueText() const override { return valueText_; }
    void destroy() override;

    const std::string& label() const { return label_; }
    std::string value() const { return valueText_->text(); }
    // The panel's laid-out width.
    double panelWidth() const { return width_; }

private:
    void applyLabel();
    void layout();

    std::string label_;
    std::shared_ptr<ILocalizationObject> localizationObject_;
    std::int32_t valueTextWidth_ = 0;
    std::shared_ptr<rt::TextField> labelText_;
    std::shared_ptr<rt::TextField> valueText_;
    double width_ = 0;
};

} // namespace gameBase
