/*
 * Holds the steps that the concrete screen proxies share: choosing a skin, making and filling text
 * fields, showing and hiding, and passing events on. initialize supplies the collaborators these
 * steps use, and a subclass's loadComponent puts the steps in order. Because a receiver may end
 * the proxy while handling an event, forwarding works on a copy of the receiver and later work
 * depends on a life token. destroy runs the subclass's removal while the references are still in
 * place, then lets go of them.
 */
#include "gameBase/screens/ScreenProxy.hpp"

#include "base/DebugOutput.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/components/PlateButton.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/render/Graphics.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"

namespace gameBase {

std::shared_ptr<ScreenTexts::ILocalizationObject> ScreenTexts::object(const ServiceAggregation* aggregation,
                                                                     const std::string& assetName) {
    // The flag is set only when there is an aggregation, so an early call without one does not use
    // up the single request. After that the result stays, even a null one, and a different asset
    // name is ignored.
    if (!asked_ && aggregation) {
        asked_ = true;
        assetName_ = assetName;
        object_ = aggregation->getTranslationObject(assetName);
    }
    return object_;
}

ScreenProxy::ScreenProxy() : texts_(std::make_shared<ScreenTexts>()) {}

void ScreenProxy::trace(const std::string& text) const { base::debugOutput("[ScreenProxy] " + text); }

void ScreenProxy::initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                             std::shared_ptr<ServiceAggregation> aggregation,
                             std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                             std::shared_ptr<rt::Sprite> uiContainer) {
    core_ = core;
    config_ = std::move(config);
    aggregation_ = std::move(aggregation);
    assets_ = std::move(assets);
    uiContainer_ = std::move(uiContainer);
}

void ScreenProxy::setHandler(Receiver receiver) {
    // An empty receiver is ignored and the earlier one stays in force.
    if (receiver) receiver_ = std::move(receiver);
}

void ScreenProxy::dispathEventWithHandler(rt::Event& event) {
    if (!receiver_) {
        trace("no receiver for " + event.type());
        return;
    }
    // A copy: the receiver may destroy this proxy (an exit unloads the game).
    Receiver receiver = receiver_;
    receiver(event);
}

// The posted task does nothing itself; its capture owns the component, which lives at least until
// the loop lets go of the task.
void ScreenProxy::releaseLater(std::shared_ptr<void> component) {
    if (!component) return;
    rt::EventLoop::current().post([keep = std::move(component)] {});
}

void ScreenProxy::forwardThen(rt::Event& event, const std::function<void()>& after) {
    // The watch is taken before the dispatch, as life_ itself may be gone afterwards. It must be
    // tested before `after` runs, since the callbacks passed in use the proxy.
    auto alive = life_.watch();
    dispathEventWithHandler(event);
    if (alive && after) after();
}

void ScreenProxy::show(const std::shared_ptr<rt::DisplayObject>& view) {
    if (uiContainer_ && view) uiContainer_->addChild(view);
}

void ScreenProxy::hideComponent(rt::Event*) {
    if (!uiContainer_) return;
    // The parent is compared first, so a view that is not showing, or sits in some other
    // container, is left alone.
    if (screenContainer_ && screenContainer_->parent() == uiContainer_.get()) {
        uiContainer_->removeChild(screenContainer_.get());
        return;
    }
    if (auto component = componentView(); component && component->parent() == uiContainer_.get())
        uiContainer_->removeChild(component.get());
}

void ScreenProxy::destroy() {
    if (auto view = screenView()) {
        // The components take their view out of its parent when destroyed.
        if (!view->parent()) {
            auto holder = std::make_shared<rt::Sprite>();
            holder->addChild(view);
        }
        removeComponent();
    }
    // Needs the UI container and the views, so it has to run before the resets below.
    hideComponent();
    screenContainer_.reset();
    dropComponent();
    core_ = nullptr;
    aggregation_.reset();
    assets_.reset();
    uiContainer_.reset();
}

