#pragma once
// The remote-object aliases of the game's records. Only the two plain
// records are known: an alias maps to nothing else, whatever a peer sends.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"

namespace quarklab::RemoteAliases {

inline constexpr const char* AREA_INFO = "WAreaInfo";
inline constexpr const char* LEVEL_INFO = "WLevelInfo";

using Record = std::variant<std::shared_ptr<AreaInfo>, std::shared_ptr<LevelInfo>>;

// The record made from a parsed object under `alias`; none for any alias
// but the two above, or for a value that is not an object.
std::optional<Record> make(const std::string& alias, const rt::json::Value& object);

} // namespace quarklab::RemoteAliases
