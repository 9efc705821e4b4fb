#pragma once
// The answer to one statement of the local database.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/InterfaceName.hpp"
#include "runtime/events/Object.hpp"
#include "runtime/sql/SqlTypes.hpp"

namespace services::localStorageService::interfaces {

class ISQLResultProxy {
public:
    DORVEL_INTERFACE(ISQLResultProxy);
    virtual ~ISQLResultProxy() = default;

    // The engine's result itself; null when the proxy wraps none.
    virtual const rt::sql::Result* sqlResult() const = 0;
    // The rows in the engine's order, keyed by column name. None (never an
    // empty list) when the statement returned no row or there is no result.
    virtual const std::optional<std::vector<rt::sql::Row>>& data() const = 0;
    // The rows built by the caller's item class, in the same order; none
    // without an item class or without rows.
    virtual const std::optional<std::vector<std::shared_ptr<rt::Object>>>& items() const = 0;
    // The row id that an insert created.
    virtual std::int64_t lastInsertRowID() const = 0;
    // Rows changed by an insert, update or delete.
    virtual std::int64_t rowsAffected() const = 0;
    // Every row of the result has been delivered.
    virtual bool complete() const = 0;
};

} // namespace services::localStorageService::interfaces
