#pragma once
// A read-only wrapper of the engine's result of one statement.

#include <optional>

#include "services/localStorageService/interfaces/ILocalStorageService.hpp"

namespace services::localStorageService {

class SQLResultProxy final : public interfaces::ISQLResultProxy {
public:
    // No result: every field reads as none or 0.
    SQLResultProxy() = default;
    // With an item class, each row is also built as one of the caller's
    // objects.
    explicit SQLResultProxy(rt::sql::Result result, const ILocalStorageService::ItemClass& itemClass = {});

    const rt::sql::Result* sqlResult() const override { return result_ ? &*result_ : nullptr; }
    const std::optional<std::vector<rt::sql::Row>>& data() const override { return result_ ? result_->rows : none_; }
    const std::optional<std::vector<std::shared_ptr<rt::Object>>>& items() const override { return items_; }
    std::int64_t lastInsertRowID() const override { return result_ ? result_->lastInsertRowID : 0; }
    std::int64_t rowsAffected() const override { return result_ ? result_->rowsAffected : 0; }
    bool complete() const override { return result_ && result_->complete; }

private:
    std::optional<rt::sql::Result> result_;
    std::optional<std::vector<std::shared_ptr<rt::Object>>> items_;
    static inline const std::optional<std::vector<rt::sql::Row>> none_;
};

} // namespace services::localStorageService
