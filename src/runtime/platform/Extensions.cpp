/*
 * Keeps one replaceable implementation per platform extension and supplies the behaviour used when
 * nothing has been installed. Each accessor goes through its slot, which builds the default on
 * demand, while the setters swap the slot's pointer. The default social and billing classes turn
 * requests into events queued by answerLater(), so callers handle them through the same listeners
 * as real answers. Page navigation passes an address check before an implementation's open() sees
 * it.
 */
#include "runtime/platform/Extensions.hpp"

#include <cctype>

namespace rt::platform {

namespace {

const char* const kNotAvailable = "not available on this platform";

// One installed implementation, made on first use when none was given.
template <class Interface, class Default>
class Slot {
public:
    // Creates the default when the slot is empty, both on first use and after set(nullptr), so a
    // restored default is a new object without earlier listeners. The returned pointer shares
    // ownership: a caller that keeps it goes on using the old implementation after a replacement.
    std::shared_ptr<Interface> get() {
        if (!current_) current_ = std::make_shared<Default>();
        return current_;
    }
    void set(std::shared_ptr<Interface> p) { current_ = std::move(p); }

private:
    std::shared_ptr<Interface> current_;
};

// The slots start out empty and need no code run at startup, so an accessor also works from
// another file's static initialisation.
Slot<PageBridge, UnavailablePageBridge> g_pageBridge;
Slot<RatingPrompt, UnavailableRatingPrompt> g_ratingPrompt;
Slot<Analytics, UnavailableAnalytics> g_analytics;
Slot<SocialNetwork, UnavailableSocialNetwork> g_socialNetwork;
Slot<AndroidBilling, UnavailableAndroidBilling> g_androidBilling;
Slot<IosPurchase, UnavailableIosPurchase> g_iosPurchase;
Slot<PageNavigator, UnavailablePageNavigator> g_pageNavigator;

} // namespace

std::shared_ptr<PageBridge> pageBridge() { return g_pageBridge.get(); }
void setPageBridge(std::shared_ptr<PageBridge> p) { g_pageBridge.set(std::move(p)); }
std::shared_ptr<RatingPrompt> ratingPrompt() { return g_ratingPrompt.get(); }
void setRatingPrompt(std::shared_ptr<RatingPrompt> p) { g_ratingPrompt.set(std::move(p)); }
std::shared_ptr<Analytics> analytics() { return g_analytics.get(); }
void setAnalytics(std::shared_ptr<Analytics> p) { g_analytics.set(std::move(p)); }
std::shared_ptr<SocialNetwork> socialNetwork() { return g_socialNetwork.get(); }
void setSocialNetwork(std::shared_ptr<SocialNetwork> p) { g_socialNetwork.set(std::move(p)); }
std::shared_ptr<AndroidBilling> androidBilling() { return g_androidBilling.get(); }
void setAndroidBilling(std::shared_ptr<AndroidBilling> p) { g_androidBilling.set(std::move(p)); }
std::shared_ptr<IosPurchase> iosPurchase() { return g_iosPurchase.get(); }
void setIosPurchase(std::shared_ptr<IosPurchase> p) { g_iosPurchase.set(std::move(p)); }
std::shared_ptr<PageNavigator> pageNavigator() { return g_pageNavigator.get(); }
void setPageNavigator(std::shared_ptr<PageNavigator> p) { g_pageNavigator.set(std::move(p)); }

// The desktop answers: every request fails, later, on the loop.

void UnavailableSocialNetwork::login(const std::vector<std::string>&) {
    answerLater(ExtensionEvent(SIGN_IN_FAILED, nullptr, kNotAvailable));
}
void UnavailableSocialNetwork::requestGraph(const std::string& path) {
    // The path goes back with the failure so that a listener with several requests pending can
    // tell which one failed.
    answerLater(ExtensionEvent(GRAPH_FAILED, {{"path", path}}, kNotAvailable));
}
void UnavailableSocialNetwork::showFeedDialog(const FeedPost&) {
    answerLater(ExtensionEvent(FEED_FAILED, nullptr, kNotAvailable));
}
// Unlike the requests above, this reports the ordinary logged-out event without an error text,
// since signedIn() is false here throughout.
void UnavailableSocialNetwork::logout() { answerLater(ExtensionEvent(LOGGED_OUT)); }

void UnavailableAndroidBilling::start(const std::string&) { answerLater(ExtensionEvent(NOT_SUPPORTED)); }
void UnavailableAndroidBilling::purchase(const std::string& itemId) {
    answerLater(ExtensionEvent(PURCHASE_FAILED, {{"itemId", itemId}}, kNotAvailable));
}
void UnavailableAndroidBilling::loadItemDetails(const std::vector<std::string>&) {
    answerLater(ExtensionEvent(DETAILS_FAILED, nullptr, kNotAvailable));
}

void UnavailableIosPurchase::loadProductDetails(const std::vector<std::string>&) {
    answerLater(ExtensionEvent(DETAILS_FAILED, nullptr, kNotAvailable));
}
void UnavailableIosPurchase::purchase(const std::string& productId, int) {
    answerLater(ExtensionEvent(PURCHASE_FAILED, {{"productId", productId}}, kNotAvailable));
}
void UnavailableIosPurchase::restoreTransactions() {
    answerLater(ExtensionEvent(RESTORE_FAILED, nullptr, kNotAvailable));
}

// Navigation.

bool isWebAddress(const std::string& url) {
    std::size_t i = 0;
    while (i < url.size() && std::isalpha(static_cast<unsigned char>(url[i]))) ++i;
    std::string scheme = url.substr(0, i);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(i, 3, "://") != 0 || url.size() == i + 3 || url[i + 3] == '/') return false;  // no host
    // Reading the bytes as unsigned keeps UTF-8 bytes from 0x80 up out of the control range; as
    // negative chars they would be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool PageNavigator::navigate(const std::string& url, const std::string& target) {
    // The short circuit keeps a refused address from reaching open(), so implementations receive
    // only addresses that passed the check.
    return isWebAddress(url) && open(url, target);
}

} // namespace rt::platform
