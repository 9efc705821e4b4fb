/*
 * Shows the result of a level by driving a library component through its events, and handles the
 * purchase that lets a lost level go on. displayWin and displayLose store their figures, listen
 * for the ready event and ask for the art; the ready handler then fills it. Win and lose wait for
 * the same event type, so each handler removes itself when it runs. offerOpen_ decides whether a
 * purchase answer still counts, and the shared alive_ flag protects callbacks that outlast the
 * screen. The functions in the result namespace work on their arguments alone.
 */
#include "subApplications/quarklab/app/screens/WinLoseScreen.hpp"

#include <set>

#include "SDK2/SdkTypes.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/events/MobileWinLoseScreenEvent.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"

namespace quarklab {

using utilities::gameComponentLibrary::events::MobileWinLoseScreenEvent;
namespace gcl = utilities::gameComponentLibrary::interfaces;

namespace {

// These texts are the item names passed to the purchase, and onExtended compares against the first
// to choose between moves and time. Changing one changes what is bought, not just a label.
constexpr const char* ADD_MOVES = "Add Moves";
constexpr const char* ADD_SECONDS = "15 Seconds";

// The first item of a booster profile, or the fallback when it is empty.
std::string firstOf(const char* profile, const char* fallback) {
    // The profile can be empty, and front() on an empty list is undefined, hence the fallback.
    const auto items = DataModel::profile(profile);
    return items.empty() ? fallback : items.front();
}

} // namespace

// ---- the pure parts

namespace result {

std::string thousands(long long value) {
    const bool negative = value < 0;
    const auto magnitude = static_cast<unsigned long long>(value);
    // Negating as an unsigned number also works for the smallest long long, whose positive value
    // does not fit the signed type.
    const std::string digits = std::to_string(negative ? 0ULL - magnitude : magnitude);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three, except at the
        // start. For 1234567 that is before the 2 and before the 5, giving 1,234,567. The sign is
        // added afterwards, so -123 does not become "-,123".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return negative ? "-" + out : out;
}

std::string rankText(int rank) {
    // Zero and negative ranks stand for no rank and also keep a negative remainder from indexing
    // the table below.
    if (rank <= 0) return "--";
    static const char* const POSTFIXES[10] = {"th", "st", "nd", "rd", "th", "th", "th", "th", "th", "th"};
    // 11, 12 and 13 (and 111 ...) read "th" whatever their last digit.
    const int lastTwo = rank % 100;
    // The last two digits decide first: 112 ends in 12 and reads 112th, while 122 ends in 22 and
    // reads 122nd.
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th" : POSTFIXES[rank % 10];
    return std::to_string(rank) + suffix;
}

// Ranks count from 1 and the list is in rank order. With topCount 5 and nonLeaderCount 3, rank 4
// gives rows 1 to 5, and rank 9 gives 1, 2, 3, 8, 9 and 10. A null list gives no rows, and a rank
// of zero or less takes the leaders' branch.
std::vector<std::shared_ptr<TopScoreData>> topScoreRows(const std::vector<RankingRow>* list, int rank, int topCount,
                                                        int nonLeaderCount) {
    std::vector<std::shared_ptr<TopScoreData>> rows;
    if (!list) return rows;
    const int size = static_cast<int>(list->size());
    std::set<int> listed;
    auto add = [&](int position) {
        // Drops positions outside the list and ones already added. With a topCount of 2, a
        // nonLeaderCount of 3 and rank 3, the neighbours 2 and 3 are already listed and only 4 is
        // added.
        if (position < 1 || position > size || !listed.insert(position).second) return;
        const RankingRow& r = (*list)[static_cast<std::size_t>(position - 1)];
        rows.push_back(std::make_shared<TopScoreData>(r.userName, r.petClass_DbId, position, r.best_score, r.imageId));
    };
    const int count = rank <= topCount ? topCount : nonLeaderCount;
    for (int position = 1; position <= count && position <= size; ++position) add(position);
    if (count == nonLeaderCount)
        for (int position : {rank - 1, rank, rank + 1}) add(position);
    return rows;
}

std::string extensionItem(const LevelInfo& level, int movesLeft, int timeLeft) {
    // A limit of zero means that the level has no such limit. Time is tested first, so a level
    // with neither limit gets the moves item.
    if (level.time == 0) return ADD_MOVES;
    if (level.moves == 0) return ADD_SECONDS;
    // Both limits: the extension of the one that ran out.
    return (movesLeft > 0 && timeLeft <= 0) ? ADD_SECONDS : ADD_MOVES;
}

} // namespace result

// ---- the running game's context

ResultContext makeResultContext() {
    ResultContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    // Stays null without the library; installResultScreen then makes no screen at all.
    if (AppReferences::gameCompLib) c.component = AppReferences::gameCompLib->mobileWinLoseScreen();
    c.assets = AppReferences::assetObject;
    // Looked up at each call, because the area selection screen that owns the purchase window may
    // come and go during the life of this context.
    c.purchaseHub = []() -> std::shared_ptr<gcl::IMobileBoosterPurchase> {
        return ScreenHandler::_areaSelectScreen ? ScreenHandler::_areaSelectScreen->mobileBoosterPurchase() : nullptr;
    };
    c.buyConsumable = [](const std::string& item, ResultContext::Callback success, ResultContext::Callback failure) {
        if (auto player = AppReferences::playerLocalData) return player->buyConsumable(item, success, failure);
        // No player data: nothing can be bought, and the offer stays up.
        if (failure) failure(rt::json::Value{{"error", "can't purchase"}});
    };
    c.consume = [](ResultContext::Callback afterUse, const std::string& item) {
        if (auto player = AppReferences::playerLocalData) return player->consume(afterUse, item);
        // Without player data the callback still runs, at once, so that the result screen closes
        // and the level can go on.
        if (afterUse) afterUse(rt::json::Value{{"type", 0}});
    };
    c.closePopups = [] {
        if (auto dialogs = ServiceUtilityAccessor::SYSTEM_DIALOG_SERVICE) dialogs->closeAllDisplayedPopups();
    };
    c.levelList = [] { ScreenHandler::gotoLevelSelectScreen(); };
    c.leave = [] { ScreenHandler::removeWinLoseScreen(); };
    return c;
}

void installResultScreen(ScreenMakers& makers, std::function<ResultContext()> context) {
    // A maker that is already set is kept. The context is made anew for each result, so it picks
    // up the component and the screen size of that moment.
    if (makers.resultScreen) return;
    makers.resultScreen = [context]() -> std::shared_ptr<IResultScreen> {
        ResultContext c = context();
        if (!c.component) {
            trace("no win or lose component; the result is not shown");
            return nullptr;
        }
        return std::make_shared<WinLoseScreen>(std::move(c));
    };
}

// ---- the screen

WinLoseScreen::WinLoseScreen(ResultContext context)
    : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()), dim_(std::make_shared<rt::Sprite>()),
      holder_(std::make_shared<rt::Sprite>()) {
    root_->setName("resultScreen");
    // The level behind is dimmed and takes no taps while the result is up.
    // It covers the whole stage, the strip past a device's usable screen
    // included, once it stands there.
    dim_->setName("resultDim");
    keepStageDim(dim_->graphics(), *dim_, POPUP_DIM_COLOR, POPUP_DIM_ALPHA, ctx_.screenWidth, ctx_.screenHeight);
    // Attached before the holder, so the dim layer lies behind the result art and above the level.
    root_->addChild(dim_);
    holder_->setName("resultHolder");
    root_->addChild(holder_);
    // Without a component only the dim layer and an empty holder exist; the methods that follow
    // test for this before they use the component.
    if (!ctx_.component) return;
    // The listener comes before the load, so a ready event sent from inside loadScreen is heard.
    listen(MobileWinLoseScreenEvent::windowReady, &WinLoseScreen::onWindowReady);
    ctx_.component->loadScreen(holder_, ctx_.assets);
}

