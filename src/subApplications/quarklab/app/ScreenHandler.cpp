/*
 * Moves the game between its title, area selection, level, prompt and result screens, kept in
 * static fields and shown as children of one container. Screens come from the functions in makers
 * and outside services from those in server; both are tested before use, as either may be unset. A
 * finished level goes from createWinLoseScreen, through a friend-score request when there are
 * friends, to saveResult, whose reply starts a timer that ends in showResult. The flow functions
 * do the calculations that need no screen. init must come first, since it sets the container and
 * the result timer; cleanup undoes it.
 */
#include "subApplications/quarklab/app/ScreenHandler.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/LenientNumber.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/loop/Timer.hpp"
#include "runtime/platform/Extensions.hpp"
#include "runtime/platform/PageBridge.hpp"
#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/UIEvent.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

// Code points of a UTF-8 text.
std::vector<std::string> codePoints(const std::string& text) {
    // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes are taken. A byte
    // that fits no lead pattern counts as one point of its own, so the loop moves on through
    // malformed text too.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the text is shortened to the bytes that are left.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Strips spaces, tabs and line ends at both ends only; a text made of nothing else becomes empty.
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The `data` list of a reply's first element; null when there is none.
const rt::json::Value* firstData(const rt::json::Value& reply) {
    // Expects the shape [{"data": [...]}]. The pointer leads into the reply itself, so it must not
    // be used after the reply is gone.
    if (!reply.is_array() || reply.empty() || !reply[0].is_object()) return nullptr;
    auto it = reply[0].find("data");
    if (it == reply[0].end() || !it->is_array()) return nullptr;
    return &*it;
}

} // namespace

namespace flow {

// Counts code points, not bytes, so an accented letter is never cut in half. With length 5,
// "Alexander" becomes "Alexa...", so the result can be three characters longer than the length. A
// negative length switches the trimming off.
std::string trimName(const std::string& name, int length) {
    const auto points = codePoints(name);
    if (length < 0 || points.size() <= static_cast<std::size_t>(length)) return name;
    std::string out;
    for (int i = 0; i < length; ++i) out += points[static_cast<std::size_t>(i)];
    return out + "...";
}

// Ticks count from 1, and the clamp keeps the result at 100 or below. The division drops the
// fraction, yet the last tick gives exactly 100.
int loadingPercent(int tick) {
    tick = std::clamp(tick, 1, ScreenHandler::LOADING_TICKS);
    return tick * 100 / ScreenHandler::LOADING_TICKS;
}

// An empty list of conditions counts as won, since all_of is true for an empty range.
bool levelWon(const std::vector<WinLoseConditionData>& conditions) {
    return std::all_of(conditions.begin(), conditions.end(), [](const auto& c) { return c.pass(); });
}

// Walks the friends from the highest score down and puts the player in before the first friend
// whose score is not higher, so a tie goes to the player. With friends at 500, 300 and 200 and a
// best of 300, the player gets rank 2 and the friends get rows 1, 3 and 4. Without a login the
// result has rank 0 and no rows.
Ranking rankFriends(const rt::json::Value& records, int playerBest, bool authenticated, const std::string& playerName,
                    const std::string& playerId, int nameLength) {
    Ranking out;
    if (!authenticated) return out;
    std::vector<const rt::json::Value*> sorted;
    if (records.is_array())
        for (const auto& r : records)
            if (r.is_object()) sorted.push_back(&r);
    // The stable sort leaves friends with equal scores in the order the reply had them. A record
    // without a metric sorts as 0.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return rt::readMemberInt(*a, "metric").value_or(0) > rt::readMemberInt(*b, "metric").value_or(0);
    });
    const RankingRow player{trimName(trimmed(playerName), nameLength), -1, playerBest, playerId};
    int position = 1;
    for (const auto* record : sorted) {
        // The record's data member is itself JSON in a text. A record whose text does not parse is
        // skipped before position moves, so the rows stay numbered without gaps.
        const auto data = rt::json::parse(rt::readMemberText(*record, "data").value_or(""));
        if (!data.ok() || !data.value().is_object()) continue;
        const int metric = rt::readMemberInt(*record, "metric").value_or(0);
        // Rank 0 means the player is not placed yet, which keeps the player's row from being added
        // twice.
        if (out.rank == 0 && metric <= playerBest) {
            out.rank = position;
            out.rows[position++] = player;
        }
        const std::string name = rt::readMemberText(data.value(), "name").value_or("");
        out.rows[position++] =
            RankingRow{trimName(trimmed(name), nameLength), -1, metric, rt::readMemberText(data.value(), "fbid").value_or("")};
    }
    // No friend scored at or below the player, or there were no usable records: the player takes
    // the next free position, which is 1 for an empty list.
    if (out.rank == 0) {
        out.rank = position;
        out.rows[position] = player;
    }
    return out;
}

