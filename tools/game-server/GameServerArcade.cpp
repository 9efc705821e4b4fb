/*
 * Turns one call text into an XML reply in three stages: parse() splits the text, answer() checks
 * it against the session's user and records it, and trophyReply() decides an award from the
 * recorded rows. The database holds all the lasting state, so awards depend on calls logged
 * earlier and not on anything kept in memory. The progress call must therefore be answered before
 * the trophy call that relies on it. Parsing is strict: any departure from the expected form
 * yields nothing instead of a partial result.
 */
#include "tools/game-server/GameServerArcade.hpp"

#include <cstdlib>

namespace gs {

namespace {

// Run in order by the constructor, so the insert comes after the table it fills. Each statement
// can be repeated on an existing database: tables are created only when absent, and OR IGNORE
// leaves a row already stored for that command as it is.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS arcade_calls (seq INTEGER PRIMARY KEY, userId INTEGER NOT NULL, command TEXT NOT NULL, "
    "args TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS arcade_trophies (command TEXT PRIMARY KEY, progressCommand TEXT NOT NULL, "
    "key TEXT NOT NULL, atLeast REAL NOT NULL, item TEXT NOT NULL, name TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS arcade_owned (userId INTEGER NOT NULL, item TEXT NOT NULL, PRIMARY KEY (userId, item))",
    // The sample game's trophy: 20 atoms caught in the round just reported.
    "INSERT OR IGNORE INTO arcade_trophies (command, progressCommand, key, atLeast, item, name) VALUES "
    "('AtomCatch.trophy', 'AtomCatch.progress', 'caught', 20, 'trophy_atomCatcher', 'Atom Catcher')",
};

std::string errorReply(const std::string& message) {
    // Escaping matters even for the fixed messages: the one describing the call form contains
    // double quotes, which would end the attribute early.
    return "<error status=\"SEV_1_ERROR\" message=\"" + xmlEscape(message) + "\"/>";
}

// A quoted text at `at` with \" and \\ undone; `at` ends after the closing quote.
std::optional<std::string> quoted(const std::string& s, std::size_t& at) {
    if (at >= s.size() || s[at] != '"') return std::nullopt;
    std::string out;
    for (++at; at < s.size(); ++at) {
        const char c = s[at];
        if (c == '\\') {
            // Only these two escapes exist; a backslash before any other character, or at the end,
            // rejects the whole text.
            if (at + 1 >= s.size() || (s[at + 1] != '"' && s[at + 1] != '\\')) return std::nullopt;
            out.push_back(s[++at]);
        } else if (c == '"') {
            ++at;
            return out;
        } else {
            out.push_back(c);
        }
    }
    // The text ran out before a closing quote.
    return std::nullopt;
}

// {"k":"v",...} exactly, or nothing.
std::optional<std::map<std::string, std::string>> object(const std::string& s) {
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::nullopt;
    std::map<std::string, std::string> pairs;
    std::size_t at = 1;
    // With at = 1, this accepts only the two-character "{}"; something like "{}x}" is refused.
    if (s[at] == '}') return at + 1 == s.size() ? std::optional(pairs) : std::nullopt;
    while (true) {
        auto key = quoted(s, at);
        if (!key || at >= s.size() || s[at] != ':') return std::nullopt;
        ++at;
        auto value = quoted(s, at);
        if (!value || at >= s.size()) return std::nullopt;
        // A repeated key keeps its last value.
        pairs[*key] = *value;
        if (s[at] == ',') {
            ++at;
            continue;
        }
        // The brace must be the final character. No spaces are skipped anywhere, and a trailing
        // comma fails because quoted() then meets the brace.
        if (s[at] == '}' && at + 1 == s.size()) return pairs;
        return std::nullopt;
    }
}

}  // namespace

ArcadeCalls::ArcadeCalls(Store& store) : store_(store) {
    for (const char* statement : kSchema) (void)store_.query(statement, {});
}

