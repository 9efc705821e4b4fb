#pragma once
// The base of the service's record collections: an ordered list beside a
// map from record id to record, paged reads and a pool of instances.
//
// The list may hold a record twice or hold empty positions where a derived
// collection places records by position; the map holds the last record
// stored under each id.

#include <memory>
#include <unordered_map>
#include <vector>

#include "services/modelService/interfaces/IModelWithId.hpp"
#include "services/modelService/pool/SimplePool.hpp"

namespace services::modelService::abstract {

class AbstractCollection {
public:
    using Record = std::shared_ptr<interfaces::IPooledRecord>;
    using RecordList = std::vector<Record>;

    virtual ~AbstractCollection() = default;

    // The records held for those ids, in the order of the ids; ids not
    // held are skipped.
    RecordList getItemsByIds(const std::vector<int>& ids) const;
    // Positions start .. start + count - 1, fewer where the list ends.
    // Derived collections may refresh first.
    virtual RecordList getItems(int start = 0, int count = 10);
    RecordList toArray() const { return items_; }
    int size() const { return static_cast<int>(items_.size()); }
    bool contains(int id) const { return map_.count(id) != 0; }
    bool isEmpty() const { return items_.empty(); }
    // With returnToPool every held record goes to the pool first.
    void clear(bool returnToPool = false);

    // The record type of the pool (ITEM_CLASS).
    void setItemClass(pool::SimplePool::RecordFactory factory) { pool_.setItemClass(std::move(factory)); }
    template <class T>
    void setItemClass() {
        pool_.setItemClass<T>();
    }

    const pool::SimplePool& pool() const { return pool_; }

protected:
    // Null below 0 or at or past the end.
    Record getNotTypedItemAt(int position) const;
    // The record mapped under the id (an id, not a position), or null.
    Record getNotTypedItemByIndex(int id) const;
    // Appends the record and maps it under its id when it has one.
    void addItem(const Record& record);
    // An instance from the pool, reset to its initial values.
    Record getNewItemInstance();
    void returnInstanceToPool(const Record& record) { pool_.returnInstanceToPool(record); }

    // Typed forms for derived collections: null where the held record is
    // not of the collection's record interface.
    template <class I>
    std::shared_ptr<I> typedItemAt(int position) const {
        return std::dynamic_pointer_cast<I>(getNotTypedItemAt(position));
    }
    template <class I>
    std::shared_ptr<I> typedItemById(int id) const {
        return std::dynamic_pointer_cast<I>(getNotTypedItemByIndex(id));
    }

    RecordList items_;
    std::unordered_map<int, Record> map_;

private:
    pool::SimplePool pool_;
};

}  // namespace services::modelService::abstract
