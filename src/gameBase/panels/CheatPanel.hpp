#pragma once
// The developers' cheat panel over a running arcade game, in a draggable,
// minimisable frame (it starts minimised): pauses and resumes the main
// loop, sets award variables to their thresholds and custom variables to
// typed values, and shows the frame rate and the reward data's latest
// change. Its requests reach the game as CheatPanelEvent "CHEAT_EVENT",
// dispatched on the panel itself. The game base makes it only in an
// in-house build whose deployment allows developer panels.
//
// Buttons come from the component library's second button family when it
// has one; this build's library has none, so the panel uses the
// framework's PlateButton.

#include <map>
#include <memory>
#include <string>

#include "gameBase/panels/CheatPanelEvent.hpp"
#include "gameBase/panels/DragMinimizableContainer.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/text/TextField.hpp"

namespace gameBase {

class GameFrameworkConfig;
class RewardData;
class ServiceAggregation;

class CheatPanel : public rt::Sprite {
public:
    static constexpr double WIDTH = 400;
    static constexpr double HEIGHT = 300;
    static constexpr double CORNER_RADIUS = 16;
    static constexpr double INPUT_WIDTH = 50;
    static constexpr double GAP = 10;

    explicit CheatPanel(double rightEdge = 800, double topEdge = 480);
    ~CheatPanel() override;

    void initialize(rt::DisplayObjectContainer* parent, ServiceAggregation* aggregation, GameFrameworkConfig* config);
    // "fps:" and the rate.
    void updateFPS(double rate);
    // Stops listening and releases the tables; the frame stays on the display.
    void cleanup();

    const std::shared_ptr<DragMinimizableContainer>& frame() const { return frame_; }
    const std::shared_ptr<rt::TextField>& fpsText() const { return fpsText_; }
    const std::shared_ptr<rt::TextField>& infoText() const { return infoText_; }
    std::shared_ptr<rt::TextField> inputField(const std::string& variableId) const;
    std::shared_ptr<rt::Sprite> rowButton(const std::string& variableId) const;
    const std::shared_ptr<rt::Sprite>& pauseButton() const { return pause_; }
    const std::shared_ptr<rt::Sprite>& playButton() const { return play_; }
    // The y of each divider, top to bottom.
    const std::vector<double>& dividers() const { return dividers_; }

private:
    std::shared_ptr<rt::TextField> text(double size, std::uint32_t colour);
    std::shared_ptr<rt::Sprite> button(const std::string& caption, double x, double y, double w, double h);
    void divider(double y);
    void drawLayout();
    void addRow(const std::string& variableId, double y, double buttonX, const std::string& shownValue,
                std::optional<double> threshold);
    void released(rt::Event& event);
    void rewardChanged(rt::Event& event);
    void send(const char* kind);

    double x_, y_;
    rt::DisplayObjectContainer* parent_ = nullptr;
    ServiceAggregation* aggregation_ = nullptr;
    GameFrameworkConfig* config_ = nullptr;
    std::shared_ptr<RewardData> rewardData_;
    std::shared_ptr<DragMinimizableContainer> frame_;
    std::shared_ptr<rt::Sprite> pause_, play_;
    std::shared_ptr<rt::TextField> fpsText_, infoText_;
    std::map<std::string, std::shared_ptr<rt::TextField>> fields_;
    std::map<std::string, std::shared_ptr<rt::Sprite>> buttons_;
    std::map<std::string, double> thresholds_;
    std::map<const rt::DisplayObject*, std::string> rowOfButton_;
    std::vector<double> dividers_;
    CheatPanelEvent event_{CheatPanelEvent::CHEAT_EVENT};
    rt::Callback releaseListener_, rewardListener_;
};

} // namespace gameBase
