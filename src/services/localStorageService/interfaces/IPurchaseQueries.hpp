#pragma once
// Statement texts of the table PURCHASE_DETAILS_TABLE, where store purchases
// wait until the game server has acknowledged them.

#include <string>

#include "contracts/InterfaceName.hpp"

namespace services::localStorageService::interfaces {

class IPurchaseQueries {
public:
    DORVEL_INTERFACE(IPurchaseQueries);
    virtual ~IPurchaseQueries() = default;

    // Every column of the rows of :userId that are not consumed or not
    // notified.
    virtual const std::string& selectPending() const = 0;
    // One row from :userId, :market, :sku, :receipt, :isConsumed, :isNotified.
    virtual const std::string& insert() const = 0;
    // isConsumed = 1 in the row with :id.
    virtual const std::string& updateConsumed() const = 0;
    // isNotified = 1 in the row with :id.
    virtual const std::string& updateNotified() const = 0;
    // Deletes every row of :userId.
    virtual const std::string& deleteRecord() const = 0;
};

} // namespace services::localStorageService::interfaces
