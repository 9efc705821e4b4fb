/*
 * Declares abstract classes for menus, video, lists, bars and small buttons; there is no code to
 * run here, just signatures that callers and implementers must agree on. The contracts derive
 * virtually from a common base, so a class that combines several of them holds that base once.
 * Most settings are write-only, which leaves a caller to remember what it set. Widgets are handed
 * over as shared pointers, and loosely typed data travels as List, Object or std::any, whose
 * contents are checked at run time. Default arguments come from the type the call is made through,
 * so an override should repeat the same values.
 */
#pragma once
// Contracts of further components that this build does not carry: no
// class implements them and the library hands none of them out. This
// library's ISoundButton is unrelated to the game library's.

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/ContractTypes.hpp"
#include "serviceBase/IServiceObjectBase.hpp"
#include "services/videoService/interfaces/IVideoService.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace utilities::nimboComponentLibrary::interfaces {

using contracts::ClassReference;
using contracts::List;
using contracts::Object;

using IMediaStreamObject = services::videoService::interfaces::IMediaStreamObject;
using IVideoService = services::videoService::interfaces::IVideoService;
// Argument types of the colour and mailbox buttons, named only.
class IViewService;
// A declaration is enough for a shared pointer parameter. Code that calls methods on either type
// must include its full definition first.
class IColorScheme;

// Tabs are added and removed by string but selected by number. No method here converts one into
// the other, so the caller has to keep track of the order.
class ITabMenu : public virtual utilityBase::IUtilityObjectBase {
public:
    // The macro is given the name of the class it stands in, so a contract copied to start a new
    // one needs both names changed.
    DORVEL_INTERFACE(ITabMenu);
    virtual void loadTabMenu(const std::string& a0, const List& a1) = 0;
    virtual void addTab(const std::string& a0) = 0;
    virtual void removeTab(const std::string& a0) = 0;
    virtual std::uint32_t selectedTab() const = 0;
    // The index is unsigned: -1 passed here arrives as 4294967295, so it cannot serve as a plain
    // "no tab" value.
    virtual void setSelectedTab(std::uint32_t value) = 0;
    virtual void setFontSize(std::uint32_t value) = 0;
    virtual void setFontColor(std::uint32_t value) = 0;
    virtual void destroy() = 0;
};

