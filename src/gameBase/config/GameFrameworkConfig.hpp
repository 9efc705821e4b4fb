#pragma once
// The configuration of an arcade game, written in code: a game derives its
// own class from this one, sets its values while it is constructed (most
// setters are open to derived configurations only) and presets it in its
// userInit hook; without one the game base makes this default. The game
// base hands it to the screen flow, the screens, the info bar and the cheat
// panel, then calls initialize() with the reward data.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameBase/communication/RpcArgs.hpp"
#include "gameBase/config/AchievementItemData.hpp"
#include "gameBase/config/VariableData.hpp"
#include "gameBase/infoBar/InfoBarPanelData.hpp"
#include "gameBase/screens/InstructionCellData.hpp"

namespace gameBase {

class RewardData;

class GameFrameworkConfig {
public:
    using CellList = std::vector<std::shared_ptr<InstructionCellData>>;
    using VariableList = std::vector<std::shared_ptr<VariableData>>;
    using PanelList = std::vector<std::shared_ptr<InfoBarPanelData>>;
    using RewardList = std::vector<std::shared_ptr<AchievementItemData>>;

    GameFrameworkConfig() = default;
    virtual ~GameFrameworkConfig() = default;
    GameFrameworkConfig(const GameFrameworkConfig&) = delete;
    GameFrameworkConfig& operator=(const GameFrameworkConfig&) = delete;

    // The game has levels: the win flag tells won from lost and the info bar
    // shows a level panel.
    bool hasLevels = true;
    bool hasLives = true;
    bool showCheatScreen = false;
    // Background of the game package's own info level in the socket log viewer.
    std::uint32_t sosmaxLog_textBackgroundColor = 0xDDDDFF;
    // The bounded wait for every server answer (the trophy's among them),
    // in milliseconds: a call without an answer by then fails.
    int serverReplyWaitMs = 10000;

    const std::string& getSplashScreenSkin_assetName() const { return splashScreenSkin_assetName; }
    const std::string& getGameWonScreenSkin_assetName() const { return gameWonScreenSkin_assetName; }
    const std::string& getInstructionSkin_assetName() const { return instructionSkin_assetName; }
    void setInstructionSkin_assetName(std::string v) { instructionSkin_assetName = std::move(v); }
    int getNumberOfInstructionCells() const { return numberOfInstructionCells; }
    const std::string& getInstructionSkin_libraryCellNamePrefix() const { return instructionSkin_libraryCellNamePrefix; }
    const std::string& getCellTextFieldName() const { return cellTextFieldName; }
    const std::string& getInstructionSkin_topTextField() const { return instructionSkin_topTextField; }
    const std::string& getInstructionSkin_bottomTextField() const { return instructionSkin_bottomTextField; }
    const std::string& getL10N_assetName() const { return l10N_assetName; }
    const std::string& getL10N_instructionsTopText() const { return l10N_instructionsTopText; }
    const std::string& getL10N_instructionsBottomText() const { return l10N_instructionsBottomText; }
    const std::string& getL10N_cellTextPrefix() const { return l10N_cellTextPrefix; }
    bool getRequestTrophy_afterLostGame() const { return requestTrophy_afterLostGame; }
    // A new rule built from the trophy command when there is one, else the
    // first "TYPE_TROPHY" rule of the reward list, else null.
    std::shared_ptr<AchievementItemData> getTrophyPhpFunction() const;
    const std::string& getProgressStats_phpFunction() const { return progressStats_phpFunction; }
    // "" means no initial call.
    const std::string& getInitialCall_phpFunction() const { return initialCall_phpFunction; }
    const std::optional<RpcArgs>& getInitialCall_args() const { return initialCall_args; }

    // The live lists, in the order of the add calls.
    CellList& cellList() { return cellList_; }
    VariableList& variableList() { return variableList_; }
    PanelList& panelList() { return panelList_; }
    RewardList& rewardList() { return rewardList_; }
    VariableList& cheatVariableList() { return cheatVariableList_; }
    const RewardList& rewardList() const { return rewardList_; }

