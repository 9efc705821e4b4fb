/*
 * Keeps records in two views, a list in the order of adding and a map by record id, with a pool
 * that supplies instances. addItem fills both views and clear empties both. The id is read once,
 * on adding, so a record needs its id by then.
 */
#include "services/modelService/abstract/AbstractCollection.hpp"

namespace services::modelService::abstract {

AbstractCollection::RecordList AbstractCollection::getItemsByIds(const std::vector<int>& ids) const {
    RecordList out;
    for (int id : ids) {
        if (auto it = map_.find(id); it != map_.end()) out.push_back(it->second);
    }
    return out;
}

AbstractCollection::RecordList AbstractCollection::getItems(int start, int count) {
    RecordList out;
    if (start < 0) start = 0;
    // Summed as long long so a large start cannot overflow. With 12 items, start 10 and count 5,
    // items 10 and 11 are returned.
    const auto end = static_cast<long long>(start) + (count > 0 ? count : 0);
    for (long long i = start; i < end && i < static_cast<long long>(items_.size()); ++i)
        out.push_back(items_[static_cast<std::size_t>(i)]);
    return out;
}

void AbstractCollection::clear(bool returnToPool) {
    if (returnToPool) {
        for (const auto& r : items_) pool_.returnInstanceToPool(r);
    }
    items_ = RecordList{};
    map_ = {};
}

AbstractCollection::Record AbstractCollection::getNotTypedItemAt(int position) const {
    if (position < 0 || position >= size()) return nullptr;
    return items_[static_cast<std::size_t>(position)];
}

AbstractCollection::Record AbstractCollection::getNotTypedItemByIndex(int id) const {
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
}

void AbstractCollection::addItem(const Record& record) {
    // A null record still takes a position. A repeated id keeps both positions, but the map finds
    // the newer record.
    items_.push_back(record);
    if (!record) return;
    if (auto id = record->recordId()) map_[*id] = record;
}

AbstractCollection::Record AbstractCollection::getNewItemInstance() {
    auto r = pool_.getNewItemInstance();
    if (r) r->resetToInitialValues();
    return r;
}

}  // namespace services::modelService::abstract
