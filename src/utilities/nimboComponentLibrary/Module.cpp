// The module file of the general UI component library.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "utilities/nimboComponentLibrary/NimboComponentLibrary.hpp"

DORVEL_REGISTER_CLASS(utilities::nimboComponentLibrary::NimboComponentLibrary);
DORVEL_MODULE(utilities::nimboComponentLibrary::NimboComponentLibrary)
