#pragma once
// The sound service uses no other module.

#include "base/ServiceUtilityAccessor.hpp"

namespace services::soundService {

struct ServiceUtilityAccessor {
    static base::AccessorSlots slots() { return {}; }
};

} // namespace services::soundService
