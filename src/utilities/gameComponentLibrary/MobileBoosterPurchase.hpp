/*
 * Declares an event hub that stores the last purchase request, a few flags and shared references
 * to a parent screen and a level preview. The flags are for callers to read: the hub's own methods
 * set them but do not branch on them. loadBoosterPurchase() marks the hub as set up, and destroy()
 * lets go of the screen and the preview.
 */
#pragma once
// The booster purchase event hub (see interfaces/IGameComponentInterfaces.hpp).
// It sells nothing: it announces itself ready, records two flags and the
// last purchase request, and sends PURCHASESUCCESS when told.

#include <memory>
#include <string>
#include <vector>

#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::gameComponentLibrary {

class MobileBoosterPurchase final : public utilityBase::UtilityObjectBase, public interfaces::IMobileBoosterPurchase {
public:
    MobileBoosterPurchase(core::ICore* core, std::string utilityName);
    ~MobileBoosterPurchase() override;

    void oneClick(rt::Event&) override {}
    void loadBoosterPurchase(const std::shared_ptr<rt::Sprite>& parentScreen) override;
    void purchaseSuccess() override;
    void invokeBuy(const std::string& boosterName, const std::string& title, const std::string& message, double value,
                   const std::shared_ptr<void>& data) override;
    void setLevelPreviewRef(const std::shared_ptr<interfaces::ILevelPreview>& preview) override;
    void makeAMFUseBooster(const std::vector<std::string>& boosterIds) override;
    void disablePurchasing() override { purchasingDisabled_ = true; }
    void enablePurchasing() override { purchasingDisabled_ = false; }
    // Flips the flag rather than setting it, so two calls cancel out and callers must track which
    // state they are in.
    void toggleInGame() override { inGame_ = !inGame_; }
    void destroy() override;

    bool purchasingDisabled() const { return purchasingDisabled_; }
    bool inGame() const { return inGame_; }
    // Becomes true in loadBoosterPurchase() and is not cleared by destroy().
    bool setUp() const { return setUp_; }
    const std::string& boosterName() const { return boosterName_; }

private:
    // Does nothing, but gives setLevelPreviewRef() a handler to register and later remove.
    void previewPlay(rt::Event&) {}
    void send(const char* type);

    std::shared_ptr<rt::Sprite> parentScreen_;
    bool setUp_ = false;
    bool purchasingDisabled_ = false;
    bool inGame_ = false;
    std::shared_ptr<services::transportHTTPService::interfaces::ITransportAMFServiceObject> serviceObject_;
    // Shared ownership keeps the preview alive until it is replaced or destroy() runs.
    // LevelPreview has a shared pointer to a hub as well, so if each holds the other, destroy() is
    // what breaks the cycle.
    std::shared_ptr<interfaces::ILevelPreview> preview_;
    std::string boosterName_, title_, message_;
    double value_ = 0;
    // The type is erased, yet the shared pointer still frees the payload with its original
    // deleter.
    std::shared_ptr<void> data_;
    std::vector<std::string> boostersToPurchase_;
};

} // namespace utilities::gameComponentLibrary