// A bag of settings with a getter and a setter for each value, apart from the STYLE names, which
// can just be read. Each of the seven controls has a skin path and an x and y, while the
// background has a path alone. Positions are doubles, so fractions and negative values can be
// expressed.
class IVideoPlayerSkinData : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IVideoPlayerSkinData);
    // These are virtual functions and not constants, so a caller needs an object to read them, for
    // instance the one from IVideoPlayer::getVideoPlayerSkin.
    virtual std::string STYLE_PLAY_PAUSE() const = 0;
    virtual std::string STYLE_PLAY_STOP() const = 0;
    virtual std::string STYLE_PLAY_SEPARATE() const = 0;
    virtual std::string STYLE_TOP_LEFT() const = 0;
    virtual std::string STYLE_TOP_RIGHT() const = 0;
    virtual std::string STYLE_BOTTOM_LEFT() const = 0;
    virtual std::string STYLE_BOTTOM_RIGHT() const = 0;
    virtual bool chromeEnabled() const = 0;
    virtual void setChromeEnabled(bool value) = 0;
    virtual std::string playPauseStyle() const = 0;
    // Styles and alignment are plain strings. The compiler accepts any text in either, so an
    // implementation has to decide at run time what to do with an unknown one.
    virtual void setPlayPauseStyle(const std::string& value) = 0;
    virtual std::string backgroundSkinPath() const = 0;
    virtual void setBackgroundSkinPath(const std::string& value) = 0;
    virtual std::string playSkinPath() const = 0;
    virtual void setPlaySkinPath(const std::string& value) = 0;
    virtual double playX() const = 0;
    virtual void setPlayX(double value) = 0;
    virtual double playY() const = 0;
    virtual void setPlayY(double value) = 0;
    virtual std::string pauseSkinPath() const = 0;
    virtual void setPauseSkinPath(const std::string& value) = 0;
    virtual double pauseX() const = 0;
    virtual void setPauseX(double value) = 0;
    virtual double pauseY() const = 0;
    virtual void setPauseY(double value) = 0;
    virtual std::string stopSkinPath() const = 0;
    virtual void setStopSkinPath(const std::string& value) = 0;
    virtual double stopX() const = 0;
    virtual void setStopX(double value) = 0;
    virtual double stopY() const = 0;
    virtual void setStopY(double value) = 0;
    virtual std::string nextSkinPath() const = 0;
    virtual void setNextSkinPath(const std::string& value) = 0;
    virtual double nextX() const = 0;
    virtual void setNextX(double value) = 0;
    virtual double nextY() const = 0;
    virtual void setNextY(double value) = 0;
    virtual std::string prevSkinPath() const = 0;
    virtual void setPrevSkinPath(const std::string& value) = 0;
    virtual double prevX() const = 0;
    virtual void setPrevX(double value) = 0;
    virtual double prevY() const = 0;
    virtual void setPrevY(double value) = 0;
    virtual std::string fsSkinPath() const = 0;
    virtual void setFsSkinPath(const std::string& value) = 0;
    virtual double fsX() const = 0;
    virtual void setFsX(double value) = 0;
    virtual double fsY() const = 0;
    virtual void setFsY(double value) = 0;
    virtual std::string closeSkinPath() const = 0;
    virtual void setCloseSkinPath(const std::string& value) = 0;
    virtual double closeX() const = 0;
    virtual void setCloseX(double value) = 0;
    virtual double closeY() const = 0;
    virtual void setCloseY(double value) = 0;
    // The size is a double here but an unsigned integer in IVideoPlayer. A width of 320.5 handed
    // from this object to the player is cut to 320.
    virtual double videoWidth() const = 0;
    virtual void setVideoWidth(double value) = 0;
    virtual double videoHeight() const = 0;
    virtual void setVideoHeight(double value) = 0;
    virtual std::string align() const = 0;
    virtual void setAlign(const std::string& value) = 0;
    virtual bool stopMovieSounds() const = 0;
    virtual void setStopMovieSounds(bool value) = 0;
    // Can be read back here, whereas IVideoPlayer offers just the setter.
    virtual bool autoPlay() const = 0;
    virtual void setAutoPlay(bool value) = 0;
    virtual void destroy() = 0;
};

// Colours and font settings have no getters, so a caller that wants to restore a former look must
// keep the old values itself.
class IListMenu : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IListMenu);
    // A call with a list and three numbers runs with a4 true and a5 false. Setting a5 means
    // spelling out a4 as well, and a number passed for either turns into true unless it is zero.
    virtual void addList(const List& a0, double a1, double a2, double a3, bool a4 = true, bool a5 = false) = 0;
    virtual void refreshList(const List& a0) = 0;
    // Takes a List even for a single entry, so one item has to be wrapped first.
    virtual void addListItem(const List& a0) = 0;
    virtual void setBackgroundColor(std::uint32_t value) = 0;
    virtual void setBorderColor(std::uint32_t value) = 0;
    virtual void setListItemOddBackgroundColor(std::uint32_t value) = 0;
    virtual void setListItemEvenBackgroundColor(std::uint32_t value) = 0;
    virtual void setListItemOverColor(std::uint32_t value) = 0;
    virtual void setListItemSelectedColor(std::uint32_t value) = 0;
    virtual void setListItemBorderColor(std::uint32_t value) = 0;
    virtual void setFontSize(std::uint32_t value) = 0;
    virtual void setFontColor(std::uint32_t value) = 0;
    virtual std::uint32_t selectedIndex() const = 0;
    virtual void setSelectedIndex(std::uint32_t value) = 0;
    virtual void destroy() = 0;
};

// The smallest contract of the set: add the button, reach its clip, destroy it. It has no getter
// for a sound state.
class ISoundButton : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ISoundButton);
    virtual void addButton() = 0;
    // The caller shares ownership of the clip. The type allows an empty pointer, so test it before
    // use.
    virtual std::shared_ptr<rt::MovieClip> instance() const = 0;
    virtual void destroy() = 0;
};

