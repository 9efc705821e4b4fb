/*
 * Keeps one statement's result and, given an item class, builds an object per row.
 */
#include "services/localStorageService/SQLResultProxy.hpp"

namespace services::localStorageService {

SQLResultProxy::SQLResultProxy(rt::sql::Result result, const ILocalStorageService::ItemClass& itemClass)
    : result_(std::move(result)) {
    if (!itemClass || !result_->rows) return;
    // Zero rows give an empty list, not none.
    items_.emplace();
    items_->reserve(result_->rows->size());
    for (const auto& row : *result_->rows) items_->push_back(itemClass(row));
}

} // namespace services::localStorageService
