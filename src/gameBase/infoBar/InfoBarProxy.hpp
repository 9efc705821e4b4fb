#pragma once
// The info bar's screen proxy: builds the bar with its panels from the
// game's configuration on the first play, keeps the panels in step with the
// reward data's update events, and forwards the bar's ready, mute, unmute
// and close events to its receiver (the screen flow). The close event also
// hides the bar. Later showings put the kept bar back and hand the receiver
// a fresh ready event at once, so the game starts without waiting.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gameBase/infoBar/GameInfoBar.hpp"
#include "gameBase/screens/ScreenProxy.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"

namespace gameBase {

class GameFrameworkConfig;
class RewardData;
class ServiceAggregation;

class InfoBarProxy : public ScreenProxy {
public:
    static constexpr const char* SCORE_L10N = "SCORE";
    static constexpr const char* LEVEL_L10N = "level";
    static constexpr const char* LIVES_L10N = "lives";

    using BarFactory = std::function<std::shared_ptr<GameInfoBar>()>;

    InfoBarProxy();
    ~InfoBarProxy() override;

    // Keeps the references and subscribes to the reward data's updates.
    void initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                    std::shared_ptr<ServiceAggregation> aggregation,
                    std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                    std::shared_ptr<rt::Sprite> uiContainer) override;
    // Where the forwarded events go (setHandler).
    void setReceiver(Receiver receiver) { setHandler(std::move(receiver)); }
    // Makes the bar on the first showing; a new GameInfoBar unless set.
    void setBarFactory(BarFactory factory) { barFactory_ = std::move(factory); }

    void loadComponent(rt::Event* event = nullptr) override;
    void hideComponent(rt::Event* event = nullptr) override;
    void removeComponent(rt::Event* event = nullptr) override;
    // Ends the proxy: takes the bar down and stops following the reward data.
    void destroy() override;

    void setQuibcash(std::int32_t value);
    void setPanelValue(const std::string& variableId, double value, int decimals = 0);
    void setIntPanelValue(const std::string& variableId, double value);
    // The built-in panels back to the reward data's values.
    void reset();

    // The bar, which is also the proxy's screen; null before the first showing.
    const std::shared_ptr<GameInfoBar>& screen() const { return bar_; }
    const std::shared_ptr<InfoPanel>& scorePanel() const { return scorePanel_; }
    const std::shared_ptr<InfoPanel>& levelPanel() const { return levelPanel_; }
    const std::shared_ptr<InfoPanel>& livesPanel() const { return livesPanel_; }
    std::shared_ptr<InfoPanel> panel(const std::string& variableId) const;

protected:
    std::shared_ptr<rt::DisplayObject> screenView() const override { return bar_; }
    std::shared_ptr<rt::DisplayObject> componentView() const override { return bar_; }
    bool hasComponent() const override { return static_cast<bool>(bar_); }

private:
    void addPanels();
    void barReady(rt::Event& event);
    void forward(rt::Event& event);
    void closeClicked(rt::Event& event);
    void rewardUpdated(rt::Event& event);
    void unsubscribe();

    std::shared_ptr<RewardData> rewardData_;
    std::shared_ptr<GameInfoBar> bar_;
    std::shared_ptr<InfoPanel> scorePanel_;
    std::shared_ptr<InfoPanel> levelPanel_;
    std::shared_ptr<InfoPanel> livesPanel_;
    std::map<std::string, std::shared_ptr<InfoPanel>> panels_;
    std::map<std::string, int> decimals_;
    BarFactory barFactory_;
    rt::Callback readyListener_;
    rt::Callback forwardListener_;
    rt::Callback closeListener_;
    rt::Callback rewardListener_;
    bool readySeen_ = false;
};

} // namespace gameBase
