/*
 * Holds two in-memory records behind interfaces: the logged-in user and the fields of a login
 * reply. Data enters UserModel through its update and fill methods and a few plain setters, and
 * callers read it back through getters that hand out strings as copies, so a string already taken
 * does not follow later updates. LoginModel has setData as its one way in. Numbers and texts start
 * from marker values, so a reader has to allow for a field that has not been filled yet.
 */
#pragma once
// The logged-in user, filled from user records (devices), the user element
// of form-post replies and the old host's user data (web). Changes that
// listeners care about are announced with UserModelEvent through the
// model service.

#include <functional>

#include "runtime/events/Object.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/interfaces/IUserModel.hpp"

namespace services::modelService {

// The getters defined in the class body only read the held fields: they start no request and send
// no event, so they may be called at any time, also before the first fill.
class UserModel final : public interfaces::IUserModel, public rt::Object {
public:
    // Sends a model event through the service.
    using Dispatch = std::function<void(serviceBase::ServiceEventBase&)>;

    UserModel(core::ICore* core, std::string serviceName, Dispatch dispatch);

    // A partial update (full = false) or a full fill after it.
    void updateOnHttpResponse(const amf::WUser& source, bool full = false);
    // Takes a reply node instead of a typed record. The flag has the same default, so a caller
    // that wants a full fill has to pass true here as well.
    void updateOnHttpResponse(const rt::json::Value& source, bool full = false);
    // A full fill; sends no event.
    void setDataFromObject(const amf::WUser& source);
    void setDataFromObject(const rt::json::Value& source);
    void setBackdropFromObject(const rt::json::Value& node);
    void setColorSchemesFromObject(const rt::json::Value& node);

    // Stores this one count without an event and leaves the other two alone: setting 3 regular and
    // 2 bonus digs does not turn adventureParkDigs() into 5.
    void setAdventureParkRegularDigs(std::uint32_t v) { adventureParkRegularDigs_ = v; }
    void setAdventureParkBonusDigs(std::uint32_t v) { adventureParkBonusDigs_ = v; }
    // Announces ADVENTURE_PARK_DIGS_CHANGED, also for an unchanged value.
    void setAdventureParkDigs(std::uint32_t v);
    // Writable from outside but ignored: the held values stay.
    void setId(std::int32_t) {}
    void setName(const std::string&) {}
    void setWorldId(std::int32_t) {}
    void setTier(std::int32_t) {}

    std::int32_t id() const override { return id_; }
    std::string name() const override { return name_; }
    std::string first_name() const override { return firstName_; }
    std::int32_t money() const override { return money_; }
    std::int32_t estorePoints() const override { return estorePoints_; }
    std::int32_t timer() const override { return timer_; }
    std::int32_t time() const override { return time_; }
    interfaces::Date date() const override { return date_; }
    std::string state() const override { return state_; }
    std::string active() const override { return active_; }
    std::int32_t sfl() const override { return sfl_; }
    std::int32_t dlx() const override { return dlx_; }
    // Reads a flag of its own and does not work it out from dlx_ or dlxEnd_, so code that changes
    // one of them has to keep the others in step.
    bool isDeluxe() const override { return isDeluxe_; }
    interfaces::Date accStart() const override { return accStart_; }
    interfaces::Date accEnd() const override { return accEnd_; }
    interfaces::Date dlxEnd() const override { return dlxEnd_; }
    interfaces::Date accCompare() const override { return accCompare_; }
    std::int32_t backdropId() const override { return backdropId_; }
    std::int32_t level() const override { return level_; }
    std::int32_t dockPanelColorSchemeId() const override { return dockPanelColorSchemeId_; }
    std::int32_t dockItemTabColorSchemeId() const override { return dockItemTabColorSchemeId_; }
    bool hasAdventurePet() const override { return hasAdventurePet_; }
    // Stores the flag silently; a caller that wants listeners to know has to tell them itself.
    void setHasAdventurePet(bool value) override { hasAdventurePet_ = value; }
    std::uint32_t adventureParkRegularDigs() const override { return adventureParkRegularDigs_; }
    std::uint32_t adventureParkBonusDigs() const override { return adventureParkBonusDigs_; }
    std::uint32_t adventureParkDigs() const override { return adventureParkDigs_; }
    std::int32_t adventureUserStatus() const override { return adventureUserStatus_; }
    bool hasCompletedLogoutGamesToday() const override;
    std::int32_t worldId() const override { return worldId_; }
    std::int32_t tier() const override { return tier_; }
    std::shared_ptr<amf::WUser> wUser() const override;

private:
    void announce(const char* identifier);
    // Step 3 of an update: money is only ever raised to a positive value.
    void takeMoneyCandidate(std::int32_t candidate);

