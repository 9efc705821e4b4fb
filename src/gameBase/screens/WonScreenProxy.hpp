#pragma once
// The won screen: the game's skin (or the default plate "Missing Won
// Screen") with the framework's won screen on it and one message from the
// game's texts, "GameWonTrophy" after a trophy (the flag is then cleared),
// else "GameWonNoTrophy". Continue is forwarded, then hides the screen.

#include <memory>

#include "gameBase/components/GameWonScreen.hpp"
#include "gameBase/screens/ScreenProxy.hpp"
#include "runtime/events/Callback.hpp"

namespace gameBase {

class WonScreenProxy : public ScreenProxy {
public:
    static constexpr const char* MISSING_HEADER = "Missing Won Screen";
    static constexpr const char* TROPHY_KEY = "GameWonTrophy";
    static constexpr const char* NO_TROPHY_KEY = "GameWonNoTrophy";

    WonScreenProxy();
    ~WonScreenProxy() override;

    void setTrophyWasWon(bool won) { trophyWasWon_ = won; }
    bool trophyWasWon() const { return trophyWasWon_; }
    void loadComponent(rt::Event* event = nullptr) override;
    void removeComponent(rt::Event* event = nullptr) override;
    void initExternalDispatching() override;

    const std::shared_ptr<GameWonScreen>& component() const { return screen_; }
    const std::shared_ptr<rt::TextField>& message() const { return message_; }

protected:
    bool hasComponent() const override { return static_cast<bool>(screen_); }
    void dropComponent() override {
        screen_.reset();
        message_.reset();
    }

private:
    void ready(rt::Event&);
    void continued(rt::Event&);
    void showMessage();
    void unwire();

    std::shared_ptr<GameWonScreen> screen_;
    std::shared_ptr<rt::TextField> message_;
    bool trophyWasWon_ = false;
    rt::Callback readyListener_, continueListener_;
};

} // namespace gameBase
