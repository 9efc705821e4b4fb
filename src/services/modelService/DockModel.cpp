/*
 * Turns batches of item data, from JSON nodes or device records, into pooled item records grouped
 * by static id, and tells listeners what changed. Additions run through addBatch and removals
 * through removeBatch; both recount the total and announce one event for the batch, after the
 * change events of the single entries. The entry list holds the order handed out and the map finds
 * an entry by static id, so the two have to be changed together. Item getters prefer a value the
 * item carries itself and fall back to the static description.
 */
#include "services/modelService/DockModel.hpp"

#include <algorithm>

#include "base/Report.hpp"
#include "services/modelService/LenientValues.hpp"
#include "services/modelService/ServiceUtilityAccessor.hpp"
#include "services/modelService/events/DockModelEvent.hpp"
#include "services/modelService/interfaces/ModelServiceConstants.hpp"

namespace services::modelService {

using events::DockModelEvent;
using interfaces::ModelServiceConstants;
using rt::json::Value;
namespace L = lenient;

namespace {

// Null while the static data service or its item catalogue is missing, so callers have to check
// the result before reading from it.
std::shared_ptr<staticDataService::interfaces::IItemStaticModel> lookUpItem(int staticId) {
    auto data = ServiceUtilityAccessor::STATICDATA_SERVICE;
    if (!data) return nullptr;
    auto items = data->getItemsDescription();
    return items ? items->getItemById(staticId) : nullptr;
}

// Items in the dock are held by the dock view.
bool inDock(const amf::WBasicItem& item) {
    // Both must match: the id of DOCK_VIEW counts only when the container is a view.
    return item.containerTypeId() == amf::WBasicItem::CONTAINER_TYPE_VIEW &&
           item.containerId() == ModelServiceConstants::DOCK_VIEW;
}

}  // namespace

// ---- item -------------------------------------------------------------

void ItemModel::resetToInitialValues() {
    // The setDataObject overloads do not write each field in each case, so a pooled record is
    // reset before it is filled. Otherwise the name, icon or rotation of its former item would
    // show on the new one.
    ModelWithId::resetToInitialValues();
    rotation_ = 0;
    name_.clear();
    ownIconUrl_.clear();
    // -1 stands for "no own type id" and sends the getters to the static description.
    typeId_ = -1;
    containerTypeId_ = containerId_ = 0;
    valid_ = false;
    staticModel_.reset();
}

void ItemModel::setDataObject(const amf::WBasicItem& source) {
    valid_ = true;
    setId(source.id());
    setStaticId(source.classId());
    typeId_ = source.itemTypeId();
    containerId_ = source.containerId();
    containerTypeId_ = source.containerTypeId();
}

void ItemModel::setDataObject(const Value& source) {
    valid_ = true;
    setId(L::wholeNumberOr0(L::member(source, "id")));
    // A positive class wins; otherwise staticId is read. A node with class 0 and staticId 4068
    // gets 4068.
    auto cls = L::wholeNumberReal(L::member(source, "class"));
    std::optional<double> staticId = cls && *cls > 0 ? cls : L::wholeNumberReal(L::member(source, "staticId"));
    if (staticId) {
        setStaticId(*staticId);
    } else {
        // Without any static id the item is marked invalid, and addBatch gives it back to the pool
        // before the id could serve as a map key.
        setStaticId(std::numeric_limits<double>::quiet_NaN());
        valid_ = false;
    }
    rotation_ = L::wholeNumberOr0(L::member(source, "rotation"));
    if (auto name = L::text(L::member(source, "name"))) name_ = *name;
    if (auto icon = L::text(L::member(source, "iconUrl")))
        ownIconUrl_ = std::string(ModelServiceConstants::ITEMS_FOLDER) + "/" + *icon;
    // A missing or null type id leaves typeId_ as it was, -1 after a reset. Text that is no number
    // gives 0, which already counts as an own type id.
    if (const Value* type = L::member(source, "typeId"); type && !type->is_null())
        typeId_ = L::numberValueOr0(type);
}

std::shared_ptr<staticDataService::interfaces::IItemStaticModel> ItemModel::staticModel() const {
    // A failed lookup is not remembered, so the next call tries again. A found description stays
    // until the reset; setDataObject does not drop it.
    if (!staticModel_) staticModel_ = lookUpItem(staticId());
    return staticModel_;
}

std::string ItemModel::iconUrl() const {
    // An own type id leads to the icon cache alone: without its function the address is empty, and
    // neither ownIconUrl_ nor the description is asked.
    if (typeId_ != -1) return iconCache.itemIconUrl ? iconCache.itemIconUrl(staticId(), typeId_) : "";
    if (!ownIconUrl_.empty()) return ownIconUrl_;
    auto description = staticModel();
    return description ? description->iconUrl() : "";
}

std::string ItemModel::itemUrl() const {
    if (typeId_ != -1) return iconCache.itemFileUrl ? iconCache.itemFileUrl(staticId()) : "";
    auto description = staticModel();
    return description ? description->url() : "";
}

std::string ItemModel::name() const {
    if (!name_.empty()) return name_;
    auto description = staticModel();
    return description ? description->name() : "";
}

int ItemModel::typeId() const {
    if (typeId_ != -1) return typeId_;
    auto description = staticModel();
    return description ? description->typeId() : -1;
}

std::shared_ptr<amf::WBasicItem> ItemModel::wPet() const {
    auto record = std::make_shared<amf::WBasicItem>();
    record->setField("id", id());
    record->setField("classId", staticId());
    // Writes the stored value, not typeId(), so an item without an own type id passes on -1.
    record->setField("itemTypeId", typeId_);
    record->setField("containerId", containerId_);
    record->setField("containerTypeId", containerTypeId_);
    return record;
}

// ---- dock entry -------------------------------------------------------

std::vector<std::shared_ptr<interfaces::IItemModel>> DockItemModel::items() const {
    // A new list of shared pointers: changing it leaves the entry alone, while the items
    // themselves are shared.
    return {items_.begin(), items_.end()};
}

std::shared_ptr<staticDataService::interfaces::IItemStaticModel> DockItemModel::staticModel() const {
    // Looked up at each call and not cached, unlike the description of an item.
    return lookUpItem(staticId_);
}

std::string DockItemModel::name() const {
    auto description = staticModel();
    return description ? description->name() : "";
}

int DockItemModel::categoryId() const {
    auto description = staticModel();
    return description ? ModelServiceConstants::categoryOfType(description->typeId()) : 0;
}

bool DockItemModel::addItem(const ItemPtr& item) {
    // On false the item was not taken, and the caller still has to return it to the pool.
    if (!item) return false;
    for (const auto& held : items_)
        if (held->id() == item->id()) return false;
    items_.push_back(item);
    // Called after the list has changed, so that the recount in the callback sees the new
    // quantity.
    if (onChanged) onChanged(*this);
    return true;
}

DockItemModel::ItemPtr DockItemModel::removeItemModelById(int id) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const ItemPtr& i) { return i->id() == id; });
    if (it == items_.end()) return nullptr;
    // This copy keeps the record alive past the erase; the caller gets it to put back into the
    // pool. An id that is not held gives null and no change event.
    ItemPtr removed = *it;
    items_.erase(it);
    if (onChanged) onChanged(*this);
    return removed;
}

