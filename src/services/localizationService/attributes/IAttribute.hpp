#pragma once
// An attribute handler: applies the layout attributes of a key's elements
// to a text field.

#include <vector>

#include "runtime/data/Xml.hpp"

namespace rt {
class TextField;
}

namespace services::localizationService::attributes {

class IAttribute {
public:
    virtual ~IAttribute() = default;
    // The elements of one key, in file order (normally exactly one).
    virtual void processNode(const std::vector<rt::xml::Node>& keyElements, rt::TextField& field) = 0;
};

} // namespace services::localizationService::attributes
