#pragma once
// The base of every sub-application: a display container that the
// sub-application draws into. The view service sets its assets, parameters
// and view type, then calls coreInit and init. Its cleanup runs once, on the
// first unload of its own view.

#include <any>
#include <memory>
#include <string>

#include "base/Base.hpp"
#include "subApplicationBase/ISubApplicationBase.hpp"

namespace subApplicationBase {

class SubApplicationBase : public base::Base, public virtual ISubApplicationBase {
public:
    // Base's coreInit; then cleanup listens only for the unload of this
    // sub-application's own view, once.
    void coreInit() final;

    void dragAndDropHandler(const std::any&) override {}
    std::string subApplicationName() const override { return apiName(); }
    int subApplicationId() const override { return id(); }
    std::string subApplicationVersion() const override { return version(); }
    void setSubApplicationVersion(std::string version) { setVersion(std::move(version)); }
    std::string viewType() const override { return viewType_; }
    void setViewType(std::string viewType) override { viewType_ = std::move(viewType); }
    void setSubApplicationParamObject(std::any value) override { paramObject = std::move(value); }
    void setSubApplicationAssets(std::shared_ptr<serviceBase::IServiceObjectBase> assetGroup) override {
        assets = std::move(assetGroup);
    }
    void onHibernate() override {}
    void onAwake() override {}

protected:
    // The parameters with which the view was requested.
    std::any paramObject;
    // The asset group of the sub-application's view.
    std::shared_ptr<serviceBase::IServiceObjectBase> assets;

private:
    std::string viewType_;
    rt::Callback ownViewUnloadedFilter_;
};

} // namespace subApplicationBase
