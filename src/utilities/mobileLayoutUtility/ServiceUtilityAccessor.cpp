/*
 * Registers the layout utility's accessor, which names its one service slot.
 */
#include "utilities/mobileLayoutUtility/ServiceUtilityAccessor.hpp"

DORVEL_REGISTER_ACCESSOR(utilities::mobileLayoutUtility::ServiceUtilityAccessor);
