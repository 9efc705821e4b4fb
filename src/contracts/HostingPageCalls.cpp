/*
 * Passes framework notices to the hosting page's script by packing the arguments into a JSON array
 * and handing it to the page bridge with a function name. The bridge is fetched anew for each
 * call, so a change in its availability is noticed without any state here. Core requests add a
 * second layer, where one page function carries a record that names the method.
 */
#include "contracts/HostingPageCalls.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "runtime/platform/Extensions.hpp"

namespace core {

namespace {

using Json = nlohmann::json;

// Calls the page function when the bridge is available.
void callIfAvailable(const std::string& function, Json args) {
    auto bridge = rt::platform::pageBridge();
    if (bridge && bridge->available()) bridge->call(function, args);
}

double millisecondsSince1970() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

bool HostingPageCalls::available() {
    auto bridge = rt::platform::pageBridge();
    return bridge && bridge->available();
}

void HostingPageCalls::sendCoreRequest(const std::string& method) {
    // The braced key and value pairs build a JSON object; the token is a double, which holds
    // present-day millisecond counts exactly.
    Json request = {{"method", method}, {"isSyncCall", true}, {"args", nullptr}, {"token", millisecondsSince1970()}};
    callIfAvailable("sendToJavaScript", Json::array({"core", request}));
}

void HostingPageCalls::reportCriticalError() {
    if (!available()) return;
    sendCoreRequest(RETURN_FROM_GAME_METHOD);
    sendCoreRequest(CRASH_REPORT_METHOD);
}

void HostingPageCalls::consoleLog(const std::string& text) {
    // Only a null bridge is skipped here. Json::array makes the single text a one-element argument
    // list.
    if (auto bridge = rt::platform::pageBridge()) bridge->call("console.log", Json::array({text}));
}

void HostingPageCalls::trackPage(const std::string& pagePath) {
    callIfAvailable("javascriptPageTracker", Json::array({"/Facebook/" + pagePath}));
}

void HostingPageCalls::trackEvent(const std::string& category, const std::optional<std::string>& action,
                                  const std::optional<std::string>& label, double value) {
    // An absent text becomes JSON null instead of being left out, so the label and the value keep
    // their third and fourth places.
    auto orNull = [](const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); };
    callIfAvailable("javascriptEventTracker", Json::array({category, orNull(action), orNull(label), value}));
}

void HostingPageCalls::layoutGeometry(double left, double top, double width, double height) {
    callIfAvailable(LAYOUT_GEOMETRY_FUNCTION, Json::array({nullptr, left, top, width, height}));
}

void HostingPageCalls::pageBackground(const std::string& backgroundName) {
    callIfAvailable(BACKGROUND_FUNCTION, Json::array({backgroundName}));
}

} // namespace core