// A player never prompted before is due at once. Otherwise strictly more than the interval must
// have passed; exactly the interval is not enough.
bool friendHelpDue(std::optional<double> lastPromptMs, double nowMs) {
    return !lastPromptMs || nowMs - *lastPromptMs > FRIEND_HELP_INTERVAL_MS;
}

// Returns 0 for a count of 0 as well, so a caller must make sure its list is not empty before
// using the index. The min keeps the result in range should the product reach count.
std::size_t randomIndex(std::size_t count) {
    if (count == 0) return 0;
    return std::min(static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(count))), count - 1);
}

// Draws up to maxNodes records at random without repeats and keys them by number as text. Only the
// first record's key is tested, so the list is taken to be of one kind. Any other reply gives an
// empty object.
rt::json::Value drawStuckFriends(const rt::json::Value& records, std::size_t maxNodes) {
    rt::json::Value entries = rt::json::Value::object();
    if (!records.is_array() || records.empty() || !records[0].is_object() ||
        records[0].value("key", rt::json::Value()) != "UserLevel")
        return entries;
    std::vector<rt::json::Value> left(records.begin(), records.end());
    const std::size_t n = std::min(left.size(), maxNodes);
    // Keys count down from n to 1. A drawn record with unreadable data still uses up its key: with
    // three draws and the second one bad, the result holds "3" and "1". The entries can thus be
    // fewer than n and their numbers can have gaps.
    for (std::size_t key = n; key >= 1; --key) {
        const std::size_t at = randomIndex(left.size());
        // Copied, not referenced, because the erase that follows would leave a reference pointing
        // at another record or past the end.
        const rt::json::Value record = left[at];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        const auto data = rt::json::parse(rt::readMemberText(record, "data").value_or(""));
        if (!data.ok() || !data.value().is_object()) continue;
        const auto& d = data.value();
        entries[std::to_string(key)] = {{"user_id", record.value("account", rt::json::Value())},
                                        {"userName", d.value("name", rt::json::Value())},
                                        {"area_id", d.value("areaId", rt::json::Value())},
                                        {"level", d.value("levelId", rt::json::Value())},
                                        {"user_pet_class_id", -1},
                                        {"imageId", record.value("account", rt::json::Value())},
                                        {"time", d.value("time", rt::json::Value())}};
    }
    return entries;
}

} // namespace flow

// ---- display

void ScreenHandler::add(const std::shared_ptr<IScreen>& screen) {
    // Does nothing for a null screen or one without a display, so callers may pass on what a maker
    // returned without testing it.
    if (!game_ || !screen || !screen->display()) return;
    game_->addChild(screen->display());
}

void ScreenHandler::addAtBottom(const std::shared_ptr<IScreen>& screen) {
    if (!game_ || !screen || !screen->display()) return;
    // Index 0 lies beneath the other children, so a screen added here does not cover what is
    // already shown.
    game_->addChildAt(screen->display(), 0);
}

void ScreenHandler::remove(const std::shared_ptr<IScreen>& screen) {
    // Takes only the display off the container; the static pointer still holds the screen, which
    // can be added again later.
    if (shown(screen)) game_->removeChild(screen->display().get());
}

bool ScreenHandler::shown(const std::shared_ptr<IScreen>& screen) {
    // The parent test matters to remove, which must hand removeChild only a display that is really
    // a child of the game.
    return game_ && screen && screen->display() && screen->display()->parent() == game_;
}

// An unset server function counts as not logged in.
bool ScreenHandler::authenticated() { return server.isAuthenticated && server.isAuthenticated(); }

