// The module file of the mobile layout utility.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/mobileLayoutUtility/MobileLayoutUtility.hpp"

DORVEL_REGISTER_CLASS(utilities::mobileLayoutUtility::MobileLayoutUtility);
DORVEL_MODULE(utilities::mobileLayoutUtility::MobileLayoutUtility)
