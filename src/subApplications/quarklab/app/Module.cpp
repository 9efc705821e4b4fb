/*
 * Registers the game's service accessor and its main class with the module runtime.
 */
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "subApplications/quarklab/app/Quarklab.hpp"

DORVEL_REGISTER_ACCESSOR(quarklab::ServiceUtilityAccessor);
DORVEL_REGISTER_CLASS(quarklab::Quarklab);
DORVEL_MODULE(quarklab::Quarklab)
