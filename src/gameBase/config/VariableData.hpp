#pragma once
// One custom variable of an arcade game's reward data. Every record made
// enters a program-wide registry under its id (a later record of the same
// id takes the earlier one's place) until VariableData::cleanup().

#include <memory>
#include <string>

namespace gameBase {

class VariableData {
    struct Key {};

public:
    // Makes the record and registers it.
    static std::shared_ptr<VariableData> create(std::string variableId, double initialVariableValue,
                                                bool ifSetToInitialOnReset = true,
                                                bool ifSetToInitialOnNewLevel = true);
    VariableData(Key, std::string variableId, double initialVariableValue, bool ifSetToInitialOnReset,
                 bool ifSetToInitialOnNewLevel);

    std::string variableId;
    double initialVariableValue;
    // The reward data's reset puts the variable back to its initial value.
    bool ifSetToInitialOnReset;
    // Offered to games; the framework does not read it.
    bool ifSetToInitialOnNewLevel;

    // The registered record of an id, or null.
    static std::shared_ptr<VariableData> getNamed(const std::string& variableId);
    // Empties the registry.
    static void cleanup();
};

} // namespace gameBase
