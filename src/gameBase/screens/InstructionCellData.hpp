#pragma once
// One extra cell of the instructions screen that a game lists in its
// configuration: the cell's class in the instructions skin, its text field
// and the key of its text.

#include <string>

namespace gameBase {

class InstructionCellData {
public:
    InstructionCellData(std::string linkageName, std::string textFieldName, std::string keyName_l10n)
        : linkageName(std::move(linkageName)), textFieldName(std::move(textFieldName)),
          keyName_l10n(std::move(keyName_l10n)) {}

    void cleanup() {}

    std::string linkageName;
    std::string textFieldName;
    std::string keyName_l10n;
};

} // namespace gameBase