// A write-only contract: text, look and limits go in and nothing can be read back.
class IToolTip : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IToolTip);
    virtual void addToolTip(const std::string& a0) = 0;
    virtual void setBorderColor(std::uint32_t value) = 0;
    virtual void setBorderThickness(std::uint32_t value) = 0;
    virtual void setFillColor(std::uint32_t value) = 0;
    virtual void setFontSize(std::uint32_t value) = 0;
    virtual void setFontColor(std::uint32_t value) = 0;
    virtual void setToolTipWidth(std::uint32_t value) = 0;
    // These four limits are setters too, although their names lack the "set" of the others. They
    // are separate calls, so an implementation can meet a minimum above the maximum while a caller
    // changes both.
    virtual void xMin(double a0) = 0;
    virtual void xMax(double a0) = 0;
    virtual void yMin(double a0) = 0;
    virtual void yMax(double a0) = 0;
    // The signature names no unit, so caller and implementation must agree on one.
    virtual void setDelay(double value) = 0;
    virtual void destroy() = 0;
};

// The widest contract here. Data is grouped under category strings, tiles and data are handed over
// as Lists, and paging can be driven by outside buttons or by direct calls.
class ITileList : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ITileList);
    virtual void init(const List& a0) = 0;
    virtual std::uint32_t addTilesToList(const List& a0) = 0;
    virtual List removeTilesFromList(std::uint32_t a0) = 0;
    virtual void destroy() = 0;
    virtual void addDataToCategory(const std::string& a0, const List& a1, bool a2 = false) = 0;
    virtual List removeDataFromCategory(const std::string& a0, const List& a1) = 0;
    // The bool lets a caller see the outcome, which the void methods around it cannot report.
    virtual bool changeCategory(const std::string& a0) = 0;
    virtual List removeCategory(const std::string& a0) = 0;
    // Removal takes the button pointer again, so the caller must keep hold of what it passed in
    // here.
    virtual void addNextButton(const std::shared_ptr<INimboButton>& a0) = 0;
    virtual void removeNextButton(const std::shared_ptr<INimboButton>& a0) = 0;
    // Calling it without an argument is the same as passing -1, so an implementation must treat -1
    // as a value of its own and not as a plain count.
    virtual void scrollNext(std::int32_t a0 = -1) = 0;
    virtual void addPreviousButton(const std::shared_ptr<INimboButton>& a0) = 0;
    virtual void removePreviousButton(const std::shared_ptr<INimboButton>& a0) = 0;
    virtual void scrollPrevious(std::int32_t a0 = -1) = 0;
    virtual void scrollToData(const std::any& a0) = 0;
    virtual void setAllowEmptyTilesOnEnd(bool value) = 0;
    virtual void setHideDisabledNextPreviousButtons(bool value) = 0;
    virtual void setTileScrollStep(std::uint32_t value) = 0;
    virtual void setAllowMouseEvents(bool value) = 0;
    virtual void displayToolTips(bool a0, const std::string& a1 = "ToolTipString") = 0;
    virtual void resetDefaultToolTipSettings() = 0;
    // The value's type is known just at run time. A string literal is stored as a const char
    // pointer, so reading it back as std::string with any_cast throws; pass a std::string when one
    // is expected.
    virtual void setTooltipProperties(const std::string& a0, const std::any& a1) = 0;
    virtual std::uint32_t currentPage() const = 0;
    virtual std::uint32_t totalPages() const = 0;
    virtual void addTilesForPreloadCache(const List& a0, bool a1 = true) = 0;
    virtual List removeTilesForPreloadCached(std::uint32_t a0, bool a1 = true) = 0;
    virtual void setEnableTweening(bool value) = 0;
    virtual void setTweenTransition(const std::string& value) = 0;
    virtual void setTweenTimeBetweenTiles(double value) = 0;
    virtual std::string currentCategory() const = 0;
    virtual List getDataArrayByCategory(const std::string& a0) = 0;
    // The result may hold no value, so check has_value before casting.
    virtual std::any getFrontData() = 0;
    // Signed, unlike the page numbers above, so a negative result is possible and must be tested
    // before it is used as an index.
    virtual std::int32_t currentSelectedIndex() const = 0;
    virtual List currentCategoryData() const = 0;
    virtual std::shared_ptr<rt::DisplayObject> getContainerTileBySlotIndex(std::int32_t a0) = 0;
};

