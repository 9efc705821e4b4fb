#pragma once
// The dock: every owned item is one item record, items of the same static
// item are grouped in one dock entry. Filled from device replies and item
// events, from web replies and from the old host's item list; records and
// entries are pooled because replies add and remove items in batches.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "contracts/ICore.hpp"
#include "runtime/data/Json.hpp"
#include "runtime/events/Object.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/modelService/abstract/ModelWithId.hpp"
#include "services/modelService/amf/Records.hpp"
#include "services/modelService/interfaces/IDockModel.hpp"
#include "services/modelService/pool/SimplePool.hpp"

namespace services::modelService {

// The item addresses of the icon cache, filled by the model service's
// start; until then items with their own type id have no icon or file
// address.
struct ItemIconCacheSeam {
    std::function<std::string(int staticId, int typeId)> itemIconUrl;
    std::function<std::string(int staticId)> itemFileUrl;
};

class ItemModel final : public abstract::ModelWithId, public virtual interfaces::IItemModel {
public:
    static inline ItemIconCacheSeam iconCache;

    // Sets the valid flag first, then fills from a record or from a web
    // node or host object.
    void setDataObject(const amf::WBasicItem& source);
    void setDataObject(const rt::json::Value& source);
    bool isValid() const { return valid_; }

    void resetToInitialValues() override;

    int rotation() const override { return rotation_; }
    std::shared_ptr<staticDataService::interfaces::IItemStaticModel> staticModel() const override;
    std::string iconUrl() const override;
    std::string itemUrl() const override;
    std::string name() const override;
    int typeId() const override;
    int getQuantity() const override { return 0; }
    bool hasMultipleQty() const override { return getQuantity() > 1; }
    std::shared_ptr<amf::WBasicItem> wPet() const override;
    int ownTypeId() const { return typeId_; }
    int containerTypeId() const { return containerTypeId_; }
    int containerId() const { return containerId_; }

private:
    int rotation_ = 0;
    std::string name_, ownIconUrl_;
    int typeId_ = -1, containerTypeId_ = 0, containerId_ = 0;
    bool valid_ = false;
    mutable std::shared_ptr<staticDataService::interfaces::IItemStaticModel> staticModel_;
};

class DockItemModel final : public interfaces::IDockItemModel, public interfaces::IPooledRecord {
public:
    using ItemPtr = std::shared_ptr<ItemModel>;
    // Called after every item change of the entry (DOCK_ITEM_CHANGED).
    std::function<void(DockItemModel&)> onChanged;

    int quantity() const override { return static_cast<int>(items_.size()); }
    std::vector<std::shared_ptr<interfaces::IItemModel>> items() const override;
    std::shared_ptr<staticDataService::interfaces::IItemStaticModel> staticModel() const override;
    std::string name() const override;
    int staticId() const override { return staticId_; }
    void setStaticId(int id) { staticId_ = id; }
    // The type id of the first item; -1 when empty.
    int typeId() const { return items_.empty() ? -1 : items_.front()->typeId(); }
    // The category of the static description's type id; 0 without one.
    int categoryId() const;
    bool isValid() const { return true; }
    // Appends when no held item has the same id.
    bool addItem(const ItemPtr& item);
    ItemPtr removeItemModelById(int id);
    std::vector<ItemPtr> getItemsAndClear() { return std::exchange(items_, {}); }
    const std::vector<ItemPtr>& heldItems() const { return items_; }

    std::optional<int> recordId() const override { return staticId_; }
    void resetToInitialValues() override {
        staticId_ = -1;
        items_.clear();
    }

private:
    int staticId_ = -1;
    std::vector<ItemPtr> items_;
};

// The form-post request of the full item request. The transport's
// interface does not hand out request objects yet: until it does, nobody
// fills this and requestGetItems only clears the dock.
struct DockRequestSeam {
    // Sends the command to the target; onCompleted runs on the reply's
    // completion, never on a send error.
    std::function<void(const std::string& target, const std::string& command, std::function<void()> onCompleted)>
        send;
    // The current pet's id; none without a current pet.
    std::function<std::optional<int>()> currentPetId;
    // The old host's answer whether it already requested all items.
    std::function<bool()> checkIfAllItemsRequestedFromServer;
};

class DockItemsCollection final : public interfaces::IDockItemsCollection,
                                  public rt::Object,
                                  public std::enable_shared_from_this<DockItemsCollection> {
public:
    using Dispatch = std::function<void(serviceBase::ServiceEventBase&)>;
    using EntryPtr = std::shared_ptr<DockItemModel>;
    using RecordList = std::vector<std::shared_ptr<rt::remoting::Record>>;

    DockItemsCollection(core::ICore* core, std::string serviceName, Dispatch dispatch);
    ~DockItemsCollection() override;
    // The one instance; made (without a service to send through) when none exists.
    static std::shared_ptr<DockItemsCollection> getInstance();
    static void setInstance(std::shared_ptr<DockItemsCollection> instance);

    void setRequestSeam(DockRequestSeam seam) { request_ = std::move(seam); }

    void requestGetItems(int = 0, int = 0, int = 0) override;
    void scrollToType(const std::string&) override {}
    const Entries& getSortedItemsArray() const override { return groups_; }
    int getCategoryLength(int category) const override;
    int size() const override { return static_cast<int>(groups_.size()); }
    int startIndex() const override { return 0; }
    void clear() override;
    bool hasRetrievedItems() const override { return hasRetrievedItems_; }
    bool checkIfAllItemsRequestedFromServerOnHost() const override;
    int totalItemCount() const override { return totalItemCount_; }
    Entries filterByType(int typeId) const override;
    Entries filterByTypes(const std::vector<int>& typeIds) const override;

    // Add batch from host objects or web nodes (a list); sorted by category
    // afterwards when it created entries and sort is true.
    bool addItems(const rt::json::Value& list, bool sort = true);
    bool removeItems(const rt::json::Value& list);
    // Device replies whose result list starts with an item record: added
    // without sorting.
    bool populateOnAMFResponse(const std::vector<std::shared_ptr<amf::WBasicItem>>& items);
    bool updateOnAMFEvents(const RecordList& events);
    // The itemgroup nodes of a web reply's user element.
    void updateOnHttpResponse(const rt::json::Value& itemGroups, const rt::json::Value& = {},
                              const rt::json::Value& = {});
    void setRequestedType(int typeId) { requestedType_ = typeId; }
    int requestedType() const { return requestedType_; }
    void dispatchItemsAvailable();
    static int getPseudoIndexForCategory(const std::string& scrollTarget);
    Entries getItems() const { return {}; }
    const pool::SimplePool& itemPool() const { return itemPool_; }
    const pool::SimplePool& groupPool() const { return groupPool_; }

private:
    template <class Source>
    bool addBatch(const std::vector<const Source*>& sources, bool sort);
    bool removeBatch(const std::vector<std::pair<int, int>>& itemAndClassIds);
    bool removeRecords(const std::vector<std::shared_ptr<amf::WBasicItem>>& items);
    EntryPtr entryFor(int staticId) const;
    void announce(const char* identifier, std::optional<Entries> affected);
    void recount();

    core::ICore* core_;
    std::string serviceName_;
    Dispatch dispatch_;
    DockRequestSeam request_;
    Entries groups_;
    std::unordered_map<int, EntryPtr> groupMap_;
    pool::SimplePool itemPool_, groupPool_;
    bool hasRetrievedItems_ = false;
    int requestedType_ = 0;
    int totalItemCount_ = 0;
    static inline std::weak_ptr<DockItemsCollection> instance_;
};

}  // namespace services::modelService
