/*
 * Picks the share prompts a won level has earned, has them built and posts a story when one is
 * accepted. decide() leaves the area and level ids in static members, and createPostData() reads
 * them later, when a share button is pressed, so a story carries the ids of the last won play.
 * decide() also compares the play with the player's stored record, so it must run before the play
 * is saved there. Each post stays in pending_ until a later share() or reset() drops it, while its
 * answer and its timer compete to run the next step.
 */
#include "subApplications/quarklab/app/social/AchievementLogic.hpp"

#include <algorithm>

#include "runtime/data/LenientNumber.hpp"
#include "runtime/loop/Timer.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/screens/NoticeScreens.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/transport/WinLoseConditionData.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

std::string shareText(const char* key) { return Config::text("ShareData", key, ""); }

// The fallback is static because a reference to it is handed out and must outlive the call.
// Callers can thus look up members without first checking that they got an object.
const rt::json::Value& postData() {
    static const rt::json::Value none = rt::json::Value::object();
    const auto& v = Config::get("PostData");
    return v.is_object() ? v : none;
}

// Null means no player or no record for the area. Null entries in the list are skipped.
std::shared_ptr<PlayerAreaObject> storedArea(const std::shared_ptr<IPlayerProgress>& player, int areaId) {
    if (!player) return nullptr;
    for (const auto& area : player->areas())
        if (area && area->area_id == areaId) return area;
    return nullptr;
}

} // namespace

