#pragma once
// The stand-in server's side of the arcade games' form-post calls,
//   RPC(<userId>,"<Class.function>"[,<arguments>])
// read back whole: the user id must be a decimal integer and the user of
// the session (the form post's token), the command a quoted text whose \"
// and \\ escapes are undone, and an argument object {"k":"v",...} is read
// with the same escapes (any other argument text is kept as it stands).
// Every well-formed call is recorded in arcade_calls; a call that is not
// well-formed, or that names another user than the session's, is answered
// with an error. A trophy command listed in arcade_trophies is answered
// from the records: the trophy's item when the user's latest call of the
// record's progress command carried a value of at least its threshold
// under its key (and it is kept in arcade_owned), else no item.
//
//   arcade_calls    (seq, userId, command, args)     args as received
//   arcade_trophies (command, progressCommand, key, atLeast, item, name)
//   arcade_owned    (userId, item)
// The table of trophies starts with the sample game's "AtomCatch.trophy".

#include <map>
#include <optional>
#include <string>

#include "tools/game-server/GameServerStore.hpp"

namespace gs {

// Text escaped for an XML attribute (main.cpp).
std::string xmlEscape(const std::string& s);

struct ArcadeCall {
    std::string userId;
    std::string command;
    // The argument text as it came, after the comma (empty without one).
    std::string args;
    // The argument object's pairs, when the arguments are one.
    std::optional<std::map<std::string, std::string>> object;
};

class ArcadeCalls {
public:
    explicit ArcadeCalls(Store& store);

    // Parses a whole RPC text; nothing when it is not exactly one.
    static std::optional<ArcadeCall> parse(const std::string& text);
    // The reply XML for one RPC call sent with the session's token; a
    // stored reply of the form_replies table answers a well-formed call in
    // place of the records. A call text that does not begin with "RPC(" is
    // not the arcade's: nothing.
    std::optional<std::string> answer(const std::string& commandText, const std::string& token,
                                      const std::optional<std::string>& storedReply);
    // The user whose token this is; nothing for an empty or unknown token.
    std::optional<User> sessionUser(const std::string& token);

private:
    std::string trophyReply(const ArcadeCall& call, const User& user);
    Store& store_;
};

}  // namespace gs