    void addInstructionCellData(std::shared_ptr<InstructionCellData> cell) { cellList_.push_back(std::move(cell)); }
    void addVariable(std::shared_ptr<VariableData> v) { variableList_.push_back(std::move(v)); }
    void addInfoBarPanelData(std::shared_ptr<InfoBarPanelData> p) { panelList_.push_back(std::move(p)); }
    void addBadgeOrSimilarRewardData(std::shared_ptr<AchievementItemData> r) { rewardList_.push_back(std::move(r)); }
    void addCheatVariable(std::shared_ptr<VariableData> v) { cheatVariableList_.push_back(std::move(v)); }

    // Keeps the reward data; hands both ratios over when the currency ratio
    // was set since the last call (which it then forgets), else neither.
    void initialize(std::shared_ptr<RewardData> rewardData);
    const std::shared_ptr<RewardData>& rewardData() const { return rewardData_; }

    // Releases the lists; the configuration is not used afterwards.
    virtual void cleanup();

    // Accepts its arguments and has no effect.
    void addTextDataToScreen(const std::string& screenName, const std::string& textFieldName, double x, double y,
                             double width, double height, const std::string& text);

protected:
    void setNumberOfInstructionCells(int v) { numberOfInstructionCells = v; }
    void setInstructionSkin_libraryCellNamePrefix(std::string v) { instructionSkin_libraryCellNamePrefix = std::move(v); }
    void setCellTextFieldName(std::string v) { cellTextFieldName = std::move(v); }
    void setInstructionSkin_topTextField(std::string v) { instructionSkin_topTextField = std::move(v); }
    void setInstructionSkin_bottomTextField(std::string v) { instructionSkin_bottomTextField = std::move(v); }
    void setL10N_assetName(std::string v) { l10N_assetName = std::move(v); }
    void setL10N_instructionsTopText(std::string v) { l10N_instructionsTopText = std::move(v); }
    void setL10N_instructionsBottomText(std::string v) { l10N_instructionsBottomText = std::move(v); }
    void setL10N_cellTextPrefix(std::string v) { l10N_cellTextPrefix = std::move(v); }
    void setRequestTrophy_afterLostGame(bool v) { requestTrophy_afterLostGame = v; }
    void setTrophyPhpFunction(std::string v) { trophyPhpFunction = std::move(v); }
    void setProgressStats_phpFunction(std::string v) { progressStats_phpFunction = std::move(v); }
    void setInitialCall_phpFunction(std::string v) { initialCall_phpFunction = std::move(v); }
    void setInitialCall_args(std::optional<RpcArgs> v) { initialCall_args = std::move(v); }
    void setHappinessRatio(double v) { happinessRatio = v; }
    void setQuibcashRatio(double v) { quibcashRatio = v; }

    // Settings without a setter: a derived configuration assigns them.
    std::string splashScreenSkin_assetName = "splashScreen";
    std::string gameWonScreenSkin_assetName = "gameWonScreen";

private:
    std::string instructionSkin_assetName = "instructionsScreen";
    int numberOfInstructionCells = 0;
    std::string instructionSkin_libraryCellNamePrefix = "InstructionsCell";
    std::string cellTextFieldName = "cellText";
    std::string instructionSkin_topTextField = "instructionsTopText";
    std::string instructionSkin_bottomTextField = "instructionsBottomText";
    std::string l10N_assetName = "translationText";
    std::string l10N_instructionsTopText = "instructionsTopText";
    std::string l10N_instructionsBottomText = "instructionsBottomText";
    std::string l10N_cellTextPrefix = "instructions_";
    bool requestTrophy_afterLostGame = false;
    std::string trophyPhpFunction;
    std::string progressStats_phpFunction;
    std::string initialCall_phpFunction;
    std::optional<RpcArgs> initialCall_args;
    double happinessRatio = 0.0005;
    // Set from setQuibcashRatio until the first initialize().
    std::optional<double> quibcashRatio;

    CellList cellList_;
    VariableList variableList_;
    PanelList panelList_;
    RewardList rewardList_;
    VariableList cheatVariableList_;
    std::shared_ptr<RewardData> rewardData_;
};

} // namespace gameBase
