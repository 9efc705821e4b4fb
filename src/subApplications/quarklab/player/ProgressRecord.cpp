/*
 * Turns the saved progress text into a Progress and back, and combines a local copy with a server
 * copy. Reading parses the text, unwraps it if it is a JSON string, then builds areas and levels,
 * repairing or dropping damaged entries on the way. Writing lays the current values over the
 * unknown members kept at reading. The merge reads both texts first, raises the server's objects
 * in place and writes those out again. The game definitions supply fresh areas, both for new
 * progress and for repairs.
 */
#include "subApplications/quarklab/player/ProgressRecord.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <string_view>

#include "runtime/data/LenientNumber.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"

namespace quarklab::ProgressRecord {

using rt::json::Value;

namespace {

// The members each level of the record has; the rest are kept as read.
constexpr std::string_view kRecordMembers[] = {
    "areas",      "totalStars",        "timeToNextLife", "friendRequestDate", "friendItemsCredited",
    "facebookID", "facebookConnected", "lives",          "gameLives"};
constexpr std::string_view kAreaMembers[] = {"area_id", "friendsInArea", "purchaseToUnlock", "star",
                                             "status",  "levels",        "totStar"};
// A name in one of these lists is not carried over by unknownMembers, so it survives the next save
// only if toJson writes it. A new member of the record therefore needs an entry here and a line in
// toJson.
constexpr std::string_view kLevelMembers[] = {
    "level", "star", "score", "status", "bonus", "area_id", "friendPetClassId", "friendUserName"};

template <std::size_t N>
Value unknownMembers(const Value& obj, const std::string_view (&known)[N]) {
    Value out = Value::object();
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) out[it.key()] = *it;
    return out;
}

// The members written over what was kept: a known member always has its
// current value.
Value withUnknown(const Value& unknown, Value known) {
    // An `unknown` that is not an object has no members to lay the known ones over, so it is
    // ignored.
    if (!unknown.is_object() || unknown.empty()) return known;
    Value out = unknown;
    for (auto it = known.begin(); it != known.end(); ++it) out[it.key()] = std::move(*it);
    return out;
}

int member(const Value& obj, const char* name) {
    const auto it = obj.find(name);
    return it == obj.end() ? 0 : readInt(*it);
}

// `first` opens the area and its first usable level; with false the area and all its levels are
// closed.
std::shared_ptr<PlayerAreaObject> freshArea(const AreaInfo& info, bool first) {
    auto area = std::make_shared<PlayerAreaObject>(info.id, 0, 0, 0, first ? 1 : 0);
    bool firstLevel = true;
    for (const auto& level : info.levels) {
        if (!level) continue;
        area->levels.push_back(
            std::make_shared<PlayerAreaLevelObject>(level->id, 0, first && firstLevel ? 1 : 0, 0, info.id, 0));
        // Cleared only once a level has been added, so a null entry at the front does not use up
        // the open slot.
        firstLevel = false;
    }
    return area;
}

const AreaInfo* definitionOf(const Definitions& definitions, int areaId) {
    for (const auto& a : definitions)
        if (a && a->id == areaId) return a.get();
    return nullptr;
}

std::shared_ptr<PlayerAreaLevelObject> readLevel(const Value& obj) {
    auto level = std::make_shared<PlayerAreaLevelObject>();
    level->level = member(obj, "level");
    level->star = std::clamp(member(obj, "star"), 0, 3);
    level->score = std::max(0, member(obj, "score"));
    level->status = member(obj, "status") != 0 ? 1 : 0;
    level->bonus = std::max(0, member(obj, "bonus"));
    level->area_id = member(obj, "area_id");
    level->unknown = unknownMembers(obj, kLevelMembers);
    return level;
}

// `problem` is also filled on success when something was repaired or dropped, so a caller must
// judge by the returned optional and not by whether the text is empty.
std::optional<Progress> readObject(const Value& record, const Definitions& definitions, std::string& problem) {
    if (!record.is_object()) {
        problem = "the record is not an object";
        return std::nullopt;
    }
    const auto areasIt = record.find("areas");
    if (areasIt == record.end() || !areasIt->is_array()) {
        problem = "the record has no areas list";
        return std::nullopt;
    }
    Progress p;
    int repaired = 0, dropped = 0;
    for (const auto& entry : *areasIt) {
        // The object test has to come first, since the two lookups after it need an object.
        const bool usable = entry.is_object() && entry.contains("levels") && entry["levels"].is_array();
        if (!usable) {
            const int id = entry.is_object() ? member(entry, "area_id") : 0;
            const AreaInfo* info = definitionOf(definitions, id);
            if (!info) {
                ++dropped;
                continue;
            }
            // Without a levels list the stars and scores are gone, so the levels restart at zero
            // and closed, even for the game's first area. Only the area's own stored status is
            // carried over, on the next line.
            auto area = freshArea(*info, false);
            area->status = member(entry, "status") != 0 ? 1 : 0;
            p.areas.push_back(area);
            ++repaired;
            continue;
        }
        auto area = std::make_shared<PlayerAreaObject>();
        area->rePopulate(entry);
        // Both flags are brought to 0 or 1 after rePopulate, so a stored 5 becomes 1 and the max
        // taken in merge compares like with like.
        area->status = area->status != 0 ? 1 : 0;
        area->purchaseToUnlock = area->purchaseToUnlock != 0 ? 1 : 0;
        area->unknown = unknownMembers(entry, kAreaMembers);
        for (const auto& l : entry["levels"])
            if (l.is_object()) area->levels.push_back(readLevel(l));
            else ++dropped;
        p.areas.push_back(area);
    }
    // An area whose `levels` list is empty still counts as readable; this is reached only when the
    // list was empty or each entry was dropped.
    if (p.areas.empty()) {
        problem = "the record has no readable area";
        return std::nullopt;
    }
    // One replaced area and two dropped levels give "repaired 1 area(s), dropped 2 unreadable
    // entr(ies)"; dropped areas and dropped levels share one count.
    if (repaired || dropped)
        problem = "repaired " + std::to_string(repaired) + " area(s), dropped " + std::to_string(dropped) +
                  " unreadable entr(ies)";
    p.totalStars = member(record, "totalStars");
    p.timeToNextLife = member(record, "timeToNextLife");
    if (const auto it = record.find("friendRequestDate"); it != record.end()) {
        const double ms = rt::readNumber(*it, rt::NumberReading::Leading).value_or(0);
        // Zero or less means no date, which matches the 0 that toJson writes for a missing one.
        // The upper bound keeps the cast within 64 bits and lies below 2^53, where a double still
        // holds whole milliseconds exactly.
        if (ms > 0 && ms < 9.0e15) p.friendRequestDate = static_cast<std::int64_t>(ms);
    }
    p.friendItemsCredited = std::max(0, member(record, "friendItemsCredited"));
    if (const auto it = record.find("facebookID"); it != record.end()) p.facebookID = readText(*it);
    p.facebookConnected = member(record, "facebookConnected") != 0 ? 1 : 0;
    p.lives = member(record, "lives");
    // Only a `lives` of exactly 0, or a missing one, falls back to `gameLives`: 0 and 4 give 4,
    // while -1 and 4 give 0 through the clamp below. `gameLives` itself is not written back.
    if (p.lives == 0) p.lives = member(record, "gameLives");
    p.lives = std::max(0, p.lives);
    p.unknown = unknownMembers(record, kRecordMembers);
    return p;
}

} // namespace