// ---- start and title

void ScreenHandler::init(rt::DisplayObjectContainer* game, const std::string& resolutionSet) {
    game_ = game;
    resolutionSet_ = resolutionSet;
    // The data model reaches the screens only through these hooks, so it needs no knowledge of
    // this class. cleanup clears them again.
    DataModel::hooks.refreshLivesWindow = [] { refreshLivesWindow(); };
    DataModel::hooks.refreshTotalStars = [] { refreshTotalStars(); };
    DataModel::hooks.refreshTotalStarsLS = [] { refreshTotalStarsLS(); };
    DataModel::hooks.totalStars = [] {
        return AppReferences::playerLocalData ? AppReferences::playerLocalData->getTotalStars() : 0;
    };
    // Fires once per start. The wait runs from the save reply, not from the end of the level,
    // because onSyncResponse starts it.
    resultTimer_ = std::make_unique<rt::Timer>(RESULT_DELAY_MS, 1);
    resultTimer_->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([](rt::Event&) { showResult(); }));
    // A change does not alter the flow: what needs the network tests it.
    if (server.listenNetwork) server.listenNetwork(true);
    createSplashScreen();
}

void ScreenHandler::createSplashScreen() {
    remove(loadingBar_);
    if (!makers.title) {
        trace("no title screen in this build yet");
        return;
    }
    remove(_splashScreen);  // a title of an earlier start
    _splashScreen = makers.title(resolutionSet_);
    if (!_splashScreen) return;
    _splashScreen->execute();
    add(_splashScreen);
}

void ScreenHandler::createAreaSelectionScreen() {
    if (AppReferences::playerLocalData && server.recoveredItems)
        AppReferences::playerLocalData->processRecoveredItemSku(server.recoveredItems());
    remove(_splashScreen);
    // An area screen left from before is cleaned up and replaced. The invite prompt belongs to the
    // other branch, so it is made only when no area screen existed, and not on a device.
    if (_areaSelectScreen) {
        _areaSelectScreen->cleanup();
        remove(_areaSelectScreen);
        _areaSelectScreen.reset();
    } else if (!(server.isDevice && server.isDevice()) && makers.invitePrompt) {
        const auto& share = References::configInfo.contains("ShareData") ? References::configInfo["ShareData"]
                                                                         : rt::json::Value::object();
        std::string title = rt::readMemberText(share, "InviteFriendTitle").value_or("");
        const auto& desc = share.value("InviteFriendDesc", rt::json::Value());
        std::string description = rt::readText(desc).value_or("");
        // The description may be one text or a list of texts; from a list one is picked at random.
        // The test for an empty list is needed because randomIndex would still return 0.
        if (desc.is_array() && !desc.empty()) {
            description = rt::readText(desc[flow::randomIndex(desc.size())]).value_or("");
        }
        auto invite = [] {
            // Dropping the reference once the prompt is answered keeps addAreaSelectionScreen from
            // raising it again. The page call is made only where a page bridge is available.
            if (auto page = rt::platform::pageBridge(); page && page->available()) page->call("sendGameRequest");
            inviteFriend.reset();
        };
        auto forget = [] { inviteFriend.reset(); };
        inviteFriend = makers.invitePrompt(title, description, invite, forget);
    }
    if (!makers.areaSelection) {
        trace("no area selection screen in this build yet");
    } else {
        _areaSelectScreen = makers.areaSelection();
        if (_areaSelectScreen) {
            // The screen's close request travels as the game's CLOSE_GAME event.
            std::weak_ptr<IAreaSelectionScreen> weak = _areaSelectScreen;
            // The listener is attached before executeAreaSection runs, so a close request made
            // during that call is heard too.
            if (auto view = _areaSelectScreen->display())
                view->addEventListener(UIEvent::CLOSE_GAME,
                                       rt::Callback::fromFunction([](rt::Event&) { onGameCloseButton(); }));
            // The callback holds the screen weakly: a strong pointer would keep the screen alive
            // for as long as the callback, and for good if the screen itself stores it.
            _areaSelectScreen->executeAreaSection([weak] {
                auto screen = weak.lock();
                auto view = screen ? screen->display() : nullptr;
                if (!view) return;
                UIEvent event(UIEvent::CLOSE_GAME);
                view->dispatchEvent(event);
            });
        }
    }
    // Only the prompt is added here. The area screen waits for addAreaSelectionScreen, which adds
    // it and then lifts a prompt already shown back above it.
    if (inviteFriend) add(inviteFriend);
}