WinLoseScreen::~WinLoseScreen() {
    *alive_ = false;
    if (!ctx_.component) return;
    // Names every pair that listen attaches anywhere in this class, whether it is attached right
    // now or not. A new listener has to be added here too, or the component could keep a callback
    // into a destroyed screen.
    for (auto [type, handler] : {std::pair{MobileWinLoseScreenEvent::windowReady, &WinLoseScreen::onWindowReady},
                                 std::pair{MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onWinReady},
                                 std::pair{MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onLoseReady},
                                 std::pair{MobileWinLoseScreenEvent::keepPlaying, &WinLoseScreen::onKeepPlaying},
                                 std::pair{MobileWinLoseScreenEvent::tryAgain, &WinLoseScreen::onTryAgain},
                                 std::pair{MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy}})
        unlisten(type, handler);
    ctx_.component->destroy();
}

std::shared_ptr<rt::DisplayObject> WinLoseScreen::display() { return root_; }

void WinLoseScreen::listen(const char* type, void (WinLoseScreen::*handler)(rt::Event&)) {
    // The callback is built from this and the handler. unlisten builds an equal one to find it
    // again, so both calls need the same type and the same handler.
    ctx_.component->addEventListener(type, rt::Callback(this, handler));
}

void WinLoseScreen::unlisten(const char* type, void (WinLoseScreen::*handler)(rt::Event&)) {
    ctx_.component->removeEventListener(type, rt::Callback(this, handler));
}

