#pragma once
// A pool of record instances for re-use: hands back the instance returned
// most recently, or a new one of its record type. The pool never touches
// the instances it holds; whoever takes one resets it before filling it.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "services/modelService/interfaces/IModelWithId.hpp"

namespace services::modelService::pool {

class SimplePool {
public:
    using Record = std::shared_ptr<interfaces::IPooledRecord>;
    using RecordFactory = std::function<Record()>;

    // The type of new instances (ITEM_CLASS).
    void setItemClass(RecordFactory factory) { factory_ = std::move(factory); }
    template <class T>
    void setItemClass() {
        factory_ = [] { return std::make_shared<T>(); };
    }

    // The most recently returned instance, or a new one; null when no
    // record type is set and nothing was returned.
    Record getNewItemInstance() {
        if (!free_.empty()) {
            Record r = std::move(free_.back());
            free_.pop_back();
            return r;
        }
        return factory_ ? factory_() : nullptr;
    }

    // Ignored for null and for an instance that is already free.
    void returnInstanceToPool(const Record& instance) {
        if (!instance) return;
        if (std::find(free_.begin(), free_.end(), instance) != free_.end()) return;
        free_.push_back(instance);
    }
    void returnInstancesToPool(const std::vector<Record>& instances) {
        for (const auto& r : instances) returnInstanceToPool(r);
    }

    std::size_t freeCount() const { return free_.size(); }

private:
    RecordFactory factory_;
    std::vector<Record> free_;
};

}  // namespace services::modelService::pool