int readInt(const Value& value) {
    // Flags are settled before the number reader sees them, so a stored true counts as 1.
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    return rt::saturatedInt(rt::readNumber(value, rt::NumberReading::LeadingInteger).value_or(0));
}

std::string readText(const Value& value) {
    // A flag is no text here.
    return value.is_boolean() ? std::string() : rt::readText(value).value_or("");
}

// Only one layer of string is unwrapped. A text wrapped twice is still a string after that and
// fails in readObject as "the record is not an object".
ReadResult read(std::string_view text, const Definitions& definitions) {
    ReadResult r;
    auto parsed = rt::json::parse(text);
    if (!parsed) {
        r.problem = "the record is not JSON";
        return r;
    }
    Value record = std::move(*parsed);
    // A record written as a JSON string of its text.
    if (record.is_string()) {
        auto inner = rt::json::parse(record.get_ref<const std::string&>());
        if (!inner) {
            r.problem = "the record is a text that is not JSON";
            return r;
        }
        // The inner text belongs to `record`, so it may be replaced only now that parsing has
        // finished.
        record = std::move(*inner);
    }
    r.progress = readObject(record, definitions, r.problem);
    return r;
}

// Everything but the areas keeps the defaults of Progress, such as 5 lives. With no definitions
// the list stays empty, and a record written from that would be read back as unreadable.
Progress fresh(const Definitions& definitions) {
    Progress p;
    bool first = true;
    for (const auto& a : definitions) {
        if (!a) continue;
        p.areas.push_back(freshArea(*a, first));
        first = false;
    }
    return p;
}

