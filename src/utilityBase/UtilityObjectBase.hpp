/*
 * Gives a utility's object its utility-flavoured names over the framework object: the content name
 * is the utility name and the parent content is the owning utility, so nothing is stored twice.
 */
#pragma once
// The base of every object that a utility hands out (UI components).

#include "base/FrameworkObjectBase.hpp"
#include "utilityBase/IUtilityBase.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace utilityBase {

class UtilityObjectBase : public base::FrameworkObjectBase, public virtual IUtilityObjectBase {
public:
    UtilityObjectBase(core::ICore* core, std::string utilityName, int viewID = -1)
        : FrameworkObjectBase(core, std::move(utilityName), viewID) {}

    std::string utilityName() const override { return contentName(); }
    std::shared_ptr<IUtilityBase> parentUtility() const override {
        // A missing parent casts to an empty pointer too.
        return std::dynamic_pointer_cast<IUtilityBase>(parentContent());
    }
    void setParentUtility(std::shared_ptr<IUtilityBase> utility) override { setParentContent(std::move(utility)); }
};

} // namespace utilityBase