void WinLoseScreen::onWindowReady(rt::Event&) {
    // The loaded window needs no further step; the handler only takes itself off.
    unlisten(MobileWinLoseScreenEvent::windowReady, &WinLoseScreen::onWindowReady);
}

// Everything shown before goes: the last art and the component's top-score
// list beside it.
void WinLoseScreen::clearShown() { holder_->removeChildren(); }

void WinLoseScreen::enablePurchasing() {
    // The purchase window may not exist, and then there is nothing to switch.
    if (auto hub = ctx_.purchaseHub ? ctx_.purchaseHub() : nullptr) hub->enablePurchasing();
}

void WinLoseScreen::toggleInGame() {
    if (auto hub = ctx_.purchaseHub ? ctx_.purchaseHub() : nullptr) hub->toggleInGame();
}

void WinLoseScreen::setField(const char* name, const std::string& text) {
    auto art = ctx_.component ? ctx_.component->screenSprite() : nullptr;
    // Missing art, a missing field or a child of another type is passed over without a sign, so a
    // skin may leave out fields.
    if (!art) return;
    if (auto* field = dynamic_cast<rt::TextField*>(art->getChildByName(name))) field->setText(text);
}

// ---- a won level

void WinLoseScreen::displayWin(int bestScore, int rank, const std::string& reward, int stars,
                               const std::vector<RankingRow>* topScoreList) {
    enablePurchasing();
    bestScore_ = bestScore;
    rank_ = rank;
    reward_ = reward;
    stars_ = stars;
    // The list is copied because the rows are built later, in onWinReady, when the caller's list
    // may be gone. The flag keeps a null list distinct from an empty one.
    hasList_ = topScoreList != nullptr;
    // A win closes any offer of an earlier loss, so a late purchase answer is ignored.
    offerOpen_ = false;
    list_ = topScoreList ? *topScoreList : std::vector<RankingRow>{};
    clearShown();
    if (!ctx_.component) return;
    listen(MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onWinReady);
    ctx_.component->showWinScreen();
}