void ScreenHandler::addAreaSelectionScreen() {
    if (!shown(_areaSelectScreen)) add(_areaSelectScreen);
    if (shown(inviteFriend)) add(inviteFriend);  // back on top
}

void ScreenHandler::reopenSplashScreen() {
    remove(_friendRequestScreen);
    // The counterpart of startLivesTimer in gotoLevelSelectScreen: the lives timer is stopped
    // while the title is up.
    if (AppReferences::playerLocalData) AppReferences::playerLocalData->stopLivesTimer();
    if (_splashScreen) {
        if (!authenticated()) _splashScreen->changeButtonToConnect();
        _splashScreen->enablePlayButton();
    }
    remove(_areaSelectScreen);
    add(_splashScreen);
}

// ---- a level

void ScreenHandler::createGameScreen() {
    remove(_areaSelectScreen);
    // The bar is put up before the level is built, and addAtBottom then places the level beneath
    // it, so the bar covers the level until loading ends.
    createLoadingBar();
    if (_gameScreen) {
        // The old level is cleared before its successor is made: first the atoms in the holder,
        // then the comment panel, then the screen. The false passed to cleanup marks a change of
        // level; the final cleanup passes true.
        GameManager::cleanUpAtomsInHolder(false);
        _gameScreen->destroyCommentPanel();
        _gameScreen->cleanup(false);
        remove(_gameScreen);
    }
    if (makers.gameScreen) {
        _gameScreen = makers.gameScreen();
        if (_gameScreen) {
            _gameScreen->startGame();
            addAtBottom(_gameScreen);
        }
    } else {
        trace("no game screen in this build yet");
    }
    // Cleared on both paths, even when no level screen could be made.
    _gameLoading = false;
}

void ScreenHandler::createLoadingBar() {
    remove(_areaSelectScreen);
    loadingBar_ = makers.loadingBar ? makers.loadingBar() : nullptr;
    if (loadingBar_) {
        loadingBar_->executeLoadingBar();
        add(loadingBar_);
    }
    // The bar follows a fixed schedule of LOADING_TICKS steps, not the real progress of the level.
    // Assigning a new timer destroys the one from an earlier level.
    loadingTimer_ = std::make_unique<rt::Timer>(LOADING_TICK_MS, LOADING_TICKS);
    auto* timer = loadingTimer_.get();
    // The callback reads the count of the very timer that fires it, so the bare pointer is valid
    // at each tick.
    timer->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([timer](rt::Event&) {
                                if (loadingBar_) loadingBar_->setPercent(flow::loadingPercent(timer->currentCount()));
                            }));
    timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Callback::fromFunction([](rt::Event&) {
                                remove(loadingBar_);
                                // The level's clock starts only now, so loading costs no play
                                // time. It stays stopped if the level screen was taken off
                                // meanwhile or was never made.
                                if (shown(_gameScreen)) {
                                    trace("the level's play starts");
                                    GameManager::startGameTimer();
                                }
                            }));
    timer->start();
}

void ScreenHandler::createWinLoseScreen(const std::vector<WinLoseConditionData>& conditions, int stars) {
    // The outcome is kept in static fields because the result is shown later, after the save reply
    // and the timer. The ranking and prompts of the previous level are emptied so that they cannot
    // show up again.
    conditions_ = conditions;
    stars_ = stars;
    ranking_ = {};
    sharePrompts_.clear();
    const auto friends = server.friendIds ? server.friendIds() : std::vector<std::string>{};
    if (!friends.empty() && server.listGameData) {
        // Scores are stored per level: area 3, level 12 gives the key "A3_L12".
        const std::string key =
            "A" + std::to_string(DataModel::currentAreaId()) + "_L" + std::to_string(DataModel::currentLevelId());
        // Makes prompts with -1, as no friend's score is known yet. onFriendScores makes them anew
        // with the top score, so this must come before the request; a reply that arrived at once
        // would otherwise be overwritten.
        if (authenticated()) computeSharePrompts(-1);
        server.listGameData(key, onFriendScores, true, 0, 8, true);
        return;
    }
    // Without friends or a score service there is nothing to rank, so rank 0 is saved.
    saveResult(0);
}

