/*
 * Collects the attributes of the root's children with one tag into numbered maps, filling the map
 * at the current number and moving on only once it holds something.
 */
#include "core/ConfigXMLController.hpp"

#include <algorithm>

#include "core/CoreReport.hpp"

namespace core {

std::map<int, ConfigXMLController::AttributeMap> ConfigXMLController::getConfigXMLValues(
    const std::string& tagName, const std::optional<std::vector<std::string>>& attributes) const {
    std::string listed;
    if (attributes) {
        for (const auto& name : *attributes) listed += (listed.empty() ? "" : ",") + name;
    } else {
        listed = "null";
    }
    CoreReport::TRACE_INFO(*this, {"ConfigXMLController", "getConfigXMLValues"},
                           "tagName: " + tagName + ", attributes: " + listed);

    std::map<int, AttributeMap> values;
    int next = 0;
    for (auto child : document_.document_element().children(tagName.c_str())) {
        AttributeMap& map = values[next];
        map.clear();
        for (auto attribute : child.attributes()) {
            const std::string name = attribute.name();
            // An empty list, unlike no list, matches no attribute.
            if (!attributes || std::find(attributes->begin(), attributes->end(), name) != attributes->end())
                map[name] = attribute.value();
        }
        // With the list {x}, children having x=1, y=2 and x=3 give 0:{x:1} and 1:{x:3}: the second
        // child leaves number 1 free for the third.
        if (!map.empty()) ++next;
    }
    // A trailing child without matching attributes leaves its empty map.
    return values;
}

} // namespace core
