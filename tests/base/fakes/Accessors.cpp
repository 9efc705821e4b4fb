/*
 * Registers the accessor of fwtest::alpha, so that modules can find it by name.
 */
#include "base/fakes/TestModules.hpp"

DORVEL_REGISTER_ACCESSOR(fwtest::alpha::ServiceUtilityAccessor);