// Sizes and colours are unsigned integers while the shown value is a double. Nothing can be read
// back, including the value.
class IStatusBar : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IStatusBar);
    // Without an argument the string is empty, which an implementation has to accept.
    virtual void loadStatusBar(const std::string& a0 = {}) = 0;
    virtual void setFontSize(std::uint32_t value) = 0;
    virtual void setBarWidth(std::uint32_t value) = 0;
    virtual void setBarHeight(std::uint32_t value) = 0;
    virtual void setFillColor(std::uint32_t value) = 0;
    virtual void setBorderColor(std::uint32_t value) = 0;
    virtual void setFontColor(std::uint32_t value) = 0;
    virtual void setBackgroundColor(std::uint32_t value) = 0;
    virtual void setShowText(bool value) = 0;
    // The type fixes no range: 0.5 and 50 both compile, so both sides must agree on the scale.
    virtual void setStatusValue(double value) = 0;
    virtual void destroy() = 0;
};

// Sizes are doubles here, unlike the whole numbers of IStatusBar. The selected index is the one
// setting that can be read back.
class IComboBox : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IComboBox);
    virtual void loadComboBox(const List& a0) = 0;
    virtual void setSkinPath(const std::string& value) = 0;
    // An unsigned result has no negative value to mean that nothing is chosen, so an empty list
    // needs its own agreement.
    virtual std::uint32_t selectedIndex() const = 0;
    virtual void setSelectedIndex(std::uint32_t value) = 0;
    virtual void setComboBoxWidth(double value) = 0;
    virtual void setComboBoxHeight(double value) = 0;
    virtual void setListItemHeight(double value) = 0;
    virtual void setUseScrollBar(bool value) = 0;
    virtual void destroy() = 0;
};

// The two flags can be read, but the text cannot, so a caller that needs it later must keep a
// copy.
class ITextArea : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ITextArea);
    // The options default to an empty Object, so an implementation must cope with each option
    // being absent.
    virtual void addTextArea(const std::string& a0, double a1, double a2, const Object& a3 = {}) = 0;
    virtual void setText(const std::string& a0, bool a1 = false) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool value) = 0;
    virtual bool selectable() const = 0;
    virtual void setSelectable(bool value) = 0;
    virtual void destroy() = 0;
};

// Position and content height can both be changed after the bar was added. The contract does not
// tie them together, so an implementation must decide what happens to the position when the
// content gets shorter.
class IScrollBar : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IScrollBar);
    // addScrollbar(200) runs with false, 0, an empty display object pointer and an empty string.
    // The pointer must therefore be tested before use, and giving a4 means giving the three
    // arguments before it.
    virtual void addScrollbar(double a0, bool a1 = false, double a2 = 0, const std::shared_ptr<rt::DisplayObject>& a3 = {}, const std::string& a4 = {}) = 0;
    virtual double scrollPosition() const = 0;
    virtual void setScrollPosition(double value) = 0;
    virtual double contentHeight() const = 0;
    virtual void setContentHeight(double value) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool value) = 0;
    virtual void addWheelEvent(const std::shared_ptr<rt::DisplayObject>& a0, bool a1 = false) = 0;
    virtual void destroy() = 0;
};

// Works with the two types that are merely declared above, so a caller must get those objects
// elsewhere.
class IColorSelectorIconButton : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IColorSelectorIconButton);
    virtual void init(const std::shared_ptr<IViewService>& a0, const List& a1, const std::shared_ptr<IColorScheme>& a2, const std::shared_ptr<IColorScheme>& a3) = 0;
    virtual void previewColorSelected(const std::shared_ptr<IColorScheme>& a0, bool a1) = 0;
    virtual void setViewId(std::uint32_t value) = 0;
    virtual void setViewX(double value) = 0;
    virtual void setViewY(double value) = 0;
    // The two schemes have the same type, so swapping them compiles without a warning; keep the
    // order when overriding or calling. The same holds for the last two arguments of init.
    virtual void colorSelectionConfirmed(const std::shared_ptr<IColorScheme>& a0, const std::shared_ptr<IColorScheme>& a1, bool a2) = 0;
    virtual void destroy() = 0;
};

