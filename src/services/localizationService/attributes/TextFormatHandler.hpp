#pragma once
// Format attributes of a key: fontSizeOverride, fontFamilyOverride,
// fAlignOverride and fSpacing, laid over the field's current format, which
// then becomes the format of the whole text and the default format.

#include "services/localizationService/attributes/IAttribute.hpp"

namespace services::localizationService::attributes {

class TextFormatHandler final : public IAttribute {
public:
    void processNode(const std::vector<rt::xml::Node>& keyElements, rt::TextField& field) override;
};

} // namespace services::localizationService::attributes
