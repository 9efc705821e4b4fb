#pragma once
// The base of every utility. A utility binds no bus: the event operations of
// its module object stay the ordinary ones of its display container (the
// objects it hands out do use the bus, see UtilityObjectBase).

#include <string>

#include "base/Base.hpp"
#include "utilityBase/IUtilityBase.hpp"

namespace utilityBase {

class UtilityBase : public base::Base, public virtual IUtilityBase {
public:
    void coreInit() final;
    // Reports ready at once; a utility that overrides it reports itself.
    void init() override;

    std::string utilityName() const override { return apiName(); }
    int utilityId() const override { return id(); }
    std::string utilityVersion() const override { return version(); }
    void setUtilityVersion(std::string version) override { setVersion(std::move(version)); }
};

} // namespace utilityBase
