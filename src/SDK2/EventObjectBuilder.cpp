/*
 * Turns a builder type and a list of positional values into the JSON object of an "API.event"
 * call. buildEventObj finds the type's member names in a fixed table, pairs them with the values
 * by index and adds gameId. Off a device, the first call on a builder bypasses the table, so the
 * order of calls matters there. redactEventObject works on finished objects and keeps no state.
 */
#include "SDK2/EventObjectBuilder.hpp"

#include <map>

namespace sdk {

namespace {

// The members that a builder type's positional values fill, in order.
// "LoggedIn" is no entry: the web login object is made by the first build
// only, so a later "LoggedIn" carries gameId alone.
using Members = std::vector<const char*>;

const std::map<std::string, Members>& table() {
    static const std::map<std::string, Members> t = {
        {"VersionCheck", {"version"}},
        {"LoggedInMobile",
         {"marketId",
          "socialNetworkId",
          "id",
          "token",
          "version"}},
        {"ListInventory", {"marketId"}},
        {"UpdateGame", {"data", "metric", "key"}},
        {"ListGameData",
         {"friends",
          "key",
          "top",
          "bottom",
          "each",
          "keyList",
          "metric"}},
        {"itemConsumed", {"quantity", "sku", "marketId"}},
        {"ListFriendItems", {}},
        {"FilterFriendsReply", {"friends", "sku", "offer"}},
        {"FilterFriends", {"friends", "sku"}},
        {"FriendReply", {"requestId", "accepted"}},
        {"FriendRequest", {"friends", "sku", "requestId"}},
        {"MobilePurchase", {"marketId", "confirmationInfo"}},
        {"PurchaseValidate", {"marketId", "confirmationInfo"}},
    };
    return t;
}

}  // namespace

eventObjectBuilder::eventObjectBuilder(int gameId, bool onDevice) : gameId_(gameId), onDevice_(onDevice) {}

Json eventObjectBuilder::buildEventObj(const std::string& builderType, const std::vector<Json>& values) {
    Json o = Json::object();
    // The flag is set before returning, so this branch runs once per builder object. With a single
    // value, credentials stays unset.
    if (!onDevice_ && !firstBuild_) {
        firstBuild_ = true;
        if (values.size() > 0) o["socialNetworkId"] = values[0];
        if (values.size() > 1) o["credentials"] = values[1];
        o["gameId"] = gameId_;
        return o;
    }
    firstBuild_ = true;
    auto it = table().find(builderType);
    if (it != table().end()) {
        const auto& members = it->second;
        // The shorter list ends the loop: "UpdateGame" with two values fills data and metric and
        // leaves key out, and a fourth value would be ignored.
        for (std::size_t i = 0; i < members.size() && i < values.size(); ++i) o[members[i]] = values[i];
    }
    o["gameId"] = gameId_;
    return o;
}

Json redactEventObject(const Json& object) {
    if (!object.is_object()) return object;
    Json copy = object;
    // The contains test keeps members that the object lacks from being added.
    for (const char* secret : {"credentials", "token", "confirmationInfo"})
        if (copy.contains(secret)) copy[secret] = REDACTED;
    return copy;
}

}  // namespace sdk
