#pragma once
// The common base of the arcade screens' proxies. A proxy fetches its
// component the first time the screen is needed, gives it the game's skin
// or a plain default plate, fills the screen's texts from the game's
// localized text asset, shows it in the game's UI container and forwards
// the component's button events to its receiver (the screen flow), which
// decides what comes next.
//
// The localization object is one for all proxies of a game (ScreenTexts,
// handed out by the flow), built on the first text that any screen sets.

#include <functional>
#include <memory>
#include <string>

#include "gameBase/interfaces/IScreenProxy.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/text/TextField.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"

namespace core {
class ICore;
}
namespace serviceBase {
class IServiceObjectBase;
}

namespace gameBase {

class GameFrameworkConfig;
class ServiceAggregation;

// The screens' shared localization object over the configuration's text
// asset, made on first use.
class ScreenTexts {
public:
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;
    // Null when the aggregation has no localization service or the asset
    // is missing (asked once).
    std::shared_ptr<ILocalizationObject> object(const ServiceAggregation* aggregation, const std::string& assetName);
    const std::string& assetName() const { return assetName_; }

private:
    std::shared_ptr<ILocalizationObject> object_;
    std::string assetName_;
    bool asked_ = false;
};

class ScreenProxy : public IScreenProxy {
public:
    using ILocalizationObject = services::localizationService::interfaces::ILocalizationObject;
    using L10NParams = services::localizationService::interfaces::L10NParams;
    static constexpr const char* DEFAULT_FIELD_TEXT = "Text is not assigned.";
    static constexpr const char* HEADER_FIELD_NAME = "screenHeader_tf";

    ScreenProxy();
    ~ScreenProxy() override = default;
    ScreenProxy(const ScreenProxy&) = delete;
    ScreenProxy& operator=(const ScreenProxy&) = delete;

    virtual void initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                            std::shared_ptr<ServiceAggregation> aggregation,
                            std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                            std::shared_ptr<rt::Sprite> uiContainer);
    void setHandler(Receiver receiver) override;
    // Shows the screen; nothing in the base.
    void loadComponent(rt::Event* = nullptr) override {}
    // Takes the screen container out of the UI container when it is there,
    // else the component when that is there.
    virtual void hideComponent(rt::Event* event = nullptr);
    // Unwires and destroys the component; nothing in the base.
    void removeComponent(rt::Event* = nullptr) override {}
    // Takes the component down (when the screen was made) and drops every reference.
    void destroy() override;
    // Hands the event to the receiver; without one it only traces.
    void dispathEventWithHandler(rt::Event& event);

    // The screens share one localization object.
    void setScreenTexts(std::shared_ptr<ScreenTexts> texts) { texts_ = std::move(texts); }

    // The named skin of the asset group as the screen container (true);
    // without one the default plate with the header (false).
    bool setScreenContainer(const std::string& assetName, const std::string& header = "");
    // A plate filled with the colour at alpha 0.75, with a header field
    // "screenHeader_tf" at (width / 4, 10).
    static std::shared_ptr<rt::Sprite> getDefaultScreenContainer(const std::string& header = "", double width = 800,
                                                                 double height = 600, std::uint32_t colour = 0xFFFFCC);
    // A new unselectable field, 600 wide, added to the target (the screen
    // container unless given).
    std::shared_ptr<rt::TextField> addTextFieldToScreen(const std::string& name, double x, double y,
                                                        const std::string& text = DEFAULT_FIELD_TEXT,
                                                        rt::DisplayObjectContainer* target = nullptr);
    // The key's text (with the parameters) when the object has a non-empty
    // one; otherwise the missing-text notice with warnings on, the key
    // itself with them off.
    static void setL10nField(rt::TextField& field, const std::shared_ptr<ILocalizationObject>& texts,
                             const std::string& assetName, const std::string& key, const L10NParams& params = {},
                             bool warningEnabled = true);
    // Wires the component's events to the receiver; nothing in the base.
    virtual void initExternalDispatching() {}

    const std::shared_ptr<rt::Sprite>& screenContainer() const { return screenContainer_; }
    bool hasReceiver() const { return static_cast<bool>(receiver_); }

protected:
    // The screen's own view: the screen container, or for proxies whose
    // component is its own display (info bar, end screen) the component.
    virtual std::shared_ptr<rt::DisplayObject> screenView() const { return screenContainer_; }
    // The component as a display object, when it is one.
    virtual std::shared_ptr<rt::DisplayObject> componentView() const { return nullptr; }
    virtual bool hasComponent() const { return false; }
    virtual void dropComponent() {}
    // The shared localization object (may be null).
    std::shared_ptr<ILocalizationObject> texts();
    const std::string& textAssetName() const;
    void show(const std::shared_ptr<rt::DisplayObject>& view);
    // Keeps a component that may still be sending its event alive until the
    // loop's next turn (a receiver may take the screen down meanwhile).
    static void releaseLater(std::shared_ptr<void> component);
    // Destroys the component, releases it on the loop's next turn and drops it.
    template <class C>
    static void takeDown(std::shared_ptr<C>& component) {
        if (!component) return;
        component->destroy();
        releaseLater(component);
        component.reset();
    }
    // Hands the event to the receiver, then runs `after` unless the
    // receiver ended this proxy.
    void forwardThen(rt::Event& event, const std::function<void()>& after);
    void trace(const std::string& text) const;

    core::ICore* core_ = nullptr;
    std::shared_ptr<GameFrameworkConfig> config_;
    std::shared_ptr<ServiceAggregation> aggregation_;
    std::shared_ptr<serviceBase::IServiceObjectBase> assets_;
    std::shared_ptr<rt::Sprite> uiContainer_;
    std::shared_ptr<rt::Sprite> screenContainer_;
    Receiver receiver_;
    std::shared_ptr<ScreenTexts> texts_;
    rt::LifeToken life_;
};

} // namespace gameBase
