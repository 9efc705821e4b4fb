/*
 * Keeps the user's data and the fields of a login reply, read from typed user records or from
 * lenient web values. An update first compares money, and for records also estore points, with the
 * stored values and announces changes through the dispatch function. A full update then overwrites
 * the stored fields without an event of its own. The login half announces nothing: it takes over a
 * reply, keeping absent numbers apart from zero, and can print itself as trace text.
 */
#include "services/modelService/UserModel.hpp"

#include <cmath>
#include <sstream>

#include "runtime/data/NumberText.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/ModelEvents.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"

namespace services::modelService {

using interfaces::ModelServiceConstants;
using events::UserModelEvent;
using rt::json::Value;
namespace L = lenient;

namespace {

// The first entry of a child list of a web node (or the member itself
// when a host object gives an object there); null otherwise.
const Value* firstChild(const Value& node, const std::string& key) {
    // The result points into the given node, so it is valid no longer than that node. An empty
    // list gives null, just like a missing member.
    const Value* list = L::member(node, key);
    if (!list) return nullptr;
    if (list->is_array()) return list->empty() ? nullptr : &(*list)[0];
    return list->is_object() ? list : nullptr;
}

bool equalsOne(const Value* v) {
    if (!v) return false;
    if (v->is_number()) return v->get<double>() == 1;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        // Blank text never counts as one, whatever number it reads as.
        auto n = L::numberValueOr0(v);
        auto t = v->get<std::string>();
        return n == 1 && t.find_first_not_of(" \t\r\n") != std::string::npos;
    }
    return false;
}

// Present, and neither empty nor zero.
bool presentAndNonZero(const Value* v) {
    if (!v || v->is_null()) return false;
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        auto t = v->get<std::string>();
        return !t.empty() && t != "0";
    }
    // A false boolean counts as absent; true, objects and arrays count as present.
    return !v->is_boolean() || v->get<bool>();
}

interfaces::Date readDate(const Value& source, const char* key) { return L::dayDate(L::member(source, key)); }

std::string textOr(const Value& source, const char* key) { return L::text(L::member(source, key)).value_or(""); }

}  // namespace

UserModel::UserModel(core::ICore* core, std::string serviceName, Dispatch dispatch)
    : core_(core), serviceName_(std::move(serviceName)), dispatch_(std::move(dispatch)) {}

// The event lives on the stack and is passed by reference, so it is gone once the dispatch call
// returns. Without a dispatch function the announcement is dropped.
void UserModel::announce(const char* identifier) {
    UserModelEvent event(core_, serviceName_, identifier, this, this);
    if (dispatch_) dispatch_(event);
}

// Zero stands for "no amount given", so zero and negative candidates leave the balance alone. With
// 50 stored, 0 or 50 does nothing, while 80 is stored and announced. A balance can drop to zero
// only through a full fill.
void UserModel::takeMoneyCandidate(std::int32_t candidate) {
    if (candidate != money_ && candidate > 0) {
        money_ = candidate;
        announce(UserModelEvent::MODEL_UPDATE_USER);
    }
}

void UserModel::updateOnHttpResponse(const amf::WUser& source, bool full) {
    // Unlike money, points may also change to zero here. If points and money both change, the same
    // event goes out twice.
    if (source.estorePoints() != estorePoints_) {
        estorePoints_ = source.estorePoints();
        announce(UserModelEvent::MODEL_UPDATE_USER);
    }
    takeMoneyCandidate(source.money() != 0 ? source.money() : 0);
    // The full fill has to come last: it stores the money itself, so running it earlier would
    // leave no difference to detect and no event. Listeners called above therefore still see the
    // old values of the other fields.
    if (full) setDataFromObject(source);
}