// ---- collection -------------------------------------------------------

namespace {
// Owns the collection that getInstance makes. instance_ is only a weak pointer, so without this
// owner the collection would vanish as soon as the caller let go of it.
std::shared_ptr<DockItemsCollection>& madeByGetInstance() {
    static std::shared_ptr<DockItemsCollection> made;
    return made;
}
}  // namespace

DockItemsCollection::DockItemsCollection(core::ICore* core, std::string serviceName, Dispatch dispatch)
    : core_(core), serviceName_(std::move(serviceName)), dispatch_(std::move(dispatch)) {
    // addBatch casts what the pools hand out to these two types, so the classes set here and the
    // casts there must agree.
    itemPool_.setItemClass<ItemModel>();
    groupPool_.setItemClass<DockItemModel>();
}

// The callbacks set in addBatch hold a plain pointer to this collection, so they are cut before it
// goes away.
DockItemsCollection::~DockItemsCollection() {
    // Entries may outlive the dock in a listener's hands.
    for (const auto& e : groups_)
        if (auto entry = std::dynamic_pointer_cast<DockItemModel>(e)) entry->onChanged = nullptr;
}

std::shared_ptr<DockItemsCollection> DockItemsCollection::getInstance() {
    // A collection passed to setInstance is found only while someone else owns it. After that a
    // new one is made, whose events go nowhere because it has no dispatch function.
    if (auto held = instance_.lock()) return held;
    auto& made = madeByGetInstance();
    made = std::make_shared<DockItemsCollection>(nullptr, "ModelService", nullptr);
    instance_ = made;
    return made;
}

