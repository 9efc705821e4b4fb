#pragma once
// The player's social-network friends: loaded through the social agent
// before the game-server login, read as a list of id texts by the
// game-data calls that include friends.
//
// A load ends once: its callback gets null when the list (and on the web
// the profile) came, or an object with `error` when the social network
// failed or did not answer in time.

#include <optional>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"

namespace sdk {

class SDK;
class loginManager;
class syncManager;

class friendsManager {
public:
    friendsManager(SDK* facade, bool onDevice);

    // Takes the login and sync managers from the facade.
    void init();
    // Keeps message and item, then loads the friend list.
    void makeRequest(Callback callback, const std::string& message = {}, const std::string& item = {});
    // The device friend list on devices, the web one on the web (null before
    // the first load).
    const Json& friendsList() const { return onDevice_ ? deviceFriends_ : webFriends_; }
    std::vector<std::string> getFLID() const;
    // The friend's record, or null.
    Json getFriend(double friendId) const;
    void removeRequest(const std::string& requestId);
    void replyRequestWeb(Callback callback, const std::string& requestId, bool accept);
    void replyRequestMobile(Callback callback, const std::vector<std::string>& friendIds, const std::string& item);
    // The request chain: filter step and page answer.
    void onFilteredFriends(const Json& reply);
    void onPageRequest(const Json& answer);

    const std::vector<std::string>& filteredList() const { return filtered_; }

private:
    void endLoad(const Json& outcome);

    SDK* facade_;
    bool onDevice_;
    loginManager* login_ = nullptr;
    syncManager* sync_ = nullptr;
    Json deviceFriends_ = nullptr;
    Json webFriends_ = nullptr;
    Callback loadCallback_;
    std::string message_, item_;
    std::vector<std::string> filtered_;
};

}  // namespace sdk
