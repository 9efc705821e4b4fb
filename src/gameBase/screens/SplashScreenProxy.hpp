#pragma once
// The splash screen: the game's skin (or the default plate "Missing Splash
// Screen") with the library's play and instructions buttons, moved to
// y 490 and 530. Forwards close, play and instructions; play and
// instructions then also hide the splash screen.

#include <memory>

#include "gameBase/screens/ScreenProxy.hpp"
#include "runtime/events/Callback.hpp"
#include "utilities/nimboComponentLibrary/interfaces/ISplashScreen.hpp"

namespace gameBase {

class SplashScreenProxy : public ScreenProxy {
public:
    static constexpr const char* MISSING_HEADER = "Missing Splash Screen";

    SplashScreenProxy();
    ~SplashScreenProxy() override;

    void loadComponent(rt::Event* event = nullptr) override;
    void removeComponent(rt::Event* event = nullptr) override;
    void initExternalDispatching() override;

    const std::shared_ptr<utilities::nimboComponentLibrary::interfaces::ISplashScreen>& component() const { return screen_; }

protected:
    bool hasComponent() const override { return static_cast<bool>(screen_); }
    void dropComponent() override { screen_.reset(); }

private:
    void ready(rt::Event&);
    void closeClicked(rt::Event&);
    void playClicked(rt::Event&);
    void instructionsClicked(rt::Event&);
    void unwire();

    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::ISplashScreen> screen_;
    rt::Callback readyListener_, closeListener_, playListener_, instructionsListener_;
};

} // namespace gameBase
