/*
 * Moves a receipt row's texts in and stores its flags through booleanToInt, as the boolean getters
 * accept exactly 1 as true.
 */
#include "SDK2/transportLayer/communicationAgents/PurchaseVO.hpp"

namespace sdk {

void PurchaseVO::setData(std::int64_t userId, std::string market, std::string receipt, bool consumed, bool notified,
                         std::string itemId) {
    userId_ = userId;
    market_ = std::move(market);
    receipt_ = std::move(receipt);
    isConsumed_ = booleanToInt(consumed);
    isNotified_ = booleanToInt(notified);
    itemSku_ = std::move(itemId);
}

}  // namespace sdk
