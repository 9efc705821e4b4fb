#pragma once
// The pet world of the stand-in game server: each user's money and style,
// pets and owned items, kept in the data file (tables world_users,
// world_pets, world_items; friends come from the friends table).
//
// Remote calls: "AccountService.load" gains the user record (WUser) and a
// result list [the active pet (WPet), the server configuration (WConfig),
// the active pet's worn items (WBasicItem, ...)]; "PetService.setActivePet"
// (pet id) answers [pet, worn items]; "PetService.getPets" answers every
// pet of the user. Form-post commands: "Init(USER,12)" (the user element
// with backdrop, colours, the active pet, the other pets, friends and digs),
// "Items(PET,15)" (the user element with the dock's item group, view 15)
// and "GetContainerContent(PET,BACKPACK)" (the backpack's items).
//
// A form-post command is answered only for the user of its session (the
// user whose token stands in front of the command): "Init" must name that
// user, "Items" and "GetContainerContent" one of that user's pets; any
// other is an error reply.
//
// A user without world records gets a starter set on the first load: 100
// money, one active pet and two dock items.

#include <optional>
#include <string>
#include <vector>

#include "runtime/remoting/AmfValue.hpp"
#include "tools/game-server/GameServerStore.hpp"

namespace gs {

// The text with the XML special characters escaped for an attribute.
std::string xmlEscape(const std::string& s);

class World {
public:
    explicit World(Store& store);

    // Adds the world's parts to a load reply of the session's user.
    void decorateLoad(rt::remoting::Object& reply, const Session& session);
    // The answer of a pet service call; none for another method.
    std::optional<rt::remoting::Value> petCall(const std::string& method, const Session& session,
                                               const std::vector<rt::remoting::Value>& args);
    static bool isPetCall(const std::string& method) { return method.rfind("PetService.", 0) == 0; }
    // The reply XML of a world command ("Init", "Items",
    // "GetContainerContent") sent with the session token `token`; none for
    // another command.
    std::optional<std::string> formReply(const std::string& command, const std::string& token);

private:
    // The user whose token this is; none for an empty or unknown token.
    std::optional<std::int32_t> sessionUser(const std::string& token);
    void ensureUser(std::int32_t userId);
    rt::remoting::Value userRecord(std::int32_t userId);
    std::vector<rt::remoting::Value> petRecords(std::int32_t userId, const std::string& where,
                                                const std::vector<std::optional<std::string>>& params);
    std::vector<rt::remoting::Value> itemRecords(const std::string& where,
                                                 const std::vector<std::optional<std::string>>& params);
    std::string userElement(std::int32_t userId, const std::string& children);

    Store& store_;
};

}  // namespace gs
