/*
 * Turns parsed nodes of the layouts file into ViewLayout and Window values. Numbers pass through a
 * chain: attributeText accepts only text members of an object node, attributeNumber converts that
 * text, and attributeInteger narrows it for windows. A bad attribute doesn't reject the layout but
 * falls back to empty text, 0 or, for the div values, not-a-number.
 */
#include "services/viewService/data/ViewLayout.hpp"

#include <cmath>
#include <limits>

#include "runtime/data/NumberText.hpp"

namespace services::viewService::data {

namespace {

// Clamps before the cast, because converting an out-of-range double to int is undefined. "12.9"
// gives 12 and "-3.7" gives -3; absent, non-numeric and infinite values give 0.
int attributeInteger(const rt::json::Value& node, const char* name) {
    const double value = attributeNumber(node, name);
    if (!std::isfinite(value)) return 0;
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(value));
}

} // namespace

std::optional<std::string> attributeText(const rt::json::Value& node, const char* name) {
    if (!node.is_object()) return std::nullopt;
    auto it = node.find(name);
    if (it == node.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

double attributeNumber(const rt::json::Value& node, const char* name) {
    auto text = attributeText(node, name);
    if (!text) return std::numeric_limits<double>::quiet_NaN();
    return rt::toNumber(*text);
}

Window Window::fromNode(const rt::json::Value& panel) {
    Window window;
    window.sector = attributeText(panel, "sector").value_or("");
    window.type = attributeText(panel, "type").value_or("");
    window.x = attributeInteger(panel, "x");
    window.y = attributeInteger(panel, "y");
    window.width = attributeInteger(panel, "width");
    window.height = attributeInteger(panel, "height");
    return window;
}

ViewLayout ViewLayout::fromNode(const rt::json::Value& layout) {
    ViewLayout result;
    const double id = attributeNumber(layout, "id");
    // 0 stands for no usable id. The range test guards the cast; fractions are cut, so 2.9 becomes
    // 2.
    result.id = std::isfinite(id) && id > 0 && id <= std::numeric_limits<std::uint32_t>::max()
                    ? static_cast<std::uint32_t>(id)
                    : 0;
    result.name = attributeText(layout, "name").value_or("");
    result.divLeft = attributeNumber(layout, "div_left");
    result.divTop = attributeNumber(layout, "div_top");
    result.divWidth = attributeNumber(layout, "div_width");
    result.divHeight = attributeNumber(layout, "div_height");
    if (layout.is_object()) {
        // Anything but an array under "panel" leaves the window list empty.
        if (auto panels = layout.find("panel"); panels != layout.end() && panels->is_array()) {
            for (const auto& panel : *panels) result.windows.push_back(Window::fromNode(panel));
        }
    }
    return result;
}

// The pointer leads into the windows vector, so growing or replacing that vector invalidates it.
Window* ViewLayout::windowForSector(const std::string& sector) {
    for (auto& window : windows)
        if (window.sector == sector) return &window;
    return nullptr;
}

} // namespace services::viewService::data
