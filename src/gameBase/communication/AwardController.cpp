/*
 * Sends award rules to the server through the channel and shows the answers on a plate or in a
 * dialogue window. A rule enters pending_ in requestAward and leaves it when the send comes to
 * nothing, when a reply or failure is settled, or when the queue is abandoned or cleared. With
 * useSystemMessage off, the popup gate is shut before a request and opened again once pending_ is
 * empty. hasAward marks a rule as dealt with, after failures too, and holds back further threshold
 * requests. initialize has to come first, since it supplies the channel, the reward data and the
 * dialogue service.
 */
#include "gameBase/communication/AwardController.hpp"

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "gameBase/communication/SerializeUtil.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/components/GamePlate.hpp"
#include "gameBase/rewardData/RewardData.hpp"

namespace gameBase {

namespace {

using Json = rt::json::Value;
using services::systemDialogueService::ISystemDialogueService;

// The first element of a child list, or null.
const Json* first(const Json* node, const char* name) {
    // A null or non-object node gives null, so calls can be nested along a path and a gap at any
    // level comes out as null at the end.
    if (!node || !node->is_object()) return nullptr;
    auto it = node->find(name);
    if (it == node->end()) return nullptr;
    if (it->is_array()) return it->empty() ? nullptr : &(*it)[0];
    // A child that is no list counts as its own first element, so a single object and a list of
    // one read alike.
    return &*it;
}

const Json* user(const Json& reply) { return first(&reply, "user"); }

// The value 0 to 15 of a hex digit in either case, or -1 as the mark for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Three bytes are the longest form needed, because the caller passes four hex digits, at most
// 0xFFFF. For 0xE9 the middle branch writes 0xC3 and 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

AwardController::~AwardController() { cleanup(); }

// Called when the first text is shown rather than from the constructor, so an override in a
// derived controller is reached.
std::shared_ptr<AwardController::Plate> AwardController::createPlate() {
    return std::make_shared<GamePlate>(core_);
}

void AwardController::initialize(core::ICore* core, std::shared_ptr<RewardData> rewardData,
                                 TransportHTTPHelper* channel) {
    core_ = core;
    // The listener has to leave the old reward data before the pointer is replaced; otherwise a
    // second initialize would leave this controller listening to both.
    if (rewardData_) rewardData_->removeEventListener(RewardDataEvent::REWARD_VALUE_REACHED, this,
                                                      &AwardController::onRewardValueReached);
    rewardData_ = std::move(rewardData);
    channel_ = channel;
    dialogue_ = core_ ? core_->getInstanceByInterface<ISystemDialogueService>() : nullptr;
    pending_.clear();
    if (rewardData_)
        rewardData_->addEventListener(RewardDataEvent::REWARD_VALUE_REACHED, this,
                                      &AwardController::onRewardValueReached);
}

// The vector is copied but the rules are shared, so hasAward set here is also seen through the
// caller's list.
void AwardController::initializeBadgeTaglineCalls(const std::vector<std::shared_ptr<AchievementItemData>>& list) {
    awardList_ = list;
}

void AwardController::sendRequestsOntheGameEnd(bool) {
    // A copy: a reply may arrive while the requests go out.
    const auto rules = awardList_;
    for (const auto& rule : rules)
        if (rule && rule->rewardType != AchievementItemData::TYPE_TROPHY) requestAward(rule);
}

// Queues the rule, shuts the gate if this controller uses the plate, fills the argument pattern
// and sends. A rule that is already pending is queued once more, one entry for each request.
void AwardController::requestAward(const std::shared_ptr<AchievementItemData>& rule) {
    if (!rule) return;
    pending_.push_back(rule);
    if (!useSystemMessage && dialogue_) dialogue_->setPopupAllowedFlag(false);
    const std::string args = rewardData_ ? SerializeUtil::substituteAllPatterns(
                                               rule->phpArgsPattern, rule->variableIdsToSubstitute, *rewardData_)
                                         : rule->phpArgsPattern;
    // Each listener holds its own rule, which ties the answer to the request, and a watch on
    // life_. After cleanup has renewed the token the watch fails and the listener does not touch
    // the controller.
    const std::string sent =
        channel_ ? channel_->makeRPCCall(
                       rule->phpCommand, std::nullopt, args,
                       [this, rule, alive = life_.watch()](TransportHTTPHelper::Event& e) {
                           if (alive) onAwardReply(rule, e);
                       },
                       [this, rule, alive = life_.watch()](TransportHTTPHelper::Event&) {
                           if (alive) onAwardFailed(rule);
                       })
                 : std::string();
    if (sent.empty()) {
        // Nothing went out, so nothing will answer: settle the rule as a
        // failed request at once rather than keep popups blocked.
        pending_.pop_back();
        // With hasAward set, a later threshold event does not try this rule again; the requests at
        // game end do not look at the flag.
        rule->hasAward = true;
        allowPopupsWhenDone();
    }
}

// The search ends at the first rule with the event's variable, whether or not that rule still
// needs a request.
void AwardController::onRewardValueReached(RewardDataEvent& e) {
    for (const auto& rule : awardList_)
        if (rule && rule->variableId == e.getVariableId()) {
            if (!rule->hasAward) requestAward(rule);
            return;
        }
}

// With two requests pending, the first answer leaves one entry and the gate stays shut; the second
// empties the queue and opens it.
void AwardController::allowPopupsWhenDone() {
    if (!useSystemMessage && pending_.empty() && dialogue_) dialogue_->setPopupAllowedFlag(true);
}

// Compares pointers, not contents, and removes one entry only. A rule requested at its threshold
// and again at game end has two entries, and each answer takes one.
bool AwardController::settle(const std::shared_ptr<AchievementItemData>& rule) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (*it == rule) {
            pending_.erase(it);
            return true;
        }
    return false;
}

// An answer that arrives after this finds no entry, so settle returns false and nothing is shown
// for it.
void AwardController::abandonPending() {
    for (const auto& rule : pending_) rule->hasAward = true;
    pending_.clear();
    allowPopupsWhenDone();
}

void AwardController::onAwardReply(const std::shared_ptr<AchievementItemData>& rule,
                                   services::transportHTTPService::events::TransportHTTPEvent& e) {
    // A rule no longer in the queue was already given up, so its late reply must neither show a
    // message nor change the gate.
    if (!settle(rule)) return;
    allowPopupsWhenDone();
    rule->hasAward = true;
    const Json& reply = e.getAttachment();
    if (rule->rewardType == AchievementItemData::TYPE_TROPHY) {
        showTrophy(reply);
        return;
    }
    // This is the rule's own flag, separate from the controller's useSystemMessage, which governs
    // the gate and the way a trophy is shown.
    if (rule->useSystemMessage) return;  // the dialogue service shows it
    // Both texts start as the fallback and are replaced together: a reply with "m" but no "t"
    // still shows MISSING_MESSAGE. The title goes only to the trace, the text also to the plate.
    std::string title = MISSING_MESSAGE;
    std::string text = MISSING_MESSAGE;
    const Json* message = first(first(user(reply), "sysMsgQueue"), "sysMsg");
    const Json* t = message ? first(message, "t") : nullptr;
    const Json* m = message ? first(message, "m") : nullptr;
    if (t && m && t->is_string() && m->is_string()) {
        title = t->get<std::string>();
        text = m->get<std::string>();
    }
    base::Report::TRACE_INFO(*this, "award reply:", title, text);
    showOnPlate(text);
}

void AwardController::onAwardFailed(const std::shared_ptr<AchievementItemData>& rule) {
    if (!settle(rule)) return;
    rule->hasAward = true;
    allowPopupsWhenDone();
}

void AwardController::showTrophy(const Json& reply) {
    // A reply without an item in its item group means no trophy was won, and nothing is shown.
    if (!first(first(user(reply), "itemgroup"), "item")) return;
    if (!useSystemMessage) {
        showOnPlate(TROPHY_MESSAGE);
        return;
    }
    if (!dialogue_) return;
    auto window = dialogue_->showPopupMessage(TROPHY_MESSAGE, TROPHY_TITLE, ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                              ISystemDialogueService::MODAL_SYSTEM, {}, false);
    // The window may be null; otherwise it is shifted by 50 in each direction from where the
    // service placed it.
    if (window) {
        rt::DisplayObject& d = window->displayObject();
        d.setX(d.x() + 50);
        d.setY(d.y() + 50);
    }
}

// One pass decodes the escapes, and an incomplete or malformed one is kept as it stands. "%u0041"
// and "%41" both give "A", while "%4" stays "%4".
std::string AwardController::decodePlateText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // The sixth character of the escape sits at i + 5, so that index must lie inside the
            // text.
            if (i + 5 < text.size() && text[i + 1] == 'u') {
                int v = 0;
                bool ok = true;
                for (std::size_t k = 2; ok && k < 6; ++k) {
                    const int h = hexValue(text[i + k]);
                    ok = h >= 0;
                    v = v * 16 + h;
                }
                if (ok) {
                    appendUtf8(out, std::uint32_t(v));
                    // Together with the loop's own step this passes over all six characters of the
                    // escape.
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < text.size()) {
                const int a = hexValue(text[i + 1]), b = hexValue(text[i + 2]);
                if (a >= 0 && b >= 0) {
                    // The value is written as a raw byte, so a character of several UTF-8 bytes
                    // arrives as several escapes, such as "%C3%A9".
                    out.push_back(char(a * 16 + b));
                    i += 2;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
    }
    // Runs after the decoding, so a plus written as "%2B" becomes a blank as well.
    for (char& c : out)
        if (c == '+') c = ' ';
    return out;
}

void AwardController::showOnPlate(const std::string& text) {
    const std::string label = decodePlateText(text);
    // The plate is made once and reused for later texts until cleanup drops it.
    if (!plate_) plate_ = createPlate();
    if (!plate_) {
        base::Report::TRACE_INFO(*this, "award plate (none):", label);
        return;
    }
    plate_->setLabel(label);
    plate_->setFontSize(12);
    plate_->loadPanel();
    // The plate interface need not be a display object; a plate that is none gets its label but is
    // not placed on this sprite.
    if (auto shown = std::dynamic_pointer_cast<rt::DisplayObject>(plate_)) {
        shown->setX(PLATE_X);
        shown->setY(PLATE_Y);
        // A plate still on show from an earlier text is taken off before it is added again.
        if (shown->parent() == this) removeChild(shown.get());
        addChild(shown);
    }
}

void AwardController::clearAnimation() {
    // Only a plate whose parent is this controller is removed, so one that was never added or sits
    // elsewhere is left alone.
    if (auto shown = std::dynamic_pointer_cast<rt::DisplayObject>(plate_); shown && shown->parent() == this)
        removeChild(shown.get());
}

void AwardController::cleanup() {
    // Renewed first, so that answers to requests still under way are ignored from here on.
    life_.renew();
    if (plate_) {
        // The plate leaves the display list before it is destroyed.
        clearAnimation();
        plate_->destroy();
        plate_.reset();
    }
    if (rewardData_)
        rewardData_->removeEventListener(RewardDataEvent::REWARD_VALUE_REACHED, this,
                                         &AwardController::onRewardValueReached);
    rewardData_.reset();
    channel_ = nullptr;
    dialogue_.reset();
    awardList_.clear();
    pending_.clear();
}

} // namespace gameBase
