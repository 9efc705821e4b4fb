#pragma once
// Changes of the dock. Sent through the model service, so the bus
// identifiers begin with "ModelService_".

#include <memory>
#include <optional>
#include <vector>

#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/interfaces/IDockModel.hpp"

namespace services::modelService::events {

class DockModelEvent : public serviceBase::ServiceEventBase {
public:
    using Entries = interfaces::IDockItemsCollection::Entries;
    // An item was added to or removed from a dock entry.
    static constexpr const char* DOCK_ITEM_CHANGED = "DOCK_ITEM_CHANGED";
    // A batch of added items reached at least one entry.
    static constexpr const char* ITEM_ADDED = "ITEM_ADDED";
    // A batch of removed items found the entry of at least one of them.
    static constexpr const char* ITEM_REMOVED = "ITEM_REMOVED";
    // A web reply changed the dock.
    static constexpr const char* ITEMS_CHANGED = "ITEMS_CHANGED";
    static constexpr const char* ITEMS_AVAILABLE = "ITEMS_AVAILABLE";
    // Never sent.
    static constexpr const char* ITEMS_RECEIVED = "ITEMS_RECEIVED";

    DockModelEvent(core::ICore* core, std::string serviceName, std::string type,
                   interfaces::IDockItemsCollection* dockItemsCollection, std::optional<Entries> affectedItemsArray)
        : ServiceEventBase(core, std::move(serviceName), std::move(type),
                           dynamic_cast<rt::Object*>(dockItemsCollection)),
          collection_(dockItemsCollection),
          affected_(std::move(affectedItemsArray)) {}

    interfaces::IDockItemsCollection* dockItemsCollection() const { return collection_; }
    const std::optional<Entries>& affectedItemsArray() const { return affected_; }

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<DockModelEvent>(coreReference(), contentName(), eventIdentifier(), collection_,
                                                affected_);
    }

private:
    interfaces::IDockItemsCollection* collection_;
    std::optional<Entries> affected_;
};

}  // namespace services::modelService::events
