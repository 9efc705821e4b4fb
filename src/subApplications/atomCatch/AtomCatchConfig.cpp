#include "subApplications/atomCatch/AtomCatchConfig.hpp"

#include "gameBase/config/AchievementItemData.hpp"
#include "gameBase/config/VariableData.hpp"
#include "gameBase/infoBar/InfoBarPanelData.hpp"
#include "subApplications/atomCatch/AtomCatchRules.hpp"

namespace atomCatch {

AtomCatchConfig::AtomCatchConfig() {
    hasLevels = false;
    hasLives = false;
    setNumberOfInstructionCells(2);
    setProgressStats_phpFunction(PROGRESS_COMMAND);
    // A coin for every 100 points.
    setQuibcashRatio(0.01);
    const auto caught = gameBase::VariableData::create(CAUGHT, 0);
    addVariable(caught);
    addVariable(gameBase::VariableData::create(TIME_LEFT, Rules::kRoundTicks * Rules::kTickMs / 1000.0));
    addInfoBarPanelData(std::make_shared<gameBase::InfoBarPanelData>(CAUGHT, "CAUGHT", nullptr, 40));
    addInfoBarPanelData(std::make_shared<gameBase::InfoBarPanelData>(TIME_LEFT, "TIME", nullptr, 40));
    // The trophy is asked for when a round is won; the server grants it
    // from the round's result that the game sent just before.
    setTrophyPhpFunction(TROPHY_COMMAND);
    addCheatVariable(caught);
}

} // namespace atomCatch
