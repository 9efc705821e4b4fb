/*
 * Gives callers abstract handles to game screens and controls, so they can configure, load and
 * release them without seeing a concrete class. Each interface derives virtually from
 * IUtilityObjectBase, directly or through IComponent, so a class that implements several of them
 * still holds one shared base. A screen is driven from outside by setters, one load call and
 * destroy, and IGameInfoBar also hands back an IInfoPanel for each addInfoPanel call. Controls
 * link to one another instead: a button leads to its ILabel, a label to its IHBox, and components
 * refer to a parent. No state is kept here and no call order is enforced.
 */
#pragma once
// Contracts of game screens and of a skinnable control family. The arcade
// game base implements the screens (IInfoPanel, IGameInfoBar,
// IGameWonScreen, IGameEndScreen, IGamePlate in gameBase/infoBar and
// gameBase/components) and makes them itself: the library hands none of them
// out. Nothing in this build implements the control family (IComponent,
// ILabel, IHBox, IAbstractButton).

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/ContractTypes.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace utilities::nimboComponentLibrary::interfaces {

using contracts::ClassReference;
using contracts::List;
using contracts::Object;

using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;
using IStyleService = services::styleService::interfaces::IStyleService;
// ILabel returns a shared_ptr to IHBox before that class is defined. An incomplete type is enough
// to declare the return type, but calling through the pointer needs the full definition.
class IHBox;
class ILabel;
class IInfoPanel;

// The text accessors are const, yet they hand out mutable TextField objects, so a caller can
// change a field without going through setLabel or setValue.
class IInfoPanel : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IInfoPanel);
    virtual void loadPanel() = 0;
    virtual void setLabel(const std::string& value) = 0;
    virtual void setValue(const std::string& value) = 0;
    virtual void setLocalizationObject(const std::shared_ptr<ILocalizationObject>& value) = 0;
    virtual void setValueTextWidth(std::int32_t value) = 0;
    virtual std::shared_ptr<rt::TextField> labelText() const = 0;
    virtual std::shared_ptr<rt::TextField> valueText() const = 0;
    virtual void destroy() = 0;
};

class IGameInfoBar : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IGameInfoBar);
    virtual void loadPanel() = 0;
    // A call through this interface takes its default from here, so three arguments always mean a3
    // = 0, even if an override declares another default. Both strings have the same type, so
    // swapping them still compiles.
    virtual std::shared_ptr<IInfoPanel> addInfoPanel(const std::string& a0, const std::string& a1, const std::shared_ptr<ILocalizationObject>& a2, std::int32_t a3 = 0) = 0;
    virtual void setHasQuibCashPanel(bool value) = 0;
    virtual void setHasSoundControl(bool value) = 0;
    // Takes finished text, not a number: the caller formats an amount such as 1500 as "1500" or
    // "1,500" first.
    virtual void setQuibCash(const std::string& value) = 0;
    virtual void setQuibCashValueWidth(std::int32_t value) = 0;
    virtual void setHorizontalPadding(std::int32_t value) = 0;
    virtual void setVerticalPadding(std::int32_t value) = 0;
    virtual void destroy() = 0;
};

class IGameWonScreen : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IGameWonScreen);
    // Defaults fill from the right, so changing only a2 means spelling out a1 as well:
    // loadScreen(s, true, false).
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& a0, bool a1 = true, bool a2 = true) = 0;
    virtual std::shared_ptr<rt::DisplayObject> continueButton() const = 0;
    virtual std::shared_ptr<rt::TextField> congratulationsText() const = 0;
    virtual void destroy() = 0;
};

class IGameEndScreen : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IGameEndScreen);
    virtual void loadScreen(const std::string& a0, const std::string& a1) = 0;
    virtual void destroy() = 0;
    // The size is a double, so 640.5 arrives intact; the std::int32_t setters of the other screens
    // would cut it to 640.
    virtual void setScreenWidth(double value) = 0;
    virtual void setScreenHeight(double value) = 0;
    // The one value of this screen that can be read back; the sizes and both loadScreen strings
    // can only be written.
    virtual bool syncOccurred() const = 0;
    virtual void setSyncOccurred(bool value) = 0;
};

// Nothing here can be read back, so a caller that needs the current label, font size or padding
// later must keep its own copy.
class IGamePlate : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IGamePlate);
    virtual void loadPanel() = 0;
    virtual void setLabel(const std::string& value) = 0;
    virtual void setLocalizationObject(const std::shared_ptr<ILocalizationObject>& value) = 0;
    virtual void setLocalizationParams(const List& value) = 0;
    virtual void setFontSize(std::int32_t value) = 0;
    virtual void setPadding(std::int32_t value) = 0;
    virtual void destroy() = 0;
};

