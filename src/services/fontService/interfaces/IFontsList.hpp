#pragma once
// The font names that text formats use, worked out at each call from the
// localization service's isLatin: the embedded display font "Impact" for a
// language written in a Latin script, the device font "_sans" otherwise.
// The four brand-font names all lead to that one font.

#include <string>

#include "contracts/InterfaceName.hpp"

namespace services::fontService::interfaces {

class IFontsList {
public:
    DORVEL_INTERFACE(IFontsList);

    virtual ~IFontsList() = default;

    // Whether text fields embed their font: the language is Latin.
    virtual bool embedState() const = 0;
    virtual std::string IMPACT() const = 0;
    virtual std::string NIMBO_MEDIUM() const = 0;
    virtual std::string NIMBOOS_MEDIUM() const = 0;
    virtual std::string NIMBO_BOOK() const = 0;
    virtual std::string NIMBOOS_BOOK() const = 0;
};

} // namespace services::fontService::interfaces
