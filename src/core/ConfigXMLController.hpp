#pragma once
// A small reader of configuration XML beside the loading pipeline (not used
// by it): attribute maps of the root's children with a given tag.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Xml.hpp"
#include "runtime/events/Object.hpp"

namespace core {

class ConfigXMLController : public rt::Object {
public:
    explicit ConfigXMLController(const rt::xml::Document& document) : document_(document) {}

    using AttributeMap = std::map<std::string, std::string>;

    // Running numbers 0, 1, 2 ... -> attribute maps, one per child of the
    // root with that tag that has at least one matching attribute (all
    // attributes when no list is given). A matching child without such
    // attributes leaves an empty map at the next number, which the next
    // matching child replaces.
    std::map<int, AttributeMap> getConfigXMLValues(const std::string& tagName,
                                                   const std::optional<std::vector<std::string>>& attributes =
                                                       std::nullopt) const;

private:
    const rt::xml::Document& document_;
};

} // namespace core
