/*
 * Declares the interface of a dock category menu, the event that reports on it and an
 * implementation that needs no item data. A caller asks for retrieval or shows a category,
 * receives ITEMS_RETRIEVED and then reads the entries to display from the model. Scrolling and
 * adding or removing items have no effect in this implementation.
 */
#pragma once
// The web build's stand-in for the old host's dock category menu. It holds
// no owned items: its drop-down amounts and displayed item counts are
// random whole numbers from 0 to 9, made afresh at every call.

#include <memory>
#include <string>
#include <vector>

#include "base/FrameworkEventBase.hpp"
#include "serviceBase/ServiceObjectBase.hpp"

namespace services::staticDataService::interfaces {
// The forward declaration is enough for the shared pointer below; code that reads from the item
// needs the full type.
class IItemStaticModel;
}

namespace services::modelService {

class HostDockEvent : public base::FrameworkEventBase {
public:
    static constexpr const char* ITEMS_CHANGED = "HostDockEvent_ITEMS_CHANGED";
    static constexpr const char* DROP_DOWN_CHANGED = "HostDockEvent_DROP_DOWN_CHANGED";
    static constexpr const char* DROP_DOWN_FILTER_CHANGED = "HostDockEvent_DROP_DOWN_FILTER_CHANGED";
    static constexpr const char* ITEMS_RETRIEVED = "HostDockEvent_ITEMS_RETRIEVED";

    HostDockEvent(core::ICore* core, std::string contentName, std::string type, rt::Object* target,
                  std::optional<std::string> uniqueIdentifier)
        : FrameworkEventBase(core, std::move(contentName), std::move(type), target, std::move(uniqueIdentifier)) {}

    // Builds the copy from the getters with the same target and identifiers, so it stays a
    // HostDockEvent. A field added to this class has to be passed on here as well.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<HostDockEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                               uniqueIdentifier());
    }
};

class IHostDockModel {
public:
    struct DropDownEntry {
        std::string categoryName;
        int amount = 0;
        unsigned color = 0;
    };
    struct DisplayedItem {
        // Null when the catalogue has no such item or none runs.
        std::shared_ptr<staticDataService::interfaces::IItemStaticModel> itemStaticModel;
        int staticId = 0;
        int amount = 0;
    };
    // Lets an implementation be destroyed correctly through a pointer to the interface.
    virtual ~IHostDockModel() = default;
    virtual std::vector<DropDownEntry> getDropDownDataForDock() = 0;
    virtual std::vector<DisplayedItem> getDisplayedItemsWithCounts() = 0;
    virtual void retrieveItems() = 0;
    virtual void showCategory(const std::string& category) = 0;
    virtual bool haveItemsBeenRetrieved() const = 0;
    virtual bool canScrollLeft() const = 0;
    virtual bool canScrollRight() const = 0;
    virtual void scrollLeft() = 0;
    virtual void scrollRight() = 0;
    virtual void addItemsToDock() = 0;
    virtual void removeItemsFromDock() = 0;
};

class HostDockModel final : public serviceBase::ServiceObjectBase, public IHostDockModel {
public:
    // These names are what the drop-down entries carry as categoryName.
    static constexpr const char* BACK_TO_START_CAT = "BACK_TO_START_CAT";
    static constexpr const char* GIFTS = "GIFTS";
    static constexpr const char* FOOD = "FOOD";
    static constexpr const char* CLOTHING = "CLOTHING";
    static constexpr const char* COUPONS = "COUPONS";
    static constexpr const char* FURNITURE = "FURNITURE";
    static constexpr const char* OBJECTS = "OBJECTS";

    HostDockModel(core::ICore* core, std::string serviceName);

    std::vector<DropDownEntry> getDropDownDataForDock() override;
    std::vector<DisplayedItem> getDisplayedItemsWithCounts() override;
    void retrieveItems() override;
    // The category is ignored: each one leads to the same event, and retrieved_ stays as it is.
    void showCategory(const std::string&) override { sendItemsRetrieved(); }
    // Constantly false, also after retrieveItems; the flag itself is read through retrieved().
    bool haveItemsBeenRetrieved() const override { return false; }
    bool canScrollLeft() const override { return false; }
    bool canScrollRight() const override { return false; }
    void scrollLeft() override {}
    void scrollRight() override {}
    void addItemsToDock() override {}
    void removeItemsFromDock() override {}
    bool retrieved() const { return retrieved_; }

private:
    void sendItemsRetrieved();
    int randomAmount();

    // Set by retrieveItems and not cleared again; it selects the list that
    // getDisplayedItemsWithCounts returns.
    bool retrieved_ = false;
};

}  // namespace services::modelService
