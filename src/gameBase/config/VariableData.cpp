/*
 * Creates the variable records and files each in one map shared by the whole program, so code that
 * knows only an id can fetch the record.
 */
#include "gameBase/config/VariableData.hpp"

#include <map>

namespace gameBase {

namespace {
// The map is built on first use, so a create() that runs during another file's static
// initialization still finds it constructed.
std::map<std::string, std::shared_ptr<VariableData>>& registry() {
    static std::map<std::string, std::shared_ptr<VariableData>> r;
    return r;
}
} // namespace

VariableData::VariableData(Key, std::string id, double initial, bool onReset, bool onNewLevel)
    : variableId(std::move(id)), initialVariableValue(initial), ifSetToInitialOnReset(onReset),
      ifSetToInitialOnNewLevel(onNewLevel) {}

std::shared_ptr<VariableData> VariableData::create(std::string variableId, double initialVariableValue,
                                                   bool ifSetToInitialOnReset, bool ifSetToInitialOnNewLevel) {
    auto record = std::make_shared<VariableData>(Key{}, std::move(variableId), initialVariableValue,
                                                 ifSetToInitialOnReset, ifSetToInitialOnNewLevel);
    // The key comes from the record because the variableId parameter has already been moved from.
    registry()[record->variableId] = record;
    return record;
}

std::shared_ptr<VariableData> VariableData::getNamed(const std::string& variableId) {
    auto it = registry().find(variableId);
    return it == registry().end() ? nullptr : it->second;
}

// Drops only the registry's references; a record still held elsewhere lives on.
void VariableData::cleanup() { registry().clear(); }

} // namespace gameBase
