#pragma once
// Declared for the sync manager's inventory field, which stays empty.

namespace sdk {

class inventoryManager {};

}  // namespace sdk