void WinLoseScreen::onWinReady(rt::Event&) {
    // Has to go, because displayLose waits for the same event type and a handler left behind would
    // fill a lost result with the win texts.
    unlisten(MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onWinReady);
    listen(MobileWinLoseScreenEvent::keepPlaying, &WinLoseScreen::onKeepPlaying);
    setField("title_txt", Config::text("WinWindowDetails", "LabelTitle", ""));
    setField("status_txt", Config::text("WinWindowDetails", "LabelStatus", ""));
    setField("report_txt", Config::text("WinWindowDetails", "LabelReport", ""));
    setField("t_score_txt", Config::text("WinWindowDetails", "LabelScoreTitle", ""));
    setField("t_best_txt", Config::text("WinWindowDetails", "LabelBestScoreTitle", ""));
    setField("t_rank_txt", Config::text("WinWindowDetails", "LabelRankTitle", ""));
    // These fields have no value here and are cleared so that no text from the art stays in them.
    for (const char* empty : {"reward_txt", "won_txt", "cost_txt"}) setField(empty, "");
    setField("score_txt", result::thousands(GameManager::_gameInfo ? GameManager::_gameInfo->score() : 0));
    setField("best_txt", result::thousands(bestScore_));
    setField("rank_txt", result::rankText(rank_));
    ctx_.component->setStars(stars_);
    // rank_ is both the player's own place and the choice between the leaders' list and the
    // shorter one with neighbours. The counts come from the configuration, with 5 and 3 as
    // defaults.
    rows_ = result::topScoreRows(hasList_ ? &list_ : nullptr, rank_, Config::integer("TopScoreCount", 5),
                                 Config::integer("TopScoreNonLeader", 3));
    ctx_.component->addTSPage(gcl::IMobileWinLoseScreen::Rows(rows_.begin(), rows_.end()), -1, -1);
    ctx_.component->moveTSBoard(Config::number("TopScoreX", -1), Config::number("TopScoreY", -1));
}

void WinLoseScreen::onKeepPlaying(rt::Event&) {
    toggleInGame();
    unlisten(MobileWinLoseScreenEvent::keepPlaying, &WinLoseScreen::onKeepPlaying);
    clearShown();
    // Comes last, after the handler and the art are gone, so nothing here touches the screen after
    // the change to the level list.
    if (ctx_.levelList) ctx_.levelList();
}

// ---- a lost level

void WinLoseScreen::displayLose(const std::vector<WinLoseConditionData>& conditions, int stars) {
    enablePurchasing();
    clearShown();
    // Copied for onLoseReady, which runs when the component reports its art ready.
    conditions_ = conditions;
    stars_ = stars;
    if (!ctx_.component) return;
    listen(MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onLoseReady);
    listen(MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy);
    // Opened before the art is requested, so the offer already counts if the component answers
    // inside showLoseScreen.
    offerOpen_ = true;
    // The purchase names its item itself.
    ctx_.component->showLoseScreen(0);
}

void WinLoseScreen::onLoseReady(rt::Event&) {
    unlisten(MobileWinLoseScreenEvent::winREADY, &WinLoseScreen::onLoseReady);
    // Try again is heard only once the lose art is ready, while buy has been heard since
    // displayLose.
    listen(MobileWinLoseScreenEvent::tryAgain, &WinLoseScreen::onTryAgain);
    for (const auto& condition : conditions_)
        ctx_.component->addFailCondition(condition.pass(), condition.conditionText());
    ctx_.component->setStars(stars_);
}

void WinLoseScreen::onTryAgain(rt::Event&) {
    toggleInGame();
    unlisten(MobileWinLoseScreenEvent::tryAgain, &WinLoseScreen::onTryAgain);
    // The offer goes with the art: a purchase still being answered keeps its
    // item in the inventory and does not restart the level left behind.
    unlisten(MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy);
    offerOpen_ = false;
    clearShown();
    if (ctx_.levelList) ctx_.levelList();
}

// ---- the extension purchase

