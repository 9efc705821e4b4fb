#pragma once
// A game's instructions as pages of the caller's cells, turned by arrows
// (and swipes on a device), with a close and a back-to-menu button.
// Answers with InstructionsScreenEvent on the screen.

#include <cstdint>
#include <memory>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class DisplayObject;
class Sprite;
} // namespace rt

namespace utilities::nimboComponentLibrary::interfaces {

class INimboButton;

class IGameInstructionsScreen : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IGameInstructionsScreen);

    virtual void addCell(const std::shared_ptr<rt::Sprite>& cell) = 0;
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& container) = 0;
    virtual void setNewPreviousButton(const std::shared_ptr<INimboButton>& button) = 0;
    // When set, the screen builds no arrows of its own.
    virtual void setNewNextButton(const std::shared_ptr<INimboButton>& button) = 0;
    virtual void setHasBackToMenuButton(bool wanted) = 0;
    virtual void setVerticalPadding(std::uint32_t gap) = 0;
    virtual void setTextGlow(bool wanted) = 0;
    virtual std::shared_ptr<rt::DisplayObject> cellContainer() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> nextButton() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> previousButton() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> backToMenuButton() const = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
