/*
 * Pure abstract contracts for a set of light visual controls, with no code or state beyond
 * defaulted destructors. IMinimalComponent is the root that gives a control its skins, size,
 * position and enabled flag, and the specific controls add their own properties to it. They derive
 * from it virtually, so a class that implements a control and also inherits a common component
 * base holds one root, not two. Properties come as getter and setter pairs, and a missing half
 * means that the contract does not offer that direction. The skin set for the combo box stands
 * outside this tree and just carries display containers.
 */
#pragma once
// Contracts of a family of light controls that this build does not carry.
// Unlike the library's other contracts they extend none of the framework's
// object contracts.

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/ContractTypes.hpp"

namespace utilities::nimboComponentLibrary::interfaces {

using contracts::ClassReference;
using contracts::List;
using contracts::Object;

// Declared ahead because IMinimalTextArea returns a shared pointer to it before its definition
// further down. A shared_ptr to an incomplete type is enough for a declaration, but a caller that
// uses the scroll bar needs the full class.
class IMinimalScrollBar;

// Root of the controls. Code that handles mixed controls through this type can skin, place, size
// and enable them, but has to cast for a value, a text or a selection.
class IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalComponent);
    // Declared here because no framework base supplies one. Without it, deleting a control through
    // a pointer to this interface would be undefined behaviour.
    virtual ~IMinimalComponent() = default;
    // Takes one container for the whole control, whereas installSkin takes a single display object
    // together with a string key.
    virtual void installSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0) = 0;
    virtual void installSkin(const std::string& a0, const std::shared_ptr<rt::DisplayObject>& a1) = 0;
    virtual void move(double a0, double a1) = 0;
    // Sets both dimensions in one call, where setWidth and setHeight change one each. An
    // implementation has to keep the three consistent with what width and height return.
    virtual void setSize(double a0, double a1) = 0;
    virtual double width() const = 0;
    virtual void setWidth(double value) = 0;
    virtual double height() const = 0;
    virtual void setHeight(double value) = 0;
    virtual std::int32_t tag() const = 0;
    virtual void setTag(std::int32_t value) = 0;
    // The position can be written, here or with move, but not read back: the contract has no
    // getter for x or y. A caller that needs the position later must keep it.
    virtual void setX(double value) = 0;
    virtual void setY(double value) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool value) = 0;
    // The release call of these contracts. They do not inherit the framework's object base, so a
    // holder of such a pointer has no destroy to call.
    virtual void cleanup() = 0;
};

// Adds a numeric range to a component. It shares no range type with IMinimalScrollBar, although
// the value, minimum and maximum members of both have the same signatures.
class IMinimalSlider : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalSlider);
    virtual bool backClick() const = 0;
    virtual void setBackClick(bool value) = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    // Has no setter, unlike value, so a caller can change it only indirectly.
    virtual double rawValue() const = 0;
    virtual double maximum() const = 0;
    virtual void setMaximum(double value) = 0;
    virtual double minimum() const = 0;
    virtual void setMinimum(double value) = 0;
    virtual double tick() const = 0;
    virtual void setTick(double value) = 0;
    // The second container may be left out and then arrives as an empty pointer, so an
    // implementation must accept null for a1. Default arguments follow the static type of the
    // call: an override called through its own class needs the default repeated there.
    virtual void installSliderSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0, const std::shared_ptr<rt::DisplayObjectContainer>& a1 = {}) = 0;
};

// Base of the text bubble and the text area. The input text and the label do not derive from it,
// so a cast to this type is no general test for a control that shows text.
class IMinimalText : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalText);
    virtual std::string text() const = 0;
    virtual void setText(const std::string& value) = 0;
    // Hands out the field itself with shared ownership. Changes made directly on it do not pass
    // through setText or the other setters here.
    virtual std::shared_ptr<rt::TextField> textField() const = 0;
    virtual bool editable() const = 0;
    virtual void setEditable(bool value) = 0;
    virtual bool selectable() const = 0;
    virtual void setSelectable(bool value) = 0;
    // Signed, which is wide enough for a 24-bit colour: 0xFFFFFF is 16777215. A value with the top
    // byte in use, such as 0xFF000000, exceeds the int32 maximum of 2147483647. The item lists use
    // uint32 for their colours instead.
    virtual std::int32_t textColor() const = 0;
    virtual void setTextColor(std::int32_t value) = 0;
    virtual bool html() const = 0;
    virtual void setHtml(bool value) = 0;
    virtual double paddingX() const = 0;
    virtual void setPaddingX(double value) = 0;
    virtual double paddingY() const = 0;
    virtual void setPaddingY(double value) = 0;
};

