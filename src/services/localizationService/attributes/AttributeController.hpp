#pragma once
// Reads keys of a localized text file: a key's text, and its layout
// attributes applied to a text field (format handler first, then the field
// handler). A key is a direct child element of the root; its text is the
// element's character content. When a key occurs more than once, the text
// is that of its first element and the attributes of every element apply
// in file order.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/data/Xml.hpp"
#include "services/localizationService/ErrorClass.hpp"
#include "services/localizationService/attributes/TextFieldHandler.hpp"
#include "services/localizationService/attributes/TextFormatHandler.hpp"

namespace services::localizationService::attributes {

class AttributeController {
public:
    static constexpr const char* NULL_KEY_MESSAGE = "THE PARAMETER NAME OF TYPE STRING IS NULL inside - getNodeKeyText";

    void checkAttributes(const rt::xml::Document& document, const std::string& key, rt::TextField& field);

    // The key's text; the empty text when the file has no such key; the
    // localization error for a key that is none.
    static std::variant<std::string, ErrorClass> getNodeKeyText(const rt::xml::Document& document,
                                                                const std::optional<std::string>& key);
    // The same for a key that is present.
    static std::string keyText(const rt::xml::Document& document, const std::string& key);

    static std::vector<rt::xml::Node> keyElements(const rt::xml::Document& document, const std::string& key);

private:
    TextFormatHandler textFormatHandler_;
    TextFieldHandler textFieldHandler_;
};

} // namespace services::localizationService::attributes
