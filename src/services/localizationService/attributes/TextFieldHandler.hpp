#pragma once
// Field attributes of a key, applied in this order: fHeight, fWidth,
// fMulti, fColor, fWrap, fY, fX. fMulti and fWrap switch on only for the
// exact value "true"; fY and fX move the field by their amount, so each
// application moves it again.

#include "services/localizationService/attributes/IAttribute.hpp"

namespace services::localizationService::attributes {

class TextFieldHandler final : public IAttribute {
public:
    void processNode(const std::vector<rt::xml::Node>& keyElements, rt::TextField& field) override;
};

} // namespace services::localizationService::attributes