void DockItemsCollection::setInstance(std::shared_ptr<DockItemsCollection> instance) { instance_ = instance; }

// No list and an empty list differ: ITEM_ADDED with an empty list says that the batch created no
// entry, while nullopt names no entries at all.
void DockItemsCollection::announce(const char* identifier, std::optional<Entries> affected) {
    DockModelEvent event(core_, serviceName_, identifier, this, std::move(affected));
    if (dispatch_) dispatch_(event);
}

void DockItemsCollection::recount() {
    // Summed afresh from the entries instead of adjusted, so refused duplicates cannot make the
    // total drift.
    totalItemCount_ = 0;
    for (const auto& e : groups_) totalItemCount_ += e->quantity();
}

DockItemsCollection::EntryPtr DockItemsCollection::entryFor(int staticId) const {
    auto it = groupMap_.find(staticId);
    return it == groupMap_.end() ? nullptr : it->second;
}

// Example without sorting: items with different ids and the classes 7, 7 and 9 go into an empty
// dock. Entry 7 is created and takes two items, then entry 9 is put in front, so the order is 9,
// 7. Listeners get DOCK_ITEM_CHANGED three times, then one ITEM_ADDED naming 7 and 9, and the
// total is 3.
template <class Source>
bool DockItemsCollection::addBatch(const std::vector<const Source*>& sources, bool sort) {
    bool changed = false;
    Entries created;
    for (const Source* source : sources) {
        auto item = std::dynamic_pointer_cast<ItemModel>(itemPool_.getNewItemInstance());
        item->resetToInitialValues();
        item->setDataObject(*source);
        if (!item->isValid()) {
            itemPool_.returnInstanceToPool(item);
            continue;
        }
        EntryPtr entry = entryFor(item->staticId());
        if (!entry) {
            entry = std::dynamic_pointer_cast<DockItemModel>(groupPool_.getNewItemInstance());
            entry->resetToInitialValues();
            entry->setStaticId(item->staticId());
            // Set before the first item goes in, so that this item is reported too. The callback
            // gets a plain reference and fetches the shared pointer from the map.
            entry->onChanged = [this](DockItemModel& changedEntry) {
                recount();
                announce(DockModelEvent::DOCK_ITEM_CHANGED, Entries{entryFor(changedEntry.staticId())});
            };
            // The map has to know the entry before addItem runs, or the callback would announce a
            // null entry.
            groupMap_[item->staticId()] = entry;
            groups_.insert(groups_.begin(), entry);
            created.push_back(entry);
        }
        // An item id the entry already holds is refused and the new record goes back to the pool.
        // The batch still counts as changed, so false means that it held no valid item.
        if (!entry->addItem(item)) itemPool_.returnInstanceToPool(item);
        changed = true;
    }
    recount();
    // Items that only join existing entries do not reorder the dock.
    if (!created.empty() && sort) {
        // The stable sort keeps the newest entry first within a category: the categories 6, 3, 3
        // become 3, 3, 6 with the two 3s in their former order.
        std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
            return std::static_pointer_cast<DockItemModel>(a)->categoryId() <
                   std::static_pointer_cast<DockItemModel>(b)->categoryId();
        });
    }
    if (changed) announce(DockModelEvent::ITEM_ADDED, created);
    return changed;
}

bool DockItemsCollection::addItems(const Value& list, bool sort) {
    // The pointers lead into the caller's list, which outlives the call. A single object counts as
    // a list of one; any other value gives an empty batch, no event and false.
    std::vector<const Value*> sources;
    if (list.is_array())
        for (const auto& entry : list) sources.push_back(&entry);
    else if (list.is_object())
        sources.push_back(&list);
    return addBatch(sources, sort);
}

bool DockItemsCollection::populateOnAMFResponse(const std::vector<std::shared_ptr<amf::WBasicItem>>& items) {
    std::vector<const amf::WBasicItem*> sources;
    for (const auto& i : items)
        if (i) sources.push_back(i.get());
    return addBatch(sources, false);
}

