/*
 * Defines an event that carries an area number, a level number and a transaction type on top of
 * the base event's fields. A sender picks one of the type strings, fills the payload through the
 * setters before sending, and listeners read it back through the getters. Cloning rebuilds the
 * event from the base's accessors and then copies the payload field by field.
 */
#pragma once
// Events of the area selection screen. UNLOCK_SELECTED and the two
// "SplashScreenEvent" types are declared for callers and never sent.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class AreaSelectionEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* READY = "AreaSelectionEvent_READY";
    static constexpr const char* AREA_SELECTED = "AreaSelectionEvent_AreaSelected";
    // Differs from the AREA_SELECTED text only in its prefix, so compare against the constants and
    // not against a part of the string.
    static constexpr const char* LEVEL_SELECTED = "LevelSelectionEvent_AreaSelected";
    static constexpr const char* LEVELSELECT_CLOSE = "AreaSelectionEvent_LEVELCLOSE";
    static constexpr const char* UNLOCK_SELECTED = "AreaSelectionEvent_UNLOCK";
    // LoadingBarMobileEvent uses the same two strings, so the type text alone does not tell which
    // class an event has.
    static constexpr const char* CLOSE_BUTTON_CLICKED = "SplashScreenEvent_closeButtonClicked";
    static constexpr const char* PLAY_BUTTON_CLICKED = "SplashScreenEvent_playButtonClicked";

    AreaSelectionEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
                       std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1,
                       bool bubbles = false, bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    void setAreaIDSelected(double v) { areaID_ = v; }
    double getAreaIDSelected() const { return areaID_; }
    void setLevelIDSelected(double v) { levelID_ = v; }
    double getLevelIDSelected() const { return levelID_; }
    void setTransactionType(std::string v) { transactionType_ = std::move(v); }
    const std::string& getTransactionType() const { return transactionType_; }

    // The copy gets the constructor's defaults for bubbles and cancelable, false for both.
    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<AreaSelectionEvent>(coreReference(), contentName(), eventIdentifier(),
                                                         vessaTarget(), uniqueIdentifier(), viewID());
        copy->areaID_ = areaID_;
        copy->levelID_ = levelID_;
        copy->transactionType_ = transactionType_;
        return copy;
    }

private:
    // Not-a-number marks an ID that was never set. It compares unequal even to itself, so test for
    // it with std::isnan and not with ==.
    double areaID_ = std::numeric_limits<double>::quiet_NaN();
    double levelID_ = std::numeric_limits<double>::quiet_NaN();
    std::string transactionType_;
};

} // namespace utilities::gameComponentLibrary::events