void ScreenHandler::onFriendScores(const rt::json::Value& reply) {
    int saved = AppReferences::playerLocalData ? AppReferences::playerLocalData->levelScore(
                                                     DataModel::currentAreaId(), DataModel::currentLevelId())
                                               : 0;
    const int played = GameManager::_gameInfo ? GameManager::_gameInfo->score() : 0;
    // The level just played is not saved yet, so the stored score may be behind: with 900 saved
    // and 1200 played, the player is ranked with 1200.
    const int best = std::max(saved, played);
    const auto* records = firstData(reply);
    const bool auth = authenticated();
    const auto profile = server.profile ? server.profile() : rt::json::Value::object();
    // A reply without a usable list is ranked as an empty one, which puts a logged-in player at
    // rank 1.
    ranking_ = flow::rankFriends(records ? *records : rt::json::Value::array(), best, auth,
                                 profile.is_object() ? rt::readMemberText(profile, "name").value_or("") : "",
                                 profile.is_object() ? rt::readMemberText(profile, "id").value_or("") : "",
                                 Config::integer("TopScoreNameLength", -1));  // without the key: names stay whole
    // The first row is position 1, so the top score passed on can be the player's own.
    if (auth && !ranking_.rows.empty()) computeSharePrompts(ranking_.rows.begin()->second.best_score);
    saveResult(ranking_.rank);
}

void ScreenHandler::computeSharePrompts(int friendsTopScore) {
    if (!makers.sharePrompts) return;
    // Each prompt gets displayShareScreen as its callback, and that moves the queue on to the next
    // prompt or to the result.
    sharePrompts_ = makers.sharePrompts(conditions_, stars_, friendsTopScore, [] { displayShareScreen(); });
}

void ScreenHandler::saveResult(int rank) {
    auto info = GameManager::_gameInfo;
    if (!AppReferences::playerLocalData) {
        // No player data yet: the result goes on as saved with no best score.
        onSyncResponse({{"result", {{"myRank", rank}, {"friendResult", {{{"best_score", info ? info->score() : 0}}}}}}});
        return;
    }
    // The game's figures fall back to 0 when there is no game info. The flow goes on only when
    // onSyncResponse is called back.
    AppReferences::playerLocalData->updateUserLevel(onSyncResponse, DataModel::currentAreaId(),
                                                    DataModel::currentLevelId(), info ? info->timeLeft() : 0,
                                                    info ? info->score() : 0, stars_, info ? info->movesLeft() : 0, rank);
}

void ScreenHandler::onSyncResponse(const rt::json::Value& reply) {
    // Kept for showResult, which may take the best score from it. After cleanup there is no timer,
    // so a late reply goes no further; a second reply during the wait starts the delay afresh.
    savedReply_ = reply;
    if (!resultTimer_) return;
    resultTimer_->reset();
    resultTimer_->start();
}

