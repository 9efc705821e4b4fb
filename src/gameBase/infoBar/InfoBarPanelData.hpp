#pragma once
// One panel that a game adds to its info bar through the configuration: the
// reward data variable it shows, its label key and how the value is shown.

#include <memory>
#include <string>

#include "runtime/events/Object.hpp"

namespace gameBase {

class InfoBarPanelData {
public:
    InfoBarPanelData(std::string variableId, std::string label,
                     std::shared_ptr<rt::Object> localizationObject = nullptr, int valueWidth = 0,
                     int toFixedDigits = 0, int orderIndex = -1)
        : variableId(std::move(variableId)), label(std::move(label)),
          localizationObject(std::move(localizationObject)), valueWidth(valueWidth), toFixedDigits(toFixedDigits),
          orderIndex(orderIndex) {}

    // Drops the localization object.
    void cleanup() { localizationObject.reset(); }

    std::string variableId;
    std::string label;
    // Where the label key is looked up.
    std::shared_ptr<rt::Object> localizationObject;
    int valueWidth;
    // Decimals shown; 0 shows a whole number.
    int toFixedDigits;
    // Carried with the record; the bar shows panels in list order.
    int orderIndex;
};

} // namespace gameBase