std::string replaceAll(std::string text, const std::string& placeholder, const std::string& value) {
    // An empty placeholder is found at every position, so the loop below would never end.
    if (placeholder.empty()) return text;
    // The search resumes behind the inserted value, so a value that contains the placeholder is
    // not expanded again: "a" to "aa" in "a-a" gives "aa-aa".
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// One share in flight: the flow's next step, run once, by the post's
// answer or by the end of the wait, whichever comes first.
struct AchievementLogic::PendingPost {
    std::function<void()> next;
    std::unique_ptr<rt::Timer> wait;
    void finish() {
        if (wait) wait->stop();
        if (!next) return;
        // The step is moved out and next emptied before the call, so a second finish(), even one
        // made from within the step, does nothing. The empty next is also the mark by which
        // share() recognises an ended post.
        auto step = std::move(next);
        next = nullptr;
        step();
    }
};

std::vector<SharePrompt> AchievementLogic::decide(const std::vector<WinLoseConditionData>* conditions, int stars,
                                                  int highScore, int score) {
    // A lost play returns before the static state is touched, so the ids of the previous won play
    // stay in place.
    if (!conditions || stars <= 0) return {};
    if (std::any_of(conditions->begin(), conditions->end(), [](const auto& c) { return !c.pass(); })) return {};

    areaId_ = DataModel::currentAreaId();
    areaInfo_ = DataModel::currentAreaInfo();
    levelId_ = DataModel::currentLevelId();
    player_ = AppReferences::playerLocalData;
    highScore_ = highScore;
    // Cleared first, so that a level without a record does not inherit the one of the previous
    // check. What is kept is a copy of the stored object, not a pointer to it.
    storedLevel_.reset();
    if (auto area = storedArea(player_, areaId_))
        if (auto level = area->getLevelData(levelId_)) storedLevel_ = *level;

    const std::string areaName = areaInfo_ ? areaInfo_->name : std::string();
    const std::string delimiterString = shareText("delimiterString");
    const std::string delimiterNum = shareText("delimiterNum");
    std::vector<SharePrompt> out;

    // The next area unlocked by this play.
    const auto& areas = References::gameInfo.areas;
    auto here = std::find_if(areas.begin(), areas.end(), [](const auto& a) { return a && a->id == areaId_; });
    // Holds only on the last level of an area that has another one after it. The order of the
    // tests matters: back() may not be called on an empty list.
    if (here != areas.end() && std::next(here) != areas.end() && !(*here)->levels.empty() &&
        (*here)->levels.back() && (*here)->levels.back()->id == levelId_) {
        const auto& nextArea = *std::next(here);
        const auto stored = nextArea ? storedArea(player_, nextArea->id) : nullptr;
        const int total = player_ ? player_->getTotalStars() : 0;
        // The stars of this play are added to the stored total: with 28 stored, 2 earned and an
        // unlock of 30, 30 <= 30 holds and the prompt is due. A null next area leaves stored null,
        // so it is never dereferenced here.
        if (stored && stored->status == 0 && nextArea->unlock <= total + stars)
            out.push_back({shareText("AreaUnlockTitle"), replaceAll(shareText("AreaUnlockDesc"), delimiterString, areaName),
                           SHARE_BUTTON, AREA_UNLOCKED});
    }

    // The level passed for the first time.
    if (!storedLevel_ || storedLevel_->star <= 0)
        out.push_back({shareText("LevelFirstPassedTitle"),
                       replaceAll(replaceAll(shareText("LevelFirstPassedDesc"), delimiterString, areaName), delimiterNum,
                                  std::to_string(levelId_)),
                       SHARE_BUTTON, LEVEL_FIRST_PASSED});

    // A new high score: at least the saved best and the friends' best.
    const int savedBest = storedLevel_ ? storedLevel_->score : 0;
    // Ties count as a new high score, and a highScore of -1 skips the second comparison. With 5000
    // saved and 5000 played, -1 gives the prompt, but a highScore of 6000 does not.
    if (savedBest <= score && (highScore == -1 || highScore <= score))
        out.push_back({shareText("NewHighScoreTitle"),
                       replaceAll(shareText("NewHighScoreDesc"), delimiterNum, std::to_string(score)), SHARE_BUTTON,
                       NEW_HIGH_SCORE});
    return out;
}

std::vector<std::shared_ptr<IPromptScreen>> AchievementLogic::check(const std::vector<WinLoseConditionData>* conditions,
                                                                    int stars, int highScore, const PromptMaker& make,
                                                                    std::function<void()> next) {
    const int score = GameManager::_gameInfo ? GameManager::_gameInfo->score() : 0;
    std::vector<std::shared_ptr<IPromptScreen>> prompts;
    if (!make) return prompts;
    for (const auto& p : decide(conditions, stars, highScore, score)) {
        // kind is captured by value because the list of prompts is gone by the time a button is
        // pressed. Each prompt holds its own copy of next, which may be empty: the cancel action
        // tests for that here, the share action in finish().
        auto prompt = make(p, [kind = p.kind, next] { share(kind, next); }, [next] {
            if (next) next();
        });
        if (prompt) prompts.push_back(std::move(prompt));
    }
    return prompts;
}

PostData AchievementLogic::createPostData(const std::string& kind) {
    const auto& all = postData();
    const auto& texts = all.contains(kind) && all[kind].is_object() ? all[kind] : rt::json::Value::object();
    std::string first;
    if (services.profile) {
        const auto profile = services.profile();
        if (profile.is_object()) {
            const std::string name = rt::readMemberText(profile, "name").value_or("");
            // Keeps the part before the first space: "Ann Lee" gives "Ann". Without a space find()
            // returns npos and the whole name is kept.
            first = name.substr(0, name.find(' '));
        }
    }
    // A delimiter missing from the data reads as empty, and replaceAll() then leaves the text as
    // it is.
    const std::string name = rt::readMemberText(all, "delimiterName").value_or("");
    const std::string level = rt::readMemberText(all, "delimiterLevelNum").value_or("");
    const std::string area = rt::readMemberText(all, "delimiterAreaNum").value_or("");
    auto fill = [&](const char* key) {
        std::string text = rt::readMemberText(texts, key).value_or("");
        // The passes run one after another, so a level or area delimiter inside the inserted name
        // would be replaced too.
        text = replaceAll(std::move(text), name, first);
        text = replaceAll(std::move(text), level, std::to_string(levelId_));
        return replaceAll(std::move(text), area, std::to_string(areaId_));
    };
    PostData d;
    d.shareName = rt::readMemberText(texts, "shareName").value_or("");
    d.shareCaption = fill("shareCaption");
    d.shareMessage = fill("shareMessage");
    d.shareDesc = fill("shareDesc");
    d.shareLinkURL = References::appURL;
    d.shareImageURL = References::shareImgURL + rt::readMemberText(texts, "shareImageURL").value_or("");
    return d;
}

void AchievementLogic::share(const std::string& kind, std::function<void()> next) {
    // Shares that have ended are let go here, never from their own timer.
    std::erase_if(pending_, [](const auto& p) { return !p->next; });
    auto pending = std::make_shared<PendingPost>();
    pending->next = std::move(next);
    // Without a login or a way to post, the next step runs at once, inside this call, and nothing
    // is added to pending_.
    if (!services.socialLoggedIn || !services.socialLoggedIn() || !services.postWall) {
        pending->finish();
        return;
    }
    pending_.push_back(pending);
    // pending_ holds the owning pointer and the callbacks only weak ones. A strong pointer in the
    // timer's listener would make the post and its timer keep each other alive.
    const std::weak_ptr<PendingPost> weak = pending;
    pending->wait = std::make_unique<rt::Timer>(std::max(1, services.postWaitMs), 1);
    pending->wait->addEventListener(rt::TimerEvent::TIMER, rt::Callback::fromFunction([weak](rt::Event&) {
                                        if (auto p = weak.lock()) {
                                            trace("the post got no answer in time; the next step follows");
                                            p->finish();
                                        }
                                    }));
    // Started before the post goes out, so that an answer given during the postWall call finds the
    // timer running and stops it.
    pending->wait->start();
    services.postWall(
        [weak, kind](const rt::json::Value& answer) {
            auto p = weak.lock();
            // An answer that comes after the wait has ended, or after reset(), finds no post or an
            // empty next and is dropped.
            if (!p || !p->next) return;
            trace("wall post " + kind + (answer.is_boolean() && answer.get<bool>() ? ": posted" : ": not posted"));
            p->finish();
        },
        createPostData(kind));
}

void AchievementLogic::reset() {
    // Posts still waiting are dropped without running their next step. Their timers are stopped
    // first so that none fires afterwards.
    for (auto& p : pending_)
        if (p->wait) p->wait->stop();
    pending_.clear();
    // Assigning a fresh value also puts postWaitMs back to its default of 8000.
    services = {};
    areaId_ = levelId_ = 0;
    highScore_ = -1;
    areaInfo_.reset();
    player_.reset();
    storedLevel_.reset();
}

void installSharePrompts(ScreenMakers& makers) {
    if (makers.sharePrompts) return;
    makers.sharePrompts = [](const std::vector<WinLoseConditionData>& conditions, int stars, int highScore,
                             std::function<void()> next) {
        const auto context = makeNoticeContext();
        // The maker refers to the local context, and conditions is passed by address. Both hold
        // because check() calls the maker before it returns and keeps neither; a maker stored for
        // later would need its own copy of the context.
        return AchievementLogic::check(
            &conditions, stars, highScore,
            [&context](const SharePrompt& p, std::function<void()> ok, std::function<void()> cancel)
                -> std::shared_ptr<IPromptScreen> {
                return std::make_shared<NotificationScreen>(context, p.title, p.description, p.okPicture,
                                                            std::move(ok), p.kind, std::move(cancel));
            },
            std::move(next));
    };
}

} // namespace quarklab