bool DockItemsCollection::removeBatch(const std::vector<std::pair<int, int>>& itemAndClassIds) {
    bool changed = false;
    Entries emptied;
    for (const auto& [itemId, classId] : itemAndClassIds) {
        EntryPtr entry = entryFor(classId);
        if (!entry) continue;
        // An entry for the class is enough to count as a change, even when it does not hold the
        // item id.
        changed = true;
        // The entry is still in the map here, because its change callback looks it up there.
        // Listeners can therefore see an entry with quantity 0 before ITEM_REMOVED arrives.
        if (auto removed = entry->removeItemModelById(itemId)) itemPool_.returnInstanceToPool(removed);
        if (entry->quantity() == 0) {
            groups_.erase(std::remove(groups_.begin(), groups_.end(), entry), groups_.end());
            groupMap_.erase(classId);
            emptied.push_back(entry);
        }
    }
    recount();
    if (changed) {
        announce(DockModelEvent::ITEM_REMOVED, emptied);
        // Emptied entries go back to the pool only after the event that carries them, since a
        // pooled entry can be handed out again under another static id.
        for (const auto& e : emptied) {
            auto entry = std::static_pointer_cast<DockItemModel>(e);
            entry->onChanged = nullptr;
            groupPool_.returnInstanceToPool(entry);
        }
    }
    return changed;
}

bool DockItemsCollection::removeItems(const Value& list) {
    std::vector<std::pair<int, int>> ids;
    auto take = [&](const Value& entry) {
        // A missing or unreadable field becomes 0, and removeBatch passes over a pair whose class
        // has no entry.
        ids.emplace_back(L::numberValueOr0(L::member(entry, "id")), L::numberValueOr0(L::member(entry, "class")));
    };
    if (list.is_array())
        for (const auto& entry : list) take(entry);
    else if (list.is_object())
        take(list);
    return removeBatch(ids);
}

bool DockItemsCollection::removeRecords(const std::vector<std::shared_ptr<amf::WBasicItem>>& items) {
    std::vector<std::pair<int, int>> ids;
    for (const auto& i : items)
        if (i) ids.emplace_back(i->id(), i->classId());
    return removeBatch(ids);
}

bool DockItemsCollection::updateOnAMFEvents(const RecordList& events) {
    std::vector<std::shared_ptr<amf::WBasicItem>> toAdd, toRemove;
    for (const auto& record : events) {
        auto event = std::dynamic_pointer_cast<amf::WBasicItemEvent>(record);
        if (!event) continue;
        auto item = event->item();
        if (!item) continue;
        // For an update the item's present container decides: in the dock it is added, anywhere
        // else it is removed.
        if (std::dynamic_pointer_cast<amf::WBasicItemUpdateEvent>(record)) {
            (inDock(*item) ? toAdd : toRemove).push_back(item);
        } else if (std::dynamic_pointer_cast<amf::WBasicItemAddEvent>(record)) {
            if (inDock(*item)) toAdd.push_back(item);
        } else if (std::dynamic_pointer_cast<amf::WBasicItemRemoveEvent>(record)) {
            // The container is not checked for a removal; items whose class has no entry drop out
            // in removeBatch.
            toRemove.push_back(item);
        }
    }
    bool changed = false;
    // Additions are applied before removals, whatever their order among the events.
    if (!toAdd.empty()) changed = populateOnAMFResponse(toAdd);
    // The call stands left of the || so that it runs even when changed is already true. The same
    // order is needed in updateOnHttpResponse.
    if (!toRemove.empty()) changed = removeRecords(toRemove) || changed;
    return changed;
}

