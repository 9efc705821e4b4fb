/*
 * Passes booster purchase signals on as events and keeps the details of the latest request.
 * Loading and success go out through send(), while invokeBuy() and makeAMFUseBooster() only log
 * and store. The listener on the level preview is paired: setLevelPreviewRef() adds it, and a
 * replacement, destroy() or the destructor removes it.
 */
#include "utilities/gameComponentLibrary/MobileBoosterPurchase.hpp"

#include "base/Report.hpp"
#include "runtime/display/Sprite.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"

namespace utilities::gameComponentLibrary {

using events::MobileBoosterPurchaseEvent;

namespace {
// The level preview's play type, which the hub hears without acting on it.
constexpr const char* kPreviewPlayClicked = "LevelPreviewEvent_PLAY_BUTTON_CLICKED";
} // namespace

MobileBoosterPurchase::MobileBoosterPurchase(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {
    // Without a transport service serviceObject_ stays null.
    if (const auto& transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE)
        serviceObject_ = transport->amfServiceObject();
}

MobileBoosterPurchase::~MobileBoosterPurchase() {
    // The callback is bound to this object, and the preview is shared and may live longer, so it
    // must not keep the callback. After destroy() preview_ is null and this is skipped.
    if (preview_) preview_->removeEventListener(kPreviewPlayClicked, rt::Callback(this, &MobileBoosterPurchase::previewPlay));
}

void MobileBoosterPurchase::send(const char* type) {
    MobileBoosterPurchaseEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void MobileBoosterPurchase::loadBoosterPurchase(const std::shared_ptr<rt::Sprite>& parentScreen) {
    parentScreen_ = parentScreen;
    // Set before the event goes out, so a READY listener that asks setUp() already gets true.
    setUp_ = true;
    send(MobileBoosterPurchaseEvent::READY);
}

void MobileBoosterPurchase::purchaseSuccess() { send(MobileBoosterPurchaseEvent::PURCHASESUCCESS); }

void MobileBoosterPurchase::invokeBuy(const std::string& boosterName, const std::string& title,
                                      const std::string& message, double value, const std::shared_ptr<void>& data) {
    base::Report::TRACE_INFO(*this, "[MobileBoosterPurchase] (invokeBuy)", boosterName);
    boosterName_ = boosterName;
    title_ = title;
    message_ = message;
    value_ = value;
    data_ = data;
}

void MobileBoosterPurchase::setLevelPreviewRef(const std::shared_ptr<interfaces::ILevelPreview>& preview) {
    // The old preview is released before the new one is stored, so the hub listens to one preview
    // at a time. Passing null simply disconnects.
    if (preview_) preview_->removeEventListener(kPreviewPlayClicked, rt::Callback(this, &MobileBoosterPurchase::previewPlay));
    preview_ = preview;
    if (preview_) preview_->addEventListener(kPreviewPlayClicked, rt::Callback(this, &MobileBoosterPurchase::previewPlay));
}

void MobileBoosterPurchase::makeAMFUseBooster(const std::vector<std::string>& boosterIds) {
    std::string joined;
    // The separator depends on whether any text has been gathered yet: "a" and "b" give "a,b",
    // with no leading comma.
    for (const auto& id : boosterIds) joined += (joined.empty() ? "" : ",") + id;
    base::Report::TRACE_INFO(*this, "[MobileBoosterPurchase] (makeAMFUseBooster)", joined);
    // This replaces the name stored by the last invokeBuy(), so boosterName() reports "Use" from
    // here on.
    boosterName_ = "Use";
}

void MobileBoosterPurchase::destroy() {
    if (parentScreen_ && parentScreen_->parent()) parentScreen_->parent()->removeChild(parentScreen_.get());
    // The listener has to go before preview_ is reset below, because that pointer is the only way
    // to reach the preview.
    if (preview_) preview_->removeEventListener(kPreviewPlayClicked, rt::Callback(this, &MobileBoosterPurchase::previewPlay));
    parentScreen_.reset();
    serviceObject_.reset();
    preview_.reset();
    boostersToPurchase_.clear();
}

} // namespace utilities::gameComponentLibrary