class IComponent : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IComponent);
    virtual void invalidate() = 0;
    virtual void draw() = 0;
    virtual void dispose() = 0;
    virtual std::shared_ptr<ILocalizationObject> localizationObject() const = 0;
    virtual void setLocalizationObject(const std::shared_ptr<ILocalizationObject>& value) = 0;
    virtual std::shared_ptr<IStyleService> styleService() const = 0;
    virtual void setStyleService(const std::shared_ptr<IStyleService>& value) = 0;
    virtual std::shared_ptr<IComponent> parentComponent() const = 0;
    // Parents are passed as shared_ptr. An implementation that stores strong pointers both to its
    // parent and to its children forms a cycle, which reference counting cannot free until one
    // side is cleared.
    virtual void setParentComponent(const std::shared_ptr<IComponent>& value) = 0;
    virtual void setSize(double a0, double a1) = 0;
    virtual void addComponent(const std::shared_ptr<IComponent>& a0) = 0;
    // Accepts display objects that need not implement IComponent, and returns one, unlike
    // addComponent.
    virtual std::shared_ptr<rt::DisplayObject> addChild(const std::shared_ptr<rt::DisplayObject>& a0) = 0;
    virtual bool selected() const = 0;
    virtual void setSelected(bool value) = 0;
    virtual bool background() const = 0;
    virtual void setBackground(bool value) = 0;
    virtual std::uint32_t backgroundColor() const = 0;
    virtual void setBackgroundColor(std::uint32_t value) = 0;
    virtual double backgroundAlpha() const = 0;
    virtual void setBackgroundAlpha(double value) = 0;
    virtual bool highlightBackground() const = 0;
    virtual void setHighlightBackground(bool value) = 0;
    virtual std::uint32_t highlightColor() const = 0;
    virtual void setHighlightColor(std::uint32_t value) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool value) = 0;
};

// Because IComponent is a virtual base, static_cast cannot go from it down to ILabel; use
// std::dynamic_pointer_cast and check for null.
class ILabel : public virtual IComponent {
public:
    DORVEL_INTERFACE(ILabel);
    // Called without an argument, this passes an empty pointer, so an implementation must expect
    // null here.
    virtual std::shared_ptr<rt::TextField> addTextField(const std::shared_ptr<rt::TextField>& a0 = {}) = 0;
    // getTextField() means getTextField(0). The index is signed and the interface offers no count,
    // so a caller has to track how many fields it added.
    virtual std::shared_ptr<rt::TextField> getTextField(std::int32_t a0 = 0) = 0;
    virtual std::shared_ptr<IHBox> getContentBox() = 0;
    virtual void setIconObject(const List& value) = 0;
    virtual void setIcon(const std::shared_ptr<rt::DisplayObject>& value) = 0;
};

class IHBox : public virtual IComponent {
public:
    DORVEL_INTERFACE(IHBox);
    virtual std::shared_ptr<rt::Sprite> content() const = 0;
    virtual double spacing() const = 0;
    virtual void setSpacing(double value) = 0;
    virtual void reverseZorder() = 0;
};

class IAbstractButton : public virtual IComponent {
public:
    DORVEL_INTERFACE(IAbstractButton);
    // These skin names are virtual calls, not constants: they need a button instance, an
    // implementation may choose the strings, and they cannot serve as case labels. Each returns a
    // temporary, so store the string before keeping a pointer into it.
    virtual std::string YELLOW_SKIN() const = 0;
    virtual std::string GREEN_SKIN() const = 0;
    virtual std::string BLUE_SKIN() const = 0;
    virtual std::string EXIT_BUTTON_SKIN() const = 0;
    virtual std::string SKIN_UP() const = 0;
    virtual std::string SKIN_OVER() const = 0;
    virtual std::string SKIN_DOWN() const = 0;
    virtual std::string SKIN_DISABLED() const = 0;
    virtual std::string SKIN_SELECTED_UP() const = 0;
    virtual std::string SKIN_SELECTED_OVER() const = 0;
    virtual std::string SKIN_SELECTED_DOWN() const = 0;
    virtual std::string SKIN_SELECTED_DISABLED() const = 0;
    virtual std::string SKIN_CHECKED() const = 0;
    virtual std::string SKIN_UNCHECKED() const = 0;
    virtual std::string SKIN_CHECKED_DISABLED() const = 0;
    virtual std::string SKIN_UNCHECKED_DISABLED() const = 0;
    virtual void installStandardSkins(const std::string& a0) = 0;
    virtual void installSkin(const std::string& a0, const std::shared_ptr<rt::DisplayObject>& a1) = 0;
    virtual void installSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0) = 0;
    // Returns the label control, not its text; the text field is one step further, as in
    // label()->getTextField().
    virtual std::shared_ptr<ILabel> label() const = 0;
    virtual Object attachment() const = 0;
    virtual void setAttachment(const Object& value) = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