    // A plain pointer that this class declares no destructor to free, so the core must outlive the
    // model.
    core::ICore* core_;
    std::string serviceName_;
    // Calling an empty std::function throws std::bad_function_call, so test it before sending.
    Dispatch dispatch_;

    std::int32_t id_ = -1;
    std::string name_, firstName_;
    // Starting below zero keeps a balance of 0 apart from one that was never filled.
    std::int32_t money_ = -1, estorePoints_ = -1, timer_ = -1, time_ = -1;
    interfaces::Date date_;
    std::string state_, active_;
    std::int32_t sfl_ = -1, dlx_ = -1;
    interfaces::Date accStart_, accEnd_, dlxEnd_, accCompare_;
    std::int32_t level_ = -1;
    bool isDeluxe_ = false;
    std::int32_t backdropId_ = 0;
    bool hasAdventurePet_ = false;
    // StyleModel starts both of its dock colours at 0, while the tab starts at 1 here, so the two
    // models need not agree before they are filled.
    std::int32_t dockPanelColorSchemeId_ = 0, dockItemTabColorSchemeId_ = 1;
    std::int32_t adventureUserStatus_ = -1;
    // Unsigned, so there is no -1 for "not filled": 0 means both that and no digs. Subtracting
    // past 0 wraps to a huge count.
    std::uint32_t adventureParkRegularDigs_ = 0, adventureParkBonusDigs_ = 0, adventureParkDigs_ = 0;
    std::int32_t worldId_ = 0, tier_ = 0;
};

// The login reply's record; nothing inside the service fills it.
class LoginModel final : public interfaces::ILoginModel {
public:
    void setData(const rt::json::Value& reply) override;
    std::string getLastLogin() const override { return lastLogin_; }
    double getError() const override { return error_; }
    double getUserId() const override { return userId_; }
    std::optional<std::string> getFirstName() const override { return firstName_; }
    std::optional<std::string> getState() const override { return state_; }
    double getActive() const override { return active_; }
    std::optional<std::string> getKey() const override { return key_; }
    std::optional<std::string> getTtoken() const override { return token_; }
    double getEula() const override { return eula_; }
    std::optional<std::string> getExpDate() const override { return expDate_; }
    double getAge() const override { return age_; }
    double getWarning() const override { return warning_; }
    double getViewId() const override { return viewId_; }
    double getWorldId() const override { return worldId_; }
    double getZone() const override { return zone_; }
    std::optional<std::string> getCountry() const override { return country_; }
    double getTier() const override { return tier_; }
    std::optional<std::string> getUserString() const override { return userString_; }
    std::string toString() const override;

private:
    // Marks a number that has not been set. NaN is unequal to everything, itself included, so test
    // with std::isnan: on a fresh record getError() == 0 is false, and so is getError() ==
    // getError(). Check before converting to an integer too, as that conversion is undefined for
    // NaN.
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // The one text here that is not optional: before it is set, callers see this word and not an
    // empty value.
    std::string lastLogin_ = "not_set";
    double error_ = NaN, userId_ = NaN, active_ = NaN, eula_ = NaN, age_ = NaN, warning_ = NaN, viewId_ = NaN,
           worldId_ = NaN, zone_ = NaN, tier_ = NaN;
    // An empty optional means no value was set, which stays distinct from a text that is present
    // but "".
    std::optional<std::string> firstName_, state_, key_, token_, expDate_, country_, userString_;
};

}  // namespace services::modelService
