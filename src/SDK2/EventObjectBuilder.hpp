#pragma once
// The event objects of the "API.event" calls. Each builder type names the
// members that its positional values fill, in order; values not given leave
// their members unset, and every object carries gameId.
//
//   builder type         values                                    members
//   "VersionCheck"       version                                   version
//   "LoggedIn"           (web, first build only, see below)
//   "LoggedInMobile"     marketId, socialNetworkId, id, token,     marketId, socialNetworkId, id,
//                        version                                   token, version
//   "ListInventory"      marketId                                  marketId
//   "UpdateGame"         data, metric, key                    data, metric, key
//   "ListGameData"       friends, key, top, bottom,        friends, key, top, bottom, each,
//                        each, keyList, metric keyList, metric
//   "itemConsumed"       quantity, sku, marketId                   quantity, sku, marketId
//   "ListFriendItems"    nothing                                   gameId only
//   "FilterFriendsReply" friends, sku, offer                       friends, sku, offer
//   "FilterFriends"      friends, sku                              friends, sku
//   "FriendReply"        requestId, accepted (1/0)                 requestId, accepted
//   "FriendRequest"      friends, sku, requestId                   friends, sku, requestId
//   "MobilePurchase"     marketId, proof object                    marketId, confirmationInfo
//   "PurchaseValidate"   marketId, confirmation text               marketId, confirmationInfo
//
// Any other type gives {gameId}. On the web the first object built is the
// login object {socialNetworkId, credentials, gameId} from the first two
// values, whatever type was asked for: the web login must be the first
// object that the SDK builds.

#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"

namespace sdk {

// Numbers of the protocol.
inline constexpr int MARKET_IOS = 2;
inline constexpr int MARKET_ANDROID = 3;
inline constexpr int MARKET_WEB = 4;
inline constexpr int SOCIAL_NETWORK_ID = 4;

class eventObjectBuilder {
public:
    eventObjectBuilder(int gameId, bool onDevice);

    Json buildEventObj(const std::string& builderType, const std::vector<Json>& values = {});
    bool firstBuildDone() const { return firstBuild_; }

private:
    int gameId_;
    bool onDevice_;
    bool firstBuild_ = false;
};

// A copy of an event object fit for traces and tool output: the members
// that carry secrets (credentials, token, confirmationInfo) read
// "<redacted>".
Json redactEventObject(const Json& object);
inline constexpr const char* REDACTED = "<redacted>";

}  // namespace sdk
