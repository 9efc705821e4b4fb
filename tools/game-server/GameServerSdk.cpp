/*
 * Answers one event per call, chosen by its name. The version check, the login and the purchases
 * come first because they work without a session; what follows runs for the user that the session
 * id leads to. A login writes the session row that later calls look up, so a client must log in
 * before it saves, lists or deals with friends. Lasting state is in the Store, of which the
 * handler holds only a reference, and refusals go back as replies with the id "error".
 */
#include "tools/game-server/GameServerSdk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

#include "runtime/data/Base64.hpp"
#include "runtime/data/Json.hpp"
#include "tools/game-server/GameServerPurchases.hpp"
#include "tools/game-server/GameServerValues.hpp"

namespace gs {

namespace amf = rt::remoting;

namespace {

// The most friends one call may name (a social network's own limit) and the
// most keys one listing may ask for: each pair of them is a row to look up.
constexpr std::size_t kMaxFriends = 5000;
// Together with kMaxFriends this bounds a listing at 5000 * 20 = 100000 pairs of account and key.
constexpr std::size_t kMaxKeys = 20;
// The most stored text one listing answers with.
constexpr std::size_t kMaxListingBytes = std::size_t(8) << 20;

amf::Value ok(amf::Value data) { return sdkReply("ok", std::move(data)); }

amf::Value failure(const std::string& message) {
    auto d = amf::makeObject();
    d->set("message", message);
    return sdkReply("error", amf::Value(d));
}

// Ids and keys may come as strings or as numbers. Other kinds give the empty string, which callers
// test for where a value is required.
std::string text(const amf::Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return numberText(v.asNumber());
    return {};
}

// The texts of a list (no list: none); none as well when it holds more than
// `most` items.
std::optional<std::vector<std::string>> textList(const amf::Value& v, std::size_t most = kMaxFriends) {
    std::vector<std::string> out;
    auto n = v.node();
    // A missing list looks the same as an empty one. Only a list that is too long gives nullopt,
    // so callers must test the result before using it.
    if (!n || n->kind != amf::NodeKind::Array) return out;
    const auto& items = static_cast<const amf::Array&>(*n).dense;
    if (items.size() > most) return std::nullopt;
    // An item that is neither string nor number stays in the list as an empty string, so the count
    // and the positions are kept.
    for (const auto& item : items) out.push_back(text(item));
    return out;
}

amf::Value tooManyFriends() { return failure("A call names at most " + std::to_string(kMaxFriends) + " friends."); }

// A count member: absent is 0; otherwise a whole number.
std::optional<int> countMember(const amf::Value& o, const char* name) {
    const amf::Value v = o.member(name);
    // An explicit null counts as absent too.
    if (v.isUndefined() || v.isNull()) return 0;
    return wholeNumber(v);
}

// The user id inside a signed request "signature.payload" (payload:
// base64url JSON with user_id); the signature is not checked by this
// stand-in.
std::string signedRequestUser(const std::string& signedRequest) {
    auto dot = signedRequest.find('.');
    if (dot == std::string::npos) return {};
    auto decoded = rt::base64::decode(signedRequest.substr(dot + 1), rt::base64::Alphabet::UrlSafe);
    if (!decoded) return {};
    auto json = rt::json::parse(*decoded);
    if (!json || !json->is_object() || !json->contains("user_id")) return {};
    const auto& id = (*json)["user_id"];
    // A numeric id becomes its decimal text, so 42 and "42" lead to the same user. Any other type
    // gives the empty string, which logIn refuses.
    return id.is_string() ? id.get<std::string>() : id.is_number() ? std::to_string(id.get<long long>()) : std::string();
}

// Dotted version numbers, compared part by part ("1.10" > "1.9").
bool versionLess(const std::string& a, const std::string& b) {
    // "1.10" becomes {1, 10}. Characters other than digits are skipped, so "1.2b" is {1, 2}, and
    // an empty text is {0}.
    auto parts = [](const std::string& v) {
        std::vector<long> out;
        std::size_t start = 0;
        while (start <= v.size()) {
            auto dot = v.find('.', start);
            const std::string piece = v.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            long n = 0;
            for (char c : piece) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : n;
            out.push_back(n);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return out;
    };
    auto pa = parts(a), pb = parts(b);
    // The shorter list is padded with zeros, which makes "1.2" equal to "1.2.0"; without this the
    // shorter one would count as less.
    pa.resize(std::max(pa.size(), pb.size()));
    pb.resize(pa.size());
    return pa < pb;
}

amf::Value textArray(const std::vector<std::string>& items) {
    auto list = amf::makeArray();
    for (const auto& item : items) list->dense.emplace_back(item);
    return amf::Value(list);
}

}  // namespace

amf::Value sdkReply(const std::string& id, amf::Value data) {
    auto e = amf::makeObject();
    e->set("id", id);
    e->set("data", std::move(data));
    return amf::Value(amf::makeArray({amf::Value(e)}));
}

// The name is the second argument. Without a string there the call goes by "API.event", a name
// that no branch of event handles.
std::string SdkHandler::eventName(const std::vector<amf::Value>& args) {
    return args.size() >= 2 && args[1].isString() ? args[1].asString() : std::string("API.event");
}

amf::Value SdkHandler::errorReply(const std::string& kind, const std::string& message) {
    auto d = amf::makeObject();
    d->set("message", message);
    return sdkReply(kind == "fatal" ? "fatal" : "error", amf::Value(d));
}

// An empty id is turned away without a query. A session id holds for as long as its row exists.
std::optional<std::string> SdkHandler::userOfSession(const std::string& sessionId) {
    if (sessionId.empty()) return std::nullopt;
    auto rows = store_.query("SELECT userId FROM sdk_sessions WHERE sessionId = ?", {sessionId});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return rows[0][0];
}

// The empty string stands for an unknown user as well as for one without a social id.
std::string SdkHandler::socialIdOf(const std::string& userId) {
    auto rows = store_.query("SELECT socialId FROM users WHERE id = ?", {userId});
    return rows.empty() ? std::string() : rows[0][0].value_or("");
}

amf::Value SdkHandler::logIn(const std::string& socialId) {
    if (socialId.empty()) return failure("The login could not be verified.");
    // The first login creates the user. On later ones the insert does nothing, because userName is
    // UNIQUE and is built from the social id: "42" gives "player42" each time.
    store_.query("INSERT OR IGNORE INTO users (userName, socialId) VALUES (?, ?)", {"player" + socialId, socialId});
    // The id is read back, since an ignored insert yields none. No row is found when the name
    // already belongs to a user with another social id.
    auto rows = store_.query("SELECT id FROM users WHERE socialId = ?", {socialId});
    if (rows.empty() || !rows[0][0]) return failure("The login could not be stored.");
    static const char* hex = "0123456789abcdef";
    std::random_device random;
    std::string sessionId;
    // Each draw gives one of 16 digits, so the id carries 32 * 4 = 128 bits.
    for (int i = 0; i < 32; ++i) sessionId.push_back(hex[random() % 16]);
    // Earlier sessions of the user keep their rows, so several devices can be logged in at once.
    store_.query("INSERT INTO sdk_sessions (sessionId, userId) VALUES (?, ?)", {sessionId, *rows[0][0]});
    return ok(amf::Value(sessionId));
}

amf::Value SdkHandler::event(const std::vector<amf::Value>& args) {
    if (args.size() < 3 || !args[2].object()) return failure("API.event takes a session id, an event name and an object");
    const std::string sessionId = text(args[0]);
    const std::string name = eventName(args);
    const amf::Value& o = args[2];

    if (name == "VersionCheck") {
        // The setting sdkMinimumVersion (dotted numbers) names the oldest
        // app version the server still serves.
        const std::string version = text(o.member("version"));
        const std::string minimum = store_.setting("sdkMinimumVersion").value_or("");
        // Without the setting every version is served. A call that sends no version counts as 0
        // and is refused under a minimum such as "1.0".
        if (!minimum.empty() && versionLess(version, minimum))
            return failure("A newer version of the app is required (" + minimum + ").");
        auto d = amf::makeObject();
        d->set("version", version);
        d->set("current", true);
        return ok(amf::Value(d));
    }
    if (name == "LoggedIn") {
        // A credentials string carries the user id within it. Without one, the id member is used
        // and a token must be present. Both ways end in logIn, which refuses an empty id.
        if (o.member("credentials").isString()) return logIn(signedRequestUser(o.member("credentials").asString()));
        if (text(o.member("token")).empty()) return failure("The social login has no access token.");
        return logIn(text(o.member("id")));
    }
    // This must stay above the session check, because a missing user is passed on as none instead
    // of being refused.
    if (name == "PurchaseValidate" || name == "MobilePurchase") return validatePurchase(store_, userOfSession(sessionId), name, o);

    // Every branch below dereferences `user` and relies on this check.
    auto user = userOfSession(sessionId);
    if (!user) return failure("Not logged in.");

    if (name == "UpdateGameData") {
        const std::string key = text(o.member("key"));
        // A metric of -1 stands for none, here and in ListGameData.
        const double metric = o.member("metric").isNumber() ? o.member("metric").asNumber() : -1;
        // NaN and infinity are kept out because the listing sorts by metric, and a NaN has no
        // place in an order.
        if (!std::isfinite(metric)) return failure("The metric must be a finite number.");
        // The primary key is (userId, key), so saving again under a key replaces the row.
        store_.query("INSERT OR REPLACE INTO saves (userId, key, value, metric) VALUES (?, ?, ?, ?)",
                     {*user, key, text(o.member("data")), numberText(metric)});
        return ok(true);
    }
    if (name == "ListGameData") {
        // A key list, when given, asks for the rows of each of its keys.
        auto keyList = textList(o.member("keyList"), kMaxKeys);
        if (!keyList) return failure("A listing asks for at most " + std::to_string(kMaxKeys) + " keys.");
        std::vector<std::string> keys = *keyList;
        // A call without a list names a single key, so `keys` holds at least one entry from here
        // on.
        if (keys.empty()) keys.push_back(text(o.member("key")));
        const auto top = countMember(o, "top"), bottom = countMember(o, "bottom");
        if (!top || !bottom) return failure("top and bottom must be whole numbers.");
        const bool each = o.member("each").asBool();
        const double metric = o.member("metric").isNumber() ? o.member("metric").asNumber() : -1;
        auto friends = textList(o.member("friends"));
        if (!friends) return tooManyFriends();
        // The rows of the friends named, never the caller's own (the game
        // adds the player's row itself); with no friend named, the caller's.
        const std::string me = socialIdOf(*user);
        // The accounts and the keys go to SQL as JSON arrays, so lists of any permitted length fit
        // into two parameters.
        rt::json::Value accounts = rt::json::Value::array();
        // The test is on the list as it was sent: one that names only the caller is not empty,
        // leaves no account and so lists nothing.
        if (friends->empty()) accounts.push_back(me);
        // Repeated names are dropped, or a friend named twice would have each row listed twice.
        for (const auto& f : *friends)
            if (!f.empty() && f != me && std::find(accounts.begin(), accounts.end(), f) == accounts.end())
                accounts.push_back(f);
        rt::json::Value keyArray = rt::json::Value::array();
        for (const auto& k : keys) keyArray.push_back(k);
        // One statement for every account and key, in the order they were named.
        bool complete = true;
        // For an array json_each gives the position as `key`, so ordering by a.key and k.key keeps
        // the order of the call. Accounts without a user and keys without a save drop out in the
        // joins.
        const auto found = store_.query(
            "SELECT a.value, k.value, s.value, s.metric FROM json_each(?1) a JOIN users u ON u.socialId = a.value "
            "JOIN json_each(?2) k JOIN saves s ON s.userId = u.id AND s.key = k.value ORDER BY a.key, k.key",
            {rt::json::stringify(accounts), rt::json::stringify(keyArray)}, &complete, kMaxListingBytes);
        if (!complete) return failure("The listing is larger than " + std::to_string(kMaxListingBytes) + " bytes.");
        struct Row {
            std::string account, key, data;
            double metric;
        };
        std::vector<Row> rows;
        for (const auto& r : found) {
            // Cells come back as text. A missing metric reads as -1, the same as one that was
            // never sent.
            double m = r[3] ? std::strtod(r[3]->c_str(), nullptr) : -1;
            if (!std::isfinite(m)) m = -1; // rows stored before metrics were checked
            const std::string k = r[1].value_or("");
            // For "UserLevel" rows the metric is the area: a metric filters by it.
            if (metric != -1 && k == "UserLevel" && m != metric) continue;
            rows.push_back({r[0].value_or(""), k, r[2].value_or(""), m});
        }
        // Highest metric first. The sort is stable, so equal metrics keep the order in which
        // accounts and keys were named. The comparison is a valid order only because the metrics
        // were made finite above.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.metric > b.metric; });
        // With `each`, one row per account is kept. The list is already sorted, so the first row
        // met is the account's highest: A 9, B 7, A 5 becomes A 9, B 7.
        if (each) {
            std::vector<Row> best;
            for (const auto& r : rows)
                if (std::none_of(best.begin(), best.end(), [&](const Row& b) { return b.account == r.account; }))
                    best.push_back(r);
            rows = best;
        }
        // The cuts come after the sort and after `each`, so they count the rows that are left.
        // Zero, which is what an absent member gives, and negative counts cut nothing.
        if (*top > 0 && std::size_t(*top) < rows.size()) rows.resize(std::size_t(*top));
        // `bottom` works on what `top` left: of 10 rows, top 5 with bottom 2 gives the 4th and the
        // 5th. The size test also keeps the iterator from running before the start.
        if (*bottom > 0 && std::size_t(*bottom) < rows.size()) rows.erase(rows.begin(), rows.end() - *bottom);
        auto list = amf::makeArray();
        for (const auto& r : rows) {
            auto row = amf::makeObject();
            row->set("account", r.account);
            row->set("key", r.key);
            row->set("data", r.data);
            row->set("metric", r.metric);
            list->dense.emplace_back(row);
        }
        return ok(amf::Value(list));
    }
    if (name == "ListInventory") return ok(amf::Value(amf::makeArray()));
    if (name == "ListFriendItems") {
        auto list = amf::makeArray();
        for (const auto& r : store_.query("SELECT fromAccount, sku FROM friend_items WHERE userId = ?", {*user})) {
            auto item = amf::makeObject();
            item->set("from", r[0].value_or(""));
            item->set("sku", r[1].value_or(""));
            list->dense.emplace_back(item);
        }
        return ok(amf::Value(list));
    }
    if (name == "FilterFriends") {
        // With offer: the player sends the item to each friend (an item in
        // their friend items). Without: the friends who can receive it (those
        // who play).
        const bool offer = o.member("offer").asBool();
        const std::string sku = text(o.member("sku"));
        const std::string me = socialIdOf(*user);
        std::vector<std::string> players;
        const auto friends = textList(o.member("friends"));
        if (!friends) return tooManyFriends();
        for (const auto& f : *friends) {
            auto rows = store_.query("SELECT id FROM users WHERE socialId = ?", {f});
            // Accounts without a user are skipped, so the reply names only friends who have one:
            // of "7" and "8" with only "7" known, it holds "7".
            if (rows.empty() || !rows[0][0]) continue;
            players.push_back(f);
            // The receiver is stored by user id but the sender by social id, which is what
            // ListFriendItems returns as "from". Each offer adds a row, even of the same sku.
            if (offer) store_.query("INSERT INTO friend_items (userId, fromAccount, sku) VALUES (?, ?, ?)", {*rows[0][0], me, sku});
        }
        auto d = amf::makeObject();
        d->set("friends", textArray(players));
        return ok(amf::Value(d));
    }
    if (name == "FriendRequest") {
        const std::string requestId = text(o.member("requestId"));
        if (requestId.empty()) return failure("A friend request needs a request id.");
        const auto friends = textList(o.member("friends"));
        if (!friends) return tooManyFriends();
        // One row is written per friend. Sending the same request id to the same friend again
        // replaces the row and opens it anew. The account is not looked up, so a request can wait
        // for somebody who has yet to log in.
        for (const auto& f : *friends)
            store_.query("INSERT OR REPLACE INTO friend_requests (requestId, fromUser, toAccount, sku, answer) VALUES (?, ?, ?, ?, NULL)",
                         {requestId, *user, f, text(o.member("sku"))});
        auto d = amf::makeObject();
        d->set("requestId", requestId);
        d->set("friends", textArray(*friends));
        return ok(amf::Value(d));
    }
    if (name == "FriendReply") {
        // The player answers a request addressed to them; an accepted one
        // puts its item among the player's friend items.
        const std::string requestId = text(o.member("requestId"));
        const bool accepted = o.member("accepted").asNumber() == 1;
        const std::string me = socialIdOf(*user);
        // Only an open request matches, so a second reply finds no row and cannot add the item
        // twice. The join turns the sender's user id into the social id that friend_items stores.
        auto rows = store_.query(
            "SELECT r.sku, u.socialId FROM friend_requests r JOIN users u ON u.id = r.fromUser "
            "WHERE r.requestId = ? AND r.toAccount = ? AND r.answer IS NULL",
            {requestId, me});
        if (rows.empty()) return failure("No open friend request " + requestId + ".");
        // The request is closed before the item is added; the other way round, a stop between the
        // two statements would leave it open to be accepted again.
        store_.query("UPDATE friend_requests SET answer = ? WHERE requestId = ? AND toAccount = ?",
                     {accepted ? "1" : "0", requestId, me});
        // Here the player who answers receives the item, and the one who asked is recorded as its
        // sender.
        if (accepted)
            store_.query("INSERT INTO friend_items (userId, fromAccount, sku) VALUES (?, ?, ?)",
                         {*user, rows[0][1].value_or(""), rows[0][0].value_or("")});
        auto d = amf::makeObject();
        d->set("requestId", requestId);
        d->set("accepted", accepted ? 1 : 0);
        return ok(amf::Value(d));
    }
    if (name == "ConsumeItem") {
        auto d = amf::makeObject();
        const auto friends = textList(o.member("friends"));
        if (!friends) return tooManyFriends();
        d->set("friends", textArray(*friends));
        return ok(amf::Value(d));
    }
    // Only callers with a session get this far; without one, an unknown name is answered with "Not
    // logged in."
    return failure("Unknown event " + name);
}

}  // namespace gs
