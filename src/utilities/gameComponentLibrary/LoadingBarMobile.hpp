#pragma once
// The mobile loading display (see interfaces/IGameComponentInterfaces.hpp):
// the asset group's "loading" logo with the general library's standard
// loading bar over it. A value above 100 takes the display down.

#include <memory>
#include <string>

#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboLoadingbar.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class DisplayObject;
}

namespace utilities::gameComponentLibrary {

class LoadingBarMobile final : public utilityBase::UtilityObjectBase, public interfaces::ILoadingBarMobile {
public:
    LoadingBarMobile(core::ICore* core, std::string utilityName);

    void setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) override {
        asset_ = asset;
    }
    void toggleLoadingBar() override { barWanted_ = !barWanted_; }
    void executeLoadingBar() override;
    void setXY(double xCord, double yCord) override;
    void updatePercentage(double inPercent) override;
    void destroy() override {}

    std::shared_ptr<nimboComponentLibrary::interfaces::INimboLoadingbar> bar() const { return bar_; }
    std::shared_ptr<rt::DisplayObject> logo() const { return logo_; }

private:
    void barReady(rt::Event&);

    std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> asset_;
    bool barWanted_ = true;
    std::shared_ptr<rt::DisplayObject> logo_;
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboLoadingbar> bar_;
};

} // namespace utilities::gameComponentLibrary