// Fills in the result screen but does not put it up; displayWinLoseScreen does that once the share
// prompts are through. The screen is made on the first result and reused until cleanup.
void ScreenHandler::showResult() {
    if (resultTimer_) resultTimer_->stop();
    if (!resultScreen_ && makers.resultScreen) resultScreen_ = makers.resultScreen();
    const bool won = flow::levelWon(conditions_);
    AtomSynthesizer::setDifficulty(won);
    const std::string where = "/area_" + std::to_string(DataModel::currentAreaId()) + "/level_" +
                              std::to_string(DataModel::currentLevelId());
    const std::string viewId = std::to_string(Config::integer("ApplicationViewId", 0));
    if (won) {
        if (server.sendStatistics) server.sendStatistics("/" + viewId + "/levelPassed" + where);
        if (server.playSound) server.playSound("levelComplete");
        int best = 0;
        // The best score comes from the player's own row. Rank 0 has no row, so without a ranking
        // the first friendResult entry of the save reply is used, and 0 if that is missing too.
        auto row = ranking_.rows.find(ranking_.rank);
        if (row != ranking_.rows.end()) {
            best = row->second.best_score;
        } else if (savedReply_.is_object() && savedReply_.contains("result")) {
            const auto& friends = savedReply_["result"].value("friendResult", rt::json::Value());
            if (friends.is_array() && !friends.empty() && friends[0].is_object())
                best = rt::readMemberInt(friends[0], "best_score").value_or(0);
        }
        const auto level = DataModel::currentLevelInfo();
        // Flattened in order of position, so index 0 is rank 1. The list is local and the screen
        // gets a pointer to it, valid only during the displayWin call; null tells it there is no
        // ranking.
        std::vector<RankingRow> rows;
        for (const auto& [position, r] : ranking_.rows) rows.push_back(r);
        if (resultScreen_)
            resultScreen_->displayWin(best, ranking_.rank, level && level->cashPrize ? *level->cashPrize : "", stars_,
                                      ranking_.rows.empty() ? nullptr : &rows);
    } else {
        if (server.sendStatistics) server.sendStatistics("/" + viewId + "/levelFailed" + where);
        if (server.playSound) server.playSound("levelLose");
        // The host's losing sequence is optional: without a level screen or its configuration the
        // step is left out.
        if (_gameScreen && References::configInfo.contains("HostData")) {
            const auto& lose = References::configInfo["HostData"].value("SequenceLose", rt::json::Value());
            if (lose.is_object())
                _gameScreen->doHostSequence(rt::readMemberText(lose, "name").value_or(""),
                                            rt::readMemberInt(lose, "priority").value_or(0));
        }
        if (resultScreen_) resultScreen_->displayLose(conditions_, stars_);
    }
    if (_gameScreen) _gameScreen->showEndLevelComment(DataModel::currentAreaId(), won);
}

// Shows one prompt per call. With two prompts queued, the first call shows the first, the second
// call the second, and the third the result screen. The local copy keeps the answered prompt alive
// until this returns, since the call may come from that prompt's own button.
void ScreenHandler::displayShareScreen() {
    // The prompt answered last comes back here; the next one is held while
    // it is shown, since its buttons act through it.
    const auto answered = std::move(shownPrompt_);
    shownPrompt_.reset();
    if (!sharePrompts_.empty()) {
        shownPrompt_ = sharePrompts_.front();
        sharePrompts_.erase(sharePrompts_.begin());
        add(shownPrompt_);
        return;
    }
    displayWinLoseScreen();
}

void ScreenHandler::displayWinLoseScreen() { add(resultScreen_); }

void ScreenHandler::removeWinLoseScreen() { remove(resultScreen_); }

void ScreenHandler::gotoLevelSelectScreen() {
    if (AppReferences::playerLocalData) AppReferences::playerLocalData->startLivesTimer();
    remove(resultScreen_);
    remove(_gameScreen);
    // The levels are rebuilt before the screen is added, so the result just saved can appear in
    // them.
    if (_areaSelectScreen) {
        _areaSelectScreen->clearLevels();
        _areaSelectScreen->getUserAreaLevelsSuccess(DataModel::currentAreaId());
    }
    add(_areaSelectScreen);
}

void ScreenHandler::refreshLivesWindow() {
    if (_areaSelectScreen) _areaSelectScreen->executeLivesWindow();
}

void ScreenHandler::refreshTotalStars() {
    // The hooks can fire before the area screen or the player data exists; the call is then
    // dropped.
    if (_areaSelectScreen && AppReferences::playerLocalData)
        _areaSelectScreen->changeStar(AppReferences::playerLocalData->getTotalStars());
}

void ScreenHandler::refreshTotalStarsLS() {
    if (_areaSelectScreen && AppReferences::playerLocalData)
        _areaSelectScreen->changeStarLS(AppReferences::playerLocalData->getTotalStars());
}

// ---- friend help

void ScreenHandler::onPlayerLocalData() {
    const auto friends = server.friendIds ? server.friendIds() : std::vector<std::string>{};
    if (!authenticated() || friends.empty() || !server.listGameData || !AppReferences::playerLocalData) return;
    // Without a clock the time is 0, so a player with an earlier prompt date is not due, while one
    // without a date still is.
    const double now = server.nowMs ? server.nowMs() : 0;
    if (!flow::friendHelpDue(AppReferences::playerLocalData->friendRequestDate(), now)) return;
    server.listGameData("UserLevel", onStuckFriends, true, 0, 0, false);
}

