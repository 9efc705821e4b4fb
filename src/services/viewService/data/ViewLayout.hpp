#pragma once
// One screen layout, made from a "layout" element of the layouts file: its
// id and name, the embedding area of the app in the hosting web page
// (not-a-number where the file leaves it out), and one window per "panel"
// child, in file order (back to front).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "services/viewService/data/Window.hpp"

namespace services::viewService::data {

class ViewLayout {
public:
    // From a parsed "layout" node. Text inside the element is ignored.
    static ViewLayout fromNode(const rt::json::Value& layout);

    std::uint32_t id = 0;
    std::string name;
    double divLeft;
    double divTop;
    double divWidth;
    double divHeight;
    std::vector<Window> windows;

    // The first window of that sector, or null.
    Window* windowForSector(const std::string& sector);
};

// Reads an attribute of a parsed node as a number: not-a-number when it is
// absent or does not read as one.
double attributeNumber(const rt::json::Value& node, const char* name);
// An attribute of a parsed node as text; none when absent.
std::optional<std::string> attributeText(const rt::json::Value& node, const char* name);

} // namespace services::viewService::data
