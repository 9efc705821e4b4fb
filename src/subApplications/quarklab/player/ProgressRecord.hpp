#pragma once
// The progress record: the JSON text that holds the player's areas and
// levels, its reading (lenient: saved data may be old, odd or partly
// broken), its writing, fresh progress and the merge of a local and a
// server copy.
//
// Reading rules:
// - numbers may arrive as numbers or as texts ("12", " 3abc" reads 3);
//   anything else reads 0; stars are kept within 0..3, a negative score or
//   bonus reads 0 and any non-zero status reads 1 (open);
// - a text that is itself a JSON text of a record (written twice) is read
//   through;
// - `areas` must be a list; an area entry that is not an object or has no
//   `levels` list is replaced by the area's fresh form when its `area_id`
//   names an area of the game definitions (its stored `status` kept), and
//   dropped otherwise; a level entry that is not an object is dropped;
// - a record with no readable area left is unreadable;
// - members this version does not know, of the record, an area or a level,
//   are kept and written back unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"

namespace quarklab {

class AreaInfo;

struct Progress {
    std::vector<std::shared_ptr<PlayerAreaObject>> areas;
    int totalStars = 0;
    int timeToNextLife = 0;
    std::optional<std::int64_t> friendRequestDate;  // milliseconds since the epoch
    int friendItemsCredited = 0;  // friends' items already credited as bonuses
    std::string facebookID;
    int facebookConnected = 0;
    int lives = 5;  // the lives copy
    // Members of the record this version does not know (a newer game's),
    // written back as they were read.
    rt::json::Value unknown = rt::json::Value::object();
};

namespace ProgressRecord {

using Definitions = std::vector<std::shared_ptr<AreaInfo>>;

// Lenient readers of one member value.
int readInt(const rt::json::Value& value);
std::string readText(const rt::json::Value& value);

struct ReadResult {
    std::optional<Progress> progress;  // none: unreadable
    std::string problem;               // why unreadable, or what was repaired
};
ReadResult read(std::string_view text, const Definitions& definitions);

// One area per area of the definitions, in their order; only the first
// area and its first level open.
Progress fresh(const Definitions& definitions);

// The record text; `lives` is the count written under "lives".
rt::json::Value toJson(const Progress& progress, int lives);
std::string write(const Progress& progress, int lives);

struct MergeResult {
    std::string text;     // the chosen text; "" means fresh progress
    bool save = false;    // save once it has been read
    std::string outcome;  // "merged", "server", "local", "fresh"
};
// Merge of a local text with a server text (both non-empty).
MergeResult merge(std::string_view local, std::string_view server, const Definitions& definitions);

} // namespace ProgressRecord
} // namespace quarklab
