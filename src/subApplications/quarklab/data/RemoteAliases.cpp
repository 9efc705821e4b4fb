/*
 * Builds the record whose alias matches exactly and leaves the reading of its fields to that
 * record's constructor.
 */
#include "subApplications/quarklab/data/RemoteAliases.hpp"

namespace quarklab::RemoteAliases {

std::optional<Record> make(const std::string& alias, const rt::json::Value& object) {
    if (!object.is_object()) return std::nullopt;
    if (alias == AREA_INFO) return Record{std::make_shared<AreaInfo>(object)};
    if (alias == LEVEL_INFO) return Record{std::make_shared<LevelInfo>(object)};
    return std::nullopt;
}

} // namespace quarklab::RemoteAliases