// A text control with further properties for a tip, a background and a line. It reaches
// IMinimalComponent through IMinimalText, so the text and component members apply to it as well.
class IMinimalTextBubble : public virtual IMinimalText {
public:
    DORVEL_INTERFACE(IMinimalTextBubble);
    virtual std::int32_t tipPosition() const = 0;
    virtual void setTipPosition(std::int32_t value) = 0;
    virtual std::int32_t tipWidth() const = 0;
    virtual void setTipWidth(std::int32_t value) = 0;
    virtual std::int32_t tipLength() const = 0;
    virtual void setTipLength(std::int32_t value) = 0;
    virtual bool centerAroundTip() const = 0;
    virtual void setCenterAroundTip(bool value) = 0;
    virtual std::int32_t backgroundColor() const = 0;
    virtual void setBackgroundColor(std::int32_t value) = 0;
    // Opacity is a separate double and not part of the colour integer; the line colour below is
    // split from its alpha in the same way.
    virtual double backgroundAlpha() const = 0;
    virtual void setBackgroundAlpha(double value) = 0;
    virtual std::int32_t lineColor() const = 0;
    virtual void setLineColor(std::int32_t value) = 0;
    virtual double lineAlpha() const = 0;
    virtual void setLineAlpha(double value) = 0;
};

// A text control that exposes its scroll bar as an object of its own contract, so range and step
// settings are made on that object and not here.
class IMinimalTextArea : public virtual IMinimalText {
public:
    DORVEL_INTERFACE(IMinimalTextArea);
    virtual bool autoHideScrollBar() const = 0;
    virtual void setAutoHideScrollBar(bool value) = 0;
    virtual std::shared_ptr<IMinimalScrollBar> scrollBar() const = 0;
    // Same signature as the method of that name in IMinimalScrollBar, so a text area can pass the
    // four containers straight on. The fourth is optional and is null when left out.
    virtual void installScrollBarSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0, const std::shared_ptr<rt::DisplayObjectContainer>& a1, const std::shared_ptr<rt::DisplayObjectContainer>& a2, const std::shared_ptr<rt::DisplayObjectContainer>& a3 = {}) = 0;
};

// Repeats the text, text field and colour members of IMinimalText instead of deriving from it. A
// signature changed in one of the two has to be changed in the other by hand.
class IMinimalInputText : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalInputText);
    virtual std::string text() const = 0;
    virtual void setText(const std::string& value) = 0;
    virtual std::shared_ptr<rt::TextField> textField() const = 0;
    virtual std::string restrict() const = 0;
    virtual void setRestrict(const std::string& value) = 0;
    // Signed, so the type itself does not rule out a negative count; an implementation has to
    // decide what that means.
    virtual std::int32_t maxChars() const = 0;
    virtual void setMaxChars(std::int32_t value) = 0;
    virtual bool password() const = 0;
    virtual void setPassword(bool value) = 0;
    virtual std::int32_t textColor() const = 0;
    virtual void setTextColor(std::int32_t value) = 0;
};

// Also independent of IMinimalText. It has no text colour member; formatting goes in as one
// dynamic object through setTextFormatProperties.
class IMinimalLabel : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalLabel);
    virtual std::string text() const = 0;
    virtual void setText(const std::string& value) = 0;
    virtual bool autoSize() const = 0;
    virtual void setAutoSize(bool value) = 0;
    virtual std::shared_ptr<rt::TextField> textField() const = 0;
    virtual void setTextFormatProperties(const Object& a0) = 0;
};

// Buttons are tied together by an equal group name and not by a shared group object, so the
// spelling of the name decides membership.
class IMinimalRadioButton : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalRadioButton);
    virtual bool selected() const = 0;
    virtual void setSelected(bool value) = 0;
    virtual std::string label() const = 0;
    virtual void setLabel(const std::string& value) = 0;
    virtual std::string groupName() const = 0;
    virtual void setGroupName(const std::string& value) = 0;
};

// Has the same label and selection members as the radio button, but no common type holds them.
// Code for both needs two casts or a template.
class IMinimalCheckBox : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalCheckBox);
    virtual std::string label() const = 0;
    virtual void setLabel(const std::string& value) = 0;
    virtual bool selected() const = 0;
    virtual void setSelected(bool value) = 0;
};

// Carries a selected state as well as a toggle flag, so selection can be read and set on a push
// button too. Its own skin method comes in addition to the inherited installSkins.
class IMinimalPushButton : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalPushButton);
    virtual std::string label() const = 0;
    virtual void setLabel(const std::string& value) = 0;
    virtual bool selected() const = 0;
    virtual void setSelected(bool value) = 0;
    virtual bool toggle() const = 0;
    virtual void setToggle(bool value) = 0;
    virtual void installButtonSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0) = 0;
};

