/*
 * Declares two contracts: a view of the user's record with one writable flag, and a login reply
 * that is filled from JSON through setData and then read through its getters. Neither holds state
 * itself; the implementing classes do. Dates and several of the login texts are optionals, so a
 * caller has to test them before use.
 */
#pragma once
// The logged-in user and the login reply, as the model service hands them out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/data/Json.hpp"
#include "services/modelService/LenientValues.hpp"

namespace services::modelService::amf {
// A declaration is enough here because wUser() only returns a shared_ptr; code that reads the
// record's fields has to include its definition.
class WUser;
}

namespace services::modelService::interfaces {

using Date = std::optional<lenient::DayDate>;

class IUserModel {
public:
    virtual ~IUserModel() = default;
    virtual std::int32_t id() const = 0;
    virtual std::string name() const = 0;
    virtual std::string first_name() const = 0;
    virtual std::int32_t money() const = 0;
    virtual std::int32_t estorePoints() const = 0;
    virtual std::int32_t timer() const = 0;
    virtual std::int32_t time() const = 0;
    // Can be empty, like the other Date getters: value() then throws and dereferencing is
    // undefined, so test it first.
    virtual Date date() const = 0;
    virtual std::string state() const = 0;
    virtual std::string active() const = 0;
    virtual std::int32_t sfl() const = 0;
    virtual std::int32_t dlx() const = 0;
    virtual bool isDeluxe() const = 0;
    virtual Date accStart() const = 0;
    virtual Date accEnd() const = 0;
    virtual Date dlxEnd() const = 0;
    virtual Date accCompare() const = 0;
    virtual std::int32_t backdropId() const = 0;
    virtual std::int32_t level() const = 0;
    virtual std::int32_t dockPanelColorSchemeId() const = 0;
    virtual std::int32_t dockItemTabColorSchemeId() const = 0;
    virtual bool hasAdventurePet() const = 0;
    // Writing sends no event.
    virtual void setHasAdventurePet(bool value) = 0;
    // The dig counts are unsigned: 2 - 3 gives 4294967295, so compare two counts before
    // subtracting them.
    virtual std::uint32_t adventureParkRegularDigs() const = 0;
    virtual std::uint32_t adventureParkBonusDigs() const = 0;
    virtual std::uint32_t adventureParkDigs() const = 0;
    virtual std::int32_t adventureUserStatus() const = 0;
    virtual bool hasCompletedLogoutGamesToday() const = 0;
    virtual std::int32_t worldId() const = 0;
    virtual std::int32_t tier() const = 0;
    // A new user record with the model's id, money, name, tier and world id.
    virtual std::shared_ptr<amf::WUser> wUser() const = 0;
};

class ILoginModel {
public:
    virtual ~ILoginModel() = default;
    virtual void setData(const rt::json::Value& reply) = 0;
    virtual std::string getLastLogin() const = 0;
    // The reply's numbers are doubles, which hold each 32-bit integer exactly but can also be NaN.
    // Check for that and for the range before converting to int, since converting such a value is
    // undefined.
    virtual double getError() const = 0;
    virtual double getUserId() const = 0;
    // An empty optional can be told apart from an empty text; getLastLogin returns a plain string
    // and cannot make that difference.
    virtual std::optional<std::string> getFirstName() const = 0;
    virtual std::optional<std::string> getState() const = 0;
    virtual double getActive() const = 0;
    virtual std::optional<std::string> getKey() const = 0;
    virtual std::optional<std::string> getTtoken() const = 0;
    virtual double getEula() const = 0;
    virtual std::optional<std::string> getExpDate() const = 0;
    virtual double getAge() const = 0;
    virtual double getWarning() const = 0;
    virtual double getViewId() const = 0;
    virtual double getWorldId() const = 0;
    virtual double getZone() const = 0;
    virtual std::optional<std::string> getCountry() const = 0;
    virtual double getTier() const = 0;
    virtual std::optional<std::string> getUserString() const = 0;
    // For traces; never shows the key or the token.
    virtual std::string toString() const = 0;
};

}  // namespace services::modelService::interfaces