std::shared_ptr<rt::Sprite> ScreenProxy::getDefaultScreenContainer(const std::string& header, double width,
                                                                   double height, std::uint32_t colour) {
    auto plate = std::make_shared<rt::Sprite>();
    auto& g = plate->graphics();
    g.beginFill(colour, 0.75);
    g.drawRect(0, 0, width, height);
    g.endFill();
    auto field = makeGameText(22, 0x3A1C71);
    field->setName(HEADER_FIELD_NAME);
    field->setText(header);
    // Half the width starting at a quarter of it centres the field: on the default 800 it spans
    // 200 to 600.
    field->setWidth(width / 2);
    field->setHeight(34);
    field->setX(width / 4);
    field->setY(10);
    plate->addChild(field);
    return plate;
}

bool ScreenProxy::setScreenContainer(const std::string& assetName, const std::string& header) {
    // The cast gives null when there are no assets or they are not a loader object, and the
    // default plate is then used.
    auto group = std::dynamic_pointer_cast<services::assetLoaderService::interfaces::IAssetLoaderObject>(assets_);
    std::shared_ptr<rt::Sprite> skin;
    if (group) {
        // A symbol library names the screen's symbol after the asset.
        skin = group->getAsset(assetName, assetName).as<rt::Sprite>();
        // The second choice is the asset itself as a sprite, the third a bitmap, which is wrapped
        // in a new sprite because the container has to be one.
        const auto file = group->getAsset(assetName);
        if (!skin) skin = file.as<rt::Sprite>();
        if (!skin) {
            if (auto picture = file.as<rt::Bitmap>()) {
                skin = std::make_shared<rt::Sprite>();
                skin->addChild(picture);
            }
        }
    }
    if (skin) {
        screenContainer_ = skin;
        return true;
    }
    screenContainer_ = getDefaultScreenContainer(header);
    return false;
}

std::shared_ptr<rt::TextField> ScreenProxy::addTextFieldToScreen(const std::string& name, double x, double y,
                                                                 const std::string& text,
                                                                 rt::DisplayObjectContainer* target) {
    // White: the library's instructions screen puts a dark glow around them.
    auto field = makeGameText(16, 0xFFFFFF);
    field->setName(name);
    field->setWordWrap(true);
    field->setMultiline(true);
    field->setWidth(600);
    field->setHeight(60);
    field->setX(x);
    field->setY(y);
    field->setText(text);
    // With no target and no screen container the field is still returned, but without a parent.
    if (!target) target = screenContainer_.get();
    if (target) target->addChild(field);
    return field;
}

void ScreenProxy::setL10nField(rt::TextField& field, const std::shared_ptr<ILocalizationObject>& texts,
                               const std::string& assetName, const std::string& key, const L10NParams& params,
                               bool warningEnabled) {
    // No localization object, no entry for the key and an empty text all count as missing.
    std::optional<std::string> text = texts ? texts->getL10nText(key, params) : std::nullopt;
    if (text && !text->empty()) {
        field.setText(*text);
        return;
    }
    if (!warningEnabled) {
        field.setText(key);
        return;
    }
    std::string notice = "Text is missing in L10N xml for field: " + field.name() + " (l10n_assetName: " + assetName +
                         ", " + key + ")";
    if (!params.empty()) {
        std::string list;
        // Null parameters are skipped, and the comma depends on what is already in the list, so
        // none is left dangling. Two parameters might read "params=[amt=1,amtPoints=10000]".
        for (const auto& p : params) {
            if (!p) continue;
            if (!list.empty()) list += ",";
            list += p->paramName().value_or("") + "=" + p->paramValue().value_or("");
        }
        notice += ", params=[" + list + "]";
    }
    field.setText(notice);
}

std::shared_ptr<ScreenProxy::ILocalizationObject> ScreenProxy::texts() {
    // Covers a null passed to setScreenTexts; this proxy then has a holder of its own.
    if (!texts_) texts_ = std::make_shared<ScreenTexts>();
    return texts_->object(aggregation_.get(), config_ ? config_->getL10N_assetName() : "translationText");
}

// The name actually used for the request wins over the configured one, so a notice names the asset
// that was asked. The fallback is static because a reference is returned.
const std::string& ScreenProxy::textAssetName() const {
    static const std::string fallback = "translationText";
    if (texts_ && !texts_->assetName().empty()) return texts_->assetName();
    return config_ ? config_->getL10N_assetName() : fallback;
}

} // namespace gameBase