void UserModel::updateOnHttpResponse(const Value& source, bool full) {
    // This can set the flag but not clear it; a full fill below may still replace it through
    // "hasAdventurePet".
    if (equalsOne(L::member(source, "adventure"))) hasAdventurePet_ = true;
    if (const Value* status = firstChild(source, "apUserStatus")) {
        if (const Value* v = L::member(*status, "value")) {
            // Values other than 1 and 2, including unreadable ones that read as 0, mean no
            // adventure user. The event follows each status value received, even when the status
            // stays the same.
            switch (L::wholeNumberOr0(v)) {
            case 1: adventureUserStatus_ = ModelServiceConstants::ADVENTURE_USER; break;
            case 2: adventureUserStatus_ = ModelServiceConstants::PARTIAL_ADVENTURE_USER; break;
            default: adventureUserStatus_ = ModelServiceConstants::NON_ADVENTURE_USER; break;
            }
            announce(UserModelEvent::ADVENTURE_USER_STATUS_CHANGED);
        }
    }
    const Value* money = L::member(source, "money");
    takeMoneyCandidate(presentAndNonZero(money) ? L::wholeNumberOr0(money) : 0);
    if (full) setDataFromObject(source);
}

void UserModel::setDataFromObject(const amf::WUser& source) {
    worldId_ = source.worldId();
    // Tier 4 is split into tier 2 plus the deluxe flag: 4 gives tier 2 and true, while a plain 2
    // gives tier 2 and false.
    tier_ = source.tier() == 4 ? 2 : source.tier();
    isDeluxe_ = source.tier() == 4;
    estorePoints_ = source.estorePoints();
    id_ = source.id();
    name_ = source.name();
    money_ = source.money();
}

// A missing text or whole number resets its field to empty or 0, but backdrop and adventure pet
// keep their values when the source has no such member. World id, tier and estore points are not
// touched.
void UserModel::setDataFromObject(const Value& source) {
    firstName_ = textOr(source, "first_name");
    timer_ = L::wholeNumberOr0(L::member(source, "timer"));
    time_ = L::wholeNumberOr0(L::member(source, "time"));
    date_ = readDate(source, "date");
    state_ = textOr(source, "state");
    active_ = textOr(source, "active");
    sfl_ = L::wholeNumberOr0(L::member(source, "sfl"));
    dlx_ = L::wholeNumberOr0(L::member(source, "dlx"));
    accStart_ = readDate(source, "accStart");
    accEnd_ = readDate(source, "accEnd");
    dlxEnd_ = readDate(source, "dlxEnd");
    accCompare_ = readDate(source, "accCompare");
    level_ = L::wholeNumberOr0(L::member(source, "level"));
    // Web sources carry deluxe as its own number, so the flag comes from there and not from the
    // tier.
    isDeluxe_ = dlx_ == 1;
    if (const Value* backdrop = L::member(source, "backdrop")) backdropId_ = L::wholeNumberOr0(backdrop);
    if (const Value* pet = L::member(source, "hasAdventurePet")) {
        hasAdventurePet_ = pet->is_boolean() ? pet->get<bool>() : !L::text(pet).value_or("").empty();
    }
    id_ = L::wholeNumberOr0(L::member(source, "id"));
    name_ = textOr(source, "name");
    money_ = L::wholeNumberOr0(L::member(source, "money"));
}

void UserModel::setBackdropFromObject(const Value& node) {
    const Value* backdrop = firstChild(node, "backdrop");
    if (!backdrop) return;
    auto id = L::text(L::member(*backdrop, "backdrop_DbId"));
    // A missing or empty id keeps the current backdrop instead of setting it to 0.
    if (id && !id->empty()) backdropId_ = L::wholeNumberOr0(L::member(*backdrop, "backdrop_DbId"));
}

void UserModel::setColorSchemesFromObject(const Value& node) {
    const Value* colours = firstChild(node, "colourSettings");
    if (!colours) return;
    // Each colour scheme is handled by itself: a missing or empty entry keeps the stored id, so a
    // node may change just one of the two.
    auto apply = [&](const char* key, std::int32_t& field) {
        const Value* v = L::member(*colours, key);
        auto t = L::text(v);
        if (t && !t->empty()) field = L::wholeNumberOr0(v);
    };
    apply("dockPanel", dockPanelColorSchemeId_);
    apply("dockItemTab", dockItemTabColorSchemeId_);
}

