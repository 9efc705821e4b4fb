/*
 * Keeps the pet world in SQLite tables and answers for it in two forms: typed records for remote
 * calls and XML text for form-post commands. Both read the same rows through the shared Store, so
 * a pet made active by a remote call is the active one in the next Init reply. A user's rows are
 * made on first need, and the load, pet-call and Init paths do this before they read. Remote calls
 * arrive with a session already checked by the caller, while form-post commands are matched to a
 * user here by their token.
 */
#include "tools/game-server/GameServerWorld.hpp"

#include <cctype>

namespace gs {

namespace amf = rt::remoting;
using Rows = std::vector<std::vector<std::optional<std::string>>>;

namespace {

// Store::query binds text, so the INTEGER columns matter: SQLite turns '7' into 7 when it stores
// or compares it. The defaults fill whatever ensureUser leaves out. IF NOT EXISTS leaves an
// existing table as it is, so a column added here does not reach an older data file.
const char* kWorldSchema[] = {
    "CREATE TABLE IF NOT EXISTS world_users (userId INTEGER PRIMARY KEY, money INTEGER NOT NULL DEFAULT 0, "
    "tier INTEGER NOT NULL DEFAULT 1, estorePoints INTEGER NOT NULL DEFAULT 0, backdrop INTEGER NOT NULL DEFAULT 1, "
    "dockPanel INTEGER NOT NULL DEFAULT 0, dockItemTab INTEGER NOT NULL DEFAULT 1, digsRegular INTEGER NOT NULL "
    "DEFAULT 0, digsBonus INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS world_pets (id INTEGER PRIMARY KEY, userId INTEGER NOT NULL, classId INTEGER NOT "
    "NULL, name TEXT NOT NULL, active INTEGER NOT NULL DEFAULT 0, health INTEGER NOT NULL DEFAULT 80, happiness "
    "INTEGER NOT NULL DEFAULT 80, hunger INTEGER NOT NULL DEFAULT 80, backpack INTEGER NOT NULL DEFAULT 0, "
    "skeletonId INTEGER NOT NULL DEFAULT 1, illness INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS world_items (id INTEGER PRIMARY KEY, userId INTEGER NOT NULL, classId INTEGER NOT "
    "NULL, itemTypeId INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', containerTypeId INTEGER NOT NULL DEFAULT 1, "
    "containerId INTEGER NOT NULL DEFAULT 15, sku TEXT NOT NULL DEFAULT '')",
};

// NULL, empty, non-numeric and out-of-range text all give 0, so a caller cannot tell them from a
// stored 0. std::stoi stops at the first non-digit: "12x" gives 12.
int toInt(const std::optional<std::string>& text) {
    try {
        return text ? std::stoi(*text) : 0;
    } catch (...) {
        return 0;
    }
}

amf::Value record(const char* alias, std::vector<std::pair<std::string, amf::Value>> members) {
    auto o = amf::makeObject(alias);
    o->dynamic = false;
    // Counted before the move below, which would leave the vector empty; every member is a sealed
    // one.
    o->sealedCount = members.size();
    o->members = std::move(members);
    return amf::Value(o);
}

// The leading space lets calls be chained straight after an element name. Only the value is
// escaped, so the name must be a literal; NULL becomes an empty value.
std::string attr(const char* name, const std::optional<std::string>& value) {
    return std::string(" ") + name + "=\"" + xmlEscape(value.value_or("")) + "\"";
}

// "Name(1,2)" -> the decimal arguments; none when one is not decimal.
std::optional<std::vector<std::int32_t>> decimalArgs(const std::string& command) {
    // Takes the first "(" and the last ")", so a further parenthesis between them lands in an
    // argument and fails the digit test.
    auto open = command.find('('), close = command.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    std::vector<std::int32_t> out;
    std::string inner = command.substr(open + 1, close - open - 1), part;
    // The added comma closes the last argument inside the loop: "7,12" becomes "7,12," and gives 7
    // and 12. Empty parentheses become "," and are refused as an empty part.
    inner += ',';
    for (char c : inner) {
        if (c != ',') {
            part.push_back(c);
            continue;
        }
        // Nine digits reach at most 999999999, which fits an int32, so std::stoi below cannot
        // throw. Signs and spaces fail the digit test.
        if (part.empty() || part.size() > 9) return std::nullopt;
        for (char d : part)
            if (!std::isdigit(static_cast<unsigned char>(d))) return std::nullopt;
        out.push_back(std::stoi(part));
        part.clear();
    }
    return out;
}

std::string errorXml(const std::string& message) { return "<error status=\"1\" message=\"" + xmlEscape(message) + "\"/>"; }

}  // namespace

// Goes through the input once, so the ampersand of a replacement is not escaped again. Apostrophes
// pass unchanged, so values must stand in double quotes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The store must already be open, and must outlive this object, which keeps a reference. Both
// endpoints build a World on the same store; the second run of the schema finds the tables there
// and changes nothing.
World::World(Store& store) : store_(store) {
    for (const char* statement : kWorldSchema) store_.query(statement, {});
}

// The world_users row marks a user as set up; once it exists nothing more is added, even if the
// user's pets are later gone.
void World::ensureUser(std::int32_t userId) {
    const std::string id = std::to_string(userId);
    if (!store_.query("SELECT userId FROM world_users WHERE userId = ?", {id}).empty()) return;
    store_.query("INSERT INTO world_users (userId, money) VALUES (?, 100)", {id});
    // A user whose pets were put in beforehand gets the money row but neither the starter pet nor
    // the items.
    if (store_.query("SELECT id FROM world_pets WHERE userId = ?", {id}).empty()) {
        // Container type 1 with id 15 is the place the Items command lists; worn items have type
        // 3, so a new user wears nothing.
        store_.query("INSERT INTO world_items (userId, classId, itemTypeId, name, containerTypeId, containerId) "
                     "VALUES (?, 9001, 3, 'Ball', 1, 15), (?, 9002, 4, 'Fish', 1, 15)",
                     {id, id});
        store_.query("INSERT INTO world_pets (userId, classId, name, active) VALUES (?, 1, 'Dorvel', 1)", {id});
    }
}

amf::Value World::userRecord(std::int32_t userId) {
    // The join gives no row unless the user is in both tables, so ensureUser has to run first;
    // otherwise the record is a default Value.
    auto rows = store_.query(
        "SELECT u.id, u.userName, u.worldId, w.money, w.tier, w.estorePoints FROM users u JOIN world_users w ON "
        "w.userId = u.id WHERE u.id = ?",
        {std::to_string(userId)});
    if (rows.empty()) return amf::Value();
    const auto& r = rows[0];
    return record("WUser", {{"id", toInt(r[0])},
                            {"worldId", toInt(r[2])},
                            {"name", r[1].value_or("")},
                            {"money", toInt(r[3])},
                            {"tier", toInt(r[4])},
                            {"estorePoints", toInt(r[5])}});
}

// The extra condition is pasted into the SQL after the user test, so it must be empty or begin
// with " AND ", and must be fixed text with its values passed in params.
std::vector<amf::Value> World::petRecords(std::int32_t userId, const std::string& where,
                                          const std::vector<std::optional<std::string>>& params) {
    // The user id goes first because its placeholder stands first in the statement.
    std::vector<std::optional<std::string>> all{std::to_string(userId)};
    all.insert(all.end(), params.begin(), params.end());
    auto rows = store_.query("SELECT id, userId, classId, name, active, health, happiness, hunger, backpack, "
                             "skeletonId, illness FROM world_pets WHERE userId = ?" +
                                 where + " ORDER BY id",
                             all);
    std::vector<amf::Value> out;
    for (const auto& r : rows)
        out.push_back(record("WPet", {{"userId", toInt(r[1])},
                                      {"id", toInt(r[0])},
                                      {"classId", toInt(r[2])},
                                      {"name", r[3].value_or("")},
                                      {"active", toInt(r[4]) != 0},
                                      {"health", toInt(r[5])},
                                      {"happiness", toInt(r[6])},
                                      {"hunger", toInt(r[7])},
                                      {"backpack", toInt(r[8])},
                                      {"skeletonId", toInt(r[9])},
                                      {"illness", toInt(r[10])},
                                      {"roomId", 0},
                                      {"location", 0}}));
    return out;
}

// Unlike petRecords, this adds no user test of its own: the condition has to name the user, or
// items of all users come back.
std::vector<amf::Value> World::itemRecords(const std::string& where,
                                           const std::vector<std::optional<std::string>>& params) {
    auto rows = store_.query(
        "SELECT id, classId, itemTypeId, sku, containerTypeId, containerId FROM world_items WHERE " + where + " ORDER BY id",
        params);
    std::vector<amf::Value> out;
    for (const auto& r : rows)
        out.push_back(record("WBasicItem", {{"id", toInt(r[0])},
                                            {"classId", toInt(r[1])},
                                            {"itemTypeId", toInt(r[2])},
                                            {"sku", r[3].value_or("")},
                                            {"containerTypeId", toInt(r[4])},
                                            {"containerId", toInt(r[5])}}));
    return out;
}

void World::decorateLoad(amf::Object& reply, const Session& session) {
    ensureUser(session.userId);
    reply.set("user", userRecord(session.userId));
    auto result = amf::makeArray();
    auto active = petRecords(session.userId, " AND active = 1", {});
    // Pets come ordered by id, so if several were marked active the lowest id is taken. With no
    // active pet the configuration becomes the first entry.
    if (!active.empty()) result->dense.push_back(active.front());
    auto idle = store_.setting("idleTime");
    // 360 stands in only for a missing setting; one that is present but not numeric gives 0.
    result->dense.push_back(record("WConfig", {{"idleTime", idle ? toInt(idle) : 360}}));
    if (!active.empty()) {
        const int backpack = active.front().object()->get("backpack").asInteger();
        auto worn = itemRecords("userId = ? AND containerTypeId = 3 AND containerId = ?",
                                {std::to_string(session.userId), std::to_string(backpack)});
        // The worn items are one nested list, left out altogether when there are none.
        if (!worn.empty()) result->dense.push_back(amf::Value(amf::makeArray(std::move(worn))));
    }
    reply.set("result", amf::Value(result));
}

// Returns no value only for a method it does not know, which the gateway then reports as not
// found. A refused pet is still an answer, carrying "error" in place of "result".
std::optional<amf::Value> World::petCall(const std::string& method, const Session& session,
                                         const std::vector<amf::Value>& args) {
    ensureUser(session.userId);
    const std::string user = std::to_string(session.userId);
    auto reply = amf::makeObject();
    if (method == "PetService.getPets") {
        reply->set("result", amf::Value(amf::makeArray(petRecords(session.userId, "", {}))));
        return amf::Value(reply);
    }
    if (method == "PetService.setActivePet") {
        // Arguments: the session, then the pet id.
        const int petId = args.size() > 1 ? static_cast<int>(args[1].asNumber()) : 0;
        const std::string pet = std::to_string(petId);
        // Must come before the update. With pets 3 and 5, an update for pet 9 would set both to
        // inactive and leave the user with no active pet.
        if (petRecords(session.userId, " AND id = ?", {pet}).empty()) {
            auto error = amf::makeObject("WError");
            error->dynamic = false;
            error->members = {{"severity", "SEV_3_ERROR"}, {"message", "That pet is not yours."}};
            error->sealedCount = 2;
            reply->set("error", amf::Value(error));
            return amf::Value(reply);
        }
        // One statement sets the chosen pet and clears the others: choosing 5 of pets 3 and 5
        // gives 3 the value 0 and 5 the value 1.
        store_.query("UPDATE world_pets SET active = (id = ?) WHERE userId = ?", {pet, user});
        // Read again after the update so that the record shows the pet as active.
        auto chosen = petRecords(session.userId, " AND id = ?", {pet});
        const int backpack = chosen.front().object()->get("backpack").asInteger();
        auto result = amf::makeArray({chosen.front()});
        // Added even when empty, so this answer has two entries in every case, unlike the load
        // reply.
        result->dense.push_back(amf::Value(amf::makeArray(itemRecords(
            "userId = ? AND containerTypeId = 3 AND containerId = ?", {user, std::to_string(backpack)}))));
        reply->set("result", amf::Value(result));
        return amf::Value(reply);
    }
    return std::nullopt;
}

// The children are inserted as they are and must already be escaped XML. The dlx attribute is "1"
// for tier 4 alone.
std::string World::userElement(std::int32_t userId, const std::string& children) {
    auto rows = store_.query("SELECT u.userName, w.money, w.tier FROM users u JOIN world_users w ON w.userId = u.id "
                             "WHERE u.id = ?",
                             {std::to_string(userId)});
    const auto& r = rows.front();
    return "<user" + attr("id", std::to_string(userId)) + attr("name", r[0]) + attr("money", r[1]) +
           attr("dlx", std::string(toInt(r[2]) == 4 ? "1" : "0")) + ">" + children + "</user>";
}

std::optional<std::int32_t> World::sessionUser(const std::string& token) {
    if (token.empty()) return std::nullopt;
    // Empty tokens are excluded here as well as above, so a user row without a token cannot be
    // matched by a request that carries none.
    auto rows = store_.query("SELECT id FROM users WHERE token = ? AND token <> ''", {token});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return toInt(rows[0][0]);
}

// No value means the command is not one of the three, and the form endpoint goes on to its plain
// ok reply. Once the name is known, each failure is an error element instead. A reply stored for
// the name is sent before this is asked.
std::optional<std::string> World::formReply(const std::string& command, const std::string& token) {
    // Without a "(" the whole text is the name, so a bare "Init" gets as far as the argument check
    // and is refused there.
    const std::string name = command.substr(0, command.find('('));
    if (name != "Init" && name != "Items" && name != "GetContainerContent") return std::nullopt;
    auto args = decimalArgs(command);
    if (!args || args->size() != 2) return errorXml(name + " takes two whole numbers");
    const auto session = sessionUser(token);
    if (!session) return errorXml("No session for this command.");
    auto ownerOfPet = [&](std::int32_t petId) -> std::optional<std::int32_t> {
        auto rows = store_.query("SELECT userId FROM world_pets WHERE id = ?", {std::to_string(petId)});
        if (rows.empty()) return std::nullopt;
        return toInt(rows[0][0]);
    };
    auto itemXml = [&](const std::string& where, const std::vector<std::optional<std::string>>& params) {
        std::string out;
        for (const auto& r : store_.query("SELECT id, classId, itemTypeId, name FROM world_items WHERE " + where +
                                              " ORDER BY id",
                                          params))
            out += "<item" + attr("id", r[0]) + attr("class", r[1]) + attr("typeId", r[2]) + attr("name", r[3]) + "/>";
        return out;
    };
    if (name == "Init") {
        const std::int32_t userId = (*args)[0];
        // Compared before anything is read or created, since ensureUser below writes rows for the
        // user it is given.
        if (userId != *session) return errorXml("The command names another user than the session's.");
        if (!store_.userById(userId)) return errorXml("no such user");
        // Makes sure of the world_users row that the [0] on the style query and front() in
        // userElement rely on.
        ensureUser(userId);
        const std::string id = std::to_string(userId);
        auto style = store_.query("SELECT backdrop, dockPanel, dockItemTab, digsRegular, digsBonus FROM world_users "
                                  "WHERE userId = ?",
                                  {id})[0];
        std::string children = "<backdrop" + attr("backdrop_DbId", style[0]) + "/>" + "<colourSettings" +
                               attr("dockPanel", style[1]) + attr("dockItemTab", style[2]) + "/>";
        auto petXml = [&](const char* element, const std::string& activeTest) {
            std::string out;
            for (const auto& p : store_.query("SELECT id, classId, name, health, happiness, hunger, backpack, illness "
                                              "FROM world_pets WHERE userId = ? AND " +
                                                  activeTest + " ORDER BY id",
                                              {id}))
                out += std::string("<") + element + attr("id", p[0]) + attr("class", p[1]) + attr("name", p[2]) +
                       attr("health", p[3]) + attr("happiness", p[4]) + attr("hunger", p[5]) + attr("backpack", p[6]) +
                       attr("illness", p[7]) + "/>";
            return out;
        };
        // The two tests split the pets by exactly 1 and 0, so the active column must hold nothing
        // else: a pet with 2 would appear in neither list.
        children += petXml("nimbet", "active = 1") + petXml("mynimbet", "active = 0");
        // The join leaves out a friend whose user row no longer exists.
        for (const auto& f : store_.query("SELECT u.id, u.userName FROM friends f JOIN users u ON u.id = f.friendId "
                                          "WHERE f.userId = ? ORDER BY u.id",
                                          {id}))
            children += "<friend" + attr("id", f[0]) + attr("name", f[1]) + attr("last_seen", std::string("0")) +
                        attr("friend_group_DbId", std::string("1")) + attr("adventure", std::string("0")) + "/>";
        // The total is worked out here, not stored: 3 regular and 2 bonus digs give 5.
        const int total = toInt(style[3]) + toInt(style[4]);
        children += "<digsAvailable" + attr("regular", style[3]) + attr("bonus", style[4]) +
                    attr("total", std::to_string(total)) + "/>";
        return userElement(userId, children);
    }
    // Both remaining commands name a pet first. Its owner is looked up without regard to the
    // session, so an unknown pet and another user's pet get different errors.
    auto owner = ownerOfPet((*args)[0]);
    if (!owner) return errorXml("no such pet");
    if (*owner != *session) return errorXml("The pet is not the session user's.");
    const std::string user = std::to_string(*owner);
    if (name == "Items") {
        return userElement(*owner, "<itemgroup location=\"container\" view=\"15\" action=\"add\">" +
                                       itemXml("userId = ? AND containerTypeId = 1 AND containerId = 15", {user}) +
                                       "</itemgroup>");
    }
    // GetContainerContent(pet, backpack): the items in that backpack.
    const std::string backpack = std::to_string((*args)[1]);
    // The backpack number is the client's own, so the userId test is what keeps other users' items
    // out. A backpack with no matching items gives an empty group, not an error.
    return userElement(*owner, "<itemgroup location=\"container\"" + attr("view", backpack) + " action=\"add\">" +
                                   itemXml("userId = ? AND containerTypeId = 3 AND containerId = ?", {user, backpack}) +
                                   "</itemgroup>");
}

}  // namespace gs