// Skin and skin set names come from virtual functions, so their text belongs to the
// implementation. Callers should ask the object and not repeat the text.
class IQuibPostMailboxIconButton : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IQuibPostMailboxIconButton);
    virtual std::string NO_MAIL_SKIN() const = 0;
    virtual std::string MAIL_SKIN() const = 0;
    virtual std::string NEW_MAIL_SKIN() const = 0;
    virtual std::string DOCK_SKINSET() const = 0;
    virtual std::string ROOM_SKINSET() const = 0;
    virtual void init(const std::string& a0, const std::shared_ptr<IViewService>& a1) = 0;
    // Takes a string and returns nothing, so a caller cannot learn from the call whether the name
    // was accepted.
    virtual void toggleButton(const std::string& a0) = 0;
    virtual std::shared_ptr<rt::MovieClip> instance() const = 0;
    virtual void destroy() = 0;
};

// Holds a path, a stream object and a display object for the video side by side, each with getter
// and setter. The service can be read but not replaced through this contract.
class IVideoPlayer : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IVideoPlayer);
    virtual std::string videoPath() const = 0;
    virtual void setVideoPath(const std::string& value) = 0;
    virtual std::shared_ptr<IVideoService> videoService() const = 0;
    virtual bool autoHide() const = 0;
    virtual void setAutoHide(bool value) = 0;
    virtual void setSkin(const std::string& value) = 0;
    virtual std::uint32_t videoWidth() const = 0;
    virtual void setVideoWidth(std::uint32_t value) = 0;
    virtual std::uint32_t videoHeight() const = 0;
    virtual void setVideoHeight(std::uint32_t value) = 0;
    virtual void setFullScreen(bool value) = 0;
    virtual void setAutoPlay(bool value) = 0;
    virtual void setBackgroundColor(std::uint32_t value) = 0;
    virtual std::shared_ptr<IMediaStreamObject> videoStreamObject() const = 0;
    virtual void setVideoStreamObject(const std::shared_ptr<IMediaStreamObject>& value) = 0;
    virtual std::shared_ptr<rt::DisplayObject> video() const = 0;
    virtual void setVideo(const std::shared_ptr<rt::DisplayObject>& value) = 0;
    // Both start methods take an Object, so a missing or misspelt entry is not found by the
    // compiler.
    virtual void startStream(const Object& a0) = 0;
    virtual void startMovie(const Object& a0) = 0;
    // Flips a state that no getter here reports, so a caller has to keep count of its own calls.
    virtual void toggleMoviePause() = 0;
    virtual std::shared_ptr<IVideoPlayerSkinData> getVideoPlayerSkin() = 0;
    // The first argument may hold any type and the second is an empty Object if left out; an
    // implementation must test both before using them.
    virtual void newVideoPlayer(const std::any& a0, const Object& a1 = {}) = 0;
    virtual void changePlaylist(const std::any& a0) = 0;
    virtual void changeVideo(const std::string& a0) = 0;
    // This pair and the attach and detach pair take no arguments, so they act on state the player
    // already holds.
    virtual void setVideoObject() = 0;
    virtual void unsetVideoObject() = 0;
    virtual void attachMovie() = 0;
    virtual void detachMovie() = 0;
    virtual void returnEvent(const std::string& a0) = 0;
    virtual void destroy() = 0;
};

// The one contract here built on the service base and not the utility base, so it cannot be passed
// where an IUtilityObjectBase is expected. It also declares no destroy of its own.
class ICheckBox : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ICheckBox);
    virtual std::shared_ptr<rt::MovieClip> instance() const = 0;
    virtual bool checked() const = 0;
    virtual void setChecked(bool value) = 0;
    virtual bool disabled() const = 0;
    virtual void setDisabled(bool value) = 0;
};

// A panel is filled by one load call and then changed entry by entry through updateCollectible.
class ICollectiblePanel : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ICollectiblePanel);
    // Both lists share a type and so do both strings, so arguments in the wrong order still
    // compile.
    virtual void loadPanel(const List& a0, const List& a1, const std::string& a2, const std::string& a3) = 0;
    // Signed, unlike the widths of the status bar and video player, so zero and negative widths
    // reach the implementation unchanged.
    virtual void setPanelWidth(std::int32_t value) = 0;
    virtual void updateCollectible(std::uint32_t a0, const std::string& a1) = 0;
    virtual std::string id() const = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