// A scroll bar is not an IMinimalSlider. A dynamic cast from one to the other succeeds only for an
// object whose class implements both.
class IMinimalScrollBar : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalScrollBar);
    // Three doubles in a row: the compiler cannot catch swapped arguments, so check their order
    // against the implementation before calling.
    virtual void setSliderParams(double a0, double a1, double a2) = 0;
    virtual void setThumbPercent(double a0) = 0;
    virtual bool autoHide() const = 0;
    virtual void setAutoHide(bool value) = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    virtual double minimum() const = 0;
    virtual void setMinimum(double value) = 0;
    virtual double maximum() const = 0;
    virtual void setMaximum(double value) = 0;
    // Line and page sizes are whole numbers while value, minimum and maximum are doubles. A
    // fractional step passed here is truncated: 2.5 becomes 2.
    virtual std::int32_t lineSize() const = 0;
    virtual void setLineSize(std::int32_t value) = 0;
    virtual std::int32_t pageSize() const = 0;
    virtual void setPageSize(std::int32_t value) = 0;
    virtual void installScrollBarSkins(const std::shared_ptr<rt::DisplayObjectContainer>& a0, const std::shared_ptr<rt::DisplayObjectContainer>& a1, const std::shared_ptr<rt::DisplayObjectContainer>& a2, const std::shared_ptr<rt::DisplayObjectContainer>& a3 = {}) = 0;
};

// The item members that the list and the combo box share.
class IMinimalItemList : public virtual IMinimalComponent {
public:
    // The list and the combo box both inherit this member set, so a change here reaches both. The
    // class has no DORVEL_INTERFACE line of its own; its two derived contracts each have one.
    virtual void addItem(const Object& a0) = 0;
    virtual void addItemAt(const Object& a0, std::int32_t a1) = 0;
    virtual void removeItem(const Object& a0) = 0;
    virtual void removeItemAt(std::int32_t a0) = 0;
    virtual void removeAll() = 0;
    // The selection can be addressed by index or by item. An implementation must keep both in
    // step, also when items are added or removed in front of the selected one.
    virtual std::int32_t selectedIndex() const = 0;
    virtual void setSelectedIndex(std::int32_t value) = 0;
    virtual Object selectedItem() const = 0;
    virtual void setSelectedItem(const Object& value) = 0;
    // Unsigned, so the full range up to 0xFFFFFFFF fits. Assigning such a value to the signed
    // colours of the text controls would turn it into -1.
    virtual std::uint32_t defaultColor() const = 0;
    virtual void setDefaultColor(std::uint32_t value) = 0;
    virtual std::uint32_t selectedColor() const = 0;
    virtual void setSelectedColor(std::uint32_t value) = 0;
    virtual std::uint32_t rolloverColor() const = 0;
    virtual void setRolloverColor(std::uint32_t value) = 0;
    virtual double listItemHeight() const = 0;
    virtual void setListItemHeight(double value) = 0;
};

// Adds bulk replacement of the items, the row class and row colouring. These members are repeated
// in IMinimalComboBox, so code that holds just an IMinimalItemList cannot reach them.
class IMinimalList : public virtual IMinimalItemList {
public:
    DORVEL_INTERFACE(IMinimalList);
    virtual List items() const = 0;
    virtual void setItems(const List& value) = 0;
    // The row class travels as a reference to a class and not as an object, which leaves the
    // making of rows to the control.
    virtual ClassReference listItemClass() const = 0;
    virtual void setListItemClass(const ClassReference& value) = 0;
    virtual std::uint32_t alternateColor() const = 0;
    virtual void setAlternateColor(std::uint32_t value) = 0;
    virtual bool alternateRows() const = 0;
    virtual void setAlternateRows(bool value) = 0;
    virtual bool autoHideScrollBar() const = 0;
    virtual void setAutoHideScrollBar(bool value) = 0;
    virtual void setTextFormatProperties(const Object& a0) = 0;
};

