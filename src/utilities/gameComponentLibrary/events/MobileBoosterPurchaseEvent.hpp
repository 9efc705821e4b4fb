/*
 * Defines an event that carries the details of a booster purchase: quantity, names, IDs, points
 * and a response of free type. The whole payload sits in one struct behind the setters and
 * getters, so cloning is a rebuild from the base's accessors followed by a single struct
 * assignment. A sender fills in what its event type needs and leaves the rest at the defaults, so
 * listeners should expect unset fields.
 */
#pragma once
// Events of the booster purchase hub; every type carries the prefix
// "LevelPreviewEvent". Listeners attach to the hub, so they never meet a level
// preview's events of equal strings. Only READY and PURCHASESUCCESS are sent.

#include <any>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class MobileBoosterPurchaseEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* READY = "LevelPreviewEvent_READY";
    static constexpr const char* PURCHASESUCCESS = "LevelPreviewEvent_PURCHASESUCCESS";
    static constexpr const char* PURCHASEFAIL = "LevelPreviewEvent_PURCHASEFAIL";
    static constexpr const char* UPDATEPOINTS = "LevelPreviewEvent_UPDATEPOINTS";
    static constexpr const char* UNLOCKLEVEL = "LevelPreviewEvent_UNLOCKLEVEL";
    static constexpr const char* BOOSTERPURCHASE = "LevelPreviewEvent_BOOSTERPURCHASE";

    MobileBoosterPurchaseEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
          std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
          bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // Numbers never set read as not-a-number.
    void setQty(double v) { payload_.qty = v; }
    double getQty() const { return payload_.qty; }
    void setBoostName(std::string v) { payload_.boostName = std::move(v); }
    const std::string& getBoostName() const { return payload_.boostName; }
    void setAreaID(double v) { payload_.areaID = v; }
    double getAreaID() const { return payload_.areaID; }
    void setExtendType(std::string v) { payload_.extendType = std::move(v); }
    const std::string& getExtendType() const { return payload_.extendType; }
    // The item ID is a number here but a string in LevelPreviewEvent, so passing one on to the
    // other needs a conversion.
    void setItemID(double v) { payload_.itemID = v; }
    double getItemID() const { return payload_.itemID; }
    void setESPoints(double v) { payload_.esPoints = v; }
    double getESPoints() const { return payload_.esPoints; }
    // Accepts a value of any copyable type. The reader must any_cast to exactly the stored type: a
    // wrong type throws from the value form and gives null from the pointer form. Before anything
    // is set, has_value() is false.
    void setResponseObj(std::any v) { payload_.responseObj = std::move(v); }
    const std::any& getResponseObj() const { return payload_.responseObj; }

private:
    // A field added to this struct is carried into clones without further changes, because
    // copyPayload assigns the struct as a whole.
    struct Payload {
        double qty = std::numeric_limits<double>::quiet_NaN();
        std::string boostName;
        double areaID = std::numeric_limits<double>::quiet_NaN();
        std::string extendType;
        double itemID = std::numeric_limits<double>::quiet_NaN();
        double esPoints = std::numeric_limits<double>::quiet_NaN();
        // Assigning the struct copies the contained value. If that value is a shared pointer, the
        // clone and the original refer to the same object.
        std::any responseObj;
    } payload_;

public:
    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<MobileBoosterPurchaseEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                            uniqueIdentifier(), viewID());
        // The new event starts with a default payload, and this overwrites all of it: a quantity
        // of 3 arrives as 3, and a number never set stays not-a-number.
        copyPayload(*copy);
        return copy;
    }

private:
    void copyPayload([[maybe_unused]] MobileBoosterPurchaseEvent& copy) const { copy.payload_ = payload_;}
};

} // namespace utilities::gameComponentLibrary::events