std::optional<ArcadeCall> ArcadeCalls::parse(const std::string& text) {
    const std::string head = "RPC(";
    if (text.compare(0, head.size(), head) != 0 || text.back() != ')') return std::nullopt;
    std::size_t at = head.size();
    ArcadeCall call;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') call.userId.push_back(text[at++]);
    // Eighteen digits always fit in a long long, so the later strtoll in answer() cannot overflow.
    if (call.userId.empty() || call.userId.size() > 18 || at >= text.size() || text[at] != ',') return std::nullopt;
    ++at;
    auto command = quoted(text, at);
    if (!command || command->empty()) return std::nullopt;
    call.command = *command;
    const std::size_t end = text.size() - 1;  // the closing ")"
    if (at == end) return call;
    if (text[at] != ',') return std::nullopt;
    // For RPC(7,"A.b",{"k":"v"}) the comma is at 11 and end is 21, so 9 characters are taken from
    // 12. A comma with nothing after it gives empty args.
    call.args = text.substr(at + 1, end - at - 1);
    if (!call.args.empty() && call.args.front() == '{') {
        call.object = object(call.args);
        // Text that starts as an object must parse as one, so {"caught":20} with a bare number
        // rejects the call.
        if (!call.object) return std::nullopt;
    }
    return call;
}

std::optional<User> ArcadeCalls::sessionUser(const std::string& token) {
    if (token.empty()) return std::nullopt;
    auto rows = store_.query("SELECT id FROM users WHERE token = ? AND token <> ''", {token});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    return store_.userById(std::stoi(*rows[0][0]));
}

std::optional<std::string> ArcadeCalls::answer(const std::string& commandText, const std::string& token,
                                               const std::optional<std::string>& storedReply) {
    if (commandText.compare(0, 4, "RPC(") != 0) return std::nullopt;
    const auto sessionUser = this->sessionUser(token);
    auto call = parse(commandText);
    if (!call) return errorReply("The call is not of the form RPC(user,\"Class.function\"[,arguments]).");
    if (!sessionUser) return errorReply("No session for this call.");
    // Compared as numbers, so "007" matches user 7.
    if (std::strtoll(call->userId.c_str(), nullptr, 10) != sessionUser->id)
        return errorReply("The call names another user than the session's.");
    (void)store_.query("INSERT INTO arcade_calls (userId, command, args) VALUES (?, ?, ?)",
                       {std::to_string(sessionUser->id), call->command, call->args});
    // Checked after the insert, so a call with a stored reply still counts as progress for a later
    // trophy call.
    if (storedReply) return storedReply;
    auto trophy = store_.query("SELECT progressCommand, key, atLeast, item, name FROM arcade_trophies WHERE command = ?",
                               {call->command});
    if (!trophy.empty()) return trophyReply(*call, *sessionUser);
    return "<user id=\"" + std::to_string(sessionUser->id) + "\"/>";
}

std::string ArcadeCalls::trophyReply(const ArcadeCall& call, const User& user) {
    const std::string id = std::to_string(user.id);
    // Taking row 0 relies on answer() having just found a trophy for this command.
    auto rule = store_.query("SELECT progressCommand, key, atLeast, item, name FROM arcade_trophies WHERE command = ?",
                             {call.command})[0];
    // Only the newest progress call counts: 25 caught followed by a round of 10 does not earn a
    // trophy set at 20.
    auto latest = store_.query(
        "SELECT args FROM arcade_calls WHERE userId = ? AND command = ? ORDER BY seq DESC LIMIT 1",
        {id, rule[0].value_or("")});
    bool earned = false;
    auto pairs = !latest.empty() && latest[0][0] ? object(*latest[0][0]) : std::nullopt;
    if (pairs) {
        const auto value = pairs->find(rule[1].value_or(""));
        if (value != pairs->end() && !value->second.empty()) {
            char* end = nullptr;
            const double got = std::strtod(value->second.c_str(), &end);
            // The whole value must be a number: "20" meets a threshold of 20, while "20x" stops at
            // the x and earns nothing.
            earned = *end == '\0' && got >= std::strtod(rule[2].value_or("0").c_str(), nullptr);
        }
    }
    if (!earned) return "<user id=\"" + id + "\"/>";
    (void)store_.query("INSERT OR IGNORE INTO arcade_owned (userId, item) VALUES (?, ?)", {id, rule[3].value_or("")});
    // A repeated claim inserts no second row, yet the item is still sent.
    return "<user id=\"" + id + "\"><itemgroup><item id=\"" + xmlEscape(rule[3].value_or("")) + "\" name=\"" +
           xmlEscape(rule[4].value_or("")) + "\"/></itemgroup></user>";
}

}  // namespace gs
