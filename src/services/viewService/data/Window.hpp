#pragma once
// One sector of a layout, made from a "panel" element of the layouts file.
// Only sector, x and y take part in any decision; type, width and height
// are carried for callers.

#include <memory>
#include <string>

#include "runtime/data/Json.hpp"

namespace services::viewService::views {
class View;
}

namespace services::viewService::data {

class Window {
public:
    // From a parsed "panel" node; missing or non-numeric values read 0.
    static Window fromNode(const rt::json::Value& panel);

    std::string sector;
    std::string type;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The view placed in the sector; none at first.
    const std::shared_ptr<views::View>& view() const { return view_; }
    void updateView(std::shared_ptr<views::View> view) { view_ = std::move(view); }

private:
    std::shared_ptr<views::View> view_;
};

} // namespace services::viewService::data