void DockItemsCollection::updateOnHttpResponse(const Value& itemGroups, const Value&, const Value&) {
    bool changed = false;
    std::vector<const Value*> groups;
    if (itemGroups.is_array())
        for (const auto& g : itemGroups) groups.push_back(&g);
    else if (itemGroups.is_object())
        groups.push_back(&itemGroups);
    for (const Value* group : groups) {
        if (L::numberValueOr0(L::member(*group, "view")) != ModelServiceConstants::DOCK_VIEW) continue;
        const std::string action = L::text(L::member(*group, "action")).value_or("");
        const Value* items = L::member(*group, "item");
        if (action == ModelServiceConstants::ITEM_ACTION_ADD) {
            if (items) changed = addItems(*items, true) || changed;
        } else if (action == ModelServiceConstants::ITEM_ACTION_REMOVE) {
            if (items) changed = removeItems(*items) || changed;
        } else {
            // An unknown or missing action changes nothing and is only traced.
            base::Report::TRACE_INFO(*this, group->dump(), "action=" + action);
        }
    }
    // One closing event for the whole reply, after the events of the single batches; it names no
    // entries.
    if (changed) announce(DockModelEvent::ITEMS_CHANGED, std::nullopt);
}

void DockItemsCollection::clear() {
    for (const auto& e : groups_) {
        auto entry = std::static_pointer_cast<DockItemModel>(e);
        // Taking the items out this way does not call onChanged, so clearing sends no events. The
        // items must leave first, because a reset of the entry would drop them without returning
        // them to the pool.
        for (const auto& item : entry->getItemsAndClear()) itemPool_.returnInstanceToPool(item);
        entry->onChanged = nullptr;
        groupPool_.returnInstanceToPool(entry);
    }
    groups_.clear();
    groupMap_.clear();
    totalItemCount_ = 0;
    hasRetrievedItems_ = false;
}

void DockItemsCollection::requestGetItems(int, int, int) {
    // The dock is emptied even when no request can follow for want of a sender or a pet.
    clear();
    if (!request_.currentPetId || !request_.send) return;
    auto petId = request_.currentPetId();
    if (!petId) return;
    // A send error is ignored: the flag stays false.
    std::weak_ptr<DockItemsCollection> self = weak_from_this();
    // The reply may come after the dock is gone, so the callback holds it weakly. For pet id 42
    // the command reads "Items(42,15)".
    request_.send("sindex.php", "Items(" + std::to_string(*petId) + ",15)", [self] {
        if (auto held = self.lock()) held->hasRetrievedItems_ = true;
    });
}

bool DockItemsCollection::checkIfAllItemsRequestedFromServerOnHost() const {
    return request_.checkIfAllItemsRequestedFromServer && request_.checkIfAllItemsRequestedFromServer();
}

int DockItemsCollection::getCategoryLength(int category) const {
    int sum = 0;
    for (const auto& e : groups_) {
        auto entry = std::static_pointer_cast<DockItemModel>(e);
        // Category 1 counts everything. With 2 items in category 3 and 5 in category 4, asking for
        // 1 gives 7 and asking for 4 gives 5; items are counted, not entries.
        if (category == 1 || entry->categoryId() == category) sum += entry->quantity();
    }
    return sum;
}

DockItemsCollection::Entries DockItemsCollection::filterByType(int typeId) const {
    Entries out;
    for (const auto& e : groups_)
        if (std::static_pointer_cast<DockItemModel>(e)->typeId() == typeId) out.push_back(e);
    return out;
}

DockItemsCollection::Entries DockItemsCollection::filterByTypes(const std::vector<int>& typeIds) const {
    Entries out;
    for (const auto& e : groups_) {
        const int type = std::static_pointer_cast<DockItemModel>(e)->typeId();
        // Requested ids of 0 or less match nothing, so a -1 in the list does not bring up entries
        // of unknown type, as filterByType(-1) would.
        if (std::any_of(typeIds.begin(), typeIds.end(), [type](int t) { return t > 0 && t == type; }))
            out.push_back(e);
    }
    return out;
}

void DockItemsCollection::dispatchItemsAvailable() { announce(DockModelEvent::ITEMS_AVAILABLE, std::nullopt); }

int DockItemsCollection::getPseudoIndexForCategory(const std::string& target) {
    if (target == ModelServiceConstants::SCROLL_TO_FOOD) return 3;
    if (target == ModelServiceConstants::SCROLL_TO_CLOTHING) return 4;
    if (target == ModelServiceConstants::SCROLL_TO_COUPONS_COINS) return 5;
    if (target == ModelServiceConstants::SCROLL_TO_FURNITURE) return 6;
    if (target == ModelServiceConstants::SCROLL_TO_OBJECTS) return 7;
    // Any target not listed above ends up here.
    return 2;
}

}  // namespace services::modelService
