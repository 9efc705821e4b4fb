#pragma once
// Page-view analytics of devices.

#include <string>

namespace rt::platform {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual bool supported() const = 0;
    // Starts a tracking session for the account, sending what was gathered
    // every dispatchInterval (the extension's unit). False when no tracker
    // could be had; page views are then dropped.
    virtual bool startSession(const std::string& accountId, int dispatchInterval) = 0;
    virtual void trackPageView(const std::string& path) = 0;
};

class UnavailableAnalytics final : public Analytics {
public:
    bool supported() const override { return false; }
    bool startSession(const std::string&, int) override { return false; }
    void trackPageView(const std::string&) override {}
};

} // namespace rt::platform