void WinLoseScreen::onBuy(rt::Event&) {
    // Removed at once, so a second tap cannot start another purchase while the first is
    // unanswered. The failure paths attach it again.
    unlisten(MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy);
    const auto& level = DataModel::currentLevelInfo();
    const auto& info = GameManager::_gameInfo;
    // Without level data the moves item is offered. Without game data both remainders count as 0,
    // so a level with both limits gets the moves item too.
    item_ = level ? result::extensionItem(*level, info ? info->movesLeft() : 0, info ? info->timeLeft() : 0)
                  : std::string(ADD_MOVES);
    // Takes the same path as a refused purchase, which puts the buy listener back.
    if (!ctx_.buyConsumable) return onExtensionFailed(rt::json::Value{{"error", "can't purchase"}});
    // A shared copy of the flag goes into both callbacks. The store may answer after the screen is
    // destroyed, and the flag can still be read then while this cannot.
    auto alive = alive_;
    ctx_.buyConsumable(
        item_,
        [this, alive](const rt::json::Value& r) {
            if (*alive) onExtended(r);
        },
        [this, alive](const rt::json::Value& r) {
            if (*alive) onExtensionFailed(r);
        });
}

void WinLoseScreen::onExtended(const rt::json::Value& r) {
    if (!offerOpen_) return;
    // The success callback can still carry an answer that is not ok. It is then treated as a
    // refusal: the offer stays open and buy is heard again.
    const bool failed = !sdk::answerOf(r).ok();
    if (failed) {
        listen(MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy);
        if (auto* game = GameManager::_gameScreen) game->disableBoosts();
        return;
    }
    // Closed before anything is granted, so a second answer to the same purchase stops at the test
    // above and does not extend the level again.
    offerOpen_ = false;
    clearShown();
    if (ctx_.closePopups) ctx_.closePopups();
    const auto& info = GameManager::_gameInfo;
    std::string used;
    // Follows the item that was bought, not the level, so the extension matches the purchase. The
    // amounts come from the configuration, and a time extension also needs its timer started
    // again.
    if (item_ == ADD_MOVES) {
        if (info) info->setMovesLeft(static_cast<int>(Config::number("BoostData", "ExtendMove", 0)));
        // The item to use up comes from the booster profile and may differ from the name that was
        // bought; the bought name is just the fallback.
        used = firstOf("endGameMoveBasedBoosts", ADD_MOVES);
    } else {
        if (info) info->setTimeLeft(static_cast<int>(Config::number("BoostData", "ExtendTime", 0)));
        GameManager::restartTimeoutTimer();
        used = firstOf("endGameTimeBasedBoosts", ADD_SECONDS);
    }
    auto alive = alive_;
    if (ctx_.consume)
        ctx_.consume(
            [this, alive](const rt::json::Value&) {
                if (*alive) afterUse();
            },
            used);
    else
        afterUse();
    // From here on only game-wide state is used and no member. afterUse may already have run
    // inside the consume call, and leaving may have ended this screen.
    if (info) info->hasExtended = true;
    if (auto* game = GameManager::_gameScreen) {
        game->enableCloseGameButton();
        game->enableBoosts();
    }
    // Play resumes here, after the new limit is in place: checkMoves comes last, when the moves or
    // time have been set and the level is running again.
    GameManager::restartHintTimer();
    SoundManager::playBGSound();
    BlittingManager::reStart();
    GameManager::checkMoves();
}

void WinLoseScreen::afterUse() {
    // The result goes before the boosts are shown. The game screen is read afterwards from its
    // static pointer, so no member is needed once the screen has been left.
    if (ctx_.leave) ctx_.leave();
    if (auto* game = GameManager::_gameScreen) game->showBoosts();
}

void WinLoseScreen::onExtensionFailed(const rt::json::Value&) {
    // After try again or a win the offer is closed, and a late refusal must not bring the buy
    // listener back.
    if (!offerOpen_) return;
    // The offer stays on the screen, so buy is heard again and the player can make another
    // attempt.
    listen(MobileWinLoseScreenEvent::buy, &WinLoseScreen::onBuy);
    if (auto* game = GameManager::_gameScreen) game->disableBoosts();
    GameManager::disableTitles();
}

} // namespace quarklab
