#pragma once
// The contracts of the dock: the user's owned items, grouped by static item
// into dock entries.

#include <memory>
#include <string>
#include <vector>

#include "services/modelService/interfaces/IModelWithId.hpp"

namespace services::modelService::amf {
class WBasicItem;
}
namespace services::staticDataService::interfaces {
class IItemStaticModel;
}

namespace services::modelService::interfaces {

class IItemModel : public virtual IModelWithId {
public:
    virtual int rotation() const = 0;
    // Looked up on first read and kept; null without a catalogue entry.
    virtual std::shared_ptr<staticDataService::interfaces::IItemStaticModel> staticModel() const = 0;
    virtual std::string iconUrl() const = 0;
    virtual std::string itemUrl() const = 0;
    virtual std::string name() const = 0;
    virtual int typeId() const = 0;
    // Always 0.
    virtual int getQuantity() const = 0;
    virtual bool hasMultipleQty() const = 0;
    // A new record with id, class id, type id and container.
    virtual std::shared_ptr<amf::WBasicItem> wPet() const = 0;
};

class IDockItemModel {
public:
    virtual ~IDockItemModel() = default;
    virtual int quantity() const = 0;
    virtual std::vector<std::shared_ptr<IItemModel>> items() const = 0;
    // Looked up at every read.
    virtual std::shared_ptr<staticDataService::interfaces::IItemStaticModel> staticModel() const = 0;
    virtual std::string name() const = 0;
    virtual int staticId() const = 0;
};

class IDockItemsCollection {
public:
    using Entries = std::vector<std::shared_ptr<IDockItemModel>>;
    virtual ~IDockItemsCollection() = default;
    // Clears the dock, then asks the server for the current pet's dock items.
    virtual void requestGetItems(int = 0, int = 0, int = 0) = 0;
    virtual void scrollToType(const std::string&) = 0;
    virtual const Entries& getSortedItemsArray() const = 0;
    // 1 counts all entries.
    virtual int getCategoryLength(int category) const = 0;
    virtual int size() const = 0;
    virtual int startIndex() const = 0;
    virtual void clear() = 0;
    virtual bool hasRetrievedItems() const = 0;
    virtual bool checkIfAllItemsRequestedFromServerOnHost() const = 0;
    virtual int totalItemCount() const = 0;
    virtual Entries filterByType(int typeId) const = 0;
    virtual Entries filterByTypes(const std::vector<int>& typeIds) const = 0;
};

}  // namespace services::modelService::interfaces
