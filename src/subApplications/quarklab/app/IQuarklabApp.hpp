#pragma once
// What the game's main object tells about its start: whether it got through
// (and else why it stopped), and the server address it handed to the SDK.

#include <string>

namespace quarklab {

class IQuarklabApp {
public:
    virtual ~IQuarklabApp() = default;
    // "" while starting or waiting on the server chooser, "started" once the
    // screen controller runs, or "failed: " and the reason.
    virtual std::string startState() const = 0;
    virtual std::string gatewayAddress() const = 0;
    // Whether the player is socially logged in with a game-server login.
    virtual bool socialLoggedIn() const = 0;
    // A key of the configuration in use, as JSON text ("null" when absent).
    virtual std::string configValue(const std::string& key) const = 0;
    // Whether a host service module reached the game (its animated host).
    virtual bool hostServiceConnected() const = 0;
};

} // namespace quarklab
