/*
 * Declares a button that is configured through setters and then started with addButton. Most
 * setters only store a value, which is read when the skin is loaded or the label applied, so they
 * belong before addButton. The skin is shared between the button, its display parent and the
 * caller, while the owning library is only referred to weakly. Readiness, the wanted enabled state
 * and the attached listeners are tracked by separate flags, because each can change without the
 * others.
 */
#pragma once
// The four-state skinned button (see interfaces/INimboButton.hpp).
// Pointer notices are taken on the skin, so the skin may be moved into a
// container of the caller's and the button keeps working.

#include <memory>
#include <string>

#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace utilities::nimboComponentLibrary {

class NimboButton final : public utilityBase::UtilityObjectBase, public interfaces::INimboButton {
public:
    // Names of the children a skin must have; showState reports each one it does not find.
    static constexpr const char* STATES[4] = {"skinOff", "skinOver", "skinDown", "skinDisabled"};

    NimboButton(core::ICore* core, std::string utilityName, std::shared_ptr<INimboComponentLibrary> library);
    ~NimboButton() override;

    void addButton() override;
    // Null until a sprite was given or the skin has loaded.
    std::shared_ptr<rt::Sprite> instance() const override { return skin_; }
    void setEnableButton(bool enabled) override;
    bool enableButton() const override { return enabled_; }
    void setEnableEvents(bool enabled) override;
    void setLabel(const std::string& label) override;
    std::string label() const override { return label_; }
    // Read by addButton alone, so a later change does not swap a skin already loaded.
    void setAssetPath(const std::string& path) override { skinPath_ = path; }
    void setLoadedAsset(const std::shared_ptr<rt::DisplayObject>& asset) override;
    void setButtonWidth(int width) override { width_ = width; }
    void setButtonHeight(int height) override { height_ = height; }
    // Takes effect the next time the label is applied; it does not reformat a label already shown.
    void setFontSize(double size) override { fontSize_ = size; }
    void setFontColor(int color) override { fontColor_ = color; }
    void setTextAlignment(const std::string& alignment) override { textAlignment_ = alignment; }
    void setHorizontalPadding(int padding) override { horizontalPadding_ = padding; }
    void setVerticalPadding(int padding) override { verticalPadding_ = padding; }
    rt::TextField* labelTextField() const override;
    // Must be set before the label is applied, or the label text is shown literally.
    void setLocalizationObject(
        const std::shared_ptr<services::localizationService::interfaces::ILocalizationObject>& object) override {
        localizationObject_ = object;
    }
    std::string STANDARD_BUTTON() const override;
    std::string CLOSE_BUTTON() const override;
    std::string SOUND_BUTTON() const override;
    std::string NEXT_PREVIOUS_BUTTON() const override;
    std::string SCROLL_BUTTON() const override;
    void destroy() override;

    // Once true it stays true, even after destroy.
    bool ready() const { return ready_; }
    // The state child shown now ("" when none of the four is shown alone).
    std::string shownState() const;
    double fontSize() const { return fontSize_; }

private:
    std::string prefixed(const char* path) const;
    void skinReady(rt::Event&);
    void skinFailed(rt::Event&);
    void stopWaiting();
    void build();
    void applyLabel();
    void pointerReaction(bool on);
    void showState(const char* state);
    void send(const char* type, int delta = 0);
    void onOver(rt::Event&);
    void onOut(rt::Event&);
    void onPress(rt::Event&);
    void onRelease(rt::Event&);
    void onClick(rt::Event&);
    void onWheel(rt::Event&);

    std::weak_ptr<INimboComponentLibrary> library_;
    std::shared_ptr<ISkinFactory> skinFactory_;
    std::shared_ptr<rt::Sprite> skin_;
    // Kept after loading, for its listeners are removed through it.
    std::shared_ptr<IComponentSkin> skinLoader_;
    // True once setLoadedAsset accepted a sprite.
    bool givenSkin_ = false;
    std::string skinPath_;
    std::string label_;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localizationObject_;
    double fontSize_ = 14;
    std::string textAlignment_ = "center";
    // What the caller asked for; it may be set before there is a skin.
    bool enabled_ = true;
    bool ready_ = false;
    // Whether pointerReaction last attached the listeners; the destructor reads it to see if there
    // is anything to detach.
    bool reacting_ = false;
    bool destroyed_ = false;
    int width_ = 0, height_ = 0;
    int fontColor_ = 153;
    int horizontalPadding_ = 6, verticalPadding_ = 0;
};

} // namespace utilities::nimboComponentLibrary
