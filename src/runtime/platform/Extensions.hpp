#pragma once
// The process-wide platform extensions. Each accessor answers the
// installed implementation, or the "not available" one of this desktop
// build when none is installed. Tests install the Fake... classes of
// FakeExtensions.hpp; installing nullptr restores the default.
//
//   auto bridge = rt::platform::pageBridge();
//   if (bridge->available()) bridge->call("console.log", {"hello"});
//
// Used from the loop's thread.

#include <memory>

#include "runtime/platform/Analytics.hpp"
#include "runtime/platform/PageBridge.hpp"
#include "runtime/platform/PageNavigator.hpp"
#include "runtime/platform/RatingPrompt.hpp"
#include "runtime/platform/SocialNetwork.hpp"
#include "runtime/platform/StoreBilling.hpp"

namespace rt::platform {

std::shared_ptr<PageBridge> pageBridge();
void setPageBridge(std::shared_ptr<PageBridge> bridge);

std::shared_ptr<RatingPrompt> ratingPrompt();
void setRatingPrompt(std::shared_ptr<RatingPrompt> prompt);

std::shared_ptr<Analytics> analytics();
void setAnalytics(std::shared_ptr<Analytics> analytics);

std::shared_ptr<SocialNetwork> socialNetwork();
void setSocialNetwork(std::shared_ptr<SocialNetwork> network);

std::shared_ptr<AndroidBilling> androidBilling();
void setAndroidBilling(std::shared_ptr<AndroidBilling> billing);

std::shared_ptr<IosPurchase> iosPurchase();
void setIosPurchase(std::shared_ptr<IosPurchase> purchase);

std::shared_ptr<PageNavigator> pageNavigator();
void setPageNavigator(std::shared_ptr<PageNavigator> navigator);

} // namespace rt::platform