// Announces every write, even one that repeats the stored value.
void UserModel::setAdventureParkDigs(std::uint32_t v) {
    adventureParkDigs_ = v;
    announce(UserModelEvent::ADVENTURE_PARK_DIGS_CHANGED);
}

// Answers true whenever the host can't be asked: on a device, without a bridge or without a reply.
bool UserModel::hasCompletedLogoutGamesToday() const {
    if (auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE; device && device->isDevice()) return true;
    auto bridge = ServiceUtilityAccessor::HOST_BRIDGE_SERVICE;
    if (!bridge) return true;
    auto reply = bridge->callSynchronous(this, "napi::shouldIGoWacky", hostBridgeService::interfaces::TaskArguments{});
    if (!reply) return true;
    const Value* result = L::member(*reply, "result");
    // The host's answer has the opposite sense, so it is negated. Just a boolean true gives false
    // here; a missing result or one of another type counts as completed.
    return !(result && result->is_boolean() && result->get<bool>());
}

// Builds a new record on each call from the stored values, so a tier that arrived as 4 goes out as
// 2.
std::shared_ptr<amf::WUser> UserModel::wUser() const {
    auto user = std::make_shared<amf::WUser>();
    user->setField("id", id_);
    user->setField("money", money_);
    user->setField("name", name_);
    user->setField("tier", tier_);
    user->setField("worldId", worldId_);
    return user;
}

// --- LoginModel ----------------------------------------------------------------------

namespace {
// NaN marks a missing or unreadable number, which keeps it distinct from a real 0. Test such
// fields with isnan, since NaN equals nothing, not even itself.
double numberOrNaN(const Value& reply, const char* key) {
    return L::wholeNumberReal(L::member(reply, key)).value_or(std::numeric_limits<double>::quiet_NaN());
}
std::string traceText(double v) {
    if (std::isnan(v)) return "NaN";
    return rt::numberToString(v);
}
std::string traceText(const std::optional<std::string>& v) { return v ? *v : "null"; }
}  // namespace

void LoginModel::setData(const Value& reply) {
    // The last login survives a reply that lacks it. All fields below are overwritten each time,
    // so a value missing from the reply becomes NaN or no text and nothing remains from an earlier
    // login.
    if (auto last = L::text(L::member(reply, "lastLogin"))) lastLogin_ = *last;
    error_ = numberOrNaN(reply, "error");
    userId_ = numberOrNaN(reply, "user_DbId");
    firstName_ = L::text(L::member(reply, "first_name"));
    state_ = L::text(L::member(reply, "state"));
    active_ = numberOrNaN(reply, "active");
    key_ = L::text(L::member(reply, "key"));
    token_ = L::text(L::member(reply, "token"));
    eula_ = numberOrNaN(reply, "eula");
    expDate_ = L::text(L::member(reply, "expDate"));
    age_ = numberOrNaN(reply, "age");
    warning_ = numberOrNaN(reply, "warning");
    viewId_ = numberOrNaN(reply, "view_DbId");
    worldId_ = numberOrNaN(reply, "world_DbId");
    zone_ = numberOrNaN(reply, "zone");
    country_ = L::text(L::member(reply, "country"));
    tier_ = numberOrNaN(reply, "tier");
    userString_ = L::text(L::member(reply, "userString"));
}

// Key and token are the two fields not printed; keep them out, since this text would carry login
// credentials wherever it is written.
std::string LoginModel::toString() const {
    std::ostringstream out;
    out << "(LoginModel, " << lastLogin_ << ", " << traceText(error_) << ", " << traceText(userId_) << ", "
        << traceText(firstName_) << ", " << traceText(state_) << ", " << traceText(active_) << ", "
        << traceText(eula_) << ", " << traceText(expDate_) << ", " << traceText(age_) << ", "
        << traceText(warning_) << ", " << traceText(viewId_) << ", " << traceText(worldId_) << ", "
        << traceText(zone_) << ", " << traceText(country_) << ", " << traceText(tier_) << ", "
        << traceText(userString_) << ")";
    return out.str();
}

}  // namespace services::modelService