// An item list that opens and closes. Next to its own members it repeats those of IMinimalList
// from items to autoHideScrollBar, but not setTextFormatProperties.
class IMinimalComboBox : public virtual IMinimalItemList {
public:
    DORVEL_INTERFACE(IMinimalComboBox);
    // Overrides must use exactly this spelling. The flag is false when left out.
    virtual void closeDropedDownList(bool a0 = false) = 0;
    // A plain string, so the type does not limit the accepted positions and a misspelled one still
    // compiles.
    virtual std::string openPosition() const = 0;
    virtual void setOpenPosition(const std::string& value) = 0;
    virtual std::string defaultLabel() const = 0;
    virtual void setDefaultLabel(const std::string& value) = 0;
    virtual std::int32_t numVisibleItems() const = 0;
    virtual void setNumVisibleItems(std::int32_t value) = 0;
    virtual List items() const = 0;
    virtual void setItems(const List& value) = 0;
    virtual ClassReference listItemClass() const = 0;
    virtual void setListItemClass(const ClassReference& value) = 0;
    virtual std::uint32_t alternateColor() const = 0;
    virtual void setAlternateColor(std::uint32_t value) = 0;
    virtual bool alternateRows() const = 0;
    virtual void setAlternateRows(bool value) = 0;
    virtual bool autoHideScrollBar() const = 0;
    virtual void setAutoHideScrollBar(bool value) = 0;
    // Read-only: the contract can close the list with closeDropedDownList but has no call that
    // opens it.
    virtual bool isOpen() const = 0;
    virtual bool useTransition() const = 0;
    virtual void setUseTransition(bool value) = 0;
};

// The panel colour is signed and the grid colour unsigned, so moving a value between the two needs
// a conversion.
class IMinimalPanel : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalPanel);
    virtual bool shadow() const = 0;
    virtual void setShadow(bool value) = 0;
    virtual std::int32_t color() const = 0;
    virtual void setColor(std::int32_t value) = 0;
    virtual std::int32_t gridSize() const = 0;
    virtual void setGridSize(std::int32_t value) = 0;
    virtual bool showGrid() const = 0;
    virtual void setShowGrid(bool value) = 0;
    virtual std::uint32_t gridColor() const = 0;
    virtual void setGridColor(std::uint32_t value) = 0;
    // The name is part of the contract as it is spelled; an override with another spelling leaves
    // the class abstract. Without a second argument, a1 is an empty string.
    virtual void istallPanelSkin(const std::shared_ptr<rt::DisplayObjectContainer>& a0, const std::string& a1 = {}) = 0;
};

// Offers child handling under the usual display list names, but is not itself a display container
// by type. Children must go in through these methods for the box to know of them.
class IMinimalHBox : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalHBox);
    virtual std::shared_ptr<rt::DisplayObject> addChild(const std::shared_ptr<rt::DisplayObject>& a0) = 0;
    virtual std::shared_ptr<rt::DisplayObject> addChildAt(const std::shared_ptr<rt::DisplayObject>& a0, std::int32_t a1) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeChild(const std::shared_ptr<rt::DisplayObject>& a0) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeChildAt(std::int32_t a0) = 0;
    virtual double spacing() const = 0;
    virtual void setSpacing(double value) = 0;
    virtual std::string alignment() const = 0;
    virtual void setAlignment(const std::string& value) = 0;
};

// Matches IMinimalHBox member for member, yet the two have just IMinimalComponent in common. Keep
// them alike when changing either.
class IMinimalVBox : public virtual IMinimalComponent {
public:
    DORVEL_INTERFACE(IMinimalVBox);
    virtual std::shared_ptr<rt::DisplayObject> addChild(const std::shared_ptr<rt::DisplayObject>& a0) = 0;
    virtual std::shared_ptr<rt::DisplayObject> addChildAt(const std::shared_ptr<rt::DisplayObject>& a0, std::int32_t a1) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeChild(const std::shared_ptr<rt::DisplayObject>& a0) = 0;
    virtual std::shared_ptr<rt::DisplayObject> removeChildAt(std::int32_t a0) = 0;
    virtual double spacing() const = 0;
    virtual void setSpacing(double value) = 0;
    virtual std::string alignment() const = 0;
    virtual void setAlignment(const std::string& value) = 0;
};

// A carrier for seven containers, not a control: it has no size, position or cleanup, and needs
// its own virtual destructor for that reason. A getter may return null, since nothing here
// requires each part to be set.
class IMinimalComboBoxSkinSet {
public:
    DORVEL_INTERFACE(IMinimalComboBoxSkinSet);
    virtual ~IMinimalComboBoxSkinSet() = default;
    virtual std::shared_ptr<rt::DisplayObjectContainer> dropDownLabelButtonSkin() const = 0;
    virtual void setDropDownLabelButtonSkin(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> dropDownButtonSkin() const = 0;
    virtual void setDropDownButtonSkin(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> upButtonSkin() const = 0;
    virtual void setUpButtonSkin(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> downButtonSkin() const = 0;
    virtual void setDownButtonSkin(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> sliderSkin() const = 0;
    virtual void setSliderSkin(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> sliderBackground() const = 0;
    virtual void setSliderBackground(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObjectContainer> listPanelBackground() const = 0;
    virtual void setListPanelBackground(const std::shared_ptr<rt::DisplayObjectContainer>& value) = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
