/*
 * Carries a colour scheme along with the usual service event data. The identifier passed to the
 * constructor tells a background change from a foreground one, and listeners read the scheme from
 * the event itself. The scheme is held by shared pointer, so the event and its clones refer to one
 * object.
 */
#pragma once
// The style service's event: a change of the foreground or background
// scheme, carrying the scheme now in effect (or none). "colorChange" is
// declared for listeners but never sent.

#include <memory>
#include <optional>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/styleService/interfaces/IColorScheme.hpp"

namespace services::styleService::events {

class StyleServiceEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* COLOR_BACKGROUND_CHANGE = "colorBackgroundChange";
    static constexpr const char* COLOR_FOREGROUND_CHANGE = "colorForegroundChange";
    static constexpr const char* COLOR_CHANGE = "colorChange";

    StyleServiceEvent(core::ICore* core, std::string serviceName, std::string eventIdentifier,
                      rt::Object* vessaTarget, std::optional<std::string> uniqueIdentifier = std::nullopt,
                      int viewID = -1, interfaces::ColorSchemePtr colorScheme = nullptr)
        : ServiceEventBase(core, std::move(serviceName), std::move(eventIdentifier), vessaTarget,
                           std::move(uniqueIdentifier), viewID),
          colorScheme_(std::move(colorScheme)) {}

    // Returns a reference to the member, which a later setColorScheme changes; copy the pointer to
    // keep the scheme beyond the event's life.
    const interfaces::ColorSchemePtr& colorScheme() const { return colorScheme_; }
    void setColorScheme(interfaces::ColorSchemePtr scheme) { colorScheme_ = std::move(scheme); }

    // Passes on each constructor argument, with the scheme as it stands now. A field added to this
    // class must be added here too, or clones will lose it.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<StyleServiceEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                   uniqueIdentifier(), viewID(), colorScheme_);
    }

private:
    interfaces::ColorSchemePtr colorScheme_;
};

} // namespace services::styleService::events
