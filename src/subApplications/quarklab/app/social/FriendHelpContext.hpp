#pragma once
// What the daily friend-help dialog needs of the game; makeFriendHelpContext
// fills it from the running game, tests fill it directly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/geom/Geom.hpp"

namespace rt {
class Bitmap;
class DisplayObject;
class TextField;
} // namespace rt

namespace quarklab {

struct FriendHelpContext {
    double screenWidth = 0;
    double screenHeight = 0;
    // A new bitmap of a picture of the game's assets scaled to the screen;
    // null when missing.
    std::function<std::shared_ptr<rt::Bitmap>(const std::string& name)> picture;
    std::function<void(rt::TextField&)> styleText;
    // Scales a text field of the 768 x 1280 design with the base size.
    std::function<void(rt::TextField&, int baseFontSize)> scaleText;
    // A profile picture of that account at that size.
    std::function<std::shared_ptr<rt::DisplayObject>(const std::string& accountId, rt::Point size)> profilePicture;
    // Whether the player is logged in to the game server.
    std::function<bool()> serverLoggedIn;
    // replyRequestMobile(done, account ids, item).
    std::function<void(std::function<void(const rt::json::Value&)>, const std::vector<std::string>&,
                       const std::string&)>
        replyRequest;
    // Whether a level of the game definitions is a move level; none when
    // the level is not in them.
    std::function<std::optional<bool>(int areaId, int levelId)> moveLevel;
    int nameLength = -1;
    // How long a send may stay unanswered before the dialog closes.
    int sendWaitMs = 8000;
    // The rows' records (an object: its values, in iteration order).
    rt::json::Value requests = rt::json::Value::object();
};

FriendHelpContext makeFriendHelpContext();

// A new bitmap of a picture of the context, named after it; an empty one
// (and a trace) when the picture is missing.
std::shared_ptr<rt::Bitmap> helpPicture(const FriendHelpContext& ctx, const std::string& name);

} // namespace quarklab
