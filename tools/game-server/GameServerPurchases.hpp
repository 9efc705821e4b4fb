#pragma once
// Purchase validation of the stand-in game server ("MobilePurchase" and
// "PurchaseValidate"). A proof names the item it pays for:
//   Android  {signature, jsonData}: jsonData is the store's purchase data,
//            JSON with "productId";
//   iOS      {receipt}: JSON (or Base64 of JSON) with "productId";
//   web      JSON text {"signed_request": "signature.payload"}, the payload
//            Base64url JSON with "productId" (or "sku").
// "product_id" and "sku" are read where "productId" is missing. A proof
// that names a sku of the table skus is accepted ([{id:"ok", data:{sku}}]);
// any other is refused ([{id:"error", data:{message}}]). Every proof is
// recorded in the table purchases with the caller's user (none without a
// session: a device may buy while its social session is down) and whether
// it was accepted. The same proof sent again is judged again, so that a
// receipt whose answer was lost is accepted on its retry. A proof larger
// than kMaxReceiptBytes as JSON (a store's receipt is a few kilobytes) is
// refused unread and not recorded.

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/remoting/AmfValue.hpp"
#include "tools/game-server/GameServerStore.hpp"

namespace gs {

inline constexpr std::size_t kMaxReceiptBytes = std::size_t(64) << 10;

rt::remoting::Value validatePurchase(Store& store, const std::optional<std::string>& userId, const std::string& event,
                                     const rt::remoting::Value& eventObject);

}  // namespace gs