// The count comes from the `lives` argument, and `p.lives` is not consulted, so the caller decides
// which count is saved. Null areas and levels are skipped.
Value toJson(const Progress& p, int lives) {
    Value areas = Value::array();
    for (const auto& a : p.areas) {
        if (!a) continue;
        Value levels = Value::array();
        for (const auto& l : a->levels) {
            if (!l) continue;
            // The two friend members go out as null whatever was read, because they are listed as
            // known and have no field in the level.
            levels.push_back(withUnknown(l->unknown, Value{{"level", l->level},
                                                           {"star", l->star},
                                                           {"score", l->score},
                                                           {"status", l->status},
                                                           {"bonus", l->bonus},
                                                           {"area_id", l->area_id},
                                                           {"friendPetClassId", nullptr},
                                                           {"friendUserName", nullptr}}));
        }
        areas.push_back(withUnknown(a->unknown, Value{{"area_id", a->area_id},
                                                      {"friendsInArea", a->friendsInArea},
                                                      {"purchaseToUnlock", a->purchaseToUnlock},
                                                      {"star", a->star},
                                                      {"status", a->status},
                                                      {"levels", std::move(levels)},
                                                      {"totStar", a->totStar()}}));
    }
    return withUnknown(p.unknown, Value{{"areas", std::move(areas)},
                                        {"totalStars", p.totalStars},
                                        {"timeToNextLife", p.timeToNextLife},
                                        {"friendRequestDate", p.friendRequestDate.value_or(0)},
                                        {"friendItemsCredited", p.friendItemsCredited},
                                        {"facebookID", p.facebookID},
                                        {"facebookConnected", p.facebookConnected},
                                        {"lives", lives}});
}

std::string write(const Progress& p, int lives) { return rt::json::stringify(toJson(p, lives)); }

// When one side wins outright its text is returned as it came, without any repairs made while
// reading it. `save` is true whenever the result is not simply the server's text or fresh
// progress.
MergeResult merge(std::string_view local, std::string_view server, const Definitions& definitions) {
    auto l = read(local, definitions);
    auto s = read(server, definitions);
    if (!l.progress && !s.progress) return {"", false, "fresh"};
    if (!l.progress) return {std::string(server), false, "server"};
    if (!s.progress) return {std::string(local), true, "local"};
    Progress& L = *l.progress;
    Progress& S = *s.progress;
    // Progress of another social id (or of none, saved before any social
    // login) is not this account's: the server copy stands as it is.
    if (L.facebookID != S.facebookID) return {std::string(server), false, "server"};

    // The server copy, raised by what the local copy has on the areas and
    // levels both have; what only the local copy has is dropped.
    for (const auto& la : L.areas) {
        // The first server area with the same id takes the values; a later duplicate would be left
        // as it is.
        std::shared_ptr<PlayerAreaObject> sa;
        for (const auto& a : S.areas)
            if (a->area_id == la->area_id) {
                sa = a;
                break;
            }
        if (!sa) continue;
        sa->status = std::max(sa->status, la->status);
        for (const auto& ll : la->levels) {
            const auto sl = sa->getLevelData(ll->level);
            if (!sl) continue;
            // Each value is raised on its own, so the result can mix the copies: local 3 stars
            // with 900 points and server 2 stars with 1200 points give 3 stars with 1200 points.
            sl->star = std::max(sl->star, ll->star);
            sl->score = std::max(sl->score, ll->score);
            sl->status = std::max(sl->status, ll->status);
        }
    }
    // The later date wins, and a date on one side only is kept.
    if (L.friendRequestDate && (!S.friendRequestDate || *L.friendRequestDate > *S.friendRequestDate))
        S.friendRequestDate = L.friendRequestDate;
    // Items credited on either copy stay credited.
    S.friendItemsCredited = std::max(S.friendItemsCredited, L.friendItemsCredited);
    // Values not raised above, such as the lives and the unknown members, are the server's.
    return {write(S, S.lives), true, "merged"};
}

} // namespace quarklab::ProgressRecord