void ScreenHandler::onStuckFriends(const rt::json::Value& reply) {
    const auto* records = firstData(reply);
    if (!records) return;
    auto entries = flow::drawStuckFriends(*records, FRIEND_REQUEST_MAX_NODES);
    // Returning here leaves the prompt date untouched, so an empty draw does not use up the
    // interval and the next onPlayerLocalData asks again.
    if (entries.empty()) return;
    const auto& details = References::configInfo.contains("FriendRequestDetails")
                              ? References::configInfo["FriendRequestDetails"]
                              : rt::json::Value::object();
    const std::string type = rt::readMemberText(details, "keyStuck").value_or("");
    // Kept for the friend-help dialog, which reads it when it is made.
    friendRequestType = type;
    friendRequestList = entries;
    if (makers.friendRequestScreen) {
        _friendRequestScreen = makers.friendRequestScreen();
        add(_friendRequestScreen);
    }
    // The date is set only after a list was drawn, and saved at once so that friendHelpDue holds
    // back the next prompt.
    AppReferences::playerLocalData->setFriendRequestDate(server.nowMs ? server.nowMs() : 0);
    AppReferences::playerLocalData->savePlayerData();
}

// ---- instructions, closing, clean-up

void ScreenHandler::createInstructionScreen() {
    if (!makers.instructionScreen) {
        trace("no instruction screen in this build yet");
        return;
    }
    _instructionScreen = makers.instructionScreen();
    add(_instructionScreen);
}

void ScreenHandler::removeInstructionScreen() {
    remove(_instructionScreen);
    _instructionScreen.reset();
}

void ScreenHandler::onGameCloseButton() {
    // Closing applies to devices only; elsewhere the request is ignored. Network listening ends
    // before the app hibernates.
    if (!server.isDevice || !server.isDevice()) return;
    if (server.listenNetwork) server.listenNetwork(false);
    if (server.hibernate) server.hibernate();
}

void ScreenHandler::cleanup() {
    // Must come before server is emptied below, as the call goes through it.
    if (server.listenNetwork) server.listenNetwork(false);
    if (_areaSelectScreen) _areaSelectScreen->cleanup();
    conditions_.clear();
    savedReply_ = rt::json::Value();
    // The timers are stopped before the screens they act on are released, so no tick reaches a
    // half-cleared flow.
    if (resultTimer_) resultTimer_->stop();
    if (loadingTimer_) loadingTimer_->stop();
    if (_gameScreen) _gameScreen->cleanup(true);
    // The displays are taken off while game_ and the screen pointers are still set; remove does
    // nothing once either is gone.
    if (game_)
        for (const auto& s : std::initializer_list<std::shared_ptr<IScreen>>{
                 _splashScreen, _areaSelectScreen, _gameScreen, resultScreen_, loadingBar_, _friendRequestScreen,
                 _instructionScreen, inviteFriend})
            remove(s);
    // Prompts still waiting and the one on show are held apart, so both have to be removed.
    for (const auto& prompt : sharePrompts_) remove(prompt);
    remove(shownPrompt_);
    // Every static field back to its value before the start: the screens,
    // the makers and the server's functions may hold components, services
    // and the SDK, which must go with the game's view, before the core.
    _areaSelectScreen.reset();
    _friendRequestScreen.reset();
    _gameScreen.reset();
    _splashScreen.reset();
    _instructionScreen.reset();
    inviteFriend.reset();
    resultScreen_.reset();
    loadingBar_.reset();
    sharePrompts_.clear();
    shownPrompt_.reset();
    ranking_ = {};
    conditions_ = {};
    stars_ = -1;
    friendRequestType.clear();
    friendRequestList = rt::json::Value();
    makers = {};
    server = {};
    game_ = nullptr;
    // The hooks lead back into this class and are dropped with the screens they refresh.
    DataModel::hooks = {};
    resolutionSet_.clear();
    resultTimer_.reset();
    loadingTimer_.reset();
    _gameLoading = false;
}

} // namespace quarklab
