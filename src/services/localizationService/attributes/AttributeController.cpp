/*
 * Looks up a key's elements under the root once and hands the same list to both attribute
 * handlers, while text lookups take a separate path that reads a single element.
 */
#include "services/localizationService/attributes/AttributeController.hpp"

namespace services::localizationService::attributes {

// Processing instructions can carry a name too, so only element nodes are kept. An empty document
// yields an empty list, and both handlers then leave the field untouched.
std::vector<rt::xml::Node> AttributeController::keyElements(const rt::xml::Document& document,
                                                            const std::string& key) {
    std::vector<rt::xml::Node> found;
    for (const rt::xml::Node& child : document.document_element().children(key.c_str()))
        if (child.type() == pugi::node_element) found.push_back(child);
    return found;
}

void AttributeController::checkAttributes(const rt::xml::Document& document, const std::string& key,
                                          rt::TextField& field) {
    // For two elements A and B of the key the order is format A, format B, field A, field B.
    const auto elements = keyElements(document, key);
    textFormatHandler_.processNode(elements, field);
    textFieldHandler_.processNode(elements, field);
}

std::string AttributeController::keyText(const rt::xml::Document& document, const std::string& key) {
    const rt::xml::Node element = document.document_element().child(key.c_str());
    return element ? rt::xml::text(element) : std::string();
}

std::variant<std::string, ErrorClass> AttributeController::getNodeKeyText(const rt::xml::Document& document,
                                                                          const std::optional<std::string>& key) {
    if (!key) return ErrorClass{NULL_KEY_MESSAGE, 0};
    return keyText(document, *key);
}

} // namespace services::localizationService::attributes
