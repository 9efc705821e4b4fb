#pragma once
// The font service: registers the display font of the font library file
// with the text facility, knows which embedded fonts are available, and
// hands out the font list.

#include <memory>
#include <string>
#include <vector>

#include "serviceBase/IServiceBase.hpp"
#include "services/fontService/interfaces/IFontsList.hpp"

namespace services::fontService::interfaces {

class IFontService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IFontService);

    // Never null; it follows the localization service once the font
    // service has started.
    virtual std::shared_ptr<IFontsList> fontsList() const = 0;
    // The embedded fonts known to the text facility, in its order; empty
    // until the font library has been registered.
    virtual const std::vector<std::string>& availableFontList() const = 0;
    // Whether the name is in availableFontList, compared exactly.
    virtual bool isAvailable(const std::string& fontName) const = 0;
};

} // namespace services::fontService::interfaces

namespace services::fontService {
using interfaces::IFontService;
using interfaces::IFontsList;
} // namespace services::fontService
