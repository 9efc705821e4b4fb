#pragma once
// The cheat panel's request to the game: a plain event of type
// "CHEAT_EVENT" whose editable type says what to do (PAUSE, RESUME,
// SET_VALUE, REQUEST_AWARD), with a variable id and value.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace gameBase {

class CheatPanelEvent : public rt::Event {
public:
    static constexpr const char* CHEAT_EVENT = "CHEAT_EVENT";
    static constexpr const char* PAUSE = "PAUSE";
    static constexpr const char* RESUME = "RESUME";
    static constexpr const char* SET_VALUE = "SET_VALUE";
    static constexpr const char* REQUEST_AWARD = "REQUEST_AWARD";

    explicit CheatPanelEvent(std::string type = CHEAT_EVENT, std::string editableType = "",
                             std::string variableId = "", double variableValue = -1)
        : rt::Event(std::move(type), false, false), editableType_(std::move(editableType)),
          variableId_(std::move(variableId)), variableValue_(variableValue) {}

    // A copy is a new "CHEAT_EVENT" with the same three fields.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<CheatPanelEvent>(CHEAT_EVENT, editableType_, variableId_, variableValue_);
    }

    const std::string& editableType() const { return editableType_; }
    void setEditableType(std::string v) { editableType_ = std::move(v); }
    const std::string& getVariableId() const { return variableId_; }
    void setVariableId(std::string v) { variableId_ = std::move(v); }
    double getVariableValue() const { return variableValue_; }
    void setVariableValue(double v) { variableValue_ = v; }

private:
    std::string editableType_;
    std::string variableId_;
    double variableValue_;
};

} // namespace gameBase
