/*
 * Defines an event that carries an item ID, a transaction type and an extend type for the win or
 * lose popup. The type string says what happened, and the payload, set before sending, says which
 * item and what kind of transaction it concerns. Cloning rebuilds the base part through its
 * accessors and copies each payload field separately.
 */
#pragma once
// Events of the win or lose popup. The lose screen also announces itself
// with WIN_READY; READY, LOSE_READY, EXTENDGAME and the two
// "LevelPreviewEvent" types are declared for callers and never sent.

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class MobileWinLoseScreenEvent : public utilityBase::UtilityEventBase {
public:
    // The popup's interface promises this type before loadScreen returns, and winREADY before
    // showWinScreen or showLoseScreen returns. A listener must therefore be attached before those
    // calls, or it misses the signal.
    static constexpr const char* windowReady = "MobileWinLoseScreenEvent_WINDOW_READY";
    static constexpr const char* winREADY = "MobileWinLoseScreenEvent_WIN_READY";
    static constexpr const char* keepPlaying = "MobileWinLoseScreenEvent_KEEP_PLAYING";
    static constexpr const char* buy = "MobileWinLoseScreenEvent_BUY";
    static constexpr const char* tryAgain = "MobileWinLoseScreenEvent_TRY_AGAIN";
    static constexpr const char* READY = "MobileWinLoseScreenEvent_READY";
    static constexpr const char* loseREADY = "MobileWinLoseScreenEvent_LOSE_READY";
    static constexpr const char* EXTENDGAME = "MobileWinLoseScreenEvent_EXTENDGAME";
    // These two strings equal the close and play types of LevelPreviewEvent, so a listener should
    // go by the object it is attached to and not by the text alone.
    static constexpr const char* CLOSE_BUTTON_CLICKED = "LevelPreviewEvent_closeButtonClicked";
    static constexpr const char* PLAY_BUTTON_CLICKED = "LevelPreviewEvent_playButtonClicked";

    MobileWinLoseScreenEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
                             std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1,
                             bool bubbles = false, bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    void setItemID(double v) { itemID_ = v; }
    double getItemID() const { return itemID_; }
    void setTransactionType(std::string v) { transactionType_ = std::move(v); }
    const std::string& getTransactionType() const { return transactionType_; }
    void setExtendType(std::string v) { extendType_ = std::move(v); }
    const std::string& getExtendType() const { return extendType_; }

    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<MobileWinLoseScreenEvent>(coreReference(), contentName(), eventIdentifier(),
                                                               vessaTarget(), uniqueIdentifier(), viewID());
        // Fields are copied one by one, so a new payload field needs its own line here; without it
        // a clone would carry the default.
        copy->itemID_ = itemID_;
        copy->transactionType_ = transactionType_;
        copy->extendType_ = extendType_;
        return copy;
    }

private:
    // Stays not-a-number until set, so an event without an item can be told from one whose item ID
    // is 0. Check it with std::isnan, since == fails for this value.
    double itemID_ = std::numeric_limits<double>::quiet_NaN();
    std::string transactionType_;
    std::string extendType_;
};

} // namespace utilities::gameComponentLibrary::events
