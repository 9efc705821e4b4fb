#pragma once
// The rating prompt of the device build: asks the player, now and then, to
// rate the app in its store.

#include <array>
#include <string>

namespace rt::platform {

struct RatingPromptSetup {
    std::string appStoreId;
    std::string title;
    std::string message;
    std::string rateLabel;
    std::string laterLabel;
    std::string neverLabel;
    // When to prompt; their meaning is the extension's.
    std::array<int, 4> settings{};
};

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    virtual bool supported() const = 0;
    virtual void create(const RatingPromptSetup& setup) = 0;
    virtual bool ratedCurrentVersion() const = 0;
    // Told at each activation of the app that the player has not rated.
    virtual void launched() = 0;
};

class UnavailableRatingPrompt final : public RatingPrompt {
public:
    bool supported() const override { return false; }
    void create(const RatingPromptSetup&) override {}
    bool ratedCurrentVersion() const override { return false; }
    void launched() override {}
};

} // namespace rt::platform
