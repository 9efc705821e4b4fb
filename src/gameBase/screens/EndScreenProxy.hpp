#pragma once
// The end screen: the framework's end screen, its own display, rebuilt at
// every showing with the score and the coins earned; the statistics go to
// the old host at each showing. Replay and arcade are forwarded, then hide
// the screen.

#include <memory>

#include "gameBase/communication/SubmitStats.hpp"
#include "gameBase/components/GameEndScreen.hpp"
#include "gameBase/screens/ScreenProxy.hpp"
#include "runtime/events/Callback.hpp"

namespace gameBase {

class EndScreenProxy : public ScreenProxy {
public:
    EndScreenProxy();
    ~EndScreenProxy() override;

    void loadComponent(rt::Event* event = nullptr) override;
    void removeComponent(rt::Event* event = nullptr) override;

    const std::shared_ptr<GameEndScreen>& component() const { return screen_; }

protected:
    std::shared_ptr<rt::DisplayObject> screenView() const override { return screen_; }
    std::shared_ptr<rt::DisplayObject> componentView() const override { return screen_; }
    bool hasComponent() const override { return static_cast<bool>(screen_); }
    void dropComponent() override { screen_.reset(); }

private:
    void ready(rt::Event&);
    void chosen(rt::Event&);
    void unwire();

    std::shared_ptr<GameEndScreen> screen_;
    std::unique_ptr<SubmitStats> stats_;
    rt::Callback readyListener_, choiceListener_;
};

} // namespace gameBase
