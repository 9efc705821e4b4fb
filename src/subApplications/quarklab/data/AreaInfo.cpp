/*
 * Fills an area record from its JSON object and builds one shared LevelInfo per element of
 * "levels"; without such an array the area simply has no levels.
 */
#include "subApplications/quarklab/data/AreaInfo.hpp"

#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/JsonFields.hpp"

namespace quarklab {

using namespace fields;

AreaInfo::AreaInfo(const Value& area) {
    iconName = textField(area, "iconName");
    id = intField(area, "id");
    if (auto it = area.find("levels"); it != area.end() && it->is_array())
        for (const auto& l : *it) levels.push_back(std::make_shared<LevelInfo>(l));
    name = textField(area, "name");
    unlock = intField(area, "unlock");
}

} // namespace quarklab
